/*
 * Loads and saves the operator's camera list as a Boost XML wide archive under the configuration
 * folder. Each CNetCamera becomes a WireCamera of wide strings; its password goes through
 * ProtectData on save and UnprotectData on load. WireList uses Boost's vector layout on both
 * sides. A save builds the whole document in memory before replacing the file. GetCameraManager
 * returns the store the application context holds.
 */
#include "video/NetCameras.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/ContextPart.h"
#include "platform/DataProtection.h"
#include "platform/FileReplace.h"
#include "platform/LineEnds.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/WideXmlArchive.h"

namespace fs = std::filesystem;
namespace bs = boost::serialization;

namespace quorlen {

namespace {

// One camera as the file holds it: five wide texts, the password already protected.
struct WireCamera {
    std::wstring camera_name;
    std::wstring rtsp_url;
    std::wstring ip;
    std::wstring user_name;
    std::wstring password;

    // The element order here is the file's order. Loading reads the same sequence, so reordering
    // these lines stops existing files from loading.
    template <class Archive> void serialize(Archive& ar, unsigned /*version*/) {
        ar& bs::make_nvp("camera_name", camera_name);
        ar& bs::make_nvp("rtsp_url", rtsp_url);
        ar& bs::make_nvp("ip", ip);
        ar& bs::make_nvp("user_name", user_name);
        ar& bs::make_nvp("password", password);
    }
};

// The list in the layout of a serialized vector; items are read one by one, so a forged count cannot make
// the reader allocate more than the file holds.
struct WireList {
    std::vector<WireCamera> items;

    // Writes count and item_version as Boost's own vector serialization does, so the file keeps a
    // vector's layout.
    template <class Archive> void save(Archive& ar, unsigned /*version*/) const {
        const bs::collection_size_type count(items.size());
        const bs::item_version_type itemVersion(0);
        ar << bs::make_nvp("count", count);
        ar << bs::make_nvp("item_version", itemVersion);
        for (const WireCamera& item : items) {
            ar << bs::make_nvp("item", item);
        }
    }

    template <class Archive> void load(Archive& ar, unsigned /*version*/) {
        bs::collection_size_type count;
        ar >> bs::make_nvp("count", count);
        // Only archives newer than library version 3 carry item_version, as Boost's vector loader
        // also assumes.
        if (bs::library_version_type(3) < ar.get_library_version()) {
            bs::item_version_type itemVersion(0);
            ar >> bs::make_nvp("item_version", itemVersion);
        }
        // Items are appended one at a time as they parse, so a count larger than the file holds
        // fails at the first missing item rather than reserving space up front.
        for (std::size_t i = 0; i < count; ++i) {
            WireCamera item;
            ar >> bs::make_nvp("item", item);
            items.push_back(std::move(item));
        }
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

} // namespace

fs::path NetCameraFilePath(const std::string& baseName) {
    return ConfigFolder() / "DeviceInfo" / (baseName + ".xml");
}

NetCameraLoad LoadNetCameras(const std::string& baseName) {
    NetCameraLoad result;
    WireList list;
    const WideXmlFile read = ReadWideXmlFile(
        NetCameraFilePath(baseName), [&list](auto& ar, std::wistream&) { ar >> bs::make_nvp("devs", list); });
    // Only Damaged marks the load unreadable; any other result that is not Read, such as a missing
    // file, gives an empty list.
    if (read != WideXmlFile::Read) {
        result.unreadable = read == WideXmlFile::Damaged;
        return result;
    }
    for (const WireCamera& w : list.items) {
        // If UnprotectData cannot open the stored text, that text itself becomes the password.
        const std::string stored = WideToUtf8(w.password);
        // Files of earlier versions hold the password in clear; the next save protects it.
        result.cameras.push_back(CNetCamera{WideToUtf8(w.camera_name), WideToUtf8(w.rtsp_url),
                                            WideToUtf8(w.ip), WideToUtf8(w.user_name),
                                            UnprotectData(stored).value_or(stored)});
    }
    return result;
}

NetCameraSave SaveNetCameras(const NetCameraList& cameras, const std::string& baseName) {
    WireList list;
    for (const CNetCamera& c : cameras) {
        std::wstring password;
        // An empty password is stored empty and needs no key.
        if (!c.password.empty()) {
            const auto protectedText = ProtectData(c.password);
            if (!protectedText) {
                // Returning here, before any file work, leaves the old file untouched.
                return NetCameraSave::CannotProtect;
            }
            password = Utf8ToWide(*protectedText);
        }
        list.items.push_back(WireCamera{Utf8ToWide(c.camera_name), Utf8ToWide(c.rtsp_url), Utf8ToWide(c.ip),
                                        Utf8ToWide(c.user_name), std::move(password)});
    }
    const fs::path path = NetCameraFilePath(baseName);
    try {
        std::wostringstream out;
        {
            boost::archive::xml_woarchive ar(out, boost::archive::no_codecvt);
            const WireList& constList = list;
            ar << bs::make_nvp("devs", constList);
        }
        // Replaced as a whole, so a failed write never leaves half a list.
        if (!CreateParentFolders(path) || !ReplaceFileBytes(path, LfToCrLf(WideToUtf8(out.str())))) {
            return NetCameraSave::CannotWrite;
        }
    } catch (const std::exception&) {
        return NetCameraSave::CannotWrite;
    }
    return NetCameraSave::Saved;
}

CCameraManager* GetCameraManager() {
    return ContextBinding<ContextPart<CCameraManager>>::Get().get();
}

} // namespace quorlen
