/*
 * Makes a table whose cells open an editor only on a double click and only outside the barred
 * columns. The delegate moves the caret to the end of the opened text. edit() refuses the barred
 * columns, the double-click handler records the clicked cell for the owner, and Enter is swallowed
 * at the table.
 */
#include "widgets/EditCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

namespace quorlen {

namespace {

// The view selects the editor's whole text when it opens; the operator expects the caret after the text.
class CaretAtEndDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            QPointer<QLineEdit> guard(line);
            // Queued so it runs after the view has selected the editor's whole text, which happens
            // once this call returns. The guard skips the call if the editor was destroyed in
            // between.
            QMetaObject::invokeMethod(
                line,
                [guard] {
                    if (guard) {
                        guard->deselect();
                        guard->end(false);
                    }
                },
                Qt::QueuedConnection);
        }
    }
};

} // namespace

CEditCtrl::CEditCtrl(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new CaretAtEndDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
}

bool CEditCtrl::IsEditableColumn(int column) const {
    return column != 0 && column != 1 && column != 2 && column != 7;
}

bool CEditCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // An invalid index still goes to the base class, so clicks on empty space behave as in a plain
    // table.
    if (index.isValid() && !IsEditableColumn(index.column())) {
        return false;
    }
    return QTableWidget::edit(index, trigger, event);
}

void CEditCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Recorded before the base handler runs, because that handler opens the editor; the row and
    // column are then already set when the edit starts. A miss stores -1 in both.
    m_editRow = hit.isValid() ? hit.row() : -1;
    m_editColumn = hit.isValid() ? hit.column() : -1;
    QTableWidget::mouseDoubleClickEvent(event);
}

void CEditCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An open editor commits on its own; the key itself ends here.
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace quorlen
