#pragma once
// The front-matrix switch panel: pick a front input and type a front output; the switch goes to the
// front matrix over its HTTP API. It sits inside the main window (a page of the source pane) for the
// window's whole life and gives the window the map of device inputs to front inputs.
#include <QScrollArea>

#include "matrix/FrontMatrixHttp.h"
#include "matrix/FrontMatrixSwitch.h"
#include "matrix/PreMatrixData.h"
#include "platform/BackgroundJob.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CPrePositionMatrixSwitchDialog : public QScrollArea {
    Q_OBJECT
public:
    explicit CPrePositionMatrixSwitchDialog(QWidget* parent = nullptr);
    // Ends a running switch at once.
    ~CPrePositionMatrixSwitchDialog() override;

    // Device input (decimal address) -> front input now reaching it; empty until the data was loaded.
    FrontMatrixMap GetMatrixData() const;
    const CPreMatrixData& Data() const { return m_data; }
    // The exchanges' port and deadline are set here by tests.
    FrontMatrixHttp& Http() { return m_http; }

    // Records the choice at once; the exchanges run as a background job and their outcome is told when
    // they end (switchEnded). Nothing while a switch still runs.
    void OnSwitchToOutput();
    bool IsSwitching() const { return m_switch.Running(); }
    void OnMatrixConfig();
    void OnLoginSettings();

signals:
    // The recorded switch state or the wiring changed.
    void matrixDataChanged();
    // A switch's exchanges have ended and what they met was told.
    void switchEnded();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillInputList();
    void onSwitchEnded(const FrontMatrixSwitchOutcome& outcome);
    void applyScrollSteps();

    CPreMatrixData m_data;
    FrontMatrixHttp m_http;
    QComboBox* m_inputs = nullptr;
    QLineEdit* m_output = nullptr;
    QPushButton* m_loginButton = nullptr;
    // Last: its worker uses m_http, so it ends first.
    BackgroundJob m_switch{"front matrix switch"};
};

} // namespace quorlen
