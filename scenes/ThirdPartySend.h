#pragma once
// Sending a plan command's bytes to external devices: unchanged, without framing or terminator, with no
// reply read. Each send reads the device list anew and opens (and closes) its own connection, socket or
// port. Failures with one device are quiet and do not stop the others.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorlen {

enum class DeviceListRead { Read, Damaged };

// Sends to every device of exactly that name, in list order. Damaged when the list file could not be
// read (nothing is then sent); the caller reports that.
DeviceListRead SendToThirdPartyDevice(const std::string& devName, std::string_view bytes);

// Address and port texts as stored; the port must be a number, the host may be an address or a name.
// The connect and the write together get one deadline (the external-device wait), the name lookup before
// it is not bounded.
void SendTcpToDevice(const std::string& ip, const std::string& port, std::string_view bytes);
// A numeric IPv4 address only; the port's low 16 bits; broadcast is allowed.
void SendUdpToDevice(const std::string& ip, int port, std::string_view bytes);
// Sets only the speed; the other line settings stay as the open leaves them.
void SendSerialToDevice(const std::string& portName, int baudRate, std::string_view bytes);

// The device a stored serial port name opens: "COMn" is entry n - 1 of the machine's serial port list, an
// absolute path opens as it is; anything else opens nothing.
std::optional<std::string> ThirdPartySerialPath(const std::string& portName);

// A short-lived TCP client whose connect and write share one deadline.
class CTimedTcpClient {
public:
    CTimedTcpClient();
    ~CTimedTcpClient();
    CTimedTcpClient(const CTimedTcpClient&) = delete;
    CTimedTcpClient& operator=(const CTimedTcpClient&) = delete;

    // Resolves (numeric service only), then connects within `timeout`, which also bounds the write that
    // follows. Throws boost::system::system_error when the resolve fails.
    bool ConnectWithTimeout(const std::string& host, const std::string& service,
                            std::chrono::steady_clock::duration timeout);
    // Writes the whole buffer within what is left of the deadline; true when it was all written.
    bool WriteWithTimeout(std::string_view bytes);

private:
    void CheckDeadline();

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
    boost::asio::steady_timer m_deadline;
};

} // namespace quorlen
