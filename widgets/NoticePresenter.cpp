#include "widgets/NoticePresenter.h"

#include <QCoreApplication>
#include <QThread>
#include <deque>
#include <memory>

#include "base/LangText.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

std::string NoticeText(const Notice& notice) {
    std::string text;
    if (!notice.section.empty()) {
        text = GetLangText(notice.section.c_str(), notice.key.c_str());
    }
    if (text.empty()) {
        text = notice.text;
    }
    for (const std::string& arg : notice.args) {
        text += arg;
    }
    return text;
}

int PresentNotice(const Notice& notice) {
    return GetUiNotifier()->Present(notice);
}

namespace {

// Workers' notices waiting on the GUI thread; only that thread touches it.
struct Waiting {
    std::deque<Notice> notices;
    bool showing = false;
};

void showOn(const NoticePresenter::Post& toGuiThread, const std::shared_ptr<Waiting>& waiting,
            const Notice& notice) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!toGuiThread || !app || QThread::currentThread() == app->thread()) {
        PresentNotice(notice);
        return;
    }
    // One box at a time and in order: a notice that comes while a box is open waits until it is closed
    // instead of opening over it.
    toGuiThread([waiting, notice] {
        waiting->notices.push_back(notice);
        if (waiting->showing) {
            return;
        }
        waiting->showing = true;
        while (!waiting->notices.empty()) {
            const Notice next = std::move(waiting->notices.front());
            waiting->notices.pop_front();
            PresentNotice(next);
        }
        waiting->showing = false;
    });
}

} // namespace

NoticePresenter::NoticePresenter(Post toGuiThread) {
    // The sink holds no pointer to this object: a worker may still be inside it while this one goes.
    auto waiting = std::make_shared<Waiting>();
    m_previous =
        SetNoticeSink([toGuiThread, waiting](const Notice& notice) { showOn(toGuiThread, waiting, notice); });
    for (const Notice& notice : TakeKeptNotices()) {
        showOn(toGuiThread, waiting, notice);
    }
}

NoticePresenter::~NoticePresenter() {
    SetNoticeSink(std::move(m_previous));
}

} // namespace quorlen
