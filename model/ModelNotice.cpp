#include "model/ModelNotice.h"

#include <utility>

#include "platform/KeptNotices.h"

namespace quorlen {

namespace {

KeptNotices<ModelNotice>& notices() {
    static KeptNotices<ModelNotice> kept;
    return kept;
}

} // namespace

void PostModelNotice(const ModelNotice& notice) {
    notices().Post(notice);
}

void SetModelNoticeSink(std::function<void(const ModelNotice&)> sink) {
    notices().SetSink(std::move(sink));
}

std::vector<ModelNotice> TakeModelNotices() {
    return notices().TakeKept();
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
