#pragma once
// Accepting the device at the other end of a fresh link: model, status and type, then the device code
// that names its folder. The start-up connection and the connection dialog both run it.
//
// A refused device never keeps the link: requests from the user interface, tours or remote clients must
// not reach a device the program does not serve or one that is overheating. A device whose code cannot be
// read is refused too, since its files would otherwise land in another device's folder.
#include <array>
#include <cstdint>
#include <string>

namespace quorlen {

class CCommunicateManager;

enum class IdentifyOutcome {
    Identified,
    WrongModel,      // the model query did not answer 1408 (or failed)
    OverTemperature, // the device reports its over-temperature state
    UnservedType,    // a device class this program does not serve
    NoDeviceCode,    // the device code could not be read
    Cancelled        // the operator pressed Escape on the popup, or the program is closing
};

// What an accepted device changes in the windows.
class DeviceIdentifyHooks {
public:
    virtual ~DeviceIdentifyHooks() = default;
    // Adds or removes the ribbon panels that depend on the device (not for normal and scene users).
    virtual void UpdateDevicePanels() = 0;
    // Sets the wall view's mode (1 matrix page, 2 wall canvas), then runs the main window's switch-mode
    // command, for a device class that fixes the mode.
    virtual void SetViewModeAndSwitch(int viewMode) = 0;
    // The two scene stores read their files from the accepted device's folder; without the scene
    // subsystem there are none to read.
    virtual void ReloadSceneStores() {}
};

// Identifies the device over the open link of `link`. Asked on the GUI thread, the device is read by a
// background job behind the busy popup (Escape gives up); the rest runs on the calling thread. Identified:
// the sub-type, the view-mode lock, the device folder name and the log path are set, the hooks have run, the
// last one reloading the scene stores from the device folder. Any other outcome closes the link (the log
// returns to the common file); NoDeviceCode also clears the device folder name. `rdfnAnswer`, when given,
// receives the type query's answer (-1 when it was not asked or failed).
IdentifyOutcome IdentifyDevice(CCommunicateManager& link, DeviceIdentifyHooks& hooks,
                               std::int32_t* rdfnAnswer = nullptr);

// "%d-%d-%d-%d" of the device code, in reply order.
std::string DeviceFolderNameOf(const std::array<std::int32_t, 4>& code);

} // namespace quorlen
