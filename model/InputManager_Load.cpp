// Loading the wall ports from the device: the slot map, the inputs' status, the output-card table, and
// the smaller exchanges of single inputs (status, EDID, audio value).
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <mutex>

#include "base/LangText.h"
#include "link/CommandHandleToUI.h"
#include "link/CommandSupportFunction.h"
#include "link/CommunicateManager.h"
#include "link/InputPortValues.h"
#include "link/LinkStatus.h"
#include "link/PortLabel.h"
#include "link/PortQueryHelper.h"
#include "model/DeviceCounts.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/ModelNotice.h"
#include "model/OutputManager.h"
#include "model/PortListBuilder.h"
#include "platform/Workers.h"

namespace quorlen {

namespace {

// Code passed to CmdGCMG to ask for the wall slot map; LoadInputPorts and RebuildOutputCardTable
// each read the map with it.
constexpr int kWallSlotMap = 176;
constexpr std::int32_t kSlotPort = 1;
constexpr std::int32_t kSlotSecondKind = 2;
// A slot value that is neither 1 nor 2 but has a bit set under this mask is a sub-port slot: its
// upper 16 bits are kept as a code and the port number is added to it.
constexpr std::int32_t kSubPortBits = 0xFF0000;
// ORed onto the port number of a second-kind output slot, so slot index 2 (port 3) becomes
// 0xFF0003.
constexpr std::int32_t kOutputKind2Marker = 0xFF0000;
constexpr std::int32_t kUnreadTimingMark = 255;
// Rotation is read back only from outputs whose rotation capability equals this value.
constexpr int kCanRotate = 3;
// FirstCardTable and RebuildOutputCardTable both group outputs in fours, one card per group.
constexpr int kOutputsPerCard = 4;
constexpr int kScannedOutputSlots = 8192;
// A 128-byte file gives 128 values; any length from 129 up to 256 gives 256 values; any other
// length is rejected.
constexpr std::size_t kEdidShort = 128;
constexpr std::size_t kEdidLong = 256;

// The mutex guards g_edidChooser. SetEdidFileChooser replaces it under the lock, and PrepareEdid
// copies it under the lock and then calls the copy after the lock is released.
std::mutex g_chooserMutex;
CInputManager::FileChooser g_edidChooser;

// One value per slot, indexed from 0, as CmdGCMG fills them; slot index i stands for port i + 1.
struct SlotMap {
    std::vector<std::int32_t> inputs;
    std::vector<std::int32_t> outputs;
};

// Returns nullopt when the device refuses the command, and then whatever CmdGCMG put into the
// vectors is thrown away.
std::optional<SlotMap> ReadSlotMap(CCommunicateManager& link, int code) {
    SlotMap map;
    if (!IsAccepted(link.CmdGCMG(kUnitDevice, kPrefixNone, code, map.inputs, map.outputs))) {
        return std::nullopt;
    }
    return map;
}

void ShowSlotMapFailure() {
    PostNotice(kSlotMapFailed);
}

bool IsConnected(const CCommunicateManager& link) {
    return link.IsConnected() != 0;
}

// entry is either a plain port number or a sub-port code plus the port number. cutAllowed is false
// only for second-kind slots.
struct WallInputEntry {
    std::int32_t entry = 0;
    bool cutAllowed = true;
};

// Slots whose value matches no kind (0, for one) give no entry, so the result can be shorter than
// slots. For example, slots {1, 0, 2} give {1, true} and {3, false}.
std::vector<WallInputEntry> WallInputEntries(CCommunicateManager& link,
                                             const std::vector<std::int32_t>& slots) {
    std::vector<WallInputEntry> entries;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::int32_t value = slots[i];
        const int port = static_cast<int>(i) + 1;
        if (value == kSlotPort) {
            entries.push_back({port, true});
        } else if (value == kSlotSecondKind) {
            entries.push_back({port, false});
        } else if ((value & kSubPortBits) != 0) {
            // The value is masked as unsigned so that the sign bit and any bits above the 0xFF0000
            // mask stay in the code. For example, 0x00030000 at index 4 gives the code 0x00030000
            // and the entry 0x00030005, unless the port reports itself plain.
            const std::int32_t code =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFF0000u);
            // Plain after all when the port itself says it has no sub-ports (GPTX's first value 0).
            const bool plain = link.PortQueries().DoubleInputFlag(static_cast<std::uint32_t>(port)) == 0;
            entries.push_back({plain ? port : code + port, true});
        }
    }
    return entries;
}

// Returns 0 for a slot of no known kind, and the caller skips such slots. For example, value 2 at
// index 2 gives 0xFF0003.
std::int32_t WallOutputEntry(std::int32_t value, int index) {
    const int port = index + 1;
    if (value == kSlotPort) {
        return port;
    }
    if (value == kSlotSecondKind) {
        return port | kOutputKind2Marker;
    }
    return 0;
}

// The texts and stored names the outputs of one load are named from.
struct OutputNaming {
    // The body runs after every member initializer, so namesStored is already set here. The
    // snapshot is taken only when the file holds names.
    OutputNaming() {
        if (namesStored) {
            names.TakeSnapshot();
        }
    }

    std::string output = GetLangText("InputManager", "strOutput");
    std::string corrected = GetLangText("InputManager", "strAdd1");
    CSysConfManager names{CInputManager::PortNameFile()};
    bool namesStored = HasStoredPortNames(CInputManager::PortNameFile());
};

// Name precedence: the corrected-output text wins over everything, then a stored name, then the
// output text plus the port. Any refused query leaves 0 in its field: features 0 also makes
// outputState -1. Rotation is read only for capable outputs.
tagBasePort LoadWallOutput(CCommunicateManager& link, int index, int port, const OutputNaming& naming) {
    tagBasePort output;
    output.key = index;
    output.address = port;
    output.portType = kPortTypeDvi;
    output.wallIndex = -1;
    output.timing.lastMember = kUnreadTimingMark;
    // Stored output names are looked up by slot index, not by port number.
    std::string name = naming.namesStored ? naming.names.GetOutPortName(index) : std::string();
    if (name.empty()) {
        name = naming.output + std::to_string(port);
    }

    int features = 0;
    if (!IsAccepted(link.CmdGOFN(kUnitDevice, kPrefixNone, port, features))) {
        features = 0;
    }
    output.featureFlags = features;
    if ((features & kFeatureCorrectedOutput) != 0) {
        name = naming.corrected + std::to_string(port);
    }
    output.outputState = (features & kFeatureOutputOn) != 0 ? 1 : -1;
    output.name = CutToUtf16Units(name, kPortNameMax);

    const auto unit = static_cast<std::uint32_t>(port);
    int type = 0;
    output.displayType = IsAccepted(link.CmdGCTP(unit, kPrefixOutput, type)) ? type : 0;
    int capability = 0;
    output.rotationCapability = IsAccepted(link.CmdGRTS(unit, kPrefixOutput, capability)) ? capability : 0;
    if (output.rotationCapability == kCanRotate) {
        int aux = 0;
        int rotation = 0;
        if (IsAccepted(link.CmdRRTN(unit, kPrefixOutput, aux, rotation))) {
            output.rotationAux = aux;
            output.rotation = rotation;
        }
    }
    const bool colour = link.FunctionSupport().IsSupported("816", std::to_string(port) + "Y");
    output.colorSupport = colour ? 1 : 0;
    return output;
}

// Builds one card per full group of four outputs in list order, and drops leftover outputs. Each
// card's addresses are the first output's address plus 0 to 3. For example, 9 outputs whose 1st
// and 5th addresses are 1 and 5 give {1,2,3,4} and {5,6,7,8}, and the 9th output is left out.
std::vector<tagOutputCardLayers> FirstCardTable(const std::vector<tagBasePort>& outputs) {
    std::vector<tagOutputCardLayers> table;
    const std::size_t cards = outputs.size() / kOutputsPerCard;
    for (std::size_t c = 0; c < cards; ++c) {
        const std::int32_t a = outputs[c * kOutputsPerCard].address;
        table.push_back({static_cast<std::int32_t>(c), {a, a + 1, a + 2, a + 3}, 0});
    }
    return table;
}

// opened tells a file that could not be opened apart from one of the wrong length, since both
// return an empty vector.
std::vector<std::int32_t> ReadEdidValues(const std::filesystem::path& path, bool& opened) {
    std::ifstream file(path, std::ios::binary);
    opened = static_cast<bool>(file);
    if (!opened) {
        return {};
    }
    // One byte past the longest EDID is enough to know the file is too long.
    std::vector<char> bytes(kEdidLong + 1);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the fail bit, but gcount still gives the bytes actually
    // read.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (bytes.size() < kEdidShort || bytes.size() > kEdidLong) {
        return {};
    }
    // A 200-byte file gives 256 values, and the last 56 of them stay 0.
    std::vector<std::int32_t> values(bytes.size() == kEdidShort ? kEdidShort : kEdidLong, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The device takes each byte as a signed value.
        values[i] = static_cast<std::int32_t>(static_cast<std::int8_t>(bytes[i]));
    }
    return values;
}

} // namespace

// ---- The whole wall load ----

int CInputManager::LoadFromDevice(const LoadTargets& targets) {
    // The temporary shared_ptrs returned by the accessors live to the end of the call. LoadTargets
    // never holds a null target.
    return LoadFromDevice(*targets.MainFrame(), *targets.WallView());
}

// Reads ports, then input status, then refreshes the frame, then the card tables. A damaged map
// returns 1 with no refresh at all. A refused map, a closing manager or a status refresh that
// stops early returns 0.
int CInputManager::LoadFromDevice(MainFrameTarget& frame, WallViewTarget& view) {
    const int loaded = LoadInputPorts();
    if (loaded == kSlotMapDamaged) {
        return 1; // the lists stay as they were; the load goes on without them
    }
    if (loaded == 0 || RefreshInputStatus() == 0) {
        return 0;
    }
    frame.RefreshSourceTree();
    frame.RefreshOutputList();
    if (view.Exists()) {
        // The table built from the output list is set first. RebuildOutputCardTable then replaces
        // it with one built from a fresh slot-map read, unless that read is refused or damaged, in
        // which case the first table stays.
        view.SetOutputCardTable(FirstCardTable(Outputs().GetPorts()));
        RebuildOutputCardTable(view);
    }
    return 1;
}

// Returns 0, 1 or kSlotMapDamaged. The old lists are removed only after the map has been read and
// checked, so a refused or damaged map leaves them as they were. Closing partway through leaves
// the lists partly built.
int CInputManager::LoadInputPorts() {
    CCommunicateManager& link = Link();
    const auto map = ReadSlotMap(link, kWallSlotMap);
    if (!map) {
        ShowSlotMapFailure();
        return 0;
    }
    if (IsDamagedSlotMap(map->inputs, map->outputs, 1)) {
        PostNotice(kDamagedDeviceCount);
        return kSlotMapDamaged;
    }
    // The entries are worked out before the ports are removed, because sub-port slots each query
    // the link here.
    const std::vector<WallInputEntry> entries = WallInputEntries(link, map->inputs);

    RemoveAllPorts();
    PortListBuilder builder(PortListBuilder::Kind::Wall, *this, link);
    for (const WallInputEntry& e : entries) {
        if (IsClosing()) {
            return 0;
        }
        builder.AddEntry(e.entry, e.cutAllowed);
    }
    PublishSelectedSource();

    COutputManager& outputs = Outputs();
    outputs.RemoveAllPorts();
    // Built once per load, so the name file is opened and snapshotted once for all outputs.
    const OutputNaming naming;
    for (std::size_t j = 0; j < map->outputs.size(); ++j) {
        if (IsClosing()) {
            return 0;
        }
        // The slot index is the output's key, while PortNumberOf(entry) is passed as its port.
        const std::int32_t entry = WallOutputEntry(map->outputs[j], static_cast<int>(j));
        if (entry != 0) {
            outputs.AddPort(LoadWallOutput(link, static_cast<int>(j), PortNumberOf(entry), naming));
        }
    }
    return 1;
}

// ---- Status of the inputs ----

int CInputManager::RefreshInputStatus() {
    // Queries each port in turn for its type, timing, switch settings, stream text and logo data,
    // writing each result through WritePortAt by index and address. A failed type read marks the
    // port unknown and skips the rest of its queries. Closing, or a dropped link after any step,
    // returns 0, and the ports not yet reached keep their old values.
    CCommunicateManager& link = Link();
    // A copy, so the loop does not depend on the writes made through WritePortAt.
    const std::vector<tagBasePort> ports = GetPorts();
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (IsClosing()) {
            return 0;
        }
        const int index = static_cast<int>(i);
        const std::int32_t address = ports[i].address;
        const auto unit = static_cast<std::uint32_t>(address);

        int type = 0;
        const bool typeRead = IsAccepted(link.CmdRPM3(unit, kPrefixInput, type));
        WritePortAt(index, address, [&](tagBasePort& p) { p.portType = typeRead ? type : kPortTypeUnknown; });
        // A query that failed because the link went down must end the refresh as well.
        if (!IsConnected(link)) {
            return 0;
        }
        if (!typeRead) {
            continue;
        }

        DetectedTiming timing;
        if (!IsAccepted(link.CmdGETR(unit, kPrefixInput, timing))) {
            // A refused timing read stores a default DetectedTiming rather than a partly filled
            // one.
            timing = DetectedTiming{};
        }
        WritePortAt(index, address, [&](tagBasePort& p) {
            p.width = timing.hActive;
            p.height = timing.vActive;
            p.refresh = timing.refresh;
        });
        if (!IsConnected(link)) {
            return 0;
        }

        int switchInput = ports[i].switchInput;
        int capability = ports[i].switchCapability;
        int mode = ports[i].switchMode;
        int param = ports[i].switchParam;
        // A port without switch modes gets only its switch input cleared; the other settings stay.
        if (!IsAccepted(link.CmdRBKP(unit, kPrefixInput, switchInput, capability, mode, param))) {
            switchInput = capability = mode = param = -1;
        }
        WritePortAt(index, address, [&](tagBasePort& p) {
            p.switchInput = switchInput;
            p.switchCapability = capability;
            p.switchMode = mode;
            p.switchParam = param;
        });
        if (!IsConnected(link)) {
            return 0;
        }

        std::string stream;
        // The command's result is not checked. Text longer than kPortRtspTextMax UTF-16 units is
        // dropped, not cut.
        link.CmdRIIP(unit, kPrefixInput, stream);
        if (Utf16UnitCount(stream) > kPortRtspTextMax) {
            stream.clear();
        }
        WritePortAt(index, address, [&](tagBasePort& p) { p.rtspText = stream; });
        if (!IsConnected(link)) {
            return 0;
        }

        // Logo parameters are read only when the port accepts the logo query. A refused read
        // stores zeros, and a port without logos keeps its previous logoParams.
        const bool logos = IsAccepted(link.CmdGFNS(unit, kPrefixInput, 513));
        std::array<std::int32_t, kPortLogoParamCount> block{};
        if (logos && !IsAccepted(link.CmdGLGP(unit, kPrefixInput, block))) {
            block.fill(0);
        }
        WritePortAt(index, address, [&](tagBasePort& p) {
            p.logoSupported = logos ? 1 : 0;
            if (logos) {
                p.logoParams = block;
            }
        });
        if (!IsConnected(link)) {
            return 0;
        }
    }
    return 1;
}

int CInputManager::RefreshInputStatusAndView(const LoadTargets& targets) {
    // The result is ignored: the source tree is refreshed and 1 is returned even when the refresh
    // stopped early.
    RefreshInputStatus();
    targets.MainFrame()->RefreshSourceTree();
    return 1;
}

// Looks the port up by index (byKey false). Returns 0 only when no port matches. When the link is
// down it returns 1 without querying. Only the type and timing are refreshed.
int CInputManager::RefreshPortStatus(int index) {
    const auto found = AddressAt(index, false);
    if (!found) {
        return 0;
    }
    const std::int32_t address = *found;
    CCommunicateManager& link = Link();
    if (!IsConnected(link)) {
        return 1;
    }
    const auto unit = static_cast<std::uint32_t>(address);
    int type = 0;
    if (!IsAccepted(link.CmdRPM3(unit, kPrefixInput, type))) {
        type = kPortTypeUnknown;
    }
    DetectedTiming timing;
    if (!IsAccepted(link.CmdGETR(unit, kPrefixInput, timing))) {
        timing = DetectedTiming{};
    }
    WritePortAt(index, address, [&](tagBasePort& p) {
        p.portType = type;
        p.width = timing.hActive;
        p.height = timing.vActive;
        p.refresh = timing.refresh;
    });
    return 1;
}

// ---- Output cards ----

void CInputManager::RebuildOutputCardTable(WallViewTarget& view) {
    // The slot map is read again here, so the table follows the device even if the output list
    // differs.
    if (!view.Exists()) {
        return;
    }
    const auto map = ReadSlotMap(Link(), kWallSlotMap);
    // A damaged map was told of by the port load that read it first.
    if (!map || IsDamagedSlotMap(map->inputs, map->outputs, 1)) {
        return;
    }
    std::vector<tagOutputCardLayers> table;
    const std::size_t scanned = std::min<std::size_t>(map->outputs.size(), kScannedOutputSlots);
    for (std::size_t first = 0; first < scanned; first += kOutputsPerCard) {
        const auto group = map->outputs.begin() + static_cast<std::ptrdiff_t>(first);
        // The end is clamped to the scanned count, so a last group of fewer than four slots is
        // still checked.
        const auto end = map->outputs.begin() + static_cast<std::ptrdiff_t>(std::min(scanned, first + 4));
        // A group becomes a card only if one of its slots has value 1. Second-kind slots alone
        // make no card.
        if (std::find(group, end, kSlotPort) == end) {
            continue;
        }
        // The card number comes from the group's position and its addresses are 4k-3 to 4k: the
        // group starting at slot 8 gives k 3 and {9,10,11,12}. The table index is the count of
        // cards so far, so skipped groups leave no gaps.
        const std::int32_t k = static_cast<std::int32_t>(first / kOutputsPerCard) + 1;
        table.push_back(
            {static_cast<std::int32_t>(table.size()), {4 * k - 3, 4 * k - 2, 4 * k - 1, 4 * k}, 0});
    }
    view.SetOutputCardTable(std::move(table));
}

// ---- EDID ----

void CInputManager::SetEdidFileChooser(FileChooser chooser) {
    std::lock_guard lock(g_chooserMutex);
    g_edidChooser = std::move(chooser);
}

// Does not touch the link: SendEdid does the write. Returns NotSent for an unknown port, for no
// chooser or for a cancelled choice, FileUnreadable when the file won't open, and BadLength when
// its size is out of range.
std::variant<EdidUpload, EdidOutcome> CInputManager::PrepareEdid(int index, bool byKey) const {
    const auto address = AddressAt(index, byKey);
    if (!address) {
        return EdidOutcome::NotSent;
    }
    FileChooser chooser;
    {
        std::lock_guard lock(g_chooserMutex);
        chooser = g_edidChooser;
    }
    // The chooser is given an extension, a name and a filter string. An empty chooser counts as a
    // cancelled choice.
    const auto path = chooser ? chooser({".dat", "edid", "dat File(*.dat)|*.dat|All Files (*.*)|*.*|"})
                              : std::optional<std::filesystem::path>{};
    if (!path) {
        return EdidOutcome::NotSent;
    }
    bool opened = false;
    std::vector<std::int32_t> values = ReadEdidValues(*path, opened);
    if (!opened) {
        return EdidOutcome::FileUnreadable;
    }
    if (values.empty()) {
        return EdidOutcome::BadLength;
    }
    return EdidUpload{static_cast<std::uint32_t>(*address), std::move(values)};
}

EdidOutcome CInputManager::SendEdid(CCommunicateManager& link, const EdidUpload& upload) {
    // Writes the prepared values to the port's address; a refusal of any kind maps to Refused.
    return IsAccepted(link.CmdWEDI(upload.address, kPrefixInput, upload.values)) ? EdidOutcome::Updated
                                                                                 : EdidOutcome::Refused;
}

// ---- Audio ----

int CInputManager::QueryPortAudioValue(CCommunicateManager& link, const std::string& portLabel) {
    const auto values = link.TypedQueries().CmdGFNSValues(portLabel, {"832"});
    // Gives the second value only when exactly two come back, and 0 otherwise, including on
    // failure.
    return values && values->size() == 2 ? (*values)[1] : 0;
}

} // namespace quorlen
