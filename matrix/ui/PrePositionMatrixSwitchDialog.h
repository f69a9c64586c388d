#pragma once
// The front-matrix switch panel: pick a front input and type a front output; the switch goes to the
// front matrix over its HTTP API. It sits inside the main window (a page of the source pane) for the
// window's whole life and gives the window the map of device inputs to front inputs.
#include <QScrollArea>

#include "matrix/FrontMatrixHttp.h"
#include "matrix/PreMatrixData.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CPrePositionMatrixSwitchDialog : public QScrollArea {
    Q_OBJECT
public:
    explicit CPrePositionMatrixSwitchDialog(QWidget* parent = nullptr);

    // Device input (decimal address) -> front input now reaching it; empty until the data was loaded.
    FrontMatrixMap GetMatrixData() const;
    const CPreMatrixData& Data() const { return m_data; }
    // The exchanges' port and deadline are set here by tests.
    FrontMatrixHttp& Http() { return m_http; }

    void OnSwitchToOutput();
    void OnMatrixConfig();
    void OnLoginSettings();

signals:
    // The recorded switch state or the wiring changed.
    void matrixDataChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillInputList();
    void applyScrollSteps();

    CPreMatrixData m_data;
    FrontMatrixHttp m_http;
    QComboBox* m_inputs = nullptr;
    QLineEdit* m_output = nullptr;
    QPushButton* m_loginButton = nullptr;
};

} // namespace quorlen
