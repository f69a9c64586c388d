/*
 * Maps a port label's volume requests onto the link's support check, typed set and typed query. It
 * holds only the link.
 */
#include "link/AudioFunction.h"

#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommandSupportFunction.h"
#include "link/CommunicateManager.h"

namespace quorlen {

namespace {
constexpr const char* kAudioVolumeFunction = "832";
} // namespace

bool CAudioFunction::SupportsAudio(std::string label) const {
    return m_link.FunctionSupport().IsSupported(kAudioVolumeFunction, label);
}

bool CAudioFunction::WriteVolume(std::string label, std::int32_t volume) const {
    // The result is ExecuteSetCommand's own.
    return m_link.TypedSets().ExecuteSetCommand({std::to_string(volume)}, "WADV", label);
}

std::optional<std::int32_t> CAudioFunction::ReadPortVolume(std::string label) const {
    const auto values = m_link.TypedQueries().QueryCommand(label, "RADV", {}, false);
    // A failed query and an empty value list both give nothing; only the first value is used.
    if (!values || values->empty()) {
        return std::nullopt;
    }
    return values->front();
}

} // namespace quorlen
