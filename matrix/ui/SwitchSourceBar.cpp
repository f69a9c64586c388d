#include "matrix/ui/SwitchSourceBar.h"

#include <utility>

namespace quorlen {

struct CSwitchSourceBar::Impl {
    PageHooks hooks;
    tagSwitchMetrics metrics;
};

CSwitchSourceBar::CSwitchSourceBar(QWidget* parent) : QWidget(parent), m_impl(new Impl) {}

CSwitchSourceBar::~CSwitchSourceBar() {
    delete m_impl;
}

void CSwitchSourceBar::SetPageHooks(PageHooks hooks) {
    m_impl->hooks = std::move(hooks);
}

void CSwitchSourceBar::SetMetrics(const tagSwitchMetrics& metrics) {
    m_impl->metrics = metrics;
}

void CSwitchSourceBar::RebuildCells() {}

void CSwitchSourceBar::RenumberCells() {}

void CSwitchSourceBar::Relayout() {}

void CSwitchSourceBar::RebuildPortHelpTexts() {}

void CSwitchSourceBar::SetHoverRow(int) {}

bool CSwitchSourceBar::IsEditing() const {
    return false;
}

} // namespace quorlen
