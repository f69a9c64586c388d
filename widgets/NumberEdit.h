#pragma once
// A line edit for signed decimal numbers: typed characters pass the numeric filter (NumberEditFilter.h).
// Pasting and dropping are refused as they would bypass it; copying stays available.
#include <QLineEdit>

namespace quorlen {

class CNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumberEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quorlen
