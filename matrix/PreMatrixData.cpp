/*
 * Reads and writes the front matrix settings as a wide XML archive, and derives values from them.
 * PreMatrixDocument walks the fields in one fixed order. Two reference adapters give the switch
 * map the element layout of a serialized map of pairs. Load reads through ReadWideXmlFile with the
 * archive's tag checking off and sets each field only once its element has been read. Save builds
 * the whole document in memory, turns it into UTF-8 with CR LF line ends, writes it to a temporary
 * file and renames that over the old one.
 */
#include "matrix/PreMatrixData.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/DataProtection.h"
#include "platform/LeadingInteger.h"
#include "platform/LineEnds.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/WideXmlArchive.h"

namespace fs = std::filesystem;
namespace bs = boost::serialization;

namespace quorlen {

namespace {

// One entry of the switch state, in the layout of a serialized pair.
class SwitchEntryRef {
public:
    // Holds references so one object serves both directions; save first copies each map key and
    // value into locals, since a map key is const and cannot be bound here.
    SwitchEntryRef(int& first, int& second) : m_first(first), m_second(second) {}

    template <class Archive> void serialize(Archive& ar, unsigned /*version*/) {
        ar& bs::make_nvp("first", m_first);
        ar& bs::make_nvp("second", m_second);
    }

private:
    int& m_first;
    int& m_second;
};

// The switch state in the layout of a serialized map, entries in ascending key order.
class SwitchStatusRef {
public:
    explicit SwitchStatusRef(std::map<int, int>& status) : m_status(status) {}

    // Entries come out in the map's ascending key order: {7→1, 2→5} is written as count 2,
    // item_version 0, then the items (2,5) and (7,1).
    template <class Archive> void save(Archive& ar, unsigned /*version*/) const {
        const bs::collection_size_type count(m_status.size());
        const bs::item_version_type itemVersion(0);
        ar << bs::make_nvp("count", count);
        ar << bs::make_nvp("item_version", itemVersion);
        for (const auto& [output, input] : m_status) {
            int first = output;
            int second = input;
            const SwitchEntryRef entry(first, second);
            ar << bs::make_nvp("item", entry);
        }
    }

    template <class Archive> void load(Archive& ar, unsigned /*version*/) {
        bs::collection_size_type count;
        ar >> bs::make_nvp("count", count);
        // Archives of library version 3 or lower carry no item_version element, so it is read only
        // above that.
        if (bs::library_version_type(3) < ar.get_library_version()) {
            bs::item_version_type itemVersion(0);
            ar >> bs::make_nvp("item_version", itemVersion);
        }
        // Items go into a local map that is moved in at the end, so the target stays unchanged if
        // an item fails partway; a repeated key keeps its last value.
        std::map<int, int> status;
        for (std::size_t i = 0; i < count; ++i) {
            int first = 0;
            int second = 0;
            SwitchEntryRef entry(first, second);
            ar >> bs::make_nvp("item", entry);
            status[first] = second;
        }
        m_status = std::move(status);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    std::map<int, int>& m_status;
};

} // namespace

// The record element. Loading commits each field once its element has been read whole.
class PreMatrixDocument {
public:
    explicit PreMatrixDocument(const CPreMatrixData& source) : m_source(&source) {}
    // The first constructor serves saving only; this one serves loading, which also needs the raw
    // stream so that element names can be checked before each read.
    PreMatrixDocument(CPreMatrixData& target, std::wistream& in) : m_target(&target), m_in(&in) {}

    // Elements are written in exactly the order load reads them; changing one order without the
    // other breaks reading of the file.
    template <class Archive> void save(Archive& ar, unsigned /*version*/) const {
        const CPreMatrixData& d = *m_source;
        const std::wstring inputNum = Utf8ToWide(d.m_inputNum);
        const std::wstring link = Utf8ToWide(d.m_matrixLink);
        const std::wstring connects = Utf8ToWide(d.m_matrixConnects);
        ar << bs::make_nvp("m_inputNum", inputNum);
        ar << bs::make_nvp("m_matrixLink", link);
        ar << bs::make_nvp("m_matrixConnects", connects);
        std::vector<std::wstring> names = Utf8ListToWide(d.m_matrixInputName);
        const SerializedVectorRef<std::wstring> nameList(names);
        ar << bs::make_nvp("m_matrixInputName", nameList);
        // Copied because SwitchStatusRef binds a non-const map.
        std::map<int, int> status = d.m_SwitchStatus;
        const SwitchStatusRef statusRef(status);
        ar << bs::make_nvp("m_SwitchStatus", statusRef);
        const std::wstring user = Utf8ToWide(d.m_loginUser);
        // Without a usable key the password is left out rather than written in clear; it then reads
        // back as the default.
        const std::wstring password = Utf8ToWide(ProtectData(d.m_loginPassword).value_or(std::string()));
        ar << bs::make_nvp("m_loginUser", user);
        ar << bs::make_nvp("m_loginPassword", password);
    }

    // `version` is the class version stored in the file; a version 0 file ends after the switch
    // status, and its login falls back to the default.
    template <class Archive> void load(Archive& ar, unsigned version) {
        CPreMatrixData& d = *m_target;
        d.m_inputNum = readText(ar, "m_inputNum");
        d.m_matrixLink = readText(ar, "m_matrixLink");
        d.m_matrixConnects = readText(ar, "m_matrixConnects");
        // Load turns the archive's tag checking off, so nested elements are first passed through
        // ExpectXmlElement on the raw stream, as readText does for plain text fields.
        ExpectXmlElement(*m_in, "m_matrixInputName");
        std::vector<std::wstring> names;
        SerializedVectorRef<std::wstring> nameList(names);
        ar >> bs::make_nvp("m_matrixInputName", nameList);
        d.m_matrixInputName = WideListToUtf8(names);
        ExpectXmlElement(*m_in, "m_SwitchStatus");
        std::map<int, int> status;
        SwitchStatusRef statusRef(status);
        ar >> bs::make_nvp("m_SwitchStatus", statusRef);
        d.m_SwitchStatus = std::move(status);
        if (version < 1) {
            d.m_loginUser = CPreMatrixData::kDefaultLogin;
            d.m_loginPassword = CPreMatrixData::kDefaultLogin;
            return;
        }
        // The user is held in a local until the password element has also been read, so a fault
        // there leaves both login fields as they were.
        std::string user = readText(ar, "m_loginUser");
        const std::string protectedForm = readText(ar, "m_loginPassword");
        d.m_loginUser = std::move(user);
        // A protected form that UnprotectData cannot undo gives the default login instead of
        // failing the load.
        d.m_loginPassword = UnprotectData(protectedForm).value_or(CPreMatrixData::kDefaultLogin);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    // Reads one wide text element after checking its name, and returns it as UTF-8.
    template <class Archive> std::string readText(Archive& ar, const char* name) {
        ExpectXmlElement(*m_in, name);
        std::wstring value;
        ar >> bs::make_nvp(name, value);
        return WideToUtf8(value);
    }

    const CPreMatrixData* m_source = nullptr;
    CPreMatrixData* m_target = nullptr;
    std::wistream* m_in = nullptr;
};

} // namespace quorlen

// Version 1 carries the login settings.
BOOST_CLASS_VERSION(quorlen::PreMatrixDocument, 1)

namespace quorlen {

fs::path CPreMatrixData::FilePath() {
    return ProgramDataFolder() / "PreMatrixData.xml";
}

bool CPreMatrixData::Load() {
    const auto read = [this](auto& ar, std::wistream& in) {
        PreMatrixDocument document(*this, in);
        ar >> bs::make_nvp("save_data", document);
    };
    // The read lambda is generic, so it takes whatever archive type ReadWideXmlFile supplies; only
    // the WideXmlFile::Read result counts as success.
    return ReadWideXmlFile(FilePath(), read, boost::archive::no_xml_tag_checking) == WideXmlFile::Read;
}

bool CPreMatrixData::Save() const {
    const fs::path path = FilePath();
    // The temporary file sits beside the target, as "PreMatrixData.xml.tmp".
    const fs::path temp = fs::path(path).concat(".tmp");
    try {
        std::wostringstream out;
        {
            // The archive is scoped so that its destructor writes the closing tags before
            // out.str() is taken.
            boost::archive::xml_woarchive ar(out, boost::archive::no_codecvt);
            const PreMatrixDocument document(*this);
            ar << bs::make_nvp("save_data", document);
        }
        const std::string bytes = LfToCrLf(WideToUtf8(out.str()));
        if (!CreateParentFolders(path)) {
            return false;
        }
        // Written beside and renamed over the old file, so a failed write never leaves a cut document.
        {
            std::ofstream file(temp, std::ios::binary | std::ios::trunc);
            // A temporary file that cannot be opened returns false before anything is renamed.
            if (!file) {
                return false;
            }
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            file.close();
            // A failed write or close throws, so the handler below removes the partial temporary
            // file.
            if (!file) {
                throw std::runtime_error("write failed");
            }
        }
        // On failure the rename throws and lands in the handler, which leaves the old file in
        // place.
        fs::rename(temp, path);
        return true;
    } catch (const std::exception&) {
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
}

namespace {

// Splits on any of `separators`, with a run of separators counting as one cut: "a\r\nb" gives
// "a","b"; "a\r\n" gives "a",""; "\r\nb" gives "","b"; "" gives one empty part.
std::vector<std::string> splitCompressed(const std::string& text, std::string_view separators) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of(separators, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = text.find_first_not_of(separators, end);
        if (start == std::string::npos) {
            parts.emplace_back(); // separators at the end leave one empty part
            break;
        }
    }
    return parts;
}

} // namespace

FrontMatrixMap CPreMatrixData::GetBackInputMap() const {
    FrontMatrixMap map;
    // A line "3=5" with m_SwitchStatus[3] == 2 yields map["5"] = "2". The key keeps the device
    // input text exactly as written.
    for (const std::string& line : splitCompressed(m_matrixConnects, "\r\n")) {
        if (line.empty()) {
            continue; // separators at either end
        }
        const std::vector<std::string> parts = splitCompressed(line, "=");
        // "a=b=c" gives three parts and is skipped; "3==5" collapses to two parts and counts.
        if (parts.size() != 2) {
            continue;
        }
        // A front output with no switch state recorded is left out of the map.
        const auto state = m_SwitchStatus.find(ReadLeadingInteger(parts[0]));
        if (state != m_SwitchStatus.end()) {
            map[parts[1]] = std::to_string(state->second);
        }
    }
    return map;
}

int CPreMatrixData::InputCount() const {
    return ReadLeadingInteger(m_inputNum);
}

void CPreMatrixData::MakeInputNames() {
    // The cap applies to the names only; m_inputNum keeps the typed value. A count of zero or less
    // leaves the list empty.
    const int count = std::min(InputCount(), kMaxInputs);
    m_matrixInputName.clear();
    for (int i = 1; i <= count; ++i) {
        m_matrixInputName.push_back("矩阵输入" + std::to_string(i));
    }
}

} // namespace quorlen
