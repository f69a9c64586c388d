/*
 * Creates the front-matrix panel as a page of the site's source pane. It wires the site to read
 * the panel's map, and to refresh its source tree whenever that map changes. The tree is refreshed
 * once at the end, so it reflects the panel from the start.
 */
#include "matrix/ui/FrontMatrixCommands.h"

#include <QPointer>

#include "matrix/ui/PrePositionMatrixSwitchDialog.h"
#include "widgets/FrameSite.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CPrePositionMatrixSwitchDialog* RegisterFrontMatrixCommands(FrameSite& site, AppContext& /*context*/) {
    auto* panel = new CPrePositionMatrixSwitchDialog(site.Window());
    site.AddSourcePage(panel, TemplateText("Front Matrix", "前置矩阵", "前置矩陣"));
    // The window may read the map while its children are already going.
    site.SetFrontMatrixMapSource([page = QPointer<CPrePositionMatrixSwitchDialog>(panel)] {
        // The guarded pointer becomes null once the panel is destroyed, and an empty map is
        // returned then.
        return page ? page->GetMatrixData() : FrontMatrixMap{};
    });
    QObject::connect(panel, &CPrePositionMatrixSwitchDialog::matrixDataChanged, panel,
                     [&site] { site.UpdateSourceTreeTexts(); });
    site.UpdateSourceTreeTexts();
    return panel;
}

} // namespace quorlen
