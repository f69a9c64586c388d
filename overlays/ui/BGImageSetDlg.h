#pragma once
// The base-map dialog: per wall, a list of picture files with where each goes on the wall, their upload
// to the device, and showing, hiding, storing and clearing the wall's base map.
#include <QDialog>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "link/LinkCalls.h"
#include "model/SpliceModel.h"
#include "overlays/BaseMap.h"

class QComboBox;
class QProgressBar;
class QRadioButton;
class QTableWidget;

namespace quorlen {

class CAppData;
class CCommunicateManager;
class CInitialManager;
class CReadingGate;

class CBGImageSetDlg : public QDialog {
    Q_OBJECT
public:
    struct Parts {
        CCommunicateManager& link;
        CInitialManager& runner;
        CAppData& appData;
        // The wall's layout record as the wall view holds it.
        std::function<tagSpliceModel(int wall)> layoutOf;
    };
    explicit CBGImageSetDlg(Parts parts, QWidget* parent = nullptr);

    // The files to add; empty when cancelled. The default is the desktop's open-file dialog.
    using FileChooser = std::function<QStringList(QWidget* parent)>;
    void SetFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }
    // Opens a folder or a picture with the desktop's handler; replaceable for tests.
    using Opener = std::function<void(const QUrl&)>;
    void SetOpener(Opener opener) { m_open = std::move(opener); }
    // How long the busy popup stays after the device answered a store.
    void SetStoreSettleTime(std::chrono::milliseconds wait) { m_storeSettle = wait; }

    int Wall() const;
    int BaseMapNumber() const;
    std::vector<BaseMapRow> Rows() const;

    void AddFiles();
    void UploadSelectedImages();
    void SaveToDevice();
    void ClearDevice();
    void StoreList();

    // Enter and Escape do nothing; only the window's close ends the dialog.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWidgets();
    void loadList(bool requireEqualLengths);
    void addRow(const BaseMapRow& row, bool emptyPosition);
    void readDisplayState();
    void showBaseMap(int which);
    void openFileFolder(int row, int column);
    void openSelectedPicture();
    void notify(const QString& text, const QString& caption = {});

    Parts m_parts;
    FileChooser m_chooseFiles;
    Opener m_open;
    std::chrono::milliseconds m_storeSettle{10000};

    QComboBox* m_wall = nullptr;
    QComboBox* m_baseMap = nullptr;
    QTableWidget* m_files = nullptr;
    QRadioButton* m_show1 = nullptr;
    QRadioButton* m_show2 = nullptr;
    QRadioButton* m_hide = nullptr;
    QProgressBar* m_progress = nullptr;
    // The display state is read as the dialog opens and as the wall changes: the controls wait for it.
    CReadingGate* m_gate = nullptr;
    // Last: a reply never reaches a dialog being destroyed.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
