#include "widgets/EventLoop.h"

#include <QByteArray>
#include <QtGlobal>

namespace quorlen {

void ChooseEventLoop() {
    qputenv("QT_NO_GLIB", "1");
}

} // namespace quorlen
