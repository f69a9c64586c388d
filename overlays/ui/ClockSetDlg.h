#pragma once
// The clock settings dialog: the outputs that offer clocks, one clock's time zone and display mode, its
// picture and text parts on two pages, the saves on the device, and the transfer of the device's clock
// data to and from a file. Its writes go through the link's calls; its reads and the save of every output
// are jobs behind the busy popup that wait for the writes sent before them.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/LinkCalls.h"
#include "overlays/ClockSettings.h"
#include "platform/ContextPart.h"
#include "shell/UiLanguage.h"
#include "widgets/PendingCount.h"

class QGroupBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace quorlen {

class AppContext;
class CClockCommand;
class CCommunicateManager;
class CHexParameterFile;
class COutputManager;
class CClockImageDialog;
class CClockTextDialog;
class DropListCombo;

// What the dialog works on: the link its writes go through, the clock commands, the wall output list
// (read when asked, as it may be loaded again) and the clock data file.
struct ClockDialogParts {
    CCommunicateManager& link;
    const CClockCommand& clocks;
    const ContextPart<COutputManager>& outputs;
    CHexParameterFile& dataFile;
};
ClockDialogParts ClockDialogPartsOf(AppContext& context);

class CClockSetDlg : public QDialog {
    Q_OBJECT
public:
    // Asks the device which outputs offer clocks and loads clock 1 of the first, off the window's thread
    // behind the busy popup.
    explicit CClockSetDlg(const ClockDialogParts& parts, QWidget* parent = nullptr);
    ~CClockSetDlg() override;

    // Reads one clock of one output into the dialog and both pages (a job behind the busy popup).
    void LoadClockSettings(const std::string& channel, int clockId);
    // The selected output's channel and the selected clock id (0 when the output has no clocks);
    // nothing while no output is listed.
    std::optional<std::pair<std::string, int>> GetCurrentClock() const;

    // One write of the selected clock (nothing without a selected output): `write` runs off the window
    // with the clock's channel and id as selected now; a write the device did not take (or did not answer)
    // shows `failText`, one it took the success notice when `tellSuccess`.
    using ClockWrite =
        std::function<bool(const CClockCommand& clocks, const std::string& channel, int clockId)>;
    void SendClockWrite(ClockWrite write, std::string failText, bool tellSuccess = false);

    // Asks for the clock data file to download; an empty path means cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;
    void SetFileChooser(FileChooser chooser);

    // Whether the fixed clock texts of the dialog and its pages are the Chinese ones.
    bool TextsInChinese() const;

    // Escape acts as the display row's "set"; only the window's close ends the dialog.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    QGroupBox* buildBasicSettings(bool chinese);
    QGroupBox* buildAdvancedSettings(bool chinese);
    void fillOutputs(const std::vector<ClockOutput>& outputs);
    void showClockSettings(const ClockSettings& settings, int clockId);
    void onOutputChanged();
    void onClockIdChosen();
    void onSetTimeZone();
    void onSetDisplayMode();
    void onSaveCurrent();
    void onSaveAll();
    void onReadFromDevice();
    void onWriteToDevice();
    void runTransfer(const std::function<bool()>& transfer, bool& result);
    // One write answered, or the boxes ended; the last runs what waits for the writes.
    void writeArrived();
    // Shows a write's notice once the boxes before it have closed.
    void tell(std::function<void()> notice);

    const UiLanguage m_form; // the interface variant the dialog was opened in
    QListWidget* m_outputs = nullptr;
    QTabWidget* m_tabs = nullptr;
    CClockImageDialog* m_imagePage = nullptr;
    CClockTextDialog* m_textPage = nullptr;
    std::map<int, std::string> m_timeZones;      // id -> name
    std::map<int, std::int32_t> m_outputAddress; // list position -> device address
    DropListCombo* m_clockId = nullptr;
    DropListCombo* m_timeZone = nullptr;
    DropListCombo* m_display = nullptr;
    QPushButton* m_setTimeZone = nullptr;
    FileChooser m_chooseFile;
    bool m_transferRunning = false;
    const ClockDialogParts m_parts;
    // The writes sent and not yet answered and told; reads and the save of all outputs wait for them.
    PendingCount m_writes;
    std::vector<std::function<void()>> m_notices;
    bool m_telling = false;
    // Last: gone first, so no reply reaches a dialog being taken down.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
