/*
 * Keeps a list of device port records that several threads share, and talks to the device only to
 * reset ports. Every read or write goes through ReadPort/WritePort or the address-based versions
 * of them: these take m_mutex, find the record by index, key or address, and either run a lambda
 * on it or return a fallback. Whole lists are swapped in at once by ReplacePorts. Resets and the
 * selected-source notice first copy what they need under the lock and then call out with no lock
 * held. Ordinal queries count records by childCount, and the selected-source sink is one
 * process-wide callback with its own mutex.
 */
#include "model/InputManager.h"

#include <algorithm>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/DefaultPorts.h"
#include "model/ModelParts.h"

namespace quorlen {

namespace {

// Guards only g_selectedSourceSink. It is separate from each list's m_mutex, so installing a sink
// never waits on a list being rebuilt.
std::mutex g_sinkMutex;
// One sink for the whole process, shared by every CInputManager instance. It is empty until
// SetSelectedSourceSink installs one.
CInputManager::SelectedSourceSink g_selectedSourceSink;

// Inclusive range check. Records in this range are treated like hidden ones by GetMainPortOrdinal.
bool IsChildOfFour(std::int32_t childCount) {
    return childCount >= kChildFirstOfFour && childCount <= kChildLastOfFour;
}

// Plain means childCount 0 or 1 (or negative); a record with childCount 2 or more is not plain.
bool IsPlain(const tagBasePort& port) {
    return port.childCount < 2;
}

} // namespace

// ---- Lookup ----

int CInputManager::FindByKeyLocked(int key) const {
    // Linear scan where the first match wins, so if two records share a key the later one can't be
    // reached by key. The caller must already hold m_mutex.
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        if (m_ports[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Same scan by address. The preview-card accessors rely on it, so they also act on the first
// record with a given address.
int CInputManager::FindByAddressLocked(std::int32_t address) const {
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        if (m_ports[i].address == address) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Turns either kind of reference into a checked index. With byKey the key lookup gives -1 on no
// match, and the range check rejects it. For example, in a 3-record list, index 3 or -1 both give
// -1.
int CInputManager::ResolveLocked(int index, bool byKey) const {
    const int i = byKey ? FindByKeyLocked(index) : index;
    return i >= 0 && static_cast<std::size_t>(i) < m_ports.size() ? i : -1;
}

template <class R, class F> R CInputManager::ReadByAddress(std::int32_t address, R fallback, F read) const {
    std::lock_guard lock(m_mutex);
    const int i = FindByAddressLocked(address);
    // The lambda runs while the lock is held, so it must not call back into this list, or it would
    // lock m_mutex a second time.
    return i < 0 ? fallback : read(m_ports[static_cast<std::size_t>(i)]);
}

template <class F> void CInputManager::WriteByAddress(std::int32_t address, F write) {
    std::lock_guard lock(m_mutex);
    const int i = FindByAddressLocked(address);
    if (i >= 0) {
        write(m_ports[static_cast<std::size_t>(i)]);
    }
}

// The returned index is checked only while the lock is held. A RemovePort or reload after that can
// make it point at another record or past the end.
int CInputManager::FindByKey(int key) const {
    std::lock_guard lock(m_mutex);
    return FindByKeyLocked(key);
}

int CInputManager::FindByAddress(std::int32_t address) const {
    std::lock_guard lock(m_mutex);
    return FindByAddressLocked(address);
}

// ---- Whole list ----

void CInputManager::InitDefaultPorts() {
    // The list is replaced before it is published, so the sink receives the first default port's
    // address and not the previous list's.
    ReplacePorts(BuildDefaultInputPorts(false, GetLangText("InputManager", "strSource")));
    PublishSelectedSource();
}

// The matrix list leaves the wall canvas's selected source alone: it names a wall input.
void CInputManager::InitDefaultMatrixPorts() {
    ReplacePorts(BuildDefaultInputPorts(true, GetLangText("InputManager", "strSource")));
}

// The swap is the only step done under the lock. The old records go out with the parameter, after
// lock_guard has released the mutex.
void CInputManager::ReplacePorts(std::vector<tagBasePort> ports) {
    std::lock_guard lock(m_mutex);
    m_ports.swap(ports);
}

int CInputManager::ResetPort(int index, bool byKey) {
    return ResetPortWithPrefix(index, byKey, kPrefixInput);
}

int CInputManager::ResetAllPorts() {
    return ResetAllPortsWithPrefix(kPrefixInput);
}

int CInputManager::ResetPortWithPrefix(int index, bool byKey, int prefixType) {
    // Only the address is read under the lock. The RSTF exchange below runs without it, so other
    // threads can use the list during the device round trip.
    const auto address = ReadPort(index, byKey, std::optional<std::int32_t>{},
                                  [](const tagBasePort& p) { return std::optional(p.address); });
    if (!address) {
        // A port outside the list sends nothing and counts as success.
        return 0;
    }
    // The signed address is reinterpreted as unsigned for the command. Anything IsAccepted rejects
    // becomes -1.
    return IsAccepted(Link().CmdRSTF(static_cast<std::uint32_t>(*address), prefixType)) ? 0 : -1;
}

int CInputManager::ResetAllPortsWithPrefix(int prefixType) {
    std::vector<std::int32_t> addresses;
    {
        std::lock_guard lock(m_mutex);
        for (const tagBasePort& port : m_ports) {
            addresses.push_back(port.address);
        }
    }
    for (const std::int32_t address : addresses) {
        Link().CmdRSTF(static_cast<std::uint32_t>(address), prefixType);
    }
    // Every command's result is dropped, so this answers 1 even for an empty list or when every
    // reset failed.
    return 1;
}

CCommunicateManager& CInputManager::Link() const {
    // m_link stays null for a list built with the default constructor. HandedPart receives the
    // text that names this case.
    return HandedPart(m_link, "the link of a port list of its own");
}

COutputManager& CInputManager::Outputs() const {
    return HandedPart(m_outputs, "the output list of a port list of its own");
}

std::unique_ptr<CInputManager> CInputManager::CloneWithout(const CInputManager& source, int audioValue) {
    // GetPorts copies under the source's lock, so the source can change right after without
    // affecting the clone.
    std::vector<tagBasePort> ports = source.GetPorts();
    // Removes every record whose audioValue matches. For example, audioValues {1,2,3,2} with 2
    // leave {1,3}, in the original order.
    std::erase_if(ports, [audioValue](const tagBasePort& p) { return p.audioValue == audioValue; });
    auto clone = std::make_unique<CInputManager>();
    // The clone is written without its lock because no other thread can reach it yet. It has no
    // link, so it cannot reset or load.
    clone->m_ports = std::move(ports);
    return clone;
}

std::unique_ptr<CInputManager> CInputManager::CloneWithoutAttribute2(const CInputManager& source) {
    return CloneWithout(source, 2);
}

std::unique_ptr<CInputManager> CInputManager::CloneWithoutAttribute3(const CInputManager& source) {
    return CloneWithout(source, 3);
}

int CInputManager::GetPortCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_ports.size());
}

void CInputManager::RemoveAllPorts() {
    std::lock_guard lock(m_mutex);
    m_ports.clear();
}

void CInputManager::RemovePort(int index, bool byKey) {
    std::lock_guard lock(m_mutex);
    const int i = ResolveLocked(index, byKey);
    if (i >= 0) {
        // Records after the removed one shift down by one, so any index a caller saved for them is
        // off by one afterwards.
        m_ports.erase(m_ports.begin() + i);
    }
}

int CInputManager::AddPort(const tagBasePort& port) {
    std::lock_guard lock(m_mutex);
    m_ports.push_back(port);
    // The index is computed under the same lock as the push, so concurrent adds each get their own
    // record's index.
    return static_cast<int>(m_ports.size()) - 1;
}

std::vector<tagBasePort> CInputManager::GetPorts() const {
    std::lock_guard lock(m_mutex);
    return m_ports;
}

tagBasePort CInputManager::GetPort(int index) const {
    // Reads by list index only; there is no by-key form here.
    return ReadPort(index, false, tagBasePort{}, [](const tagBasePort& p) { return p; });
}

void CInputManager::SetPort(const tagBasePort& port, int index) {
    WritePort(index, false, [&](tagBasePort& p) { p = port; });
}

// ---- Single fields ----

int CInputManager::GetPortKey(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.key; });
}

void CInputManager::SetPortKey(int index, int key) {
    WritePort(index, false, [=](tagBasePort& p) { p.key = key; });
}

void CInputManager::SetSwitchInput(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.switchInput = value; });
}

int CInputManager::GetSwitchInput(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.switchInput; });
}

void CInputManager::SetSwitchCapability(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.switchCapability = value; });
}

int CInputManager::GetSwitchCapability(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.switchCapability; });
}

void CInputManager::SetSwitchMode(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.switchMode = value; });
}

int CInputManager::GetSwitchMode(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.switchMode; });
}

void CInputManager::SetSwitchParam(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.switchParam = value; });
}

int CInputManager::GetSwitchParam(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.switchParam; });
}

void CInputManager::SetPortName(int index, const std::string& text, bool byKey) {
    // The name is cut by UTF-16 units before the lock is taken, so the conversion work happens
    // outside the lock.
    std::string name = CutToUtf16Units(text, kPortNameMax);
    WritePort(index, byKey, [&](tagBasePort& p) { p.name = std::move(name); });
}

std::optional<std::string> CInputManager::GetPortName(int index, bool byKey) const {
    return ReadPort(index, byKey, std::optional<std::string>{},
                    [](const tagBasePort& p) { return std::optional(p.name); });
}

std::optional<std::string> CInputManager::GetPortNameByAddress(std::int32_t address) const {
    return ReadByAddress(address, std::optional<std::string>{},
                         [](const tagBasePort& p) { return std::optional(p.name); });
}

void CInputManager::SetPortType(int index, int code, bool byKey) {
    WritePort(index, byKey, [=](tagBasePort& p) { p.portType = code; });
}

int CInputManager::GetPortType(int index, bool byKey) const {
    return ReadPort(index, byKey, kPortTypeUnknown, [](const tagBasePort& p) { return p.portType; });
}

void CInputManager::SetTiming(int index, const tagTiming& timing, bool byKey) {
    WritePort(index, byKey, [&](tagBasePort& p) { p.timing = timing; });
}

tagTiming CInputManager::GetTiming(int index, bool byKey) const {
    return ReadPort(index, byKey, tagTiming{}, [](const tagBasePort& p) { return p.timing; });
}

void CInputManager::SetPortAddress(int index, std::int32_t address, bool byKey) {
    WritePort(index, byKey, [=](tagBasePort& p) { p.address = address; });
}

std::int32_t CInputManager::GetPortAddress(int index, bool byKey) const {
    return ReadPort(index, byKey, std::int32_t{-1}, [](const tagBasePort& p) { return p.address; });
}

void CInputManager::SetSubPortCode(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.childCount = value; });
}

int CInputManager::GetSubPortCode(int index, bool byKey) const {
    return ReadPort(index, byKey, -1, [](const tagBasePort& p) { return p.childCount; });
}

void CInputManager::SetPortRect(int index, const tagPortRect& rect, bool byKey) {
    WritePort(index, byKey, [&](tagBasePort& p) { p.rect = rect; });
}

tagPortRect CInputManager::GetPortRect(int index, bool byKey) const {
    return ReadPort(index, byKey, tagPortRect{}, [](const tagBasePort& p) { return p.rect; });
}

void CInputManager::SetResolution(int index, int width, int height, int refresh, bool byKey) {
    WritePort(index, byKey, [=](tagBasePort& p) {
        p.width = width;
        p.height = height;
        p.refresh = refresh;
    });
}

int CInputManager::GetResolution(int index, int& width, int& height, int& refresh, bool byKey) const {
    // The output values are filled only when the record exists. Callers must test the 1/0 result
    // before trusting them.
    return ReadPort(index, byKey, 0, [&](const tagBasePort& p) {
        width = p.width;
        height = p.height;
        refresh = p.refresh;
        return 1;
    });
}

// ---- Ordinals ----

int CInputManager::GetMainPortOrdinal(int key) const {
    std::lock_guard lock(m_mutex);
    int counted = 0;
    // The check for a match comes after counting, so a matched record that is counted counts
    // itself. An excluded match leaves the count at the last counted record before it.
    for (const tagBasePort& port : m_ports) {
        if (port.childCount != 2 && !IsChildOfFour(port.childCount)) {
            ++counted;
        }
        if (port.key == key) {
            break;
        }
    }
    // Example: records A (counted), B (childCount 2), C (counted). The key of C gives 2-1=1, the
    // key of B gives 1-1=0, and an empty list gives -1.
    return counted - 1;
}

int CInputManager::GetVisiblePortCount() const {
    std::lock_guard lock(m_mutex);
    // Unlike GetMainPortOrdinal, records in the four-way range are counted here.
    return static_cast<int>(std::count_if(m_ports.begin(), m_ports.end(),
                                          [](const tagBasePort& p) { return p.childCount != 2; }));
}

int CInputManager::GetPlainPortOrdinal(int index) const {
    std::lock_guard lock(m_mutex);
    // After this check, index is known to be in range, so begin()+index+1 stays within end().
    if (ResolveLocked(index, false) < 0) {
        return -1;
    }
    const auto end = m_ports.begin() + index + 1;
    // Counts plain records from the start up to and including index. With childCounts {0,2,1},
    // index 2 counts 2 and returns 1. Index 1 returns 0, the ordinal of the plain record before
    // it.
    return static_cast<int>(std::count_if(m_ports.begin(), end, IsPlain)) - 1;
}

int CInputManager::GetIndexOfPlainOrdinal(int ordinal) const {
    std::lock_guard lock(m_mutex);
    int seen = 0;
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        // seen++ only runs for plain records because && short-circuits. So seen is the number of
        // plain records already passed, making this the inverse of GetPlainPortOrdinal: with
        // {0,2,1}, ordinal 1 gives index 2.
        if (IsPlain(m_ports[i]) && seen++ == ordinal) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Card and output fields ----

void CInputManager::SetDisplayType(int index, int code) {
    WritePort(index, false, [=](tagBasePort& p) { p.displayType = code; });
}

int CInputManager::GetDisplayType(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.displayType; });
}

int CInputManager::GetBoardCode(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.boardCode; });
}

int CInputManager::GetScreenAssigned(int index, bool byKey) const {
    return ReadPort(index, byKey, 0, [](const tagBasePort& p) { return p.screenAssigned; });
}

void CInputManager::SetScreenAssigned(int index, int value, bool byKey) {
    WritePort(index, byKey, [=](tagBasePort& p) { p.screenAssigned = value; });
}

int CInputManager::GetWallIndex(int index, bool byKey) const {
    return ReadPort(index, byKey, -1, [](const tagBasePort& p) { return p.wallIndex; });
}

void CInputManager::SetWallIndex(int index, int wall, bool byKey) {
    WritePort(index, byKey, [=](tagBasePort& p) { p.wallIndex = wall; });
}

void CInputManager::SetFeatureFlags(int value, int index, bool byKey) {
    WritePort(index, byKey, [=](tagBasePort& p) { p.featureFlags = value; });
}

int CInputManager::GetFeatureFlags(int index, bool byKey) const {
    return ReadPort(index, byKey, 0, [](const tagBasePort& p) { return p.featureFlags; });
}

int CInputManager::GetAddressLevel(int index) const {
    // An out-of-range index reads as 3, not -1.
    return ReadPort(index, false, 3, [](const tagBasePort& p) { return p.addressLevel; });
}

int CInputManager::GetSubIndex(int index) const {
    return ReadPort(index, false, 0, [](const tagBasePort& p) { return p.subIndex; });
}

int CInputManager::GetSubSubIndex(int index) const {
    return ReadPort(index, false, 0, [](const tagBasePort& p) { return p.subSubIndex; });
}

int CInputManager::IsDualChannelPort(int index) const {
    return ReadPort(index, false, 0, [](const tagBasePort& p) { return p.dualChannel; });
}

int CInputManager::GetCutFlag(int index, bool byKey) const {
    return ReadPort(index, byKey, -1, [](const tagBasePort& p) { return p.cutFlag; });
}

int CInputManager::GetPortAudioValue(int index) const {
    return ReadPort(index, false, -1, [](const tagBasePort& p) { return p.audioValue; });
}

void CInputManager::SetPortAudioValue(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.audioValue = value; });
}

void CInputManager::SetAudioSupport(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.audioSupport = value; });
}

int CInputManager::GetLogoSupported(int index) const {
    return ReadPort(index, false, 0, [](const tagBasePort& p) { return p.logoSupported; });
}

void CInputManager::SetLogoSupported(int index, int value) {
    WritePort(index, false, [=](tagBasePort& p) { p.logoSupported = value; });
}

std::optional<std::array<std::int32_t, kPortLogoParamCount>> CInputManager::GetLogoParams(int index) const {
    return ReadPort(index, false, std::optional<std::array<std::int32_t, kPortLogoParamCount>>{},
                    [](const tagBasePort& p) { return std::optional(p.logoParams); });
}

void CInputManager::SetLogoParams(int index, std::span<const std::int32_t, kPortLogoParamCount> values) {
    // The fixed-extent span means exactly kPortLogoParamCount values are copied, and the compiler
    // checks the size.
    WritePort(index, false,
              [&](tagBasePort& p) { std::copy(values.begin(), values.end(), p.logoParams.begin()); });
}

std::string CInputManager::GetRtspAddress(int index) const {
    return ReadPort(index, false, std::string{}, [](const tagBasePort& p) { return p.rtspText; });
}

void CInputManager::SetRtspAddress(int index, const std::string& text) {
    // Length is measured in UTF-16 units. Text over the limit is stored as empty instead of cut
    // short, unlike SetPortName.
    std::string stored = Utf16UnitCount(text) > kPortRtspTextMax ? std::string{} : text;
    WritePort(index, false, [&](tagBasePort& p) { p.rtspText = std::move(stored); });
}

// ---- Preview-card fields ----

int CInputManager::GetPreviewMode(std::int32_t address) const {
    // Preview fields are reached by address rather than index, and the lookup resolves to the
    // first record holding that address.
    return ReadByAddress(address, -1, [](const tagBasePort& p) { return p.previewMode; });
}

void CInputManager::SetPreviewMode(std::int32_t address, int value) {
    WriteByAddress(address, [=](tagBasePort& p) { p.previewMode = value; });
}

int CInputManager::GetPreviewIndex(std::int32_t address) const {
    return ReadByAddress(address, -1, [](const tagBasePort& p) { return p.previewIndex; });
}

void CInputManager::SetPreviewIndex(std::int32_t address, int value) {
    WriteByAddress(address, [=](tagBasePort& p) { p.previewIndex = value; });
}

int CInputManager::GetPreviewAreaCount(std::int32_t address) const {
    return ReadByAddress(address, 0, [](const tagBasePort& p) { return p.previewAreaCount; });
}

std::optional<std::array<tagPortRect, kPortPreviewAreaMax>>
CInputManager::GetPreviewAreas(std::int32_t address) const {
    return ReadByAddress(address, std::optional<std::array<tagPortRect, kPortPreviewAreaMax>>{},
                         [](const tagBasePort& p) { return std::optional(p.previewAreas); });
}

void CInputManager::SetPreviewAreas(std::int32_t address, std::span<const tagPortRect> areas) {
    // Extra rectangles past kPortPreviewAreaMax are dropped. Slots after count keep their old
    // rectangles; previewAreaCount tells readers how many are current.
    const std::size_t count = std::min(areas.size(), kPortPreviewAreaMax);
    WriteByAddress(address, [&](tagBasePort& p) {
        std::copy_n(areas.begin(), count, p.previewAreas.begin());
        p.previewAreaCount = static_cast<std::int32_t>(count);
    });
}

// ---- Selected source ----

void CInputManager::SetSelectedSourceSink(SelectedSourceSink sink) {
    std::lock_guard lock(g_sinkMutex);
    // Replacing the sink affects every list at once, since there is only one.
    g_selectedSourceSink = std::move(sink);
}

void CInputManager::PublishSelectedSource() const {
    std::int32_t address = -1;
    {
        std::lock_guard lock(m_mutex);
        // An empty list publishes -1.
        if (!m_ports.empty()) {
            address = m_ports.front().address;
        }
    }
    SelectedSourceSink sink;
    {
        std::lock_guard lock(g_sinkMutex);
        // The sink is copied, so a SetSelectedSourceSink during the call cannot destroy the
        // function while it is running.
        sink = g_selectedSourceSink;
    }
    if (sink) {
        // Called with no lock held, so the sink can read this list or install a new sink without
        // deadlocking.
        sink(address);
    }
}

// ---- Singletons ----

CInputManager* GetInputManager() {
    // Reads the wall input list from the ModelParts bound to the current context. The matrix
    // accessor below works the same way with matrixInputs.
    return ContextBinding<ModelParts>::Get().inputs.get();
}

CInputManager* GetMatrixInputManager() {
    return ContextBinding<ModelParts>::Get().matrixInputs.get();
}

} // namespace quorlen
