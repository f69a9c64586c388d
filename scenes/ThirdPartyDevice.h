#pragma once
// External devices: other makers' equipment that plan commands send raw bytes to over TCP, UDP or a
// serial port. One list for the whole program, kept as a boost wide XML archive ("ThirdPartydevices.xml"
// in the plans folder); every user reads the file when it needs the list, nothing stays in memory.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Notice.h"

namespace quorlen {

class CThirdPartyDevice {
public:
    CThirdPartyDevice() = default;
    CThirdPartyDevice(std::string devName, std::string conectWay, std::string ip, std::string port,
                      std::string comPort, std::string baudRate, std::string dataBit, std::string stopBit);

    // Texts are UTF-8; the file holds them as wide text.
    std::string GetDevName() const { return m_devName; }
    // "1" TCP, "2" UDP, "3" serial port; anything else is no way (the device is never sent to).
    std::string GetConectWay() const { return m_conectWay; }
    std::string GetIp() const { return m_ip; }
    std::string GetPort() const { return m_port; }
    std::string GetComPort() const { return m_com_port; }
    std::string GetBaudRate() const { return m_baud_rate; }
    std::string GetDataBit() const { return m_data_bit; }
    std::string GetStopBit() const { return m_stop_bit; }

    // Assigns all eight texts, in the file's order.
    void SetDeviceInfo(std::string devName, std::string conectWay, std::string ip, std::string port,
                       std::string comPort, std::string baudRate, std::string dataBit, std::string stopBit);

    bool operator==(const CThirdPartyDevice&) const = default;

private:
    std::string m_devName;
    std::string m_conectWay;
    std::string m_ip = "192.168.1.100";
    std::string m_port = "62452";
    std::string m_com_port = "COM1";
    std::string m_baud_rate = "9600";
    std::string m_data_bit = "8";
    std::string m_stop_bit = "1";
};

inline constexpr const char* kConnectTcp = "1";
inline constexpr const char* kConnectUdp = "2";
inline constexpr const char* kConnectSerial = "3";

// The base name every user of the list passes.
inline constexpr const char* kThirdPartyDevicesName = "ThirdPartydevices";

// A list file that exists but cannot be read as a list: the list is taken as empty.
inline constexpr const char* kDeviceListDamaged = "外部设备列表文件已损坏,无法读取!";
// The list could not be written; the file keeps what it held.
inline constexpr const char* kDeviceListNotSaved = "外部设备列表保存失败!";
// The two as the operator is told them.
inline const Notice kDeviceListDamagedNotice =
    Notice::FromPack("ThirdDev", "strListDamaged", kDeviceListDamaged, MsgIcon::Warning);
inline const Notice kDeviceListNotSavedNotice =
    Notice::FromPack("ThirdDev", "strListNotSaved", kDeviceListNotSaved, MsgIcon::Warning);

struct ThirdPartyDeviceList {
    std::vector<CThirdPartyDevice> devices;
    // Set when the file exists but is not a readable list (devices is then empty); the caller reports it.
    bool damaged = false;
};

// "<program data>/plans/<baseName>.xml".
std::filesystem::path ThirdPartyDevicesPath(std::string_view baseName);

// The list held in the bytes of a list file. Never throws; a forged count cannot make it allocate more
// than the bytes hold.
ThirdPartyDeviceList ParseThirdPartyDevices(std::string_view bytes);
// The list in a file: missing is an empty list, unreadable or malformed is an empty damaged list.
ThirdPartyDeviceList ReadThirdPartyDevices(const std::filesystem::path& file);
// The list file of that base name.
ThirdPartyDeviceList LoadThirdPartyDevices(std::string_view baseName);

// The bytes of a list file holding these devices.
std::string FormatThirdPartyDevices(const std::vector<CThirdPartyDevice>& devices);
// Replaces the list file, creating the plans folder when missing. False when it could not be written;
// the old file is then unchanged.
bool SaveThirdPartyDevices(std::vector<CThirdPartyDevice> devices, std::string_view baseName);

// The device dialog's address check: four dotted numbers without leading zeros, signs or spaces, the
// first and last in 1-254 and the middle two in 0-255.
bool IsValidDeviceIp(std::string_view text);

// What the device dialog checks before it adds a device, in its order; the refusal text or nothing.
// `way` is "1", "2" or "3"; the address and port are checked for TCP and UDP only.
struct NewDeviceFields {
    std::string name;
    std::string way;
    std::string ip;
    std::string port;
};
std::optional<std::string> CheckNewDevice(const std::vector<std::string>& existingNames,
                                          const NewDeviceFields& fields);
// The decimal value of a text the standard way: leading white space, an optional sign, then digits up to
// the first other character; no digits gives 0. Saturates at the limits of an int.
long long DecimalValue(std::string_view text);

// The dialog's range check of a port text: its decimal value lies in 0-65535 (text without digits is 0).
bool IsPortInRange(std::string_view text);

} // namespace quorlen
