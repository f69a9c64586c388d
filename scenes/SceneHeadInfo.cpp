/*
 * Converts a scene between its fields and its 156-byte file record, and its name between the UTF-8
 * callers use and the GBK bytes stored. The record read and write both check the room left, then
 * move `offset` past the record. Repeated calls with the same offset variable therefore walk
 * consecutive records. MakeStoredScene builds a new scene with fixed defaults and sets its name
 * through SetName.
 */
#include "scenes/SceneHeadInfo.h"

#include <algorithm>
#include <cstring>

#include "platform/TextCodec.h"

namespace quorlen {

namespace {

constexpr int kIconCount = 9;
constexpr std::int32_t kDefaultTourMs = 5000;
constexpr std::size_t kIntFields = 7;

std::int32_t readInt(const unsigned char* p) {
    // Little-endian: the bytes 01 02 00 00 give 0x0201, which is 513.
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) |
                            (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

void writeInt(unsigned char* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    p[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
    p[3] = static_cast<unsigned char>((v >> 24) & 0xFF);
}

// Bytes of `gbk` that fit in `limit` without splitting a double-byte character.
std::size_t wholeCharacters(std::string_view gbk, std::size_t limit) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        // A lead byte 0x81-0xFE that has a byte after it takes two bytes. Such a lead as the last
        // byte counts as one.
        const std::size_t width = (lead >= 0x81 && lead <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
        // With limit 127, 63 double-byte characters use 126 bytes; a 64th would end at 128, which
        // is more than 127, so the result is 126.
        if (i + width > limit) {
            break;
        }
        i += width;
    }
    return i;
}

} // namespace

void CSceneHeadInfo::CopyFrom(const CSceneHeadInfo& other) {
    // The wall is kept across the whole-object assignment and put back afterwards.
    const std::int32_t wall = m_wallType;
    *this = other;
    m_wallType = wall;
}

std::string CSceneHeadInfo::GetName() const {
    // A record read from a file need not hold a terminator.
    const auto end = std::find(m_sceneName.begin(), m_sceneName.end(), '\0');
    return GbkToUtf8(
        std::string_view(m_sceneName.data(), static_cast<std::size_t>(end - m_sceneName.begin())));
}

void CSceneHeadInfo::SetName(std::string_view utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    const std::size_t n = wholeCharacters(gbk, kSceneNameBytes - 1);
    // Zeroing first clears bytes of any longer old name. Because n is at most 127, the last of the
    // 128 bytes always stays NUL.
    m_sceneName.fill('\0');
    std::memcpy(m_sceneName.data(), gbk.data(), n);
}

int CSceneHeadInfo::ParseSceneRecord(const unsigned char* buffer, std::size_t length, std::size_t& offset) {
    // `offset > length` is tested first, so `length - offset` cannot wrap below zero.
    if (!buffer || offset > length || length - offset < kSceneRecordSize) {
        return -1;
    }
    const unsigned char* p = buffer + offset;
    // Field order of the record, shared with WriteSceneRecord: seven 4-byte integers (28 bytes)
    // plus the 128-byte name make 156.
    std::int32_t* fields[kIntFields] = {&m_sceneID,  &m_icon,     &m_menuIcon,  &m_wallType,
                                        &m_shortcut, &m_loopTime, &m_remainTime};
    for (std::size_t i = 0; i < kIntFields; ++i) {
        *fields[i] = readInt(p + 4 * i);
    }
    // The name bytes are copied as they are, with no terminator check; GetName stops at the first
    // NUL or at byte 128.
    std::memcpy(m_sceneName.data(), p + 4 * kIntFields, kSceneNameBytes);
    offset += kSceneRecordSize;
    return static_cast<int>(kSceneRecordSize);
}

int CSceneHeadInfo::WriteSceneRecord(unsigned char* buffer, std::size_t length, std::size_t& offset) const {
    if (!buffer || offset > length || length - offset < kSceneRecordSize) {
        return -1;
    }
    unsigned char* p = buffer + offset;
    const std::int32_t fields[kIntFields] = {m_sceneID,  m_icon,     m_menuIcon,  m_wallType,
                                             m_shortcut, m_loopTime, m_remainTime};
    for (std::size_t i = 0; i < kIntFields; ++i) {
        writeInt(p + 4 * i, fields[i]);
    }
    std::memcpy(p + 4 * kIntFields, m_sceneName.data(), kSceneNameBytes);
    offset += kSceneRecordSize;
    return static_cast<int>(kSceneRecordSize);
}

CSceneHeadInfo MakeStoredScene(int id, int wall, std::string_view utf8Name) {
    CSceneHeadInfo scene;
    scene.m_sceneID = id;
    // The double modulo keeps the icon in 0-8 for negative ids too: id 10 gives 1, and id -2 gives
    // (-2 + 9) % 9 = 7.
    scene.m_icon = ((id % kIconCount) + kIconCount) % kIconCount;
    scene.m_menuIcon = scene.m_icon;
    scene.m_wallType = wall;
    scene.m_shortcut = 0;
    scene.m_loopTime = kDefaultTourMs;
    scene.m_remainTime = kDefaultTourMs;
    scene.SetName(utf8Name);
    return scene;
}

} // namespace quorlen
