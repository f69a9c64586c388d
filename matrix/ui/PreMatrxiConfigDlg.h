#pragma once
// The front matrix's configuration: input count, host and wiring. Saving makes the input names from the
// count and writes the data file; the caller takes GetData() however the dialog ended.
#include <QDialog>

#include "matrix/PreMatrixData.h"

class QLineEdit;
class QPlainTextEdit;

namespace quorlen {

class CPreMatrxiConfigDlg : public QDialog {
    Q_OBJECT
public:
    CPreMatrxiConfigDlg(const CPreMatrixData& data, QWidget* parent = nullptr);

    CPreMatrixData GetData() const { return m_data; }

private:
    void onSave();
    void step(int delta);

    CPreMatrixData m_data;
    QLineEdit* m_inputCount = nullptr;
    QLineEdit* m_link = nullptr;
    QLineEdit* m_template = nullptr;
    QPlainTextEdit* m_connects = nullptr;
};

} // namespace quorlen
