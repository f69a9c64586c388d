#pragma once
// The audio volume of one port, asked by its label ("3Y", "5X", "5.1X"). Stateless; none of the
// operations shows anything, the callers decide.
#include <cstdint>
#include <optional>
#include <string>

namespace quorlen {

class CCommunicateManager;

class CAudioFunction {
public:
    // Asks through `link`, which owns this object.
    explicit CAudioFunction(CCommunicateManager& link) : m_link(link) {}
    CAudioFunction(const CAudioFunction&) = delete;
    CAudioFunction& operator=(const CAudioFunction&) = delete;

    // Device function 832 (audio volume) reported as supported for the label.
    bool SupportsAudio(std::string label) const;
    // WADV with the volume; true only on RTOK.
    bool WriteVolume(std::string label, std::int32_t volume) const;
    // RADV: the first value of the reply, or nothing.
    std::optional<std::int32_t> ReadPortVolume(std::string label) const;

private:
    CCommunicateManager& m_link;
};

// The audio calls of the link the context owns, for code not handed its link yet.
CAudioFunction* GetAudioFunction();

} // namespace quorlen
