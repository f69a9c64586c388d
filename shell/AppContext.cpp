#include "shell/AppContext.h"

namespace quorlen {

AppContext::AppContext() = default;

AppContext::~AppContext() {
    m_model.runner.Release();
    m_global.Release();
}

void AppContext::MakeGlobalManager() {
    if (!m_global.Alive()) {
        m_global.Replace(std::make_unique<CGlobalManager>());
    }
}

} // namespace quorlen
