// The two port trees of the frame's panes and the output labels other windows reuse.
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "mainwindow/FrameIcons.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "model/OutputManager.h"

namespace quorlen {

namespace {

// Each item remembers the list index it shows, so a text update never mixes ports up.
constexpr int kIndexRole = Qt::UserRole;

// No painting until the tree is complete, then one repaint.
class TreeRebuild {
public:
    // Turns painting off for the tree while in scope and back on at scope exit, including early
    // returns. Copying is disabled so updates are turned back on exactly once.
    explicit TreeRebuild(QTreeWidget* tree) : m_tree(tree) { m_tree->setUpdatesEnabled(false); }
    ~TreeRebuild() { m_tree->setUpdatesEnabled(true); }
    TreeRebuild(const TreeRebuild&) = delete;
    TreeRebuild& operator=(const TreeRebuild&) = delete;

private:
    QTreeWidget* m_tree;
};

// The text also serves as the tooltip, so a label cut off by a narrow pane can still be read in
// full.
void applyItem(QTreeWidgetItem* item, const std::string& text, int icon) {
    const QString label = QString::fromStdString(text);
    item->setText(0, label);
    item->setToolTip(0, label);
    item->setIcon(0, FrameIcons::PortImage(icon));
}

} // namespace

// Runs on the GUI thread and rebuilds the whole tree in plan order. Each entry's parent is an
// index into the items already made, so in the plan a parent must come before its children.
void CMainFrame::RefreshSourceTree() {
    onGuiThread([this] {
        {
            TreeRebuild lock(m_sourceTree);
            m_sourceTree->clear();
            // The count restarts with the tree, so after the rebuild it equals the number of plan
            // entries.
            m_sourceItemCount = 0;
            FrontMatrixMap map;
            GetFrontMatrixMap(map);
            const std::vector<SourceTreeItem> plan =
                DevicePanelText::PlanSourceTree(GetInputManager()->GetPorts(), map);
            std::vector<QTreeWidgetItem*> made;
            made.reserve(plan.size());
            for (const SourceTreeItem& entry : plan) {
                QTreeWidgetItem* item = nullptr;
                if (entry.parent < 0) {
                    item = new QTreeWidgetItem(m_sourceTree);
                } else {
                    QTreeWidgetItem* parent = made[static_cast<std::size_t>(entry.parent)];
                    item = new QTreeWidgetItem(parent);
                    // Every item that receives a child is expanded.
                    parent->setExpanded(true);
                }
                applyItem(item, entry.text, entry.icon);
                item->setData(0, kIndexRole, entry.portIndex);
                made.push_back(item);
                ++m_sourceItemCount;
            }
            // Selects the first top-level item, so a tree with entries always opens with a current
            // item.
            if (m_sourceTree->topLevelItemCount() > 0) {
                m_sourceTree->setCurrentItem(m_sourceTree->topLevelItem(0));
            }
        }
        // Emitted after the inner block closes, so painting is back on when listeners get the
        // count.
        emit sourceTreeRefreshed(m_sourceItemCount);
    });
}

// Keeps the tree's shape and only rewrites labels and icons, finding each item's port through its
// stored index. Items whose index is out of range for the current port list keep their old text.
void CMainFrame::UpdateSourceTreeTexts() {
    onGuiThread([this] {
        TreeRebuild lock(m_sourceTree);
        FrontMatrixMap map;
        GetFrontMatrixMap(map);
        const std::vector<tagBasePort> ports = GetInputManager()->GetPorts();
        for (QTreeWidgetItemIterator it(m_sourceTree); *it; ++it) {
            const int index = (*it)->data(0, kIndexRole).toInt();
            if (index < 0 || index >= static_cast<int>(ports.size())) {
                continue;
            }
            const tagBasePort& port = ports[static_cast<std::size_t>(index)];
            // Ports whose childCount is kChildParentOfFour keep the label they were built with.
            if (port.childCount == kChildParentOfFour) {
                continue;
            }
            applyItem(*it, DevicePanelText::SourceText(port, map), DevicePanelText::SourceIcon(port));
        }
    });
}

void CMainFrame::RefreshOutputList() {
    onGuiThread([this] {
        if (!m_outputTree) {
            return;
        }
        TreeRebuild lock(m_outputTree);
        m_outputTree->clear();
        // The output list is flat: every planned entry becomes a top-level item.
        for (const OutputListItem& entry : DevicePanelText::PlanOutputList(GetOutputManager()->GetPorts())) {
            auto* item = new QTreeWidgetItem(m_outputTree);
            applyItem(item, entry.text, entry.icon);
            item->setData(0, kIndexRole, entry.outputIndex);
        }
    });
}

void CMainFrame::UpdateOutputListTexts() {
    onGuiThread([this] {
        if (!m_outputTree) {
            return;
        }
        TreeRebuild lock(m_outputTree);
        const std::vector<tagBasePort> outputs = GetOutputManager()->GetPorts();
        // Only top-level items are visited, which matches the flat list RefreshOutputList builds.
        for (int i = 0; i < m_outputTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_outputTree->topLevelItem(i);
            const int index = item->data(0, kIndexRole).toInt();
            if (index < 0 || index >= static_cast<int>(outputs.size())) {
                continue;
            }
            const OutputListItem entry =
                DevicePanelText::OutputItem(outputs[static_cast<std::size_t>(index)], index);
            applyItem(item, entry.text, entry.icon);
        }
    });
}

std::string CMainFrame::GetOutputLabel(const std::string& text, int outputIndex) const {
    return FormatOutputLabel(text, outputIndex);
}

// An out-of-range index returns the text unchanged; index 5 with 4 ports is one case, and any
// index is when there are no ports.
std::string CMainFrame::FormatOutputLabel(const std::string& text, int outputIndex) const {
    const COutputManager* outputs = GetOutputManager();
    if (outputIndex < 0 || outputIndex >= outputs->GetPortCount()) {
        return text;
    }
    return DevicePanelText::FormatOutputLabel(text, outputs->GetPort(outputIndex));
}

// Same rule as FormatOutputLabel, but the ports come from the matrix output manager.
std::string CMainFrame::GetMatrixOutputLabel(const std::string& text, int outputIndex) const {
    const COutputManager* outputs = GetMatrixOutputManager();
    if (outputIndex < 0 || outputIndex >= outputs->GetPortCount()) {
        return text;
    }
    return DevicePanelText::FormatOutputLabel(text, outputs->GetPort(outputIndex));
}

// The label is built from the input's port address rather than its list index.
std::string CMainFrame::AppendFrontMatrixLabel(const std::string& text, const FrontMatrixMap& map,
                                               int inputIndex) const {
    const CInputManager* inputs = GetInputManager();
    if (inputIndex < 0 || inputIndex >= inputs->GetPortCount()) {
        return text;
    }
    return DevicePanelText::AppendFrontMatrixLabel(text, map, inputs->GetPortAddress(inputIndex));
}

void CMainFrame::GetFrontMatrixMap(FrontMatrixMap& map) const {
    // Each call asks the source again. With no source set, the map comes back empty.
    map = m_frontMatrix ? m_frontMatrix() : FrontMatrixMap{};
}

void CMainFrame::AddSourcePage(QWidget* page, const QString& caption) {
    // Uses page image 1, the same image the source list page uses.
    m_sourcePane->AddPage(page, caption, FrameIcons::PageImage(1));
}

void CMainFrame::SetFrontMatrixMapSource(std::function<FrontMatrixMap()> source) {
    m_frontMatrix = std::move(source);
}

} // namespace quorlen
