/*
 * A three-column table of ports: a checkable number, the name, and the last result. Fill rebuilds
 * the table from targets. The check helpers work on the number cell, which holds each row's check
 * state. ClearResults and ShowResults set the result texts and row colours. Bulk changes run under
 * a redraw lock, and colour changes block signals so that onItemChanged does not react to them.
 */
#include "devicecfg/ui/CheckedPortList.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include "widgets/RedrawLock.h"

namespace quorlen {

namespace {

constexpr int kNumberColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kResultColumn = 2;

} // namespace

CheckedPortList::CheckedPortList(const Texts& texts, bool recolourOnCheck, QWidget* parent)
    : QTableWidget(0, 3, parent), m_texts(texts), m_recolourOnCheck(recolourOnCheck) {
    setHorizontalHeaderLabels({texts.number, texts.name, texts.result});
    horizontalHeaderItem(kNumberColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeaderItem(kNameColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeaderItem(kResultColumn)->setTextAlignment(Qt::AlignCenter);
    setColumnWidth(kNumberColumn, 40);
    setColumnWidth(kNameColumn, 100);
    setColumnWidth(kResultColumn, 80);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    connect(this, &QTableWidget::itemChanged, this, &CheckedPortList::onItemChanged);
}

void CheckedPortList::Fill(std::span<const PortTarget> targets) {
    // Blocked so that building the cells does not call onItemChanged once per new cell.
    const QSignalBlocker block(this);
    // Going to zero rows first drops every old item, so each row is built anew.
    setRowCount(0);
    setRowCount(static_cast<int>(targets.size()));
    for (int row = 0; row < rowCount(); ++row) {
        // Row numbers count from 1 while row indices count from 0.
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        number->setCheckState(Qt::Unchecked);
        setItem(row, kNumberColumn, number);
        auto* name =
            new QTableWidgetItem(QString::fromStdString(targets[static_cast<std::size_t>(row)].name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, kNameColumn, name);
        auto* result = new QTableWidgetItem;
        result->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        result->setTextAlignment(Qt::AlignCenter);
        setItem(row, kResultColumn, result);
        // Runs after all three cells are set, because setRowColour colours only the cells that
        // exist.
        setRowColour(row, UncheckedColour());
    }
}

bool CheckedPortList::IsChecked(int row) const {
    const QTableWidgetItem* number = item(row, kNumberColumn);
    // A row outside the table has no item and counts as unchecked.
    return number != nullptr && number->checkState() == Qt::Checked;
}

void CheckedPortList::SetChecked(int row, bool checked) {
    if (QTableWidgetItem* number = item(row, kNumberColumn)) {
        number->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<int> CheckedPortList::CheckedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (IsChecked(row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

void CheckedPortList::CheckAll() {
    // Signals are not blocked here, so with recolourOnCheck each row also takes its check colour;
    // the lock only defers the redraw.
    const CRedrawLock lock(this);
    for (int row = 0; row < rowCount(); ++row) {
        SetChecked(row, true);
    }
}

void CheckedPortList::UncheckAll() {
    const CRedrawLock lock(this);
    for (int row = 0; row < rowCount(); ++row) {
        SetChecked(row, false);
    }
}

void CheckedPortList::InvertChecks() {
    const CRedrawLock lock(this);
    for (int row = 0; row < rowCount(); ++row) {
        SetChecked(row, !IsChecked(row));
    }
}

void CheckedPortList::ClearResults() {
    const CRedrawLock lock(this);
    const QSignalBlocker block(this);
    for (int row = 0; row < rowCount(); ++row) {
        item(row, kResultColumn)->setText({});
        // Rows go back to their check colour rather than white, so a checked row turns grey again
        // once its result is cleared.
        setRowColour(row, IsChecked(row) ? CheckedColour() : UncheckedColour());
    }
}

void CheckedPortList::ShowResults(std::span<const int> rows, std::span<const RowResult> results) {
    const CRedrawLock lock(this);
    const QSignalBlocker block(this);
    // Rows and results pair up by index, up to the shorter of the two. A row outside the table, or
    // a kNone result, is skipped and keeps its text and colour.
    for (std::size_t i = 0; i < rows.size() && i < results.size(); ++i) {
        const int row = rows[i];
        if (row < 0 || row >= rowCount() || results[i] == RowResult::kNone) {
            continue;
        }
        const bool ok = results[i] == RowResult::kSucceeded;
        item(row, kResultColumn)->setText(ok ? m_texts.success : m_texts.failure);
        setRowColour(row, ok ? SucceededColour() : FailedColour());
    }
}

QString CheckedPortList::ResultText(int row) const {
    const QTableWidgetItem* result = item(row, kResultColumn);
    return result != nullptr ? result->text() : QString();
}

QColor CheckedPortList::RowColour(int row) const {
    const QTableWidgetItem* number = item(row, kNumberColumn);
    return number != nullptr ? number->background().color() : QColor();
}

void CheckedPortList::setRowColour(int row, const QColor& colour) {
    for (int column = 0; column < columnCount(); ++column) {
        if (QTableWidgetItem* cell = item(row, column)) {
            cell->setBackground(colour);
            // The text stays black on every background.
            cell->setForeground(Qt::black);
        }
    }
}

void CheckedPortList::onItemChanged(QTableWidgetItem* changed) {
    // Only check changes in the number column recolour a row, and only when the list was built
    // with recolourOnCheck.
    if (!m_recolourOnCheck || changed->column() != kNumberColumn) {
        return;
    }
    // Blocked because setBackground emits itemChanged, which would call this method again.
    const QSignalBlocker block(this);
    setRowColour(changed->row(), changed->checkState() == Qt::Checked ? CheckedColour() : UncheckedColour());
}

} // namespace quorlen
