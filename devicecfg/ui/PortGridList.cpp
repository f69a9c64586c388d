/*
 * Implements the port grid and its drop-down column. CMylistCtrl keeps m_checks as a mirror of
 * each row's check state, because Qt raises itemChanged for any change to an item. The slot
 * therefore recolours a row and emits checkChanged only when the check box really flipped. Text
 * and colour are written under a QSignalBlocker so they never reach that slot. For each edit, the
 * delegate builds a CMyGridEditorComboBox from the row's own choices or from the defaults. The
 * editor's activated signal calls Confirm, which sends the value with the row's data, then commits
 * the text and closes the editor.
 */
#include "devicecfg/ui/PortGridList.h"

#include <QHeaderView>

namespace quorlen {

namespace {
// kDataRole holds the row's data on the column 0 item; kValueRole holds the value behind each
// drop-down entry.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kValueRole = Qt::UserRole + 2;
} // namespace

CMylistCtrl::CMylistCtrl(QWidget* parent) : QTableWidget(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    verticalHeader()->hide();
    // Only the drop-down column opens an editor, on a click.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    connect(this, &QTableWidget::itemChanged, this, &CMylistCtrl::onItemChanged);
}

// setHorizontalHeaderLabels creates the header items, so horizontalHeaderItem(i) exists in the
// loop below. AddRow later copies each header's alignment onto its cells.
void CMylistCtrl::SetColumns(const std::vector<Column>& columns) {
    setColumnCount(static_cast<int>(columns.size()));
    QStringList headers;
    for (const Column& c : columns) {
        headers << c.header;
    }
    setHorizontalHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const Column& c = columns[static_cast<std::size_t>(i)];
        setColumnWidth(i, c.width);
        horizontalHeaderItem(i)->setTextAlignment(c.alignment | Qt::AlignVCenter);
    }
}

// A negative column is ignored. The vector grows on demand, filled with false. Only rows added
// afterwards pick up the flag.
void CMylistCtrl::SetColumnEditable(int column, bool editable) {
    if (column < 0) {
        return;
    }
    if (static_cast<std::size_t>(column) >= m_editableColumns.size()) {
        m_editableColumns.resize(static_cast<std::size_t>(column) + 1, false);
    }
    m_editableColumns[static_cast<std::size_t>(column)] = editable;
}

int CMylistCtrl::AddRow(const QStringList& texts, std::uint32_t data) {
    const int row = rowCount();
    // Signals are blocked while the row is built, so its initial Unchecked state never reaches
    // onItemChanged. The matching false in m_checks keeps the mirror in step.
    const QSignalBlocker block(this);
    insertRow(row);
    m_checks.push_back(false);
    for (int column = 0; column < columnCount(); ++column) {
        // Columns beyond the given texts get empty cells; texts beyond the column count are
        // dropped.
        auto* item = new QTableWidgetItem(column < texts.size() ? texts[column] : QString());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (column < static_cast<int>(m_editableColumns.size()) &&
            m_editableColumns[static_cast<std::size_t>(column)]) {
            flags |= Qt::ItemIsEditable;
        }
        if (column == 0) {
            flags |= Qt::ItemIsUserCheckable;
            item->setCheckState(Qt::Unchecked);
            item->setData(kDataRole, data);
        }
        item->setFlags(flags);
        if (auto* header = horizontalHeaderItem(column)) {
            item->setTextAlignment(Qt::Alignment(header->textAlignment()));
        }
        item->setForeground(QColor(0, 0, 0));
        item->setBackground(UncheckedColour());
        setItem(row, column, item);
    }
    return row;
}

// Blocked so that a text change on column 0 does not pass through onItemChanged.
void CMylistCtrl::SetText(int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = item(row, column)) {
        const QSignalBlocker block(this);
        cell->setText(text);
    }
}

QString CMylistCtrl::Text(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

// A missing row also yields 0, the same as a row whose data is 0.
std::uint32_t CMylistCtrl::RowData(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? cell->data(kDataRole).toUInt() : 0;
}

bool CMylistCtrl::IsChecked(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell && cell->checkState() == Qt::Checked;
}

// Not blocked, so a check set by the program also recolours the row and emits checkChanged, like a
// click.
void CMylistCtrl::SetChecked(int row, bool checked) {
    if (QTableWidgetItem* cell = item(row, 0)) {
        cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Rows come back in ascending order.
std::vector<int> CMylistCtrl::CheckedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (IsChecked(row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Blocked because setBackground would otherwise emit itemChanged for every cell.
void CMylistCtrl::SetRowColour(int row, const QColor& colour) {
    const QSignalBlocker block(this);
    for (int column = 0; column < columnCount(); ++column) {
        if (QTableWidgetItem* cell = item(row, column)) {
            cell->setBackground(colour);
        }
    }
}

QColor CMylistCtrl::RowColour(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? cell->background().color() : QColor();
}

void CMylistCtrl::ColourByCheck(int row) {
    SetRowColour(row, IsChecked(row) ? CheckedColour() : UncheckedColour());
}

// Returns the lowest selected row. Under SingleSelection there is at most one.
int CMylistCtrl::SelectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
    int first = -1;
    for (const QModelIndex& index : rows) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    return first;
}

// Example: a click that checks row 2 flips m_checks[2] from false to true, colours the row and
// emits checkChanged(2, true). A later itemChanged on row 2 with the same state stops at the
// comparison. Rows outside the mirror are ignored.
void CMylistCtrl::onItemChanged(QTableWidgetItem* changed) {
    if (changed->column() != 0) {
        return;
    }
    const int row = changed->row();
    const bool checked = changed->checkState() == Qt::Checked;
    if (row < 0 || row >= static_cast<int>(m_checks.size()) ||
        m_checks[static_cast<std::size_t>(row)] == checked) {
        return;
    }
    // Only a change of the check box recolours the row.
    m_checks[static_cast<std::size_t>(row)] = checked;
    // With recolouring off, a row keeps its result colour when its check changes.
    if (m_recolourOnCheck) {
        SetRowColour(row, checked ? CheckedColour() : UncheckedColour());
    }
    emit checkChanged(row, checked);
}

// ---- Drop-down column ----

CMyGridEditorComboBox::CMyGridEditorComboBox(MyCGridColumnTraitCombo* trait, QWidget* parent)
    : QComboBox(parent), m_trait(trait) {
    // A drop-down list: no typed text, so only a confirmed choice (activated) reaches the device.
    setEditable(false);
    // activated fires even when the operator picks the entry already shown, so that value is sent
    // again.
    connect(this, &QComboBox::activated, this, &CMyGridEditorComboBox::OnSelEndOk);
}

// m_changed is set before the guards, but setModelData still writes nothing unless an entry is
// current. Without a trait nothing is sent and the editor stays open.
void CMyGridEditorComboBox::OnSelEndOk(int index) {
    m_changed = true;
    if (index < 0 || !m_trait) {
        return;
    }
    m_trait->Confirm(this, itemData(index, kValueRole).toInt());
}

MyCGridColumnTraitCombo::MyCGridColumnTraitCombo(Sender sender, QObject* parent)
    : QStyledItemDelegate(parent), m_sender(std::move(sender)) {}

void MyCGridColumnTraitCombo::AddDefaultItem(std::int32_t value, const QString& text) {
    m_defaults.push_back({value, text.toStdString()});
}

// Keyed by row number, not by port. A row missing from the map counts as editable.
void MyCGridColumnTraitCombo::SetRowEditable(int row, bool editable) {
    m_editable[row] = editable;
}

void MyCGridColumnTraitCombo::SetRowItems(int row, const std::vector<Mode3DChoice>& choices) {
    m_rowItems[row] = choices;
}

QWidget* MyCGridColumnTraitCombo::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    (void)option;
    const int row = index.row();
    // Recorded before the lock check, so EditedRowData changes even for a row that gets no editor.
    m_editedData = index.sibling(row, 0).data(kDataRole).toUInt();
    if (const auto lock = m_editable.find(row); lock != m_editable.end() && !lock->second) {
        return nullptr;
    }
    const auto own = m_rowItems.find(row);
    const std::vector<Mode3DChoice>& choices = own != m_rowItems.end() ? own->second : m_defaults;
    // The cast is needed because createEditor is const while Confirm is not.
    auto* editor = new CMyGridEditorComboBox(const_cast<MyCGridColumnTraitCombo*>(this), parent);
    for (const Mode3DChoice& choice : choices) {
        editor->addItem(QString::fromStdString(choice.text));
        editor->setItemData(editor->count() - 1, choice.value, kValueRole);
    }
    if (index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight) {
        editor->setLayoutDirection(Qt::LeftToRight);
    }
    if (const auto* view = qobject_cast<const QWidget*>(parent)) {
        editor->setFont(view->font());
    }
    return editor;
}

// Blocked so that selecting the shown entry raises no change signals from the combo.
void MyCGridColumnTraitCombo::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) {
        return;
    }
    // The entry the cell shows, or none when the cell's text is not among the choices.
    const QSignalBlocker block(combo);
    // findText gives -1 when the cell's text is not among the choices; the placeholder then shows
    // that text with no entry selected.
    combo->setCurrentIndex(combo->findText(index.data(Qt::DisplayRole).toString()));
    if (combo->currentIndex() < 0) {
        combo->setPlaceholderText(index.data(Qt::DisplayRole).toString());
    }
}

// Writes only after the operator confirmed an entry. An editor closed any other way leaves the
// cell text as it was.
void MyCGridColumnTraitCombo::setModelData(QWidget* editor, QAbstractItemModel* model,
                                           const QModelIndex& index) const {
    const auto* combo = qobject_cast<const CMyGridEditorComboBox*>(editor);
    if (combo && combo->Changed() && combo->currentIndex() >= 0) {
        model->setData(index, combo->currentText(), Qt::DisplayRole);
    }
}

void MyCGridColumnTraitCombo::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const {
    (void)index;
    editor->setGeometry(option.rect);
}

// The value is sent first. commitData then makes setModelData write the chosen text, and
// closeEditor ends the edit.
void MyCGridColumnTraitCombo::Confirm(CMyGridEditorComboBox* editor, std::int32_t value) {
    if (m_sender) {
        m_sender(m_editedData, value);
    }
    // The edit ends with the chosen text in the cell, whatever the device answered.
    emit commitData(editor);
    emit closeEditor(editor);
}

} // namespace quorlen
