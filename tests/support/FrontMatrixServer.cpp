/*
 * Runs a loopback HTTP/1.0 server on its own thread, which accepts and serves one connection at a
 * time. Each request is read up to its blank line, recorded whole, and answered by the method
 * named in its query. By default that answer is a 200 with XML built from the token and id lists;
 * SetAnswer picks another. One mutex guards the settings, the record and the stop flag. The
 * destructor sets the flag, wakes the blocked accept with a connection of its own, joins the
 * thread, then closes the connections held silent.
 */
#include "support/FrontMatrixServer.h"

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <istream>

namespace quorlen::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Returns the text between the first two spaces, "/api/?method=login" for "GET /api/?method=login
// HTTP/1.0", or empty when there are fewer than two.
std::string pathOf(const std::string& request) {
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return request.substr(start + 1, end - start - 1);
}

// With ids {"21"} and devices, device, d_id this gives <devices><device
// name="x"><name>n</name><d_id>21</d_id></device></devices> inside a successful api_response.
std::string idList(const char* list, const char* item, const char* id, const std::vector<std::string>& ids) {
    std::string xml = std::string("<?xml version=\"1.0\"?><api_response><success>1</success><") + list + ">";
    for (const std::string& value : ids) {
        xml += std::string("<") + item + " name=\"x\"><name>n</name><" + id + ">" + value + "</" + id +
               "></" + item + ">";
    }
    return xml + "</" + list + "></api_response>";
}

} // namespace

// Walks the &-separated pairs after '?' and returns the rest of the first that starts with key
// plus "=": "/api/?v=1&method=login" with "method" gives "login", while "methods=x" does not
// match.
std::string QueryValue(const std::string& path, const std::string& key) {
    const std::size_t query = path.find('?');
    if (query == std::string::npos) {
        return {};
    }
    std::size_t at = query + 1;
    while (at <= path.size()) {
        // min turns a missing '&' (npos) into the path's end, and at = end + 1 then passes
        // path.size() and ends the loop.
        const std::size_t end = std::min(path.find('&', at), path.size());
        const std::string pair = path.substr(at, end - at);
        if (pair.rfind(key + "=", 0) == 0) {
            return pair.substr(key.size() + 1);
        }
        at = end + 1;
    }
    return {};
}

FrontMatrixServer::FrontMatrixServer() {
    // Port 0 lets the system choose a free port, read back once listening.
    const tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
    m_acceptor.open(loopback.protocol());
    m_acceptor.set_option(tcp::acceptor::reuse_address(true));
    m_acceptor.bind(loopback);
    m_acceptor.listen();
    m_port = m_acceptor.local_endpoint().port();
    // The thread starts only after the acceptor listens and m_port is set, which the destructor's
    // wake connection needs.
    m_thread = std::thread([this] { acceptLoop(); });
}

FrontMatrixServer::~FrontMatrixServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Ends a Slow reply's 50 ms wait at once instead of after its whole reply.
    m_stopChanged.notify_all();
    // A connection of our own wakes the blocking accept.
    boost::system::error_code ignored;
    asio::io_context io;
    tcp::socket wake(io);
    // Accept returns this connection; the loop then sees m_stopping and returns without serving
    // it.
    wake.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), m_port), ignored);
    m_thread.join();
    // Held connections close only here, so a client of a Silent answer waits until the server
    // stops.
    for (auto& socket : m_held) {
        socket->close(ignored);
    }
}

void FrontMatrixServer::SetReceivers(std::vector<std::string> ids) {
    std::lock_guard lock(m_mutex);
    m_receivers = std::move(ids);
}

void FrontMatrixServer::SetChannels(std::vector<std::string> ids) {
    std::lock_guard lock(m_mutex);
    m_channels = std::move(ids);
}

void FrontMatrixServer::SetToken(std::string token) {
    std::lock_guard lock(m_mutex);
    m_token = std::move(token);
}

void FrontMatrixServer::SetDevicesBody(std::string body) {
    std::lock_guard lock(m_mutex);
    m_devicesBody = std::move(body);
}

void FrontMatrixServer::SetAnswer(const std::string& method, Answer answer) {
    std::lock_guard lock(m_mutex);
    m_answers[method] = answer;
}

std::vector<std::string> FrontMatrixServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> FrontMatrixServer::Methods() const {
    std::vector<std::string> methods;
    for (const std::string& path : Paths()) {
        methods.push_back(QueryValue(path, "method"));
    }
    return methods;
}

std::vector<std::string> FrontMatrixServer::Paths() const {
    std::vector<std::string> paths;
    for (const std::string& request : Requests()) {
        paths.push_back(pathOf(request));
    }
    return paths;
}

void FrontMatrixServer::acceptLoop() {
    while (true) {
        tcp::socket socket(m_io);
        boost::system::error_code ec;
        m_acceptor.accept(socket, ec);
        {
            std::lock_guard lock(m_mutex);
            // The flag is checked after each accept, so a connection accepted during stop is
            // dropped unserved; a failed accept is skipped and the loop goes on.
            if (m_stopping) {
                return;
            }
        }
        if (!ec) {
            serve(std::move(socket));
        }
    }
}

// serve calls this with m_mutex held, which guards the token and lists it reads; a method with no
// case here, such as connect_channel, gets a bare success.
std::string FrontMatrixServer::bodyFor(const std::string& method) const {
    if (method == "login") {
        return "<?xml version=\"1.0\"?><api_response><success>1</success><token>" + m_token +
               "</token></api_response>";
    }
    if (method == "get_devices") {
        // An empty body set by SetDevicesBody means the default list from the receivers.
        return m_devicesBody.empty() ? idList("devices", "device", "d_id", m_receivers) : m_devicesBody;
    }
    if (method == "get_channels") {
        return idList("channels", "channel", "c_id", m_channels);
    }
    return "<?xml version=\"1.0\"?><api_response><success>1</success></api_response>";
}

void FrontMatrixServer::serve(tcp::socket socket) {
    boost::system::error_code ec;
    asio::streambuf buffer;
    // Only the headers are awaited; what the buffer holds when the blank line arrives, possibly
    // more, is recorded as the request.
    asio::read_until(socket, buffer, "\r\n\r\n", ec);
    if (ec) {
        return;
    }
    std::string request(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
    const std::string method = QueryValue(pathOf(request), "method");
    std::string reply;
    bool slow = false;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        const auto it = m_answers.find(method);
        // A method never given to SetAnswer is answered Normal.
        switch (it == m_answers.end() ? Answer::Normal : it->second) {
        case Answer::Normal:
            reply = "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nSet-Cookie: sid=s3cr3t\r\n\r\n" +
                    bodyFor(method);
            break;
        case Answer::NotFound:
            reply = "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nnot here";
            break;
        case Answer::Malformed:
            reply = "ICY 200 OK\r\n\r\n" + bodyFor(method);
            break;
        case Answer::NotXml:
            reply = "HTTP/1.0 200 OK\r\n\r\n{\"token\": \"nope\"}";
            break;
        case Answer::Huge:
            // 2 MiB of 'x' after an open tag that is never closed.
            reply = "HTTP/1.0 200 OK\r\n\r\n<api_response>" + std::string(2 * 1024 * 1024, 'x');
            break;
        case Answer::Silent:
            // The socket is kept open in m_held with no reply, and returning skips the shutdown
            // below.
            m_held.push_back(std::make_unique<tcp::socket>(std::move(socket)));
            return;
        case Answer::Slow:
            reply = "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + bodyFor(method);
            slow = true;
            break;
        }
    }
    // Sends one byte per pass after waiting 50 ms: a 100-byte reply takes about 5 s. The wait
    // returns true once m_stopping is set, and a write error also ends it. The lock is released
    // before writing so setters and the destructor are not held up.
    for (std::size_t at = 0; slow && at < reply.size() && !ec; ++at) {
        std::unique_lock lock(m_mutex);
        if (m_stopChanged.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stopping; })) {
            break;
        }
        lock.unlock();
        asio::write(socket, asio::buffer(&reply[at], 1), ec);
    }
    if (!slow) {
        asio::write(socket, asio::buffer(reply), ec);
    }
    // Errors of shutdown and close land in ec and are ignored.
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
}

} // namespace quorlen::test
