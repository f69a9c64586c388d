#pragma once
// The port timing dialogs, inputs and outputs on one layout: a list of ports with check boxes, a slider
// over the device's timing store with the refresh rate, the timing store's Add / Delete / Advanced timing
// through the timing editor, Apply, Reset channel and Reset All. Each row shows what the device made of
// the last request to its port. The dialogs work on a copy of the port list; nothing of it goes back to
// the program's lists. They show at once and read the device through the link's calls, their controls
// disabled until the reads are in; runs over several ports are background jobs behind the busy popup.
#include <QDialog>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devicecfg/PortTargets.h"
#include "devicecfg/PortTimingRuns.h"
#include "model/ResolutionManager.h"
#include "model/Timing.h"
#include "widgets/PortDialogWork.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace quorlen {

class CCommandHandleToUI;
class CCommunicateManager;
class CInputManager;
class CMylistCtrl;
class CReadingGate;
class MyCGridColumnTraitCombo;

struct PortConfigDeps {
    CCommunicateManager* link = nullptr;
    // Between two ports of a run, on the injected clock.
    std::chrono::milliseconds pause{10};
    // The wall view shows the matrix page: no groups of outputs.
    bool matrixMode = false;
    // The timing editor in a mode (0 add, 1 modify, 2 delete): the edited timing, nothing after Cancel.
    std::function<std::optional<tagTiming>(QWidget*, const tagTiming&, int)> editTiming;
    // Inputs: the device's input limits are asked through this (the defaults without it), and a port's
    // sub-ports are listed while its second input is open.
    const CCommandHandleToUI* limitsQuery = nullptr;
    std::function<bool(std::uint32_t)> isDoubleInputOpen;
};

class CPortConfigDlg : public QDialog {
    Q_OBJECT
public:
    ~CPortConfigDlg() override;

    CMylistCtrl* List() const { return m_list; }
    QSlider* Slider() const { return m_slider; }
    QLabel* TimingText() const { return m_timingText; }
    QLabel* LastTry() const { return m_lastTry; }
    QComboBox* Refresh() const { return m_refresh; }
    QPushButton* Button(const char* name) const;
    const CResolutionManager& Store() const { return m_store; }
    int CurrentIndex() const { return m_current; }
    // The dialog's copy of the port list, and the index in it of the port on each row.
    const CInputManager& Ports() const { return *m_ports; }
    const std::vector<int>& RowPorts() const { return m_rowPorts; }
    // While the opening reads, a read asked for, or a run are out.
    bool Busy() const;
    CReadingGate* Gate() const { return m_gate; }

    void OnSelectAll();
    void OnSelectNone();
    virtual void OnInvertSelection();
    void OnAddTiming();
    void OnDeleteTiming();
    void OnAdvancedTiming();
    virtual void OnApply() = 0;
    void OnResetPorts();
    void OnResetAllPorts();
    virtual void OnListClick(int row, int column);
    void ShowTiming(int index);

protected:
    CPortConfigDlg(std::unique_ptr<CInputManager> ports, PortConfigDeps deps, bool output, QWidget* parent);
    // Builds the common layout; the list's columns are the side's own.
    void build(const QString& caption);
    QGroupBox* buildPortGroup();
    QWidget* buildTimingPanel();
    std::string text(const char* key) const;
    // Current index: the store's index of a row's (or port 0's) timing, -1 when absent.
    int findPortTiming(int port) const;
    void renewSlider();
    void setCurrent(int index);
    void clearApplyState();
    // Colours the rows with their results; a success also shows the timing.
    void showResults(const std::vector<int>& rows, const std::vector<RowResult>& results,
                     const QString& timingText);
    // Takes a port's timing into the store when it is valid and not there yet.
    void takeIntoStore(const tagTiming& timing);
    void keyPressEvent(QKeyEvent* event) override;
    // Closing drops the reads and writes the device has not been asked yet.
    void done(int result) override;
    // Starts a run over the ports; false when one is still out.
    template <class R> bool run(std::function<R(JobControl&)> work, std::function<void(R)> then) {
        return m_run.Start<R>(std::move(work), std::move(then));
    }
    // Enter or Escape reached the dialog: it stays open.
    virtual void onEnterOrEscape() {}
    int resultColumn() const { return m_output ? 3 : 4; }

    std::unique_ptr<CInputManager> m_ports;
    PortConfigDeps m_deps;
    bool m_output;
    std::vector<int> m_rowPorts;
    CResolutionManager m_store;
    int m_current = -1;

    CMylistCtrl* m_list = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_timingText = nullptr;
    QComboBox* m_refresh = nullptr;
    QLabel* m_lastTry = nullptr;
    QPushButton* m_readSecondary = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_advanced = nullptr;
    CReadingGate* m_gate = nullptr;

private:
    void insertEditedTiming(const tagTiming& timing);
    void removeEditedTiming(const tagTiming& timing);
    void resetRows(const std::vector<int>& rows);

    PortRun m_run{this};

protected:
    // Last: replies stop reaching the dialog before anything else of it goes.
    LinkCallReceiver m_calls;
};

// Input port settings: WINT after the limit checks, RSTF, and each input's 3D mode.
class CInputConfigDlg : public CPortConfigDlg {
    Q_OBJECT
public:
    // `source`: the wall or the matrix input list, copied without the ports of video attribute 2 and 3.
    CInputConfigDlg(const CInputManager& source, PortConfigDeps deps, QWidget* parent = nullptr);

    MyCGridColumnTraitCombo* Trait3D() const { return m_trait; }
    void OnApply() override;
    void OnListClick(int row, int column) override;

private:
    void loadUnreadTimings();
    void setColumns();
    // Asks port `port`'s signal type, lists it by the answer and goes on with the next port; the list is
    // complete once the last port answered or a question failed.
    void listFrom(int port);
    // Whether the port's sub-ports are listed, asked when the port takes timings.
    void askSubPortsOpen(int port, std::uint32_t address);
    // The port's row; its 3D mode is read next, then the port after it is asked.
    int addRow(int port);
    void read3DMode(int row, std::uint32_t address, int port);
    void showOpened();
    void showApplyRun(const std::vector<int>& rows, const tagTiming& timing, const InputApplyRun& run);

    MyCGridColumnTraitCombo* m_trait = nullptr;
};

// Output port settings: WOUT, RSTF, rotations, the display's own timing (REDN), and outputs checked in
// their groups of four.
class COutputConfigDlg : public CPortConfigDlg {
    Q_OBJECT
public:
    // `source`: the wall or the matrix output list, copied without the ports of video attribute 2.
    COutputConfigDlg(const CInputManager& source, PortConfigDeps deps, QWidget* parent = nullptr);

    void OnApply() override;
    void OnListClick(int row, int column) override;
    void OnInvertSelection() override;
    void OnReadSecondaryResolution();
    // The rotation editor over a row's rotation cell, while it is open.
    QComboBox* RotationEditor() const { return m_rotationEditor; }
    void OnRotationChange(int index);

protected:
    void onEnterOrEscape() override { endRotationEdit(); }

private:
    void readAsOpening();
    void setColumns();
    void fillPortList();
    void showOpened();
    void takeDisplayTiming(const tagTiming& timing);
    void showApplyRun(const std::vector<int>& rows, const tagTiming& timing,
                      const std::vector<RowResult>& results);
    void loadFullStore();
    void beginRotationEdit(int row);
    void endRotationEdit();
    void followGroupCheck(int row);

    QComboBox* m_rotationEditor = nullptr;
    int m_rotationRow = -1;
    bool m_bulkChange = false;
    bool m_following = false;
};

} // namespace quorlen
