#pragma once
// The device's clock data as numbered parameter blocks, in the form "GenerateXml.xml" holds it. Every
// member is text exactly as read from the device or the file, so a file round-trips unchanged.
#include <string>
#include <vector>

namespace quorlen {

struct tagFileBlock {
    std::string id;
    std::string paraLen;  // bytes of HexPara, decimal
    std::string paraType; // "base16"
    std::string paraText; // two hex digits per byte; may hold line feeds and spaces
    std::string dataLen;
    std::string dataType;
    std::string dataText;

    bool operator==(const tagFileBlock&) const = default;
};

// One parameter set: the device as a whole (PortID "-1") or one or more ports.
struct tagHexFile {
    std::string type; // "2100" for the clock data
    std::string version;
    std::string blocknum;
    std::string DeviceID;
    std::string PortID; // "-1", or port labels separated by single spaces
    std::vector<tagFileBlock> blocks;

    bool operator==(const tagHexFile&) const = default;
};

struct HexParameterContent {
    std::string FileID;
    std::string FileName;
    std::string FileDate;
    std::vector<tagHexFile> files;

    bool operator==(const HexParameterContent&) const = default;
};

} // namespace quorlen
