/*
 * Supplies the list of wall input labels, either from a source installed through
 * SetWallInputSource or, when none is set, from the model's input ports, and formats and joins
 * those labels. The installed source sits in a global shared pointer guarded by one mutex.
 * WallInputAddresses copies that pointer under the lock and calls the source afterwards, so a
 * concurrent swap cannot destroy the source while it is in use.
 */
#include "remote/WallInputSource.h"

#include <mutex>

#include "model/InputManager.h"

namespace quorlen {

namespace {

class ModelWallInputs final : public IWallInputSource {
public:
    explicit ModelWallInputs(const CInputManager& inputs) : m_inputs(inputs) {}

    std::vector<std::string> WallInputAddresses() const override {
        std::vector<std::string> labels;
        for (const tagBasePort& port : m_inputs.GetPorts()) {
            labels.push_back(
                FormatWallInputLabel(port.address, port.addressLevel, port.subIndex, port.subSubIndex));
        }
        return labels;
    }

private:
    const CInputManager& m_inputs;
};

std::mutex g_sourceMutex;
std::shared_ptr<const IWallInputSource> g_source; // null: the model's list

} // namespace

std::shared_ptr<const IWallInputSource> SetWallInputSource(std::shared_ptr<const IWallInputSource> source) {
    std::lock_guard lock(g_sourceMutex);
    // The old source ends up in the parameter and is handed back to the caller.
    std::swap(g_source, source);
    return source;
}

std::vector<std::string> WallInputAddresses(const CInputManager& inputs) {
    std::shared_ptr<const IWallInputSource> source;
    {
        std::lock_guard lock(g_sourceMutex);
        source = g_source;
    }
    if (source == nullptr) {
        return ModelWallInputs(inputs).WallInputAddresses();
    }
    return source->WallInputAddresses();
}

std::string FormatWallInputLabel(std::int32_t address, int addressLevel, int subIndex, int subSubIndex) {
    // With level 1, address 0x10005 and subIndex 2, the port part is "5" and the label is "5.3".
    const std::string port = std::to_string(address & 0xFFFF);
    switch (addressLevel) {
    case 1:
        return port + "." + std::to_string(subIndex + 1);
    case 2:
        return port + "." + std::to_string(subIndex + 1) + "." + std::to_string(subSubIndex + 1);
    // Any level other than 1 or 2 prints the whole signed address.
    default:
        return std::to_string(address);
    }
}

std::string JoinWallInputLabels(const std::vector<std::string>& labels) {
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // A comma goes only between labels: {"1","2.1"} gives "1,2.1", and an empty list gives "".
        if (i > 0) {
            text += ',';
        }
        text += labels[i];
    }
    return text;
}

} // namespace quorlen
