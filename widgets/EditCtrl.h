#pragma once
// A report list whose cells are edited in place by a double click, except in the columns that hold keys
// and read-only values. The edit ends, and its text is written into the cell, when the editor loses the
// focus or the operator presses Enter. Enter never reaches the dialog's default button.
#include <QTableWidget>

namespace quorlen {

class CEditCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CEditCtrl(QWidget* parent = nullptr);

    // Columns 0, 1, 2 and 7 are not editable.
    virtual bool IsEditableColumn(int column) const;

    // Row and column of the last double click (-1 when it hit no cell).
    int GetEditRow() const { return m_editRow; }
    int GetEditColumn() const { return m_editColumn; }

    using QTableWidget::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_editRow = -1;
    int m_editColumn = -1;
};

} // namespace quorlen
