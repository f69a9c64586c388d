#pragma once
// A line edit that tells its owner about Escape and Enter before handling the key as usual.
#include <QLineEdit>

namespace quorlen {

class CInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void escapePressed();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quorlen
