#pragma once
// The serial ports of the machine as the connection dialog names them: "COM1", "COM2", … in the order
// /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* (numeric order within each), then the extra device of the
// settings ([SerialLink] ExtraDevice). A port index (COM1 is 0) and a stored "LastComID" both resolve
// through this one list.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorlen {

struct SerialPortEntry {
    std::string name;       // "COM3"
    std::string devicePath; // "/dev/ttyUSB0"
};

// The list with the extra device read from sys.ini.
std::vector<SerialPortEntry> ListSerialPorts();
// The list from another device folder and extra device (empty: none).
std::vector<SerialPortEntry> ListSerialPorts(const std::filesystem::path& devFolder,
                                             const std::string& extraDevice);

// The device path of a zero-based port index; nothing when out of range.
std::optional<std::string> SerialDevicePath(int portIndex);

} // namespace quorlen
