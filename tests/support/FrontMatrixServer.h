#pragma once
// A front matrix on loopback: an HTTP/1.0 server that speaks its API (login, get_devices, get_channels,
// connect_channel), records every request as received, and can be told to answer a method badly.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorlen::test {

class FrontMatrixServer {
public:
    enum class Answer {
        Normal,    // status 200 and the method's XML
        NotFound,  // status 404
        Malformed, // a status line that is not HTTP
        NotXml,    // status 200 with a body that is not XML
        Silent,    // reads the request and never answers (until the server stops)
        Huge,      // status 200 and a body larger than any reply may be
        Slow,      // the normal reply, one byte every 50 ms (until the server stops)
    };

    FrontMatrixServer();
    ~FrontMatrixServer();
    FrontMatrixServer(const FrontMatrixServer&) = delete;
    FrontMatrixServer& operator=(const FrontMatrixServer&) = delete;

    std::uint16_t Port() const { return m_port; }

    // What the lists hold; the XML is made from them (ids as child elements).
    void SetReceivers(std::vector<std::string> ids);
    void SetChannels(std::vector<std::string> ids);
    void SetToken(std::string token);
    // Replaces the XML of get_devices with this body, for replies of odd shape.
    void SetDevicesBody(std::string body);
    // How `method` (login, get_devices, get_channels, connect_channel) is answered.
    void SetAnswer(const std::string& method, Answer answer);

    // Every request as received, whole, in order.
    std::vector<std::string> Requests() const;
    // The method= value of each request's query, in order.
    std::vector<std::string> Methods() const;
    // The request target of each request ("/api/?v=...").
    std::vector<std::string> Paths() const;

private:
    void acceptLoop();
    void serve(boost::asio::ip::tcp::socket socket);
    std::string bodyFor(const std::string& method) const;

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor{m_io};
    std::uint16_t m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopChanged;
    bool m_stopping = false;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_receivers{"21", "22"};
    std::vector<std::string> m_channels{"11", "12", "13"};
    std::string m_token = "tok-1";
    std::string m_devicesBody;
    std::map<std::string, Answer> m_answers;
    std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> m_held; // silent connections
};

// The value of `key` in a request target's query ("" when absent).
std::string QueryValue(const std::string& path, const std::string& key);

} // namespace quorlen::test
