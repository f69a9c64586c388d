/*
 * Manages the parts the application context owns. The destructor releases the task runner, the
 * global manager and the preview cards before the members themselves are destroyed. AppData()
 * makes the application data lazily on first use, and MakeMissing makes released parts again.
 */
#include "shell/AppContext.h"

#include <utility>

namespace quorlen {

AppContext::AppContext(LanguageRestart restart) : m_restart(std::move(restart)) {}

AppContext::~AppContext() {
    m_model.runner.Release();
    m_global.Release();
    m_previewCards->Release();
}

CAppData& AppContext::AppData() {
    bool created = false;
    {
        std::lock_guard lock(m_appDataMutex);
        // Only the call that makes the instance reads the file; later calls return the same
        // instance unread.
        if (!m_appData.Alive()) {
            m_appData.Replace(std::make_unique<CAppData>());
            created = true;
        }
    }
    if (created) {
        m_appData->Reload(); // outside the lock: a damaged file's notice may run a nested event loop
    }
    return *m_appData;
}

void AppContext::MakeMissing() {
    if (!m_global.Alive()) {
        m_global.Replace(std::make_unique<CGlobalManager>());
    }
    if (!m_previewCards->Alive()) {
        m_previewCards->Replace(std::make_unique<CRecordCardCtrl>());
    }
}

} // namespace quorlen
