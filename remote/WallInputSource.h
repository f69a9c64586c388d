#pragma once
// Where the service's signal list comes from: the labels of the wall's input ports, in list order.
// The model's wall input list stands behind it; tests put their own list in its place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorlen {

class CInputManager;

class IWallInputSource {
public:
    virtual ~IWallInputSource() = default;
    // Taken from one consistent snapshot of the list, never element by element.
    virtual std::vector<std::string> WallInputAddresses() const = 0;
};

// Null puts the model's wall input list back. Returns the source that was set before (null: the model).
std::shared_ptr<const IWallInputSource> SetWallInputSource(std::shared_ptr<const IWallInputSource> source);
// The labels of the source set, or else of `inputs` (the model's wall input list).
std::vector<std::string> WallInputAddresses(const CInputManager& inputs);

// A port's label by its addressing depth: 0 the whole address ("%d"); 1 the port number (low 16 bits)
// and the first sub-port index + 1 ("%d.%d"); 2 also the second sub-port index + 1 ("%d.%d.%d").
std::string FormatWallInputLabel(std::int32_t address, int addressLevel, int subIndex, int subSubIndex);
// The labels joined with ",", no comma at either end.
std::string JoinWallInputLabels(const std::vector<std::string>& labels);

} // namespace quorlen
