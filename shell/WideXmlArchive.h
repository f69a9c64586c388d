#pragma once
// Helpers of the program's wide XML archives (boost.serialization xml_w*archive files).
#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ios>
#include <istream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/LineEnds.h"
#include "platform/TextCodec.h"

namespace quorlen {

// Reads the wide XML archive held in `bytes` (UTF-8 text, CR LF read as LF): `read(archive, stream)` takes
// its root element; `flags` adds to no_codecvt. The XML reader takes any version, but a newer library's
// layout may differ, so it is refused. After `read` the closing tags are left unparsed: the archive's
// destructor would parse them and throw out of itself on a file cut after the root, and all has been read.
// Throws a std::exception where the text is no such archive or `read` throws.
template <class Read> void ReadWideXml(std::string_view bytes, Read&& read, unsigned flags = 0) {
    std::wistringstream in(Utf8ToWide(CrLfToLf(bytes)));
    boost::archive::xml_wiarchive ar(in, boost::archive::no_codecvt | flags);
    if (ar.get_library_version() > boost::archive::BOOST_ARCHIVE_VERSION()) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_version);
    }
    read(ar, static_cast<std::wistream&>(in));
    in.setstate(std::ios::failbit);
}

enum class WideXmlFile { Missing, Damaged, Read };

// The whole file at `path` through ReadWideXml. Missing when it cannot be opened; Damaged when it cannot
// be read to its end, is no such archive, or `read` throws (what `read` stored before that stays).
template <class Read>
WideXmlFile ReadWideXmlFile(const std::filesystem::path& path, Read&& read, unsigned flags = 0) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return WideXmlFile::Missing;
    }
    try {
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (file.bad()) {
            return WideXmlFile::Damaged;
        }
        ReadWideXml(bytes, read, flags);
        return WideXmlFile::Read;
    } catch (const std::exception&) {
        return WideXmlFile::Damaged;
    }
}

// Throws std::runtime_error unless the next element of `in` opens with tag `name`; consumes nothing.
// The archive compares only closing tags, so readers check the opening ones with this.
void ExpectXmlElement(std::wistream& in, std::string_view name);

// A vector in the layout of a serialized std::vector (count, item_version, items). Items are read one by
// one, so a forged count cannot make the reader allocate more than the file holds; the vector is replaced
// only once every item was read.
template <class T> class SerializedVectorRef {
public:
    explicit SerializedVectorRef(std::vector<T>& items) : m_items(items) {}

    template <class Archive> void save(Archive& ar, unsigned /*version*/) const {
        const boost::serialization::collection_size_type count(m_items.size());
        const boost::serialization::item_version_type itemVersion(0);
        ar << boost::serialization::make_nvp("count", count);
        ar << boost::serialization::make_nvp("item_version", itemVersion);
        for (const T& item : m_items) {
            ar << boost::serialization::make_nvp("item", item);
        }
    }

    template <class Archive> void load(Archive& ar, unsigned /*version*/) {
        boost::serialization::collection_size_type count;
        ar >> boost::serialization::make_nvp("count", count);
        if (boost::serialization::library_version_type(3) < ar.get_library_version()) {
            boost::serialization::item_version_type itemVersion(0);
            ar >> boost::serialization::make_nvp("item_version", itemVersion);
        }
        std::vector<T> items;
        for (std::size_t i = 0; i < count; ++i) {
            T item{};
            ar >> boost::serialization::make_nvp("item", item);
            items.push_back(std::move(item));
        }
        m_items = std::move(items);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    std::vector<T>& m_items;
};

std::vector<std::string> WideListToUtf8(const std::vector<std::wstring>& list);
std::vector<std::wstring> Utf8ListToWide(const std::vector<std::string>& list);

} // namespace quorlen
