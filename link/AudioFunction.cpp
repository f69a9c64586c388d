#include "link/AudioFunction.h"

#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommandSupportFunction.h"

namespace quorlen {

namespace {
constexpr const char* kAudioVolumeFunction = "832";
} // namespace

bool CAudioFunction::SupportsAudio(std::string label) const {
    return GetCommandSupportFunction()->IsSupported(kAudioVolumeFunction, label);
}

bool CAudioFunction::WriteVolume(std::string label, std::int32_t volume) const {
    return GetCommandOnlySet()->ExecuteSetCommand({std::to_string(volume)}, "WADV", label);
}

std::optional<std::int32_t> CAudioFunction::ReadPortVolume(std::string label) const {
    const auto values = GetCommandHandleToUI()->QueryCommand(label, "RADV", {}, false);
    if (!values || values->empty()) {
        return std::nullopt;
    }
    return values->front();
}

CAudioFunction* GetAudioFunction() {
    static CAudioFunction instance;
    return &instance;
}

} // namespace quorlen
