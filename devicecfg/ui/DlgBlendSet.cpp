/*
 * Builds a grid of blend inputs by blend outputs from the two managers and turns a press on an
 * output cell into one WGMP call through the link's calls. Column 0 holds the input labels and
 * column k+1 stands for output pair k. The marks in the cells are the only record of the current
 * routing that the presses read. A reply changes the marks and the output manager together, and
 * only when it is neither cancelled nor a failed result.
 */
#include "devicecfg/ui/DlgBlendSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/BlendInputManager.h"
#include "model/BlendOutputManager.h"

namespace quorlen {

namespace {

// The exact cell text that marked() compares against, so a cell with any other text counts as
// unmarked.
const QString kMark = QStringLiteral("\u221A");

} // namespace

CDlgBlendSet::CDlgBlendSet(CCommunicateManager& link, const CBlendInputManager& inputs,
                           CBlendOutputManager& outputs, QWidget* parent)
    : QDialog(parent), m_link(link), m_inputs(inputs), m_outputs(outputs) {
    setObjectName(QStringLiteral("blendSetDlg"));
    setWindowTitle(QStringLiteral("\u9AD8\u7EA7\u878D\u5408\u8BBE\u7F6E"));
    setWindowIcon(QApplication::windowIcon());
    const int rows = m_inputs.GetCount();
    const int pairs = m_outputs.GetCount();
    // One extra column for the row labels: with 2 output pairs the grid has 3 columns, and pair k
    // sits in column k+1.
    m_grid = new QTableWidget(rows, pairs + 1, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    QStringList headers{QString()};
    const std::string output = GetLangText("InputManager", "strOutput");
    for (int k = 0; k < pairs; ++k) {
        headers << QString::fromStdString(output + std::to_string(m_outputs.GetOutputAt(k)));
    }
    m_grid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c <= pairs; ++c) {
        m_grid->setColumnWidth(c, 60);
    }
    for (int r = 0; r < rows; ++r) {
        const int input = m_inputs.GetPortAt(r);
        auto* label = new QTableWidgetItem(QStringLiteral("\u8F93\u5165%1").arg(input));
        label->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 0, label);
        for (int k = 0; k < pairs; ++k) {
            // A cell starts marked when that pair's current input equals this row's input port
            // number.
            auto* cell = new QTableWidgetItem(m_outputs.GetInputAt(k) == input ? kMark : QString());
            cell->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, k + 1, cell);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    connect(m_grid, &QTableWidget::cellPressed, this, &CDlgBlendSet::OnGridClick);
    resize(700, 420);
}

bool CDlgBlendSet::marked(int row, int column) const {
    const QTableWidgetItem* cell = m_grid->item(row, column);
    return cell && cell->text() == kMark;
}

void CDlgBlendSet::mark(int row, int column, bool on) {
    if (QTableWidgetItem* cell = m_grid->item(row, column)) {
        cell->setText(on ? kMark : QString());
    }
}

void CDlgBlendSet::OnGridClick(int row, int column) {
    // Presses on the label column or outside the grid send nothing.
    if (row < 0 || row >= m_grid->rowCount() || column < 1 || column >= m_grid->columnCount()) {
        return;
    }
    const int pair = column - 1;
    const int output = m_outputs.GetOutputAt(pair);
    // A marked cell clears its output; another routes the row's input to it.
    const bool clear = marked(row, column);
    // Input 0 is what a clear sends to the device and also what gets stored for the pair.
    const int input = clear ? 0 : m_inputs.GetPortAt(row);
    CallLink<int>(
        m_link.Calls(), m_calls, "WGMP",
        [output, input](CCommunicateManager& link) {
            return link.CmdWGMP(kUnitDevice, kPrefixNone, output, input);
        },
        [this, row, column, pair, input, clear](const LinkReply<int>& reply) {
            // A cancelled or failed reply leaves both the grid and the output manager as they
            // were.
            if (reply.Cancelled() || IsFailedResult(reply.Value())) {
                return;
            }
            if (clear) {
                mark(row, column, false);
            } else {
                // Routing moves the output to this row, so any mark on another row of this column
                // is cleared and only the pressed row stays marked.
                for (int r = 0; r < m_grid->rowCount(); ++r) {
                    mark(r, column, r == row);
                }
            }
            // The model is updated only after the grid, and only on the accepted path.
            m_outputs.SetInputAt(input, pair);
        });
}

} // namespace quorlen
