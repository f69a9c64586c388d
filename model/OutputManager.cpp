/*
 * Implements the output port lists of the wall and the matrix: their default ports, per-port reads
 * and writes through ReadPort and WritePort, and the matrix switches. A switch asks the device
 * with SWCH and changes the routed input only after the device accepts. Before each switch, a
 * lookup is installed once that lets the link describe an input by its entry in the matrix input
 * list. GetOutputManager and GetMatrixOutputManager return the two lists of the bound ModelParts.
 */
#include "model/OutputManager.h"

#include <mutex>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/SwitchInputLookup.h"
#include "model/DefaultPorts.h"
#include "model/ModelParts.h"

namespace quorlen {

namespace {

// The default port counts of the wall and matrix lists, and the mode values SWCH is given for one
// output or for all outputs.
constexpr int kWallOutputCount = 40;
constexpr int kMatrixOutputCount = 20;
constexpr int kSwitchOneOutput = 0;
constexpr int kSwitchAllOutputs = 2;

// SWCH writes an input the way the matrix input list describes it; the link asks through this lookup.
void InstallMatrixSwitchLookup() {
    // call_once installs the lookup on the first switch only; later calls from any thread return
    // at once.
    static std::once_flag once;
    std::call_once(once, [] {
        SetSwitchInputLookup([](std::uint32_t address) -> std::optional<SwitchInputEntry> {
            CInputManager* inputs = GetMatrixInputManager();
            // An address missing from the matrix input list gives no entry, because an index of -1
            // returns nullopt.
            const int index = inputs->FindByAddress(static_cast<std::int32_t>(address));
            if (index < 0) {
                return std::nullopt;
            }
            const tagBasePort port = inputs->GetPort(index);
            return SwitchInputEntry{port.addressLevel, port.subIndex, port.dualChannel};
        });
    });
}

} // namespace

void COutputManager::InitDefaultPorts() {
    ReplacePorts(
        BuildDefaultOutputPorts(kWallOutputCount, true, 0, GetLangText("OutputManager", "strOutput")));
}

// Passes the current port count of the wall inputs, so the result depends on that list being
// filled first.
void COutputManager::InitDefaultMatrixPorts() {
    const int inputCount = GetInputManager()->GetPortCount();
    ReplacePorts(BuildDefaultOutputPorts(kMatrixOutputCount, false, inputCount,
                                         GetLangText("OutputManager", "strOutput")));
}

int COutputManager::ResetPort(int index, bool byKey) {
    return ResetPortWithPrefix(index, byKey, kPrefixOutput);
}

int COutputManager::ResetAllPorts() {
    return ResetAllPortsWithPrefix(kPrefixOutput);
}

int COutputManager::GetOutputState(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.outputState; });
}

int COutputManager::GetRoutedInput(int index, bool byKey) const {
    return ReadPort(index, byKey, -1, [](const tagBasePort& p) { return p.routedInput; });
}

void COutputManager::SetRoutedInput(int index, int inputKey, bool toggle, bool byKey) {
    // With toggle, choosing the input already routed clears it. For example, with routed input 3,
    // inputKey 3 gives -1 and inputKey 4 gives 4.
    WritePort(index, byKey,
              [=](tagBasePort& p) { p.routedInput = toggle && p.routedInput == inputKey ? -1 : inputKey; });
}

void COutputManager::SetAllRoutedInputs(int inputKey, bool toggle) {
    WriteAll([=](tagBasePort& p) { p.routedInput = toggle && p.routedInput == inputKey ? -1 : inputKey; });
}

bool COutputManager::SwitchOutput(int index, int inputKey, bool toggle, bool byKey) {
    struct Output {
        std::int32_t address;
        int routedInput;
    };
    const auto output = ReadPort(index, byKey, std::optional<Output>{}, [](const tagBasePort& p) {
        return std::optional(Output{p.address, p.routedInput});
    });
    // A missing port or a negative address counts as done (true) and sends nothing, so false means
    // only a device refusal.
    if (!output || output->address < 0) {
        return true;
    }
    // Address 0 is sent when the switch toggles the routed input off. Otherwise the matrix input
    // key is turned into its device address.
    std::int32_t input = 0;
    if (!(toggle && output->routedInput == inputKey)) {
        input = MatrixInputs().GetPortAddress(inputKey, true);
        if (input < 0) {
            return true; // no such input: nothing the device could be asked to show
        }
    }
    InstallMatrixSwitchLookup();
    const int result = Link().CmdSWCHEx(kUnitDevice, kPrefixNone, static_cast<std::uint32_t>(input), 0,
                                        static_cast<std::uint32_t>(output->address), kSwitchOneOutput);
    // The model is written only after the device accepts. SetRoutedInput applies the same toggle
    // rule, so the model matches what was sent.
    if (!IsAccepted(result)) {
        return false;
    }
    SetRoutedInput(index, inputKey, toggle, byKey);
    return true;
}

// An inputKey of -1 sends address 0 to all outputs and then writes -1 to every port. No toggle
// applies here.
bool COutputManager::SwitchAllOutputs(int inputKey) {
    std::int32_t input = 0;
    if (inputKey != -1) {
        input = MatrixInputs().GetPortAddress(inputKey, true);
        if (input < 0) {
            return true;
        }
    }
    InstallMatrixSwitchLookup();
    const int result =
        Link().CmdSWCH(kUnitDevice, kPrefixNone, static_cast<std::uint32_t>(input), 0, kSwitchAllOutputs);
    if (!IsAccepted(result)) {
        return false;
    }
    WriteAll([=](tagBasePort& p) { p.routedInput = inputKey; });
    return true;
}

int COutputManager::GetRotation(int index) const {
    return ReadPort(index, false, 0, [](const tagBasePort& p) { return p.rotation; });
}

void COutputManager::SetRotation(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.rotation = value; });
}

int COutputManager::GetRotationSupport(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.rotationCapability; });
}

int COutputManager::GetOutputFlag(int index) const {
    return ReadPort(index, false, 0, [](const tagBasePort& p) { return static_cast<int>(p.colorSupport); });
}

CInputManager& COutputManager::MatrixInputs() const {
    return HandedPart(m_matrixInputs, "the matrix inputs of a port list of its own");
}

// Both getters read the ModelParts that the context binding currently holds.
COutputManager* GetOutputManager() {
    return ContextBinding<ModelParts>::Get().outputs.get();
}

COutputManager* GetMatrixOutputManager() {
    return ContextBinding<ModelParts>::Get().matrixOutputs.get();
}

} // namespace quorlen
