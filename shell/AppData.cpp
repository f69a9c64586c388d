/*
 * Reads and writes CAppData as a wide-character Boost XML archive whose root element is
 * AppDataDocument. Through the wire overloads, the document maps each member to its stored form:
 * word lists become SerializedVectorRef, and the 6 x 2 tables become TableRef over SlotListsRef.
 * While loading, the document checks each element name in the raw stream before Boost reads it.
 * Reload goes through ReadWideXmlFile and posts a notice when the file is damaged. Save builds the
 * whole text in memory and renames a temporary file over the old one. The getters and setters
 * convert between UTF-8 and the wide storage forms.
 */
#include "shell/AppData.h"

#include "platform/ContextPart.h"
#include "shell/AppContext.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include "platform/LineEnds.h"
#include "platform/Notice.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/WideXmlArchive.h"

namespace fs = std::filesystem;
namespace bs = boost::serialization;

namespace quorlen {

namespace {

using WideList = CAppData::WideList;
using BgTable = CAppData::BgTable;
using WideListRef = SerializedVectorRef<std::wstring>;
// 32, taken from the face name's std::array type, so the plain arrays in save and load follow any
// change of its size.
constexpr std::size_t kFaceNameLength = std::tuple_size_v<decltype(CAppData::LogoFont::lfFaceName)>;

// A stored count above the fixed capacity throws and ends the load; a smaller one is accepted. For
// example, 7 walls against 6 throws, while 1 slot against 2 reads slot 0 only.
void checkCount(bs::collection_size_type count, std::size_t capacity) {
    if (count > capacity) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::array_size_too_short);
    }
}

// The lists of the background slots of one wall, in the layout of a fixed array: count 2, then the items.
class SlotListsRef {
public:
    // Takes const so it can wrap what Boost hands to a const save; load writes through the same
    // reference, so it must only wrap a table that may be changed.
    explicit SlotListsRef(const BgTable::value_type& lists)
        : m_lists(const_cast<BgTable::value_type&>(lists)) {}

    template <class Archive> void save(Archive& ar, unsigned /*version*/) const {
        const bs::collection_size_type count(m_lists.size());
        ar << bs::make_nvp("count", count);
        for (WideList& list : m_lists) { // saving only reads
            const WideListRef ref(list);
            ar << bs::make_nvp("item", ref);
        }
    }

    // Lists past the stored count are not touched and keep whatever the target held before.
    template <class Archive> void load(Archive& ar, unsigned /*version*/) {
        bs::collection_size_type count;
        ar >> bs::make_nvp("count", count);
        checkCount(count, m_lists.size());
        for (std::size_t i = 0; i < count; ++i) {
            WideListRef ref(m_lists[i]);
            ar >> bs::make_nvp("item", ref);
        }
    }
    // Routes Boost's single serialize entry to save or load, according to the archive's direction.
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    BgTable::value_type& m_lists;
};

// A 6 x 2 table of lists: count 6, then per wall the lists of its slots.
class TableRef {
public:
    // Same const reasoning as SlotListsRef: the save path only reads, the load path writes.
    explicit TableRef(const BgTable& table) : m_table(const_cast<BgTable&>(table)) {}

    template <class Archive> void save(Archive& ar, unsigned /*version*/) const {
        const bs::collection_size_type count(m_table.size());
        ar << bs::make_nvp("count", count);
        for (const auto& wall : m_table) {
            const SlotListsRef ref(wall);
            ar << bs::make_nvp("item", ref);
        }
    }

    // Each wall read fills both of its slots through SlotListsRef, under the same count rule.
    template <class Archive> void load(Archive& ar, unsigned /*version*/) {
        bs::collection_size_type count;
        ar >> bs::make_nvp("count", count);
        checkCount(count, m_table.size());
        for (std::size_t i = 0; i < count; ++i) {
            SlotListsRef ref(m_table[i]);
            ar >> bs::make_nvp("item", ref);
        }
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    BgTable& m_table;
};

} // namespace
} // namespace quorlen

// The per-wall and per-slot levels are plain arrays in the file: no class information of their own.
BOOST_CLASS_IMPLEMENTATION(quorlen::SlotListsRef, boost::serialization::object_serializable)
BOOST_CLASS_IMPLEMENTATION(quorlen::TableRef, boost::serialization::object_serializable)

namespace quorlen {
namespace {

// The non-template overloads win over the template for exact WideList and BgTable arguments. Every
// other member passes through as itself.
WideListRef wire(WideList& list) {
    return WideListRef(list);
}
TableRef wire(BgTable& table) {
    return TableRef(table);
}
template <class T> T& wire(T& value) {
    return value;
}

// Slot 0-1 and wall 0-5, from kSlotCount and kWallCount.
bool validIndex(int slot, int wall) {
    return slot >= 0 && slot < CAppData::kSlotCount && wall >= 0 && wall < CAppData::kWallCount;
}

// The tables are indexed [wall][slot]: slot 1 of wall 5 is table[5][1], and slot 2 of any wall
// gives an empty list.
std::vector<std::string> tableEntry(const BgTable& table, int slot, int wall) {
    return validIndex(slot, wall) ? WideListToUtf8(table[wall][slot]) : std::vector<std::string>();
}

} // namespace

// The root element of the file. Loading commits each member only once its element has been read whole, so
// a fault leaves the members before it read and the rest as they were.
class AppDataDocument {
public:
    // For saving only: m_target and m_in stay null, so load must never run on a document made this
    // way.
    explicit AppDataDocument(const CAppData& source) : m_source(&source) {}
    AppDataDocument(CAppData& target, std::wistream& in) : m_source(&target), m_target(&target), m_in(&in) {}

    template <class Archive> void save(Archive& ar, unsigned /*version*/) const {
        const CAppData& d = *m_source;
        writeMember(ar, "m_LanguageList", d.m_LanguageList);
        writeMember(ar, "m_LanguageFileName", d.m_LanguageFileName);
        writeMember(ar, "m_SubTitleText", d.m_SubTitleText);
        writeMember(ar, "m_SubTitleSize", d.m_SubTitleSize);
        writeMember(ar, "m_InputLogoTextContent", d.m_InputLogoTextContent);
        // The font is written field by field under dotted names, not as one nested element.
        const CAppData::LogoFont& f = d.m_InputLogo;
        ar << bs::make_nvp("m_InputLogo.lfHeight", f.lfHeight);
        ar << bs::make_nvp("m_InputLogo.lfWidth", f.lfWidth);
        ar << bs::make_nvp("m_InputLogo.lfEscapement", f.lfEscapement);
        ar << bs::make_nvp("m_InputLogo.lfOrientation", f.lfOrientation);
        ar << bs::make_nvp("m_InputLogo.lfWeight", f.lfWeight);
        ar << bs::make_nvp("m_InputLogo.lfItalic", f.lfItalic);
        ar << bs::make_nvp("m_InputLogo.lfUnderline", f.lfUnderline);
        ar << bs::make_nvp("m_InputLogo.lfStrikeOut", f.lfStrikeOut);
        ar << bs::make_nvp("m_InputLogo.lfCharSet", f.lfCharSet);
        ar << bs::make_nvp("m_InputLogo.lfOutPrecision", f.lfOutPrecision);
        ar << bs::make_nvp("m_InputLogo.lfClipPrecision", f.lfClipPrecision);
        ar << bs::make_nvp("m_InputLogo.lfQuality", f.lfQuality);
        ar << bs::make_nvp("m_InputLogo.lfPitchAndFamily", f.lfPitchAndFamily);
        // The face name is copied into a plain array of the same length, which the archive stores
        // without the std::array wrapper.
        std::uint16_t face[kFaceNameLength];
        std::copy(f.lfFaceName.begin(), f.lfFaceName.end(), face);
        ar << bs::make_nvp("m_InputLogo.lfFaceName", face);
        writeMember(ar, "m_InputColor", d.m_InputColor);
        writeMember(ar, "m_bgPaths", d.m_bgPaths);
        writeMember(ar, "m_bgStartX", d.m_bgStartX);
        writeMember(ar, "m_bgStartY", d.m_bgStartY);
        writeMember(ar, "m_bgWidth", d.m_bgWidth);
        writeMember(ar, "m_bgHeiht", d.m_bgHeiht);
    }

    // Elements must come in exactly the order save writes them, because ExpectXmlElement checks
    // the next element in the stream before each read.
    template <class Archive> void load(Archive& ar, unsigned /*version*/) {
        CAppData& d = *m_target;
        readMember(ar, "m_LanguageList", d.m_LanguageList);
        readMember(ar, "m_LanguageFileName", d.m_LanguageFileName);
        readMember(ar, "m_SubTitleText", d.m_SubTitleText);
        readMember(ar, "m_SubTitleSize", d.m_SubTitleSize);
        readMember(ar, "m_InputLogoTextContent", d.m_InputLogoTextContent);
        // The whole font is read into a copy and committed at once after the face name, so a fault
        // anywhere inside the font leaves m_InputLogo unchanged.
        CAppData::LogoFont f = d.m_InputLogo;
        readMember(ar, "m_InputLogo.lfHeight", f.lfHeight);
        readMember(ar, "m_InputLogo.lfWidth", f.lfWidth);
        readMember(ar, "m_InputLogo.lfEscapement", f.lfEscapement);
        readMember(ar, "m_InputLogo.lfOrientation", f.lfOrientation);
        readMember(ar, "m_InputLogo.lfWeight", f.lfWeight);
        readMember(ar, "m_InputLogo.lfItalic", f.lfItalic);
        readMember(ar, "m_InputLogo.lfUnderline", f.lfUnderline);
        readMember(ar, "m_InputLogo.lfStrikeOut", f.lfStrikeOut);
        readMember(ar, "m_InputLogo.lfCharSet", f.lfCharSet);
        readMember(ar, "m_InputLogo.lfOutPrecision", f.lfOutPrecision);
        readMember(ar, "m_InputLogo.lfClipPrecision", f.lfClipPrecision);
        readMember(ar, "m_InputLogo.lfQuality", f.lfQuality);
        readMember(ar, "m_InputLogo.lfPitchAndFamily", f.lfPitchAndFamily);
        ExpectXmlElement(*m_in, "m_InputLogo.lfFaceName");
        std::uint16_t face[kFaceNameLength] = {};
        ar >> bs::make_nvp("m_InputLogo.lfFaceName", face);
        std::copy(std::begin(face), std::end(face), f.lfFaceName.begin());
        d.m_InputLogo = f;
        readMember(ar, "m_InputColor", d.m_InputColor);
        readMember(ar, "m_bgPaths", d.m_bgPaths);
        readMember(ar, "m_bgStartX", d.m_bgStartX);
        readMember(ar, "m_bgStartY", d.m_bgStartY);
        readMember(ar, "m_bgWidth", d.m_bgWidth);
        readMember(ar, "m_bgHeiht", d.m_bgHeiht);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    template <class Archive, class T>
    static void writeMember(Archive& ar, const char* name, const T& member) {
        // For lists and tables, the reference binds to a temporary wrapper kept alive for the
        // statement; for other types it binds to the member itself.
        const auto& form = wire(const_cast<T&>(member)); // saving only reads
        ar << bs::make_nvp(name, form);
    }

    // The member is copied first, read into the copy, then moved back only if no exception was
    // thrown. For tables, this also keeps the old entries that a shorter stored count does not
    // reach.
    template <class Archive, class T> void readMember(Archive& ar, const char* name, T& member) {
        ExpectXmlElement(*m_in, name);
        T value = member;
        auto&& form = wire(value);
        ar >> bs::make_nvp(name, form);
        member = std::move(value);
    }

    // m_source is used by save; m_target and m_in are used only by load.
    const CAppData* m_source = nullptr;
    CAppData* m_target = nullptr;
    std::wistream* m_in = nullptr;
};

std::string CAppData::LogoFont::GetFaceName() const {
    // Without any zero, all 32 units are taken.
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), 0);
    return Utf16ToUtf8(std::u16string(lfFaceName.begin(), end));
}

void CAppData::LogoFont::SetFaceName(const std::string& utf8) {
    std::u16string name = Utf8ToUtf16(utf8);
    // For example, a 32-unit name gives length 31; if unit 30 is a high surrogate, length drops to
    // 30, so both halves of that pair are dropped. The length > 0 test keeps the index from going
    // below zero.
    std::size_t length = std::min(name.size(), lfFaceName.size() - 1);
    if (length < name.size() && length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) {
        --length; // never keep half a surrogate pair
    }
    // Clearing first removes the tail of a longer previous name and guarantees the terminator.
    lfFaceName.fill(0);
    std::copy_n(name.begin(), length, lfFaceName.begin());
}

fs::path CAppData::FilePath() {
    return ProgramDataFolder() / "AppData.xml";
}

void CAppData::Reload() {
    // The lambda is handed the archive and its wide stream; AppDataDocument needs the stream for
    // its element-name checks.
    const WideXmlFile read = ReadWideXmlFile(FilePath(), [this](auto& ar, std::wistream& in) {
        AppDataDocument document(*this, in);
        ar >> bs::make_nvp("appData", document);
    });
    // Only a damaged file raises the notice; any other result is silent.
    if (read == WideXmlFile::Damaged) {
        PostNotice(Notice{"配置文件错误!"});
    }
}

void CAppData::Save() const {
    const fs::path path = FilePath();
    const fs::path temp = fs::path(path).concat(".tmp");
    try {
        std::wostringstream out;
        {
            boost::archive::xml_woarchive ar(out, boost::archive::no_codecvt);
            const AppDataDocument document(*this);
            ar << bs::make_nvp("appData", document);
        }
        // Converted to UTF-8, with LF line ends turned into CRLF.
        const std::string bytes = LfToCrLf(WideToUtf8(out.str()));
        // Returns before any temporary file exists, so there is nothing to remove.
        if (!CreateParentFolders(path)) {
            return;
        }
        // Written beside and renamed over the old file, so a failed write never leaves a cut document.
        {
            std::ofstream file(temp, std::ios::binary | std::ios::trunc);
            // An unopenable temporary file returns quietly; the old file is untouched.
            if (!file) {
                return;
            }
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Closing before the check catches failures that only show when the buffer is flushed;
            // the throw reaches the cleanup below.
            file.close();
            if (!file) {
                throw std::runtime_error("write failed");
            }
        }
        // The throwing overload is used, so a failed rename also lands in the cleanup and the old
        // file stays.
        fs::rename(temp, path);
    } catch (const std::exception&) {
        std::error_code ec;
        // The error_code overload keeps the cleanup itself from throwing, even when no temporary
        // file was made.
        fs::remove(temp, ec);
    }
}

std::vector<std::string> CAppData::GetLanguageList() const {
    return WideListToUtf8(m_LanguageList);
}

std::vector<std::string> CAppData::GetLanguageFileNames() const {
    return WideListToUtf8(m_LanguageFileName);
}

std::vector<std::string> CAppData::GetBgPaths(int slot, int wall) const {
    return tableEntry(m_bgPaths, slot, wall);
}

std::vector<std::string> CAppData::GetBgStartX(int slot, int wall) const {
    return tableEntry(m_bgStartX, slot, wall);
}

std::vector<std::string> CAppData::GetBgStartY(int slot, int wall) const {
    return tableEntry(m_bgStartY, slot, wall);
}

std::vector<std::string> CAppData::GetBgWidth(int slot, int wall) const {
    return tableEntry(m_bgWidth, slot, wall);
}

std::vector<std::string> CAppData::GetBgHeight(int slot, int wall) const {
    return tableEntry(m_bgHeiht, slot, wall);
}

void CAppData::SetBgInfo(const std::vector<std::string>& paths, int slot, int wall,
                         const std::vector<std::string>& startX, const std::vector<std::string>& startY,
                         const std::vector<std::string>& widths, const std::vector<std::string>& heights) {
    // Checked once for all five tables, so a bad index leaves all of them unchanged together.
    if (!validIndex(slot, wall)) {
        return;
    }
    // The parameters come as (slot, wall), but the tables are stored [wall][slot].
    m_bgPaths[wall][slot] = Utf8ListToWide(paths);
    m_bgStartX[wall][slot] = Utf8ListToWide(startX);
    m_bgStartY[wall][slot] = Utf8ListToWide(startY);
    m_bgWidth[wall][slot] = Utf8ListToWide(widths);
    m_bgHeiht[wall][slot] = Utf8ListToWide(heights);
}

std::string CAppData::GetSubTitleText() const {
    return WideToUtf8(m_SubTitleText);
}

void CAppData::SetSubTitleText(const std::string& text) {
    m_SubTitleText = Utf8ToWide(text);
}

std::string CAppData::GetSubTitleSize() const {
    return WideToUtf8(m_SubTitleSize);
}

void CAppData::SetSubTitleSize(const std::string& size) {
    m_SubTitleSize = Utf8ToWide(size);
}

std::string CAppData::GetInputLogoTextContent() const {
    return WideToUtf8(m_InputLogoTextContent);
}

void CAppData::SetInputLogoTextContent(const std::string& text) {
    m_InputLogoTextContent = Utf8ToWide(text);
}

CAppData* GetAppData() {
    // Goes through the context currently bound to ContextBinding, so it creates and reads the data
    // there on first call.
    return &ContextBinding<AppContext>::Get().AppData();
}

} // namespace quorlen
