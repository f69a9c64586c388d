#pragma once
// The scene tour dialogs: the operator checks the scenes to tour, orders them, sets their tour time and
// starts and stops the tour; while it runs a one-second timer shows the scene on show and its remaining
// time. CDlgSceneLoopAll tours the walls' scenes (one tab per wall, any number of walls at once);
// CSceneLoopDlg tours the matrix scenes.
#include <QDialog>
#include <QString>
#include <vector>

class QGroupBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorlen {

class CBaseSceneManager;

// "%d:%02d:%02d" of a millisecond count.
QString TourTimeText(int ms);

class CSceneTourDlgBase : public QDialog {
    Q_OBJECT
public:
    enum Column { kColNo, kColId, kColName, kColRunTime, kColTimeLeft, kColumnCount };

    ~CSceneTourDlgBase() override;

    // The list shown now.
    QTreeWidget* ShownList() const;
    QTreeWidget* List(int index) const { return m_lists[static_cast<std::size_t>(index)]; }
    int ListCount() const { return static_cast<int>(m_lists.size()); }

    void OnCheckAll();
    void OnUnCheckAll();
    void OnInverseCheck();
    void OnMoveUp();
    void OnMoveDown();
    void OnMoveFirst();
    void OnMoveLast();
    // Start or stop.
    void OnOK();
    // The one-second countdown.
    void OnTimer();
    // A change of one of the interval fields.
    void OnIntervalChanged();
    bool IsTimerRunning() const;

protected:
    CSceneTourDlgBase(CBaseSceneManager& store, bool matrix, QWidget* parent);
    void build();
    // A list of one wall's scenes; its check column colours the row.
    QTreeWidget* newTourList(QWidget* parent);
    // A button that is off while the tour runs.
    QPushButton* lockedButton(const char* key, const char* name);
    QGroupBox* buildOrderBox();
    QGroupBox* buildIntervalBox();
    void fillList(QTreeWidget* list, int wall);
    // The wall the countdown and the interval apply to.
    virtual int shownWall() const = 0;
    void showState();
    void stopTour();

    CBaseSceneManager& m_store;
    bool m_matrix;
    std::vector<QTreeWidget*> m_lists;
    QTabWidget* m_tabs = nullptr;
    // Field changes count once the dialog is filled.
    bool m_ready = false;

private:
    QTreeWidgetItem* rowToMove() const;
    void moveRow(int to);
    void renumber(QTreeWidget* list) const;
    void setIntervalFields(int ms);

    QSpinBox* m_hours = nullptr;
    QSpinBox* m_minutes = nullptr;
    QSpinBox* m_seconds = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::vector<QWidget*> m_lockedWhileTouring;
    QTimer* m_timer = nullptr;
};

// Six tabs, one per wall; a tour ends with the dialog.
class CDlgSceneLoopAll : public CSceneTourDlgBase {
    Q_OBJECT
public:
    explicit CDlgSceneLoopAll(CBaseSceneManager& store, QWidget* parent = nullptr);
    ~CDlgSceneLoopAll() override;

protected:
    int shownWall() const override;
};

// The matrix scenes; refuses to close while touring and ends the matrix workers when it closes.
class CSceneLoopDlg : public CSceneTourDlgBase {
    Q_OBJECT
public:
    // `matrixStore`: the matrix scene store.
    explicit CSceneLoopDlg(CBaseSceneManager& matrixStore, QWidget* parent = nullptr);

    void reject() override;

protected:
    int shownWall() const override;
};

} // namespace quorlen
