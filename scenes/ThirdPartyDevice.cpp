/*
 * Reads and writes the external-device list as a boost wide XML archive and checks a device's
 * fields before it is added. Each device passes through the free save and load functions as eight
 * named wide-text fields. Parsing turns any read error into an empty damaged list. Saving builds
 * the whole file text before it touches the file. CheckNewDevice tries its refusals in a fixed
 * order and returns the first that fits.
 */
#include "scenes/ThirdPartyDevice.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/xpressive/xpressive.hpp>

#include <sstream>
#include <system_error>
#include <utility>

#include "base/LangText.h"
#include "platform/FileReplace.h"
#include "platform/LeadingInteger.h"
#include "platform/LineEnds.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/WideXmlArchive.h"

namespace fs = std::filesystem;
namespace bs = boost::serialization;

namespace quorlen {

namespace {

// Far above any real list; a larger file is not a list.
constexpr std::uintmax_t kMaxListFileSize = 16u << 20;

} // namespace

} // namespace quorlen

namespace boost::serialization {

// Field by field in record order, as wide text.
template <class Archive> void save(Archive& ar, const quorlen::CThirdPartyDevice& d, unsigned /*version*/) {
    using quorlen::Utf8ToWide;
    // The UTF-8 texts are widened first, in the same order as the names written below.
    const std::wstring fields[] = {Utf8ToWide(d.GetDevName()), Utf8ToWide(d.GetConectWay()),
                                   Utf8ToWide(d.GetIp()),      Utf8ToWide(d.GetPort()),
                                   Utf8ToWide(d.GetComPort()), Utf8ToWide(d.GetBaudRate()),
                                   Utf8ToWide(d.GetDataBit()), Utf8ToWide(d.GetStopBit())};
    ar << make_nvp("m_devName", fields[0]);
    ar << make_nvp("m_conectWay", fields[1]);
    ar << make_nvp("m_ip", fields[2]);
    ar << make_nvp("m_port", fields[3]);
    ar << make_nvp("m_com_port", fields[4]);
    ar << make_nvp("m_baud_rate", fields[5]);
    ar << make_nvp("m_data_bit", fields[6]);
    ar << make_nvp("m_stop_bit", fields[7]);
}

// Reads the same eight names in the same order as save writes them, so files written by save load
// field for field.
template <class Archive> void load(Archive& ar, quorlen::CThirdPartyDevice& d, unsigned /*version*/) {
    std::wstring f[8];
    ar >> make_nvp("m_devName", f[0]);
    ar >> make_nvp("m_conectWay", f[1]);
    ar >> make_nvp("m_ip", f[2]);
    ar >> make_nvp("m_port", f[3]);
    ar >> make_nvp("m_com_port", f[4]);
    ar >> make_nvp("m_baud_rate", f[5]);
    ar >> make_nvp("m_data_bit", f[6]);
    ar >> make_nvp("m_stop_bit", f[7]);
    using quorlen::WideToUtf8;
    // All eight texts are set in one call after every read succeeded, so a read that throws
    // part-way leaves d's texts as they were.
    d.SetDeviceInfo(WideToUtf8(f[0]), WideToUtf8(f[1]), WideToUtf8(f[2]), WideToUtf8(f[3]), WideToUtf8(f[4]),
                    WideToUtf8(f[5]), WideToUtf8(f[6]), WideToUtf8(f[7]));
}

} // namespace boost::serialization

// Routes boost's serialize for CThirdPartyDevice to the free save and load above.
BOOST_SERIALIZATION_SPLIT_FREE(quorlen::CThirdPartyDevice)

namespace quorlen {

CThirdPartyDevice::CThirdPartyDevice(std::string devName, std::string conectWay, std::string ip,
                                     std::string port, std::string comPort, std::string baudRate,
                                     std::string dataBit, std::string stopBit) {
    SetDeviceInfo(std::move(devName), std::move(conectWay), std::move(ip), std::move(port),
                  std::move(comPort), std::move(baudRate), std::move(dataBit), std::move(stopBit));
}

void CThirdPartyDevice::SetDeviceInfo(std::string devName, std::string conectWay, std::string ip,
                                      std::string port, std::string comPort, std::string baudRate,
                                      std::string dataBit, std::string stopBit) {
    m_devName = std::move(devName);
    m_conectWay = std::move(conectWay);
    m_ip = std::move(ip);
    m_port = std::move(port);
    m_com_port = std::move(comPort);
    m_baud_rate = std::move(baudRate);
    m_data_bit = std::move(dataBit);
    m_stop_bit = std::move(stopBit);
}

fs::path ThirdPartyDevicesPath(std::string_view baseName) {
    return ProgramDataFolder() / "plans" / (std::string(baseName) + ".xml");
}

ThirdPartyDeviceList ParseThirdPartyDevices(std::string_view bytes) {
    ThirdPartyDeviceList list;
    try {
        ReadWideXml(bytes, [&list](auto& ar, std::wistream&) {
            SerializedVectorRef<CThirdPartyDevice> ref(list.devices);
            ar >> bs::make_nvp("devs", ref);
        });
    } catch (const std::exception&) {
        // A partly read list is dropped, so the caller never gets only some of the devices.
        list.devices.clear();
        list.damaged = true;
    }
    return list;
}

ThirdPartyDeviceList ReadThirdPartyDevices(const fs::path& file) {
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, gives an empty list that is not
    // marked damaged.
    if (!fs::exists(file, ec)) {
        return {};
    }
    // kMaxListFileSize is 16 << 20, that is 16,777,216 bytes. When no bytes come back, the result
    // is an empty damaged list.
    const std::optional<std::string> bytes = ReadFileBytes(file, kMaxListFileSize);
    if (!bytes) {
        return {{}, true};
    }
    return ParseThirdPartyDevices(*bytes);
}

ThirdPartyDeviceList LoadThirdPartyDevices(std::string_view baseName) {
    return ReadThirdPartyDevices(ThirdPartyDevicesPath(baseName));
}

std::string FormatThirdPartyDevices(const std::vector<CThirdPartyDevice>& devices) {
    std::wostringstream out;
    {
        // no_codecvt leaves the wide characters unconverted in the stream. WideToUtf8 then makes
        // the UTF-8 bytes, and the line ends become CR LF.
        boost::archive::xml_woarchive ar(out, boost::archive::no_codecvt);
        auto copy = devices;
        const SerializedVectorRef<CThirdPartyDevice> ref(copy);
        ar << bs::make_nvp("devs", ref);
    }
    return LfToCrLf(WideToUtf8(out.str()));
}

bool SaveThirdPartyDevices(std::vector<CThirdPartyDevice> devices, std::string_view baseName) {
    const fs::path path = ThirdPartyDevicesPath(baseName);
    try {
        const std::string bytes = FormatThirdPartyDevices(devices);
        // The file text is built before the folders are created and the file is replaced. A throw
        // from the archive returns false with the file untouched.
        return CreateParentFolders(path) && ReplaceFileBytes(path, bytes);
    } catch (const std::exception&) {
        return false;
    }
}

bool IsValidDeviceIp(std::string_view text) {
    using namespace boost::xpressive;
    static const cregex kAddress = cregex::compile("(25[0-4]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[1-9])[.](25["
                                                   "0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])"
                                                   "[.](25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[.]("
                                                   "25[0-4]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|["
                                                   "1-9])");
    return regex_match(text.data(), text.data() + text.size(), kAddress);
}

long long DecimalValue(std::string_view text) {
    return ReadLeadingInteger(text, kClampedInteger);
}

bool IsPortInRange(std::string_view text) {
    const long long value = DecimalValue(text);
    // For example "8080abc" reads as 8080 and passes, while "65536" and "-1" fail.
    return value >= 0 && value <= 65535;
}

std::optional<std::string> CheckNewDevice(const std::vector<std::string>& existingNames,
                                          const NewDeviceFields& fields) {
    // The duplicate check comes first, so an empty name that is already in the list gets the
    // duplicate text rather than the empty-name one.
    for (const std::string& name : existingNames) {
        if (name == fields.name) {
            return "设备名称不能重复!请重新命名!";
        }
    }
    // An empty text (no language pack) stands for no target; the empty name gets its own message.
    const std::string controller = GetLangText("DlgSystemPlanSet", "strController");
    const std::string loopDev = GetLangText("DlgSystemPlanSet", "strLoopDev");
    if (!controller.empty() && fields.name == controller) {
        return "设备名称不能为控制器!";
    }
    if (!loopDev.empty() && fields.name == loopDev) {
        return "设备名称不能为环出设备!";
    }
    if (fields.name.empty()) {
        return "设备名称不能为空!";
    }
    // A serial device skips the address and port checks entirely.
    if (fields.way == kConnectTcp || fields.way == kConnectUdp) {
        if (!IsValidDeviceIp(fields.ip)) {
            return "IP格式不正确";
        }
        // An empty port reads as 0 and passes this range check, so it is the empty check below
        // that refuses it.
        if (!IsPortInRange(fields.port)) {
            return "端口号的范围为0-65535!";
        }
        if (fields.port.empty()) {
            return "端口号不能为空!";
        }
    }
    return std::nullopt;
}

} // namespace quorlen
