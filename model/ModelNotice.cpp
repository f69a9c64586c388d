#include "model/ModelNotice.h"

#include <mutex>
#include <utility>

namespace quorlen {

namespace {
std::mutex g_mutex;
std::function<void(const ModelNotice&)> g_sink;
std::vector<ModelNotice> g_kept;
} // namespace

void PostModelNotice(const ModelNotice& notice) {
    std::function<void(const ModelNotice&)> sink;
    {
        std::lock_guard lock(g_mutex);
        if (!g_sink) {
            g_kept.push_back(notice);
            return;
        }
        sink = g_sink;
    }
    sink(notice);
}

void SetModelNoticeSink(std::function<void(const ModelNotice&)> sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

std::vector<ModelNotice> TakeModelNotices() {
    std::lock_guard lock(g_mutex);
    return std::exchange(g_kept, {});
}

std::optional<ModelNotice> NoticeOf(EdidOutcome outcome) {
    switch (outcome) {
    case EdidOutcome::NotSent:
        return std::nullopt;
    case EdidOutcome::FileUnreadable:
        return ModelNotice{"InputManager", "strMessBox1", MsgIcon::Error};
    case EdidOutcome::BadLength:
        return ModelNotice{"InputManager", "strMessBox2", MsgIcon::Error};
    case EdidOutcome::Refused:
        return ModelNotice{"InputManager", "strMessBox3", MsgIcon::Error};
    case EdidOutcome::Updated:
        return ModelNotice{"InputManager", "strMessBox4", MsgIcon::Information};
    }
    return std::nullopt;
}

} // namespace quorlen
