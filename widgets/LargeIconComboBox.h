#pragma once
// The icon combo box with a tall selection field on white; the plan editor's icon choice.
#include "widgets/SmallIconComboBox.h"

namespace quorlen {

class CLargeIconComboBox : public CSmallIconComboBox {
    Q_OBJECT
public:
    explicit CLargeIconComboBox(QWidget* parent = nullptr);

protected:
    void paintField(QPainter& painter, const QRect& field, const QIcon& icon) const override;
};

} // namespace quorlen
