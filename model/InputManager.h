#pragma once
// A list of device ports (the wall inputs, the matrix inputs, and as COutputManager the outputs).
//
// The GUI thread, the task runner's worker and the remote-control threads share a list: every operation
// takes the list's own lock for its duration only, never across a device exchange, and every getter
// hands out a copy, so nothing a caller holds can change or dangle under it while a loader rebuilds the
// list. Ports are named by their index in the list or, with byKey set, by their `key`; an index outside
// the list (or a key no record has) never fails: getters return the documented fallback and setters
// change nothing.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/BasePort.h"
#include "model/ModelNotice.h"
#include "platform/ContextPart.h"

namespace quorlen {

class CCommunicateManager;
class COutputManager;
class LoadTargets;
class MainFrameTarget;
class WallViewTarget;

// An EDID file read for an input, ready to send.
struct EdidUpload {
    std::uint32_t address = 0;
    std::vector<std::int32_t> values;
};

class CInputManager {
public:
    // A list of its own (a copy, a scratch list): it is never loaded, and asking it to talk to the device
    // fails loudly.
    CInputManager() = default;
    // A list the context loads over `link`, together with `outputs` (the wall outputs for the wall
    // inputs, the matrix outputs for the matrix inputs). Both parts outlive the list.
    CInputManager(const ContextPart<CCommunicateManager>& link, const ContextPart<COutputManager>& outputs)
        : m_link(&link), m_outputs(&outputs) {}
    virtual ~CInputManager() = default;
    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // ---- Offline lists, standing until a device is loaded ----
    virtual void InitDefaultPorts();
    virtual void InitDefaultMatrixPorts();

    // RSTF for one port: 0 on success (and for an index outside the list, which sends nothing), -1 on
    // failure. ResetAllPorts resets every port in list order, ignoring the results, and returns 1.
    virtual int ResetPort(int index, bool byKey = false);
    virtual int ResetAllPorts();

    // A new list with the source's records minus those whose audioValue is 2 (or 3).
    static std::unique_ptr<CInputManager> CloneWithoutAttribute2(const CInputManager& source);
    static std::unique_ptr<CInputManager> CloneWithoutAttribute3(const CInputManager& source);

    int GetPortCount() const;
    void RemoveAllPorts();
    void RemovePort(int index, bool byKey = false);
    // Appends a copy; returns its index.
    int AddPort(const tagBasePort& port);
    // Copies of every record, taken in one go (a count followed by GetPort calls may straddle a reload).
    std::vector<tagBasePort> GetPorts() const;

    int GetPortKey(int index) const; // -1
    void SetPortKey(int index, int key);
    void SetSwitchInput(int index, int value);
    int GetSwitchInput(int index) const; // -1
    void SetSwitchCapability(int index, int value);
    int GetSwitchCapability(int index) const; // -1
    void SetSwitchMode(int index, int value);
    int GetSwitchMode(int index) const; // -1
    void SetSwitchParam(int index, int value);
    int GetSwitchParam(int index) const; // -1

    // Stores at most 127 characters.
    void SetPortName(int index, const std::string& text, bool byKey = false);
    std::optional<std::string> GetPortName(int index, bool byKey = false) const;
    std::optional<std::string> GetPortNameByAddress(std::int32_t address) const;

    void SetPortType(int index, int code, bool byKey = false);
    int GetPortType(int index, bool byKey = false) const; // 255
    void SetTiming(int index, const tagTiming& timing, bool byKey = false);
    tagTiming GetTiming(int index, bool byKey = false) const; // all zero
    void SetPortAddress(int index, std::int32_t address, bool byKey = false);
    std::int32_t GetPortAddress(int index, bool byKey = false) const; // -1
    // The record's childCount.
    void SetSubPortCode(int index, int value);
    int GetSubPortCode(int index, bool byKey = false) const; // -1
    void SetPortRect(int index, const tagPortRect& rect, bool byKey = false);
    tagPortRect GetPortRect(int index, bool byKey = false) const; // all zero
    void SetResolution(int index, int width, int height, int refresh, bool byKey = false);
    // 1 with the three values filled; 0 with them untouched.
    int GetResolution(int index, int& width, int& height, int& refresh, bool byKey = false) const;

    // Position (from 0) of the port with that key among the ports that are not children of a four-way
    // parent nor hidden (childCount 2); an excluded match gives the last counted port before it; no match
    // gives the number of counted ports minus 1.
    int GetMainPortOrdinal(int key) const;
    // Records whose childCount is not 2.
    int GetVisiblePortCount() const;
    // Plain records have childCount below 2. -1 out of range.
    int GetPlainPortOrdinal(int index) const;
    int GetIndexOfPlainOrdinal(int ordinal) const;
    // Index of the first record with that address, -1 when none.
    int FindByAddress(std::int32_t address) const;
    int GetIndexByAddress(std::int32_t address) const { return FindByAddress(address); }
    int IndexFromAddress(std::int32_t address) const { return FindByAddress(address); }
    int FindByKey(int key) const;

    void SetDisplayType(int index, int code);
    int GetDisplayType(int index) const; // -1
    int GetBoardCode(int index) const;   // -1
    // Overwrites the whole record.
    void SetPort(const tagBasePort& port, int index);
    // The all-zero record out of range.
    tagBasePort GetPort(int index) const;

    int GetScreenAssigned(int index, bool byKey = false) const; // 0
    void SetScreenAssigned(int index, int value, bool byKey = false);
    int GetWallIndex(int index, bool byKey = false) const; // -1
    void SetWallIndex(int index, int wall, bool byKey = false);
    void SetFeatureFlags(int value, int index, bool byKey = false);
    int GetFeatureFlags(int index, bool byKey = false) const; // 0

    int GetAddressLevel(int index) const; // 3
    int GetSubIndex(int index) const;     // 0
    int GetSubSubIndex(int index) const;  // 0
    int IsDualChannelPort(int index) const;
    int GetCutFlag(int index, bool byKey = false) const; // -1
    int GetPortAudioValue(int index) const;              // -1
    void SetPortAudioValue(int index, int value);
    void SetAudioSupport(int index, int value);
    int GetLogoSupported(int index) const; // 0
    void SetLogoSupported(int index, int value);
    std::optional<std::array<std::int32_t, kPortLogoParamCount>> GetLogoParams(int index) const;
    void SetLogoParams(int index, std::span<const std::int32_t, kPortLogoParamCount> values);
    std::string GetRtspAddress(int index) const;
    // A text of 200 or more characters is stored as an empty text.
    void SetRtspAddress(int index, const std::string& text);

    // Preview-card fields, of the first record with that address.
    int GetPreviewMode(std::int32_t address) const; // -1
    void SetPreviewMode(std::int32_t address, int value);
    int GetPreviewIndex(std::int32_t address) const; // -1
    void SetPreviewIndex(std::int32_t address, int value);
    int GetPreviewAreaCount(std::int32_t address) const; // 0
    std::optional<std::array<tagPortRect, kPortPreviewAreaMax>> GetPreviewAreas(std::int32_t address) const;
    // Keeps the first eight rectangles and their number.
    void SetPreviewAreas(std::int32_t address, std::span<const tagPortRect> areas);

    // ---- Loading from the device (the wall input list loads the wall pair, the matrix input list the
    // matrix pair) ----
    // Both wall lists, the inputs' status, then the wall view's output-card table. 1; 0 when the slot
    // map could not be read (both lists stay as they were) or the link was lost during the status
    // refresh. A damaged slot map leaves both lists as they were and answers 1: the load goes on.
    virtual int LoadFromDevice(const LoadTargets& targets);
    // As above, refreshing the panes `frame` and the wall view `view` given.
    int LoadFromDevice(MainFrameTarget& frame, WallViewTarget& view);
    // Builds this list's inputs and the wall output list from the slot map. 1; 0 when the slot map could
    // not be read, kSlotMapDamaged when it named more than a chassis holds (model/DeviceCounts.h): both
    // lists then stay as they were and nothing is asked of a port. The operator is told of either.
    static constexpr int kSlotMapDamaged = -1;
    int LoadInputPorts();
    // Type, signal, switch settings, stream address and logo data of every input. 1; 0 when the link
    // was lost on the way.
    int RefreshInputStatus();
    // The status refresh, then the main window's source tree is rebuilt. 1.
    int RefreshInputStatusAndView(const LoadTargets& targets);
    // Type and signal of one input (nothing is sent without a link). 0 for an index outside the list.
    int RefreshPortStatus(int index);
    // The wall view's output-card table from the output slot map; unchanged when it cannot be read.
    void RebuildOutputCardTable(WallViewTarget& view);
    // The EDID update of an input in two halves, so that the exchange runs on the link's worker: the file
    // the operator picks for the input, read (or why nothing is sent), then sending it. The caller shows
    // NoticeOf the outcome.
    std::variant<EdidUpload, EdidOutcome> PrepareEdid(int index, bool byKey = false) const;
    static EdidOutcome SendEdid(CCommunicateManager& link, const EdidUpload& upload);
    // The value of the audio function of a port ("3X", "3.2X"); 0 when it cannot be read.
    static int QueryPortAudioValue(CCommunicateManager& link, const std::string& portLabel);

    // Both matrix lists from the matrix slot map, then the inputs' type, signal and audio state. 1; 0
    // when the slot map could not be read (the operator is told; the lists stay as they were). A damaged
    // slot map is told of, leaves the lists as they were and answers 1. LoadMatrixPorts answers as
    // LoadInputPorts.
    int LoadMatrixFromDevice();
    int LoadMatrixPorts();
    // Type, signal and audio state of every matrix input (their stream texts are cleared). 1.
    int RefreshMatrixStatus();

    // The open-file dialog of the EDID upload: its default extension, file name and filter. The chooser
    // returns the picked file, nothing when the operator cancelled.
    struct FileDialogRequest {
        std::string defaultExtension;
        std::string defaultName;
        std::string filter;
    };
    using FileChooser = std::function<std::optional<std::filesystem::path>(const FileDialogRequest&)>;
    // Installed by the user interface; without one every upload ends as cancelled.
    static void SetEdidFileChooser(FileChooser chooser);

    // ---- Names stored in the device folder's "PortName.ini" ----
    // The operator's name for the input with that key, when it was given for a card of the same type;
    // empty otherwise.
    std::string GetStoredInputName(int key, int type) const;
    std::string GetStoredMatrixInputName(int key, int type) const;
    // "(Port3)", "(Port3.2)" or "(Port3.1.2)": the place an input's stored name ends with.
    std::string GetPlaceSuffix(int index) const;

    // The rename dialog: the current name and where it opens; nothing when cancelled.
    using PortNamePrompt =
        std::function<std::optional<std::string>(const std::string& currentName, int x, int y)>;
    // Mode 0 renames a wall input of this list, mode 1 a wall output. The name goes into the record and
    // into "PortName.ini" under the record's key, the key the loaders look names up by. 1 renamed, else 0.
    int RenamePort(int index, int x, int y, int mode, const PortNamePrompt& prompt);

    static std::filesystem::path PortNameFile();
    // A type as "PortName.ini" records it: lower-case hexadecimal without prefix.
    static std::string FormatStoredType(int type);

    // ---- The wall canvas's selected source ----
    // Called with the address of the first port (-1 for an empty list) whenever the wall input list was
    // rebuilt; the wall view installs it.
    using SelectedSourceSink = std::function<void(std::int32_t address)>;
    static void SetSelectedSourceSink(SelectedSourceSink sink);
    void PublishSelectedSource() const;

protected:
    // An output list the context loads over `link`.
    explicit CInputManager(const ContextPart<CCommunicateManager>& link) : m_link(&link) {}
    // The link this list is loaded over (fails loudly for a list of its own).
    CCommunicateManager& Link() const;
    // Swaps in a whole new list in one step, so no reader sees it half built.
    void ReplacePorts(std::vector<tagBasePort> ports);
    int ResetPortWithPrefix(int index, bool byKey, int prefixType);
    int ResetAllPortsWithPrefix(int prefixType);

    // Runs `read` on the record under the lock, or returns `fallback`.
    template <class R, class F> R ReadPort(int index, bool byKey, R fallback, F read) const {
        std::lock_guard lock(m_mutex);
        const int i = ResolveLocked(index, byKey);
        return i < 0 ? fallback : read(m_ports[static_cast<std::size_t>(i)]);
    }
    template <class F> void WritePort(int index, bool byKey, F write) {
        std::lock_guard lock(m_mutex);
        const int i = ResolveLocked(index, byKey);
        if (i >= 0) {
            write(m_ports[static_cast<std::size_t>(i)]);
        }
    }
    // The address of the port, nothing outside the list.
    std::optional<std::int32_t> AddressAt(int index, bool byKey) const {
        return ReadPort(index, byKey, std::optional<std::int32_t>{},
                        [](const tagBasePort& p) { return std::optional(p.address); });
    }
    // Writes the record at `index` only while it is still the port with that address: a list rebuilt
    // meanwhile is left alone.
    template <class F> void WritePortAt(int index, std::int32_t address, F write) {
        WritePort(index, false, [&](tagBasePort& p) {
            if (p.address == address) {
                write(p);
            }
        });
    }
    template <class F> void WriteAll(F write) {
        std::lock_guard lock(m_mutex);
        for (tagBasePort& port : m_ports) {
            write(port);
        }
    }

private:
    int ResolveLocked(int index, bool byKey) const;
    int FindByKeyLocked(int key) const;
    int FindByAddressLocked(std::int32_t address) const;
    template <class R, class F> R ReadByAddress(std::int32_t address, R fallback, F read) const;
    template <class F> void WriteByAddress(std::int32_t address, F write);
    static std::unique_ptr<CInputManager> CloneWithout(const CInputManager& source, int audioValue);
    COutputManager& Outputs() const;

    const ContextPart<CCommunicateManager>* m_link = nullptr;
    const ContextPart<COutputManager>* m_outputs = nullptr;
    mutable std::mutex m_mutex;
    std::vector<tagBasePort> m_ports;
};

CInputManager* GetInputManager();
CInputManager* GetMatrixInputManager();

} // namespace quorlen
