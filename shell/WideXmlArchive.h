#pragma once
// Helpers of the program's wide XML archives (boost.serialization xml_w*archive files).
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorlen {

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
