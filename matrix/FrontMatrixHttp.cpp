/*
 * Runs the front matrix's HTTP GET exchanges, each on its own io_context driven from the calling
 * thread. HttpGet checks the host and registers a closing listener. It then takes one Connection
 * through Resolve, Connect, Write and repeated ReadSome, and each call pumps the io_context until
 * its own completion, the shared deadline or a stop. StopState is shared by Stop, the closing
 * listener and the running wait: the Connection installs a wake that stops its io_context, and
 * Resolve swaps in one that wakes its lookup wait while it runs. Static helpers build the request
 * paths and read the XML replies.
 */
#include "matrix/FrontMatrixHttp.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>

#include "platform/Waits.h"
#include "platform/Workers.h"
#include "platform/XmlNesting.h"

namespace quorlen {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// What ends the running exchange early: Stop, or the program closing. `wake` belongs to the wait that runs.
struct FrontMatrixHttp::StopState {
    // Set by Stop and cleared by Allow from any thread, while the exchange thread reads it; hence
    // atomic.
    std::atomic<bool> stopped{false};
    std::mutex mutex;
    // The running wait's interrupter: a Connection's io_context stop or Resolve's lookup notify.
    // It is empty between exchanges, so Wake then does nothing.
    std::function<void()> wake;

    // Folds the program-wide quit into the same test, so every wait loop checks a single
    // condition.
    bool Ended() const { return stopped.load() || IsClosing(); }
    void SetWake(std::function<void()> w) {
        // Taking the lock Wake holds means that once SetWake returns, the replaced callback is not
        // running and will not be called.
        std::lock_guard lock(mutex);
        wake = std::move(w);
    }
    // Under the lock, so that the wait it wakes is still there.
    void Wake() {
        std::lock_guard lock(mutex);
        if (wake) {
            wake();
        }
    }
};

namespace {

using StopState = FrontMatrixHttp::StopState;

// One name lookup through the C library's asynchronous resolver, so that the exchange's deadline and a stop
// bound it. The request lives until both this side and the library's completion have let go of it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    // Two shares: the thread waiting in Resolve and the library's completion callback. Whichever
    // lets go last frees the result list and the object.
    std::atomic<int> refs{2};
    std::string host;
    std::string service;
    addrinfo hints{};
    // The request points into host, service and hints of this same object, so the object has to
    // live until the library is done with it.
    gaicb request{};

    static void Release(Lookup* lookup) {
        // fetch_sub returns the previous count, so 1 means this call held the last share.
        if (lookup->refs.fetch_sub(1) == 1) {
            if (lookup->request.ar_result != nullptr) {
                ::freeaddrinfo(lookup->request.ar_result);
            }
            delete lookup;
        }
    }
    // Runs on a thread the library starts for SIGEV_THREAD. done is set under the mutex before
    // notifying, so the waiter's predicate cannot miss it.
    static void Completed(sigval value) {
        auto* lookup = static_cast<Lookup*>(value.sival_ptr);
        {
            std::lock_guard lock(lookup->mutex);
            lookup->done = true;
        }
        lookup->changed.notify_all();
        Release(lookup);
    }
};

// One connection with one deadline over name lookup, connect, write and read.
class Connection {
public:
    // With this wake, a Stop from another thread interrupts run_one_until in finish.
    Connection(Clock::time_point deadline, StopState& stop) : m_deadline(deadline), m_stop(stop) {
        m_stop.SetWake([this] { m_io.stop(); });
    }
    // Clearing the wake before the io_context is destroyed keeps a later Stop from reaching this
    // connection. Wake's lock makes the clear wait for a call already running.
    ~Connection() { m_stop.SetWake({}); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    error_code Resolve(const std::string& host, std::uint16_t port, std::vector<tcp::endpoint>& out) {
        error_code ec;
        // A literal IPv4 or IPv6 address needs no lookup and goes straight to the list.
        const asio::ip::address address = asio::ip::make_address(host, ec);
        if (!ec) {
            out.emplace_back(address, port);
            return {};
        }
        auto* lookup = new Lookup;
        lookup->host = host;
        lookup->service = std::to_string(port);
        lookup->hints.ai_family = AF_UNSPEC;
        lookup->hints.ai_socktype = SOCK_STREAM;
        lookup->hints.ai_flags = AI_NUMERICSERV;
        lookup->request.ar_name = lookup->host.c_str();
        lookup->request.ar_service = lookup->service.c_str();
        lookup->request.ar_request = &lookup->hints;
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD;
        event.sigev_notify_function = &Lookup::Completed;
        event.sigev_value.sival_ptr = lookup;
        gaicb* list[] = {&lookup->request};
        // GAI_NOWAIT only queues the lookup. If queuing fails no callback will come, so the object
        // is deleted at once instead of being released twice.
        if (::getaddrinfo_a(GAI_NOWAIT, list, 1, &event) != 0) {
            delete lookup;
            return asio::error::host_not_found;
        }
        // During the wait a Stop must wake the condition variable rather than the idle io_context.
        // Locking the lookup's mutex first keeps the notify from falling between the predicate
        // check and the sleep.
        m_stop.SetWake([lookup] {
            std::lock_guard lock(lookup->mutex);
            lookup->changed.notify_all();
        });
        bool done = false;
        {
            std::unique_lock lock(lookup->mutex);
            // wait_until returns the predicate's value, which can be true because of a stop alone,
            // so success also needs lookup->done.
            done = lookup->changed.wait_until(lock, m_deadline, [&] {
                return lookup->done || m_stop.Ended();
            }) && lookup->done;
        }
        // Puts the io_context wake back for Connect and the later steps.
        m_stop.SetWake([this] { m_io.stop(); });
        if (!done) {
            // A lookup that was still queued never completes: its share is let go here too.
            if (::gai_cancel(&lookup->request) == EAI_CANCELED) {
                Lookup::Release(lookup);
            }
            // This side's share. A lookup that was not cancelled still runs Completed later, which
            // lets go of the callback's share.
            Lookup::Release(lookup);
            return m_stop.Ended() ? asio::error::operation_aborted : asio::error::timed_out;
        }
        if (::gai_error(&lookup->request) == 0) {
            for (const addrinfo* ai = lookup->request.ar_result; ai != nullptr; ai = ai->ai_next) {
                // The length checks guard each cast. Entries of other families are skipped.
                if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
                    const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
                    // s_addr is in network byte order, while address_v4 takes a host-order
                    // integer; hence ntohl.
                    out.emplace_back(asio::ip::address_v4(ntohl(in->sin_addr.s_addr)), port);
                } else if (ai->ai_family == AF_INET6 && ai->ai_addrlen >= sizeof(sockaddr_in6)) {
                    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(ai->ai_addr);
                    asio::ip::address_v6::bytes_type bytes{};
                    std::copy(std::begin(in6->sin6_addr.s6_addr), std::end(in6->sin6_addr.s6_addr),
                              bytes.begin());
                    // Keeps the scope id, which a link-local IPv6 address needs in order to be
                    // reached.
                    out.emplace_back(asio::ip::address_v6(bytes, in6->sin6_scope_id), port);
                }
            }
        }
        Lookup::Release(lookup);
        // A lookup that yields no IPv4 or IPv6 entry counts as an unknown host.
        return out.empty() ? asio::error::host_not_found : error_code{};
    }

    error_code Connect(const std::vector<tcp::endpoint>& endpoints) {
        error_code result;
        bool done = false;
        // The handler writes to these locals by reference. That relies on finish not returning
        // before the handler has run, either normally or aborted by the close.
        asio::async_connect(m_socket, endpoints, [&](const error_code& ec, const tcp::endpoint&) {
            result = ec;
            done = true;
        });
        return finish(done, result);
    }

    error_code Write(std::string_view bytes) {
        error_code result;
        bool done = false;
        // async_write keeps writing until every byte is sent or an error occurs. bytes must stay
        // valid until finish returns.
        asio::async_write(m_socket, asio::buffer(bytes.data(), bytes.size()),
                          [&](const error_code& ec, std::size_t) {
                              result = ec;
                              done = true;
                          });
        return finish(done, result);
    }

    // Appends what arrives next; asio::error::eof once the peer has closed.
    error_code ReadSome(std::string& into) {
        std::array<char, 4096> buffer{};
        error_code result;
        std::size_t got = 0;
        bool done = false;
        m_socket.async_read_some(asio::buffer(buffer), [&](const error_code& ec, std::size_t n) {
            result = ec;
            got = n;
            done = true;
        });
        result = finish(done, result);
        // Appends whatever the handler reported, whatever the result, so the data stays in arrival
        // order.
        into.append(buffer.data(), got);
        return result;
    }

private:
    error_code finish(const bool& done, const error_code& result) {
        // A stop that came before the restart is seen by Ended; one after it stops the run.
        m_io.restart();
        // Each run_one_until runs at most one handler or returns at the deadline. done, a stop,
        // the clock and a stopped io_context are all rechecked after every turn.
        while (!done && !m_stop.Ended() && Clock::now() < m_deadline && !m_io.stopped()) {
            m_io.run_one_until(m_deadline);
        }
        if (done) {
            return result;
        }
        // Past the deadline or stopped: the pending operation ends aborted, and the exchange with it.
        error_code ignored;
        // Closing makes the pending operation complete with operation_aborted. run then executes
        // that handler while the caller's locals it writes to still exist.
        m_socket.close(ignored);
        m_io.restart();
        m_io.run();
        // When both a stop and the deadline hold, the stop is reported.
        return m_stop.Ended() ? asio::error::operation_aborted : asio::error::timed_out;
    }

    asio::io_context m_io;
    tcp::socket m_socket{m_io};
    Clock::time_point m_deadline;
    StopState& m_stop;
};

// Headers are the peer's text: shown on one line each, without control bytes, and without cookie values.
std::string printable(std::string_view line) {
    std::string out;
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        // Tab passes, while other control bytes and DEL become '?', so a header cannot add lines
        // to the output: "X\x1b[2J" prints as "X?[2J".
        out.push_back((u < 0x20 && c != '\t') || u == 0x7F ? '?' : c);
    }
    constexpr std::string_view kCookie = "set-cookie:";
    if (out.size() >= kCookie.size() &&
        std::equal(kCookie.begin(), kCookie.end(), out.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
        out = out.substr(0, kCookie.size()) + " (hidden)";
    }
    return out;
}

// A host text that could not be a name or an address, or would break the Host header.
bool plausibleHost(const std::string& host) {
    // Rejects an empty host and any byte at or below space or equal to DEL, so CR LF cannot reach
    // the Host header. Bytes above 0x7F, as in GBK, pass.
    return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

std::optional<int> statusOf(std::string_view line) {
    const std::size_t space = line.find(' ');
    // The line must start with "HTTP/" and contain a space.
    if (space == std::string_view::npos || line.substr(0, 5) != "HTTP/") {
        return std::nullopt;
    }
    // Skips however many spaces follow the version.
    std::size_t i = line.find_first_not_of(' ', space);
    if (i == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) {
        return std::nullopt;
    }
    int status = 0;
    // Reads the digit run, so "HTTP/1.0 200 OK" gives 200. The loop stops once the value reaches
    // 100000, which keeps a long run of digits within int.
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && status < 100000; ++i) {
        status = status * 10 + (line[i] - '0');
    }
    return status;
}

std::string percentEncode(std::string_view text, bool (*keep)(unsigned char)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (keep(u)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // A rejected byte becomes '%' and two upper-case hex digits: space 0x20 gives "%20"
            // and 0xC4 gives "%C4".
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        }
    }
    return out;
}

bool unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Everything the peer sent stays as it is, except what cannot stand in a request line.
bool fitsRequestLine(unsigned char c) {
    // Keeps printable ASCII except '#', which would start a fragment. Space, control bytes and
    // bytes from 0x7F up are encoded.
    return c > 0x20 && c < 0x7F && c != '#';
}

std::string asReceived(std::string_view text) {
    return percentEncode(text, &fitsRequestLine);
}

std::optional<boost::property_tree::ptree> parseXml(std::string_view body) {
    // Depth and tag pairing are checked first, which bounds read_xml's recursion. An empty body,
    // or any report from CheckXmlNesting, refuses the reply.
    if (body.empty() || !CheckXmlNesting(body, FrontMatrixHttp::kMaxXmlDepth).empty()) {
        return std::nullopt;
    }
    try {
        std::istringstream in{std::string(body)};
        boost::property_tree::ptree tree;
        // read_xml throws on malformed input, and every exception becomes nullopt.
        boost::property_tree::read_xml(in, tree);
        return tree;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The state is held by shared_ptr because each exchange's closing listener keeps its own copy.
FrontMatrixHttp::FrontMatrixHttp(std::ostream& out) : m_out(out), m_stop(std::make_shared<StopState>()) {}

void FrontMatrixHttp::Stop() {
    m_stop->stopped.store(true);
    // Wake interrupts whatever wait is running. With none running, stopped alone keeps the next
    // HttpGet from starting.
    m_stop->Wake();
}

void FrontMatrixHttp::Allow() {
    // Clears only what Stop set; a program quit still ends exchanges through IsClosing.
    m_stop->stopped.store(false);
}

FrontMatrixReply FrontMatrixHttp::HttpGet(const std::string& host, const std::string& path) {
    FrontMatrixReply reply;
    // A stop or quit that came earlier returns before any network activity.
    if (m_stop->Ended()) {
        reply.stopped = true;
        return reply;
    }
    // A zero or negative timeout falls back to the wait table.
    const auto timeout = m_timeout.count() > 0 ? m_timeout : GetWaits().frontMatrixExchange;
    // A quit from any thread wakes the running wait. The guard below removes the listener on every
    // exit, exceptions included.
    const std::uint64_t listener = AddClosingListener([stop = m_stop] { stop->Wake(); });
    struct Unlisten {
        std::uint64_t id;
        ~Unlisten() { RemoveClosingListener(id); }
    } unlisten{listener};
    try {
        if (!plausibleHost(host)) {
            throw std::invalid_argument("no usable front matrix host");
        }
        // The Connection lives inside the try, so it is destroyed, and its wake cleared, before
        // the listener guard runs.
        Connection connection(Clock::now() + timeout, *m_stop);
        std::vector<tcp::endpoint> endpoints;
        error_code ec = connection.Resolve(host, m_port, endpoints);
        if (ec) {
            // The error kind is recorded before throwing; the catch then clears only ok and body.
            reply.timedOut = ec == asio::error::timed_out;
            reply.stopped = ec == asio::error::operation_aborted;
            throw boost::system::system_error(ec);
        }
        ec = connection.Connect(endpoints);
        if (!ec) {
            // HTTP/1.0 with Connection: close makes the peer close after the body, and the body
            // loop relies on that to end.
            ec = connection.Write("GET " + path + " HTTP/1.0\r\nHost: " + host +
                                  "\r\nAccept: */*\r\nConnection: close\r\n\r\n");
        }
        std::string data;
        // Status line.
        std::size_t lineEnd = std::string::npos;
        // The size check comes before each read. One read adds at most 4096 bytes, so the data can
        // pass the limit by that much before it is refused.
        while (!ec && (lineEnd = data.find("\r\n")) == std::string::npos) {
            if (data.size() > kMaxHeaderBytes) {
                throw std::length_error("reply header too long");
            }
            ec = connection.ReadSome(data);
        }
        // With no line end found, the loop ended on an error, eof included, which is thrown as
        // system_error.
        if (lineEnd == std::string::npos) {
            reply.timedOut = ec == asio::error::timed_out;
            reply.stopped = ec == asio::error::operation_aborted;
            throw boost::system::system_error(ec);
        }
        const std::optional<int> status = statusOf(std::string_view(data).substr(0, lineEnd));
        if (!status) {
            m_out << "Invalid response\n";
            // A status line that is not HTTP ends the exchange with ok false; the headers are not
            // read.
            return reply;
        }
        if (*status != 200) {
            m_out << "Response returned with status code " << *status << "\n";
            return reply;
        }
        // Header block; the status line's own CR LF may begin its end.
        ec = {};
        std::size_t headerEnd = std::string::npos;
        // Searching from lineEnd lets the status line's CR LF start the blank line, so "HTTP/1.0
        // 200 OK\r\n\r\n" gives headerEnd == lineEnd.
        while (!ec && (headerEnd = data.find("\r\n\r\n", lineEnd)) == std::string::npos) {
            if (data.size() > kMaxHeaderBytes) {
                throw std::length_error("reply header too long");
            }
            ec = connection.ReadSome(data);
        }
        if (headerEnd == std::string::npos) {
            reply.timedOut = ec == asio::error::timed_out;
            reply.stopped = ec == asio::error::operation_aborted;
            throw boost::system::system_error(ec);
        }
        // Prints each header line. The last header ends at headerEnd, so the bound is headerEnd +
        // 2. With no headers, at starts at that bound and nothing prints.
        for (std::size_t at = lineEnd + 2; at < headerEnd + 2;) {
            const std::size_t end = data.find("\r\n", at);
            m_out << printable(std::string_view(data).substr(at, end - at)) << "\n";
            at = end + 2;
        }
        m_out << "\n";
        // Body, to the end of the connection.
        data.erase(0, headerEnd + 4);
        ec = {};
        // Reads until an error. Only eof counts as a complete body; anything else fails the
        // exchange.
        while (!ec) {
            if (data.size() > kMaxBodyBytes) {
                throw std::length_error("reply body too long");
            }
            ec = connection.ReadSome(data);
        }
        if (ec != asio::error::eof) {
            reply.timedOut = ec == asio::error::timed_out;
            reply.stopped = ec == asio::error::operation_aborted;
            throw boost::system::system_error(ec);
        }
        reply.ok = true;
        reply.body = std::move(data);
    } catch (const std::exception& e) {
        // Every failure lands here, including an unusable host, the size limits and network
        // errors, as one diagnostic line with an empty body.
        m_out << "Exception: " << e.what() << "\n";
        reply.ok = false;
        reply.body.clear();
    }
    return reply;
}

std::string FrontMatrixHttp::LoginPath(const std::string& user, const std::string& password) {
    // User "a b&c" goes out as "a%20b%26c", so no byte of it can start another parameter.
    return "/api/?v=1&method=login&username=" + percentEncode(user, &unreserved) +
           "&password=" + percentEncode(password, &unreserved);
}

std::string FrontMatrixHttp::DevicesPath(const std::string& token) {
    // A token holding a space goes out with "%20" in its place; other printable bytes are
    // unchanged.
    return "/api/?v=7&method=get_devices&token=" + asReceived(token);
}

std::string FrontMatrixHttp::ChannelsPath(const std::string& token) {
    return "/api/?v=7&method=get_channels&token=" + asReceived(token);
}

std::string FrontMatrixHttp::ConnectPath(const std::string& token, const std::string& channelId,
                                         const std::string& receiverId) {
    return "/api/?v=3&method=connect_channel&token=" + asReceived(token) + "&c_id=" + asReceived(channelId) +
           "&rx_id=" + asReceived(receiverId) + "&mode=e";
}

std::pair<std::string, std::string> FrontMatrixHttp::ParseLoginReply(std::string_view body) {
    const auto tree = parseXml(body);
    if (!tree) {
        return {};
    }
    // get's default turns each missing element into an empty string rather than an exception.
    return {tree->get<std::string>("api_response.success", ""),
            tree->get<std::string>("api_response.token", "")};
}

std::vector<std::string> FrontMatrixHttp::ParseIdList(std::string_view body, const std::string& listPath,
                                                      const std::string& itemName,
                                                      const std::string& idName) {
    std::vector<std::string> ids;
    const auto tree = parseXml(body);
    if (!tree) {
        return ids;
    }
    const auto list = tree->get_child_optional(listPath);
    if (!list) {
        return ids;
    }
    // Walks direct children in document order. property_tree keeps attributes under an "<xmlattr>"
    // child, whose name never equals itemName or idName, so attributes never match.
    for (const auto& [name, item] : *list) {
        if (name != itemName) {
            continue;
        }
        for (const auto& [childName, child] : item) {
            if (childName == idName) {
                // An item with several idName children adds each one.
                ids.push_back(child.data());
            }
        }
    }
    return ids;
}

} // namespace quorlen
