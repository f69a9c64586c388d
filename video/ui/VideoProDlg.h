#pragma once
// The colour-space conversion of one input: "set" sends the chosen conversion and the dialog stays open,
// so several can be tried in a row; OK and Cancel send nothing.
#include <QDialog>
#include <cstdint>

class QComboBox;
class QPushButton;

namespace quorlen {

class CVideoProDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVideoProDlg(QWidget* parent = nullptr);

    void SetPortAddress(std::int32_t address) { m_portAddress = address; }

    void OnSet();

private:
    QComboBox* m_colorSpace;
    QPushButton* m_set;
    std::int32_t m_portAddress = 0;
};

} // namespace quorlen
