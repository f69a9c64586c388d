#pragma once
// The clock-data parameter file: the program's one copy of a loaded file, the writing of
// "GenerateXml.xml" in the current folder, and the transfers of clock data with the device.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "link/HexParameterContent.h"
#include "platform/ContextPart.h"

namespace quorlen {

class CCommunicateManager;

class CHexParameterFile {
public:
    static constexpr const char* kGeneratedFileName = "GenerateXml.xml";

    // A file of its own (a copy read back, a file written): asking it to talk to the device fails loudly.
    CHexParameterFile() = default;
    // The context's file: its transfers run over `link`, a part that outlives the file.
    explicit CHexParameterFile(const ContextPart<CCommunicateManager>& link) : m_link(&link) {}
    CHexParameterFile(const CHexParameterFile&) = delete;
    CHexParameterFile& operator=(const CHexParameterFile&) = delete;

    // Replaces any earlier "GenerateXml.xml" in the current folder. The instance itself is not changed.
    bool WriteHexParameterFile(const HexParameterContent& content);

    // Reads the file at `path` into this instance. On failure the instance keeps what it held before.
    bool ReadHexParameterFile(const std::string& path);

    const HexParameterContent& GetContent() const { return m_content; }
    // Why the last write or read failed, for the operator.
    const std::string& GetLastError() const { return m_lastError; }

    // ---- Transfers with the device (HexParameterFile_Transfer.cpp) ----
    // Both return once the busy popup (GetBusyPopup) they show has ended; the exchanges run on a
    // background job meanwhile. Any thread may call them, the GUI thread too (the popup's loop runs there).

    enum class TransferOutcome { Completed, Cancelled, Failed };
    struct HexReadResult {
        HexParameterContent content;
        TransferOutcome outcome = TransferOutcome::Completed;
    };

    // Reads the device's clock data into "GenerateXml.xml". A read the operator cancelled still writes the
    // sets completed before; a read that lost part of a set writes nothing. True when the file was written;
    // every failure is told to the operator.
    bool ReadClockDataToFile();
    // Reads the file at `path` into the instance, then downloads its sets. False (nothing sent, the reason
    // in GetLastError, nothing shown) when the file could not be read; otherwise the download's result,
    // which the download has told the operator.
    bool LoadHexParameterFile(const std::string& path);

    // The sets of the port labels ("-1": the device as a whole) in order: all of them when completed, those
    // finished before the cancel, or those finished before a block or piece went unanswered. The instance
    // is not changed.
    HexReadResult ReadHexParameters(const std::vector<std::string>& portLabels, const std::string& type);
    // True when every set that matched the device was written and at least one did.
    bool WriteHexParameters(const std::vector<tagHexFile>& files);

    // ---- One exchange each; the prefix is a port label or empty for the device as a whole ----
    struct HexVersion {
        std::string version;
        int blockCount = 0;
    };
    struct HexBlockInfo {
        std::string id;
        int paraLength = 0; // bytes
        int dataLength = 0;
    };
    std::optional<std::string> QueryHexDeviceId(const std::string& prefix) const;
    std::optional<HexVersion> QueryHexVersion(const std::string& prefix, const std::string& type) const;
    std::optional<HexBlockInfo> QueryHexBlockInfo(const std::string& prefix, const std::string& type,
                                                  int block) const;
    // The hexadecimal text of `count` bytes from byte `offset` of the block opened by RHXB.
    std::optional<std::string> ReadHexParaPiece(const std::string& prefix, int offset, int count) const;
    std::optional<std::string> ReadHexDataPiece(const std::string& prefix, int offset, int count) const;
    // The device's identification contains `deviceId` (an empty one matches any answer).
    bool CheckHexDeviceId(const std::string& prefix, const std::string& deviceId) const;
    bool CheckHexTypeSupported(const std::string& prefix, const std::string& type) const;
    // The device takes this set's version and block count.
    bool CheckHexHeader(const std::string& prefix, const tagHexFile& set) const;

    // True from the operator's Escape on a transfer's popup until the next transfer starts.
    bool IsCancelRequested() const { return m_cancel; }

private:
    enum class BlockOutcome { Written, Cancelled, Failed };
    struct BlockResult {
        BlockOutcome outcome = BlockOutcome::Written;
        std::string failedCode; // the command the device did not acknowledge
    };
    // One set read from the device; nothing when cancelled or a block or piece went unanswered.
    // Each run looks at a stop of its own, so a run abandoned after Escape never reads the next run's.
    std::optional<tagHexFile> ReadSet(const std::string& label, const std::string& type,
                                      TransferOutcome& outcome, const std::atomic<bool>& stop);
    // HexPara or HexData of the open block, piece by piece.
    TransferOutcome ReadPieces(const std::string& prefix, const char* code, int length, std::string& text,
                               const std::atomic<bool>& stop);
    BlockResult WriteBlock(const std::string& prefix, const std::string& type, const tagFileBlock& block,
                           const std::atomic<bool>& stop);
    BlockResult WritePieces(const std::string& prefix, const char* code, const std::string& text,
                            const std::atomic<bool>& stop);
    // The link the transfers run over (fails loudly for a file of its own).
    CCommunicateManager& Link() const;

    const ContextPart<CCommunicateManager>* m_link = nullptr;
    HexParameterContent m_content;
    std::string m_lastError;
    std::atomic<bool> m_cancel{false};
};

// The program's single instance, created on first use.
CHexParameterFile* GetHexParameterFile();

} // namespace quorlen
