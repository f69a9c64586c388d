#pragma once
// What the program has to tell the operator, or ask: one value for every layer. Logic never shows it: a
// function returns it in its outcome, or posts it through the notice queue when it runs on a worker, and
// the presenter in widgets/ shows it with the language pack's text.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/KeptNotices.h"

namespace quorlen {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };

// Answers, numbered as the message-box results the stored behaviour was written against.
// kIdClosing: a worker's box that the program's quit overtook; no one answered it.
enum MsgResult : int { kIdClosing = -1, kIdOk = 1, kIdCancel = 2, kIdRetry = 4, kIdYes = 6, kIdNo = 7 };

struct Notice {
    Notice() = default;
    // A text of its own (already in the operator's language).
    Notice(std::string text, std::string caption = {}, MsgIcon icon = MsgIcon::None)
        : text(std::move(text)), caption(std::move(caption)), icon(icon) {}
    // The language pack's text under [section] key; `fallback` when the pack has none.
    static Notice FromPack(std::string section, std::string key, std::string fallback = {},
                           MsgIcon icon = MsgIcon::None, std::string caption = {}) {
        Notice n(std::move(fallback), std::move(caption), icon);
        n.section = std::move(section);
        n.key = std::move(key);
        return n;
    }
    // Words that follow the text, in order (a name, a code).
    Notice& With(std::string arg) {
        args.push_back(std::move(arg));
        return *this;
    }
    // Makes it a question with these buttons; the answer goes back to the logic that asked.
    Notice& Asking(MsgButtons choice) {
        buttons = choice;
        return *this;
    }
    bool IsQuestion() const { return buttons != MsgButtons::Ok; }
    // A box with no caption at all, not even the program's title.
    Notice& Untitled() {
        untitled = true;
        return *this;
    }

    std::string section; // of the language pack; empty: `text` is the text
    std::string key;
    std::vector<std::string> args;
    std::string text;    // the fallback when the pack has no entry for section/key
    std::string caption; // empty: the program's title
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool untitled = false;

    bool operator==(const Notice&) const = default;
};

// Notices posted from any thread, in order, to one sink (the presenter); kept while there is none, so
// nothing said before start-up is lost. The sink runs outside the queue's lock.
class NoticeQueue {
public:
    using Sink = std::function<void(const Notice&)>;

    void Post(const Notice& notice) { m_notices.Post(notice); }
    // Returns the sink it replaces; null keeps notices again.
    Sink SetSink(Sink sink) { return m_notices.SetSink(std::move(sink)); }
    std::vector<Notice> TakeKept() { return m_notices.TakeKept(); }

private:
    KeptNotices<Notice> m_notices;
};

// The program's queue, where the link, the model and the subsystems post; the presenter is its one sink.
void PostNotice(const Notice& notice);
NoticeQueue::Sink SetNoticeSink(NoticeQueue::Sink sink);
std::vector<Notice> TakeKeptNotices();

} // namespace quorlen
