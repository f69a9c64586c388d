// The port-name operations of CInputManager: names the operator gave ports, kept per device.
#include <cstdio>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

constexpr int kRenameInput = 0;
constexpr int kRenameOutput = 1;
constexpr int kOutputDialogShift = 200; // the output dialog opens left of the point

// A name counts only while the card still has the type it had when the operator named the port.
std::string StoredNameIfSameType(const std::string& name, const std::string& storedType, int type) {
    if (name.empty() || storedType.empty() || storedType != CInputManager::FormatStoredType(type)) {
        return {};
    }
    return name;
}

// "(Port3)", "(Port3.2)", "(Port3.1.2)" by the port's address level.
std::string PlaceSuffixOf(const tagBasePort& port) {
    std::string place = std::to_string(PortNumberOf(port.address));
    if (port.addressLevel == 1 || port.addressLevel == 2) {
        place += "." + std::to_string(port.subIndex + 1);
    }
    if (port.addressLevel == 2) {
        place += "." + std::to_string(port.subSubIndex + 1);
    }
    return "(" + GetLangText("KDTreeCtrl", "strPort") + place + ")";
}

} // namespace

std::filesystem::path CInputManager::PortNameFile() {
    return CurrentDeviceFolder() / "PortName.ini";
}

std::string CInputManager::FormatStoredType(int type) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(type));
    return text;
}

std::string CInputManager::GetStoredInputName(int key, int type) const {
    const CSysConfManager file(PortNameFile());
    return StoredNameIfSameType(file.GetInPortName(key), file.GetPortType(key), type);
}

std::string CInputManager::GetStoredMatrixInputName(int key, int type) const {
    const CSysConfManager file(PortNameFile());
    return StoredNameIfSameType(file.GetMatrixInPortName(key), file.GetMatrixInPortType(key), type);
}

std::string CInputManager::GetPlaceSuffix(int index) const {
    const auto port = ReadPort(index, false, std::optional<tagBasePort>{},
                               [](const tagBasePort& p) { return std::optional(p); });
    return port ? PlaceSuffixOf(*port) : std::string{};
}

int CInputManager::RenamePort(int index, int x, int y, int mode, const PortNamePrompt& prompt) {
    if (mode != kRenameInput && mode != kRenameOutput) {
        return 0;
    }
    // Everything the rename needs is read before the dialog opens, as the operator saw it.
    const auto port = ReadPort(index, false, std::optional<tagBasePort>{},
                               [](const tagBasePort& p) { return std::optional(p); });
    if (!port || !prompt) {
        return 0;
    }
    const bool input = mode == kRenameInput;
    const std::string suffix = input ? PlaceSuffixOf(*port) : std::string{};
    const auto text = prompt(port->name, input ? x : x - kOutputDialogShift, y);
    if (!text) {
        return 0;
    }
    const std::string name = CutToUtf16Units(*text + suffix, kPortNameMax);
    SetPortName(port->key, name, true);

    CSysConfManager file(PortNameFile());
    if (input) {
        file.SetInPortName(port->key, name);
        file.SetPortType(port->key, FormatStoredType(port->displayType));
    } else {
        file.SetOutPortName(port->key, name);
    }
    return 1;
}

} // namespace quorlen
