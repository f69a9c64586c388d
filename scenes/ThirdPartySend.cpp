/*
 * Sends raw bytes to a listed external device by the way its record names: TCP through
 * CTimedTcpClient, UDP as one datagram, or a serial port. CTimedTcpClient runs its own io_context
 * one handler at a time. One steady_timer, whose handler closes the socket at expiry, bounds both
 * the connect and the write. Each send catches boost system errors, so a device that cannot be
 * reached simply gets nothing.
 */
#include "scenes/ThirdPartySend.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/serial_port.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include <cstdint>

#include "link/SerialPortList.h"
#include "platform/TextCodec.h"
#include "platform/Waits.h"
#include "scenes/ThirdPartyDevice.h"

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

namespace quorlen {

CTimedTcpClient::CTimedTcpClient() : m_socket(m_io), m_deadline(m_io) {
    // No deadline until a connect sets one; the check runs for the client's whole life.
    m_deadline.expires_at(asio::steady_timer::time_point::max());
    CheckDeadline();
}

CTimedTcpClient::~CTimedTcpClient() {
    boost::system::error_code ignored;
    m_socket.close(ignored);
}

void CTimedTcpClient::CheckDeadline() {
    // A past expiry closes the socket and moves the deadline to the far future, so it fires once.
    // Only a new expires_after arms it again.
    if (m_deadline.expiry() <= asio::steady_timer::clock_type::now()) {
        // Closing ends whatever operation is outstanding with an error.
        boost::system::error_code ignored;
        m_socket.close(ignored);
        m_deadline.expires_at(asio::steady_timer::time_point::max());
    }
    // Re-armed on every wakeup, including the cancellation that expires_after causes, so the check
    // never lapses while the client lives.
    m_deadline.async_wait([this](const boost::system::error_code&) { CheckDeadline(); });
}

bool CTimedTcpClient::ConnectWithTimeout(const std::string& host, const std::string& service,
                                         std::chrono::steady_clock::duration timeout) {
    tcp::resolver resolver(m_io);
    const auto endpoints = resolver.resolve(host, service, tcp::resolver::numeric_service);
    m_deadline.expires_after(timeout);
    // would_block marks the handler as not yet run. run_one drives the connect handler and the
    // deadline handler on this thread until one of them sets ec.
    boost::system::error_code ec = asio::error::would_block;
    asio::async_connect(
        m_socket, endpoints,
        [&ec](const boost::system::error_code& result, const tcp::endpoint&) { ec = result; });
    while (ec == asio::error::would_block) {
        m_io.run_one();
    }
    // The deadline can close the socket just after the connect completed, so an open socket is
    // required as well as no error.
    return !ec && m_socket.is_open();
}

bool CTimedTcpClient::WriteWithTimeout(std::string_view bytes) {
    // The deadline is not renewed: the connect's also bounds the write.
    boost::system::error_code ec = asio::error::would_block;
    asio::async_write(m_socket, asio::buffer(bytes.data(), bytes.size()),
                      [&ec](const boost::system::error_code& result, std::size_t) { ec = result; });
    // If the deadline passes mid-write, the socket is closed and the write ends with an error,
    // which returns false.
    while (ec == asio::error::would_block) {
        m_io.run_one();
    }
    return !ec;
}

void SendTcpToDevice(const std::string& ip, const std::string& port, std::string_view bytes) {
    try {
        CTimedTcpClient client;
        // The texts are passed through ToGbkDroppingOthers. With numeric_service, a port that is
        // not a number makes resolve throw, and the catch below absorbs it.
        if (!client.ConnectWithTimeout(ToGbkDroppingOthers(ip), ToGbkDroppingOthers(port),
                                       GetWaits().externalDeviceDeadline)) {
            return;
        }
        client.WriteWithTimeout(bytes);
    } catch (const boost::system::system_error&) {
        // An unresolvable host, a service that is not a number or a failed socket call: nothing is sent.
    }
}

void SendUdpToDevice(const std::string& ip, int port, std::string_view bytes) {
    try {
        asio::io_context io;
        udp::socket socket(io);
        socket.open(udp::v4());
        // The broadcast option lets a broadcast address be the target.
        socket.set_option(asio::socket_base::broadcast(true));
        const asio::ip::address_v4 address = asio::ip::make_address_v4(ToGbkDroppingOthers(ip));
        // Only the low 16 bits of the port are kept. For example 70000 becomes 4464, and -1
        // becomes 65535.
        const udp::endpoint to(address, static_cast<std::uint16_t>(static_cast<unsigned>(port) & 0xFFFFu));
        socket.send_to(asio::buffer(bytes.data(), bytes.size()), to);
        socket.close();
    } catch (const boost::system::system_error&) {
        // Not a numeric address, or the send failed.
    }
}

std::optional<std::string> ThirdPartySerialPath(const std::string& portName) {
    // A text starting with '/' is taken as a device path unchanged.
    if (!portName.empty() && portName.front() == '/') {
        return portName;
    }
    // Only "COM" followed by one to three digits is accepted. "COM3" becomes SerialDevicePath(2),
    // and "COM0" gives nothing.
    if (portName.size() < 4 || portName.size() > 6 || portName.compare(0, 3, "COM") != 0) {
        return std::nullopt;
    }
    int number = 0;
    for (std::size_t i = 3; i < portName.size(); ++i) {
        if (portName[i] < '0' || portName[i] > '9') {
            return std::nullopt;
        }
        number = number * 10 + (portName[i] - '0');
    }
    return number >= 1 ? SerialDevicePath(number - 1) : std::nullopt;
}

void SendSerialToDevice(const std::string& portName, int baudRate, std::string_view bytes) {
    const std::optional<std::string> path = ThirdPartySerialPath(ToGbkDroppingOthers(portName));
    if (!path) {
        return;
    }
    try {
        asio::io_context io;
        asio::serial_port port(io);
        boost::system::error_code ec;
        port.open(*path, ec);
        if (ec) {
            return;
        }
        port.set_option(asio::serial_port_base::baud_rate(static_cast<unsigned>(baudRate)));
        boost::system::error_code ignored;
        // Write errors are ignored. The port is still closed below.
        asio::write(port, asio::buffer(bytes.data(), bytes.size()), ignored);
        port.close();
    } catch (const boost::system::system_error&) {
        // The speed could not be set or the close failed; the port object closes the port.
    }
}

DeviceListRead SendToThirdPartyDevice(const std::string& devName, std::string_view bytes) {
    // The list file is read again on every send. A damaged list has no devices, so nothing is sent
    // and Damaged is reported.
    const ThirdPartyDeviceList list = LoadThirdPartyDevices(kThirdPartyDevicesName);
    for (const CThirdPartyDevice& device : list.devices) {
        // The loop does not stop at the first match, so every device with this name gets the
        // bytes. A way other than "1", "2" or "3" sends nothing.
        if (device.GetDevName() != devName) {
            continue;
        }
        const std::string way = device.GetConectWay();
        if (way == kConnectTcp) {
            SendTcpToDevice(device.GetIp(), device.GetPort(), bytes);
        } else if (way == kConnectUdp) {
            SendUdpToDevice(device.GetIp(), static_cast<int>(DecimalValue(device.GetPort())), bytes);
        } else if (way == kConnectSerial) {
            SendSerialToDevice(device.GetComPort(), static_cast<int>(DecimalValue(device.GetBaudRate())),
                               bytes);
        }
    }
    return list.damaged ? DeviceListRead::Damaged : DeviceListRead::Read;
}

} // namespace quorlen
