#include "platform/Notice.h"

namespace quorlen {

namespace {

NoticeQueue& notices() {
    // Never destroyed: a worker or an object torn down at exit may still post, or drop its sink.
    static NoticeQueue* const queue = new NoticeQueue;
    return *queue;
}

} // namespace

void PostNotice(const Notice& notice) {
    notices().Post(notice);
}

NoticeQueue::Sink SetNoticeSink(NoticeQueue::Sink sink) {
    return notices().SetSink(std::move(sink));
}

std::vector<Notice> TakeKeptNotices() {
    return notices().TakeKept();
}

} // namespace quorlen
