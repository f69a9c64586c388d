#include "matrix/ui/FrontMatrixCommands.h"

#include <QPointer>

#include "matrix/ui/PrePositionMatrixSwitchDialog.h"
#include "widgets/FrameSite.h"

namespace quorlen {

CPrePositionMatrixSwitchDialog* RegisterFrontMatrixCommands(FrameSite& site, const FrontMatrixHooks& hooks) {
    auto* panel = new CPrePositionMatrixSwitchDialog(site.Window());
    if (hooks.addSourcePage) {
        hooks.addSourcePage(panel, QStringLiteral("前置矩阵"));
    }
    if (hooks.setMapSource) {
        // The window may read the map while its children are already going.
        hooks.setMapSource([page = QPointer<CPrePositionMatrixSwitchDialog>(panel)] {
            return page ? page->GetMatrixData() : FrontMatrixMap{};
        });
    }
    QObject::connect(panel, &CPrePositionMatrixSwitchDialog::matrixDataChanged, panel,
                     [&site] { site.UpdateSourceTreeTexts(); });
    site.UpdateSourceTreeTexts();
    return panel;
}

} // namespace quorlen
