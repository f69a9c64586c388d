/*
 * Answers each request sent to a simulated device by its code, recording every request for the
 * test to inspect. Respond takes one snapshot of handler, observer, delay and any matching
 * one-shot fault under m_mutex, then runs the handler outside the lock. It waits out any reply
 * delay, and finally lets the fault replace, reshape or drop the reply. Handlers and settings may
 * change from the test's thread while requests arrive. EndDelays, through m_delayMutex and
 * m_delayChanged, releases any reply waiting on a clocked delay.
 */
#include "SimReplyTable.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace quorlen {

namespace {

std::string withPrefix(const std::string& reply, const std::string& prefix, const std::string& code) {
    // Only a reply that starts with "<" and the code gets the prefix: "<RDID,1>" with prefix "3"
    // becomes "<3,RDID,1>". Any other reply, or an empty prefix, is returned unchanged.
    if (prefix.empty() || code.empty() || reply.compare(0, code.size() + 1, "<" + code) != 0) {
        return reply;
    }
    return "<" + prefix + "," + reply.substr(1);
}

std::string shortReply(const SimRequest& r, const std::string& word) {
    // Builds a one-word status reply that echoes the request's prefix and code, such as
    // "<2R,SMNT,RTOK>".
    return "<" + (r.prefix.empty() ? std::string() : r.prefix + ",") + r.code + "," + word + ">";
}

std::vector<std::string> splitPieces(const std::string& reply, std::size_t size) {
    std::vector<std::string> pieces;
    // A size of 0 is treated as 1. "<AB>" split by 3 gives "<AB" and ">".
    size = std::max<std::size_t>(size, 1);
    for (std::size_t i = 0; i < reply.size(); i += size) {
        pieces.push_back(reply.substr(i, size));
    }
    return pieces;
}

} // namespace

SimReplyTable::SimReplyTable() {
    // The fixed replies a device gives before a test installs its own. Installing a later handler
    // for the same code replaces one of these.
    On("QZKT", "<QZKT,1408>");
    On("RDFN", "<RDFN,2684354560>");
    On("RDID", "<RDID,1>");
    On("RCOD", "<RCOD,1,2,3,4>");
    On("GSTA", "<GSTA,0>");
    On("UDPS", "<UDPS,1>");
    On("GVER", "<GVER,1,0,0>");
    On("RNET", "<RNET,0,17,34,51,68,85,127,0,0,1,255,0,0,0,127,0,0,1>");
    On("GFNS", [](const SimRequest& r) -> std::optional<std::string> {
        // Echoes the asked function number, "0" if none was given, followed by 1.
        const std::string function = r.args.empty() ? "0" : r.args[0];
        return "<" + (r.prefix.empty() ? std::string() : r.prefix + ",") + "GFNS," + function + ",1>";
    });
}

void SimReplyTable::On(const std::string& code, const std::string& replyTemplate) {
    // The template and code are captured by value, so the reply does not change if the caller's
    // strings do.
    On(code, [replyTemplate, code](const SimRequest& r) -> std::optional<std::string> {
        return withPrefix(replyTemplate, r.prefix, code);
    });
}

void SimReplyTable::On(const std::string& code, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[code] = std::move(handler);
}

SimReplyTable::Handler SimReplyTable::HandlerOf(const std::string& code) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_handlers.find(code);
    // Returns a copy of the handler, or an empty Handler for an unknown code, so callers can wrap
    // or chain it.
    return it == m_handlers.end() ? Handler{} : it->second;
}

void SimReplyTable::OnBinary(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_binaryHandler = std::move(handler);
}

void SimReplyTable::SetSilent(bool silent) {
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void SimReplyTable::SetObserver(std::function<void(const SimRequest&)> observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

void SimReplyTable::SetReplyDelay(const std::string& code, std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_delays[code] = delay;
}

void SimReplyTable::SetDelayClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(m_mutex);
    m_delayClock = std::move(clock);
}

void SimReplyTable::EndDelays() {
    {
        std::lock_guard lock(m_delayMutex);
        // The flag is set under the delay mutex before notifying, so a waiter cannot check it just
        // before it changes and then miss the wake-up. It stays set for every later clocked wait.
        m_delaysEnded = true;
    }
    m_delayChanged.notify_all();
}

void SimReplyTable::InjectFault(SimFault fault, const std::string& code,
                                std::optional<std::string> parameter) {
    std::lock_guard lock(m_mutex);
    m_faults.push_back({fault, code, std::move(parameter)});
}

std::optional<SimDelivery> SimReplyTable::Respond(const SimRequest& request) {
    std::optional<FaultEntry> fault;
    Handler handler;
    std::function<void(const SimRequest&)> observer;
    bool silent = false;
    std::chrono::milliseconds delay{0};
    std::shared_ptr<Clock> delayClock;
    std::chrono::steady_clock::time_point arrived;
    {
        std::lock_guard lock(m_mutex);
        delayClock = m_delayClock;
        if (delayClock) {
            // The arrival time is read before anything else, so a clocked delay counts from
            // arrival and not from when the handler starts.
            arrived = delayClock->Now();
        }
        m_requests.push_back(request);
        // Wakes WaitForRequests as soon as the request is recorded, before any delay or reply.
        m_arrived.notify_all();
        observer = m_observer;
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
            // Takes the first injected fault whose code matches, an empty code matching any
            // request, and removes it, so each fault acts on exactly one request, in injection
            // order.
            if (it->code.empty() || it->code == request.code) {
                fault = *it;
                m_faults.erase(it);
                break;
            }
        }
        silent = m_silent;
        if (auto d = m_delays.find(request.code); d != m_delays.end()) {
            delay = d->second;
        }
        if (request.binary) {
            handler = m_binaryHandler;
        } else if (auto h = m_handlers.find(request.code); h != m_handlers.end()) {
            handler = h->second;
        }
    }
    if (observer) {
        observer(request);
    }
    // A silent table still records and observes the request, and a matching fault is used up
    // without effect.
    if (silent) {
        return std::nullopt;
    }
    // With a clock the wait ends at arrival plus the delay or at EndDelays, whichever comes first.
    // Without one the thread simply sleeps.
    if (delay.count() > 0 && delayClock) {
        std::unique_lock lock(m_delayMutex);
        delayClock->WaitUntil(lock, m_delayChanged, arrived + delay, [this] { return m_delaysEnded; });
    } else if (delay.count() > 0) {
        std::this_thread::sleep_for(delay);
    }
    std::optional<std::string> reply;
    if (handler) {
        // A handler may return nothing, which means no reply unless a fault below supplies one. An
        // unhandled binary request gets no reply, and an unhandled text one gets RTOK.
        reply = handler(request);
    } else if (!request.binary) {
        reply = shortReply(request, "RTOK");
    }
    if (fault) {
        const std::string param = fault->parameter.value_or("");
        switch (fault->fault) {
        case SimFault::Silence:
            // The handler has already run, so its side effects on simulator state remain even
            // though no reply is sent.
            return std::nullopt;
        case SimFault::Refuse:
            reply = shortReply(request, "RTNS");
            break;
        case SimFault::DeviceError:
            // The device error code defaults to 7 when the fault carries no parameter.
            reply = shortReply(request, "RTER," + fault->parameter.value_or("7"));
            break;
        case SimFault::NoLink:
            reply = shortReply(request, "NOLK");
            break;
        case SimFault::NoPassword:
            reply = shortReply(request, "NOPW");
            break;
        case SimFault::CloseConnection: {
            SimDelivery d;
            d.close = true;
            return d;
        }
        case SimFault::SplitReply:
            if (!reply) {
                return std::nullopt;
            }
            // The parameter is the piece size in bytes, default 1: a 10-byte reply is sent as 10
            // separate pieces.
            return SimDelivery{splitPieces(*reply, param.empty() ? 1 : std::stoul(param)), false, {}};
        case SimFault::NoiseBefore:
            // The noise is put in front of the reply. When the handler gave none, the noise alone
            // is sent.
            reply = fault->parameter.value_or("\r\n#?") + reply.value_or("");
            break;
        case SimFault::StaleBefore:
            reply = fault->parameter.value_or("<GOPS,9,9>") + reply.value_or("");
            break;
        case SimFault::Delay:
            // This sleep comes after the handler ran and adds to any delay set with SetReplyDelay.
            // It defaults to 1000 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(param.empty() ? 1000 : std::stoul(param)));
            break;
        case SimFault::ForeignDatagram: {
            SimDelivery d;
            // The foreign text, by default an RTNS for this request, travels alongside the real
            // reply, which is still delivered as a piece when there is one.
            d.foreign = fault->parameter.value_or(shortReply(request, "RTNS"));
            if (reply) {
                d.pieces.push_back(*reply);
            }
            return d;
        }
        }
    }
    if (!reply) {
        return std::nullopt;
    }
    // The normal case: the whole reply as one piece, with the connection kept open.
    return SimDelivery{{*reply}, false, {}};
}

std::vector<SimRequest> SimReplyTable::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t SimReplyTable::RequestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void SimReplyTable::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

bool SimReplyTable::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // Counts every request recorded since the last ClearRequests, not just new ones, and returns
    // false if the count is not reached before the timeout.
    return m_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

SimRequest SimReplyTable::ParseRequest(const std::string& frame, SimRequest::Via via) {
    SimRequest r;
    r.via = via;
    r.bytes = frame;
    // A frame whose second byte is 0xC3 is only marked binary, keeping its raw bytes without being
    // split into code and arguments.
    if (frame.size() >= 2 && static_cast<unsigned char>(frame[1]) == 0xC3) {
        r.binary = true;
        return r;
    }
    // Drops the first character and a trailing '>', so "<2R,SMNT,4,30>" leaves "2R,SMNT,4,30".
    std::string inner = frame.substr(1);
    if (!inner.empty() && inner.back() == '>') {
        inner.pop_back();
    }
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = inner.find(',', start)) != std::string::npos; start = comma + 1) {
        fields.push_back(inner.substr(start, comma - start));
    }
    // The text after the last comma is always added, so fields holds at least one entry and
    // fields[0] can be read. Empty fields are kept, so "<X,,1>" gives the arguments "" and "1".
    fields.push_back(inner.substr(start));
    std::size_t next = 0;
    // A first field starting with a digit or '-' is a prefix such as "2R" or "-1", and the code
    // follows it. Otherwise the first field is the code itself.
    if (!fields[0].empty() &&
        (std::isdigit(static_cast<unsigned char>(fields[0][0])) || fields[0][0] == '-')) {
        r.prefix = fields[0];
        next = 1;
    }
    if (next < fields.size()) {
        r.code = fields[next++];
    }
    r.args.assign(fields.begin() + static_cast<std::ptrdiff_t>(next), fields.end());
    return r;
}

} // namespace quorlen
