#pragma once
// One stored scene of a wall or of the matrix, and its 156-byte file record (seven little-endian 32-bit
// integers, then the name as 128 bytes of GBK text ending in a NUL). The same record is used by the wall
// scene file, the matrix scene file and the backup set.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorlen {

constexpr std::size_t kSceneRecordSize = 156;
constexpr std::size_t kSceneNameBytes = 128;

class CSceneHeadInfo {
public:
    CSceneHeadInfo() = default;
    virtual ~CSceneHeadInfo() = default;
    CSceneHeadInfo(const CSceneHeadInfo&) = default;
    CSceneHeadInfo& operator=(const CSceneHeadInfo&) = default;

    // Every field but the wall.
    void CopyFrom(const CSceneHeadInfo& other);

    // The name as UTF-8.
    std::string GetName() const;
    // Stores the name in GBK, at most 127 bytes and never half a character, always NUL-terminated.
    void SetName(std::string_view utf8);

    std::int32_t& GetLoopTime() { return m_loopTime; }
    std::int32_t& GetRemainTime() { return m_remainTime; }

    // Reads the record at `offset` of a buffer of `length` bytes and moves the offset past it. -1 (and
    // nothing changed) when fewer than 156 bytes are left, else 156.
    int ParseSceneRecord(const unsigned char* buffer, std::size_t length, std::size_t& offset);
    // Writes the record at `offset` of a buffer of `length` bytes, the same way.
    int WriteSceneRecord(unsigned char* buffer, std::size_t length, std::size_t& offset) const;

    std::int32_t m_sceneID = 0;
    std::int32_t m_icon = 0;
    std::int32_t m_menuIcon = 0;
    std::int32_t m_wallType = 0; // 0-5 walls A-F, 20 matrix
    std::int32_t m_shortcut = 0; // 1: also a large button of the ribbon's scene panel
    std::int32_t m_loopTime = 0;
    std::int32_t m_remainTime = 0;
    std::array<char, kSceneNameBytes> m_sceneName{};
};

// A scene as every creator makes it: both icons id mod 9, not a shortcut, tour times of 5000 ms.
CSceneHeadInfo MakeStoredScene(int id, int wall, std::string_view utf8Name);

} // namespace quorlen
