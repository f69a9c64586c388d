#pragma once
// The benchmarks' yardstick: a plain blocking socket client that sends a frame to the virtual device and
// reads until the reply frame ends, with nothing of the program's link in between.
#include <array>
#include <boost/asio.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorlen::bench {

class RawClient {
public:
    explicit RawClient(std::uint16_t port) : m_socket(m_io) {
        using boost::asio::ip::tcp;
        m_socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        m_socket.set_option(tcp::no_delay(true));
    }

    // The reply as far as its closing '>'.
    std::string Exchange(std::string_view frame) {
        boost::asio::write(m_socket, boost::asio::buffer(frame.data(), frame.size()));
        std::string reply;
        for (;;) {
            const std::size_t got = m_socket.read_some(boost::asio::buffer(m_buffer));
            reply.append(m_buffer.data(), got);
            if (reply.find('>') != std::string::npos) {
                return reply;
            }
        }
    }
    bool Accepted(std::string_view frame) { return Exchange(frame).find("RTOK") != std::string::npos; }

private:
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
    std::array<char, 2048> m_buffer{};
};

} // namespace quorlen::bench
