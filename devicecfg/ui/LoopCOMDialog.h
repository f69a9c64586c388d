#pragma once
// The pass-through port settings alone, as the connection settings offer them: the power-order dialog
// without its command lists.
#include "devicecfg/ui/OnOffScreenSet.h"

namespace quorlen {

class CLoopCOMDialog : public COnOffScreenSet {
    Q_OBJECT
public:
    CLoopCOMDialog(const PassThroughContext& context, QWidget* parent = nullptr);
};

} // namespace quorlen
