#include "devicecfg/ui/LoopCOMDialog.h"

#include <QLayout>

namespace quorlen {

CLoopCOMDialog::CLoopCOMDialog(const PassThroughContext& context, QWidget* parent)
    : COnOffScreenSet(context, parent) {
    CommandPart()->hide();
    // Keeps the top-left corner; only the width the command part took goes.
    layout()->activate();
    resize(minimumSizeHint());
}

} // namespace quorlen
