#include "matrix/FrontMatrixHttp.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <ostream>
#include <sstream>

#include "platform/Waits.h"
#include "platform/XmlNesting.h"

namespace quorlen {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

using Clock = std::chrono::steady_clock;

// One connection with one deadline over connect, write and read.
class Connection {
public:
    explicit Connection(Clock::time_point deadline) : m_deadline(deadline) {}

    error_code Connect(const tcp::resolver::results_type& endpoints) {
        error_code result;
        bool done = false;
        asio::async_connect(m_socket, endpoints, [&](const error_code& ec, const tcp::endpoint&) {
            result = ec;
            done = true;
        });
        return finish(done, result);
    }

    error_code Write(std::string_view bytes) {
        error_code result;
        bool done = false;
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
        into.append(buffer.data(), got);
        return result;
    }

    asio::io_context& Io() { return m_io; }

private:
    error_code finish(const bool& done, const error_code& result) {
        m_io.restart();
        while (!done && Clock::now() < m_deadline && !m_io.stopped()) {
            m_io.run_one_until(m_deadline);
        }
        if (done) {
            return result;
        }
        // Past the deadline: the pending operation ends aborted, and the exchange with it.
        error_code ignored;
        m_socket.close(ignored);
        m_io.restart();
        m_io.run();
        return asio::error::timed_out;
    }

    asio::io_context m_io;
    tcp::socket m_socket{m_io};
    Clock::time_point m_deadline;
};

// Headers are the peer's text: shown on one line each, without control bytes, and without cookie values.
std::string printable(std::string_view line) {
    std::string out;
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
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
    return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

std::optional<int> statusOf(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || line.substr(0, 5) != "HTTP/") {
        return std::nullopt;
    }
    std::size_t i = line.find_first_not_of(' ', space);
    if (i == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) {
        return std::nullopt;
    }
    int status = 0;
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
    return c > 0x20 && c < 0x7F && c != '#';
}

std::string asReceived(std::string_view text) {
    return percentEncode(text, &fitsRequestLine);
}

std::optional<boost::property_tree::ptree> parseXml(std::string_view body) {
    if (body.empty() || !CheckXmlNesting(body, FrontMatrixHttp::kMaxXmlDepth).empty()) {
        return std::nullopt;
    }
    try {
        std::istringstream in{std::string(body)};
        boost::property_tree::ptree tree;
        boost::property_tree::read_xml(in, tree);
        return tree;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

FrontMatrixHttp::FrontMatrixHttp(std::ostream& out) : m_out(out) {}

FrontMatrixReply FrontMatrixHttp::HttpGet(const std::string& host, const std::string& path) {
    FrontMatrixReply reply;
    const auto timeout = m_timeout.count() > 0 ? m_timeout : GetWaits().frontMatrixExchange;
    try {
        if (!plausibleHost(host)) {
            throw std::invalid_argument("no usable front matrix host");
        }
        Connection connection(Clock::now() + timeout);
        tcp::resolver resolver(connection.Io());
        const auto endpoints = resolver.resolve(host, std::to_string(m_port), tcp::resolver::numeric_service);
        error_code ec = connection.Connect(endpoints);
        if (!ec) {
            ec = connection.Write("GET " + path + " HTTP/1.0\r\nHost: " + host +
                                  "\r\nAccept: */*\r\nConnection: close\r\n\r\n");
        }
        std::string data;
        // Status line.
        std::size_t lineEnd = std::string::npos;
        while (!ec && (lineEnd = data.find("\r\n")) == std::string::npos) {
            if (data.size() > kMaxHeaderBytes) {
                throw std::length_error("reply header too long");
            }
            ec = connection.ReadSome(data);
        }
        if (lineEnd == std::string::npos) {
            reply.timedOut = ec == asio::error::timed_out;
            throw boost::system::system_error(ec);
        }
        const std::optional<int> status = statusOf(std::string_view(data).substr(0, lineEnd));
        if (!status) {
            m_out << "Invalid response\n";
            return reply;
        }
        if (*status != 200) {
            m_out << "Response returned with status code " << *status << "\n";
            return reply;
        }
        // Header block; the status line's own CR LF may begin its end.
        ec = {};
        std::size_t headerEnd = std::string::npos;
        while (!ec && (headerEnd = data.find("\r\n\r\n", lineEnd)) == std::string::npos) {
            if (data.size() > kMaxHeaderBytes) {
                throw std::length_error("reply header too long");
            }
            ec = connection.ReadSome(data);
        }
        if (headerEnd == std::string::npos) {
            reply.timedOut = ec == asio::error::timed_out;
            throw boost::system::system_error(ec);
        }
        for (std::size_t at = lineEnd + 2; at < headerEnd + 2;) {
            const std::size_t end = data.find("\r\n", at);
            m_out << printable(std::string_view(data).substr(at, end - at)) << "\n";
            at = end + 2;
        }
        m_out << "\n";
        // Body, to the end of the connection.
        data.erase(0, headerEnd + 4);
        ec = {};
        while (!ec) {
            if (data.size() > kMaxBodyBytes) {
                throw std::length_error("reply body too long");
            }
            ec = connection.ReadSome(data);
        }
        if (ec != asio::error::eof) {
            reply.timedOut = ec == asio::error::timed_out;
            throw boost::system::system_error(ec);
        }
        reply.ok = true;
        reply.body = std::move(data);
    } catch (const std::exception& e) {
        m_out << "Exception: " << e.what() << "\n";
        reply.ok = false;
        reply.body.clear();
    }
    return reply;
}

std::string FrontMatrixHttp::LoginPath(const std::string& user, const std::string& password) {
    return "/api/?v=1&method=login&username=" + percentEncode(user, &unreserved) +
           "&password=" + percentEncode(password, &unreserved);
}

std::string FrontMatrixHttp::DevicesPath(const std::string& token) {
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
    for (const auto& [name, item] : *list) {
        if (name != itemName) {
            continue;
        }
        for (const auto& [childName, child] : item) {
            if (childName == idName) {
                ids.push_back(child.data());
            }
        }
    }
    return ids;
}

} // namespace quorlen
