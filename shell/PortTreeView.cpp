/*
 * Holds one PortTreeView in a function-local static, built empty on first use and replaced whole
 * by SetPortTreeView.
 */
#include "shell/PortTreeView.h"

#include <utility>

namespace quorlen {

namespace {

PortTreeView& view() {
    static PortTreeView instance;
    return instance;
}

} // namespace

PortTreeView& GetPortTreeView() {
    return view();
}

void SetPortTreeView(PortTreeView replacement) {
    view() = std::move(replacement);
}

} // namespace quorlen
