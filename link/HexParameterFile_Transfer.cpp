// The clock-data transfers: reading parameter sets from the device and downloading a file's sets.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>

#include "link/CommandOnlySet.h"
#include "link/CommunicateManager.h"
#include "link/HexParameterFile.h"
#include "link/LinkNotice.h"
#include "platform/BackgroundJob.h"
#include "platform/Workers.h"

namespace quorlen {

namespace {

constexpr int kReadPiece = 512;           // bytes per RHXP / RHXD
constexpr std::size_t kWritePiece = 1024; // hexadecimal digits per WHXP / WHXD
constexpr const char* kClockDataType = "2100";
constexpr const char* kReadPopupText = "设备参数读取中,按ESC取消读取";
constexpr const char* kWritePopupText = "正在时钟数据设置,按ESC取消设置";
constexpr const char* kWriteCaption = "时钟数据设置";

void tell(const std::string& text, const std::string& caption = {}) {
    // A transfer the quit cut short says nothing: a box on the GUI thread would hold the quit up.
    if (IsClosing()) {
        return;
    }
    PostNotice({text, caption, MsgIcon::None});
}

// Runs a transfer's exchanges as a background job under its busy popup; the calling thread holds the popup
// (on the GUI thread its own loop keeps the program answering). Escape or the program's quit sets `cancel`
// and the run's own stop, which the exchanges look at: after Escape the run is abandoned and ends alone at
// its next look, while a next run has a stop of its own. So `exchanges` owns what it fills in.
// False when the transfer did not run to its end (Escape, another one runs, or the program is closing).
bool RunUnderPopup(const char* name, const char* text, std::atomic<bool>& cancel,
                   std::function<void(const std::atomic<bool>& stop)> exchanges) {
    BackgroundJob job(name);
    job.SetPopup(text);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    return job
        .Run<bool>([&cancel, stop, exchanges = std::move(exchanges)](JobControl& control) {
            control.OnCancel([&cancel, stop] {
                *stop = true;
                cancel = true;
            });
            exchanges(*stop);
            return true;
        })
        .has_value();
}

std::string prefixOf(const std::string& label) {
    return label == "-1" ? std::string() : label;
}

bool acknowledged(CCommunicateManager& link, const std::vector<std::string>& args, const char* code,
                  const std::string& prefix) {
    return link.TypedSets().ExecuteSetCommand(args, code, prefix);
}

// A label from a file becomes the address prefix of requests: only a port label ("3X", "3.2X", "5Y"),
// "-1" or nothing may, so that a file cannot add commands of its own to a frame.
bool isPortLabel(const std::string& label) {
    if (label.empty() || label == "-1") {
        return true;
    }
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < label.size() && std::isdigit(static_cast<unsigned char>(label[i]))) {
            ++i;
        }
        return i > start;
    };
    if (!digits()) {
        return false;
    }
    if (i < label.size() && label[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < label.size() && std::isupper(static_cast<unsigned char>(label[i]))) {
        ++i;
    }
    return i == label.size();
}

// A text from a file that travels as a request argument: without frame ends, field separators, quotes
// (which open counted data) and control characters it can only ever be that one argument.
bool isArgumentText(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '<' || c == '>' || c == ',' || c == '"' || u < 0x20 || u == 0x7F;
    });
}

bool isSendable(const tagHexFile& set) {
    return isArgumentText(set.type) && isArgumentText(set.version) && isArgumentText(set.blocknum) &&
           std::all_of(set.blocks.begin(), set.blocks.end(),
                       [](const tagFileBlock& block) { return isArgumentText(block.id); });
}

// Split at every single space: two in a row give an empty label.
std::vector<std::string> splitPortId(const std::string& portId) {
    std::vector<std::string> labels;
    std::size_t start = 0;
    for (std::size_t space; (space = portId.find(' ', start)) != std::string::npos; start = space + 1) {
        labels.push_back(portId.substr(start, space - start));
    }
    labels.push_back(portId.substr(start));
    return labels;
}

std::string hexDigitsOf(const std::string& text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits),
                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    return digits;
}

} // namespace

// ---- Read ----

CHexParameterFile::TransferOutcome CHexParameterFile::ReadPieces(const std::string& prefix, const char* code,
                                                                 int length, std::string& text,
                                                                 const std::atomic<bool>& stop) {
    const bool para = std::string_view(code) == "RHXP";
    for (int offset = 0; offset < length; offset += kReadPiece) {
        if (stop) {
            return TransferOutcome::Cancelled;
        }
        const int count = std::min(kReadPiece, length - offset);
        const auto piece =
            para ? ReadHexParaPiece(prefix, offset, count) : ReadHexDataPiece(prefix, offset, count);
        // A hole in the data would go unnoticed until the file is downloaded into a device.
        if (!piece) {
            return TransferOutcome::Failed;
        }
        text += *piece;
        if (piece->size() >= static_cast<std::size_t>(kReadPiece)) {
            text += '\n';
        }
    }
    return TransferOutcome::Completed;
}

std::optional<tagHexFile> CHexParameterFile::ReadSet(const std::string& label, const std::string& type,
                                                     TransferOutcome& outcome,
                                                     const std::atomic<bool>& stop) {
    const std::string prefix = prefixOf(label);
    tagHexFile set;
    set.type = type;
    int blockCount = 0;
    if (const auto version = QueryHexVersion(prefix, type)) {
        set.version = version->version;
        blockCount = version->blockCount;
        set.blocknum = std::to_string(blockCount);
    }
    if (const auto id = QueryHexDeviceId(prefix)) {
        set.DeviceID = *id;
    }
    set.PortID = label;
    for (int n = 1; n <= blockCount; ++n) {
        if (stop) {
            outcome = TransferOutcome::Cancelled;
            return std::nullopt;
        }
        const auto info = QueryHexBlockInfo(prefix, type, n);
        if (!info) {
            outcome = TransferOutcome::Failed;
            return std::nullopt;
        }
        const std::vector<std::string> blockArgs = {type, std::to_string(n)};
        acknowledged(Link(), blockArgs, "RHXB", prefix); // the answer tells nothing
        tagFileBlock block;
        block.id = info->id;
        block.paraLen = std::to_string(info->paraLength);
        block.paraType = "base16";
        outcome = ReadPieces(prefix, "RHXP", info->paraLength, block.paraText, stop);
        if (outcome != TransferOutcome::Completed) {
            return std::nullopt;
        }
        block.dataLen = std::to_string(info->dataLength);
        block.dataType = "base16";
        outcome = ReadPieces(prefix, "RHXD", info->dataLength, block.dataText, stop);
        if (outcome != TransferOutcome::Completed) {
            return std::nullopt;
        }
        acknowledged(Link(), blockArgs, "RHXE", prefix);
        set.blocks.push_back(std::move(block));
    }
    outcome = TransferOutcome::Completed;
    return set;
}

CHexParameterFile::HexReadResult
CHexParameterFile::ReadHexParameters(const std::vector<std::string>& portLabels, const std::string& type) {
    m_cancel = false;
    HexReadResult result;
    result.content.FileID = "00516F72766E0601";
    result.content.FileName = "HexFile";
    result.content.FileDate = "2018.9.4 19:6:56";
    // The sets read so far, taken as they stand when the operator's Escape leaves the run behind.
    struct Reading {
        std::mutex mutex;
        std::vector<tagHexFile> sets;
        TransferOutcome outcome = TransferOutcome::Completed;
    };
    auto read = std::make_shared<Reading>();
    const bool ran = RunUnderPopup("clock-data read", kReadPopupText, m_cancel,
                                   [this, read, portLabels, type](const std::atomic<bool>& stop) {
                                       for (const std::string& label : portLabels) {
                                           TransferOutcome outcome = TransferOutcome::Completed;
                                           auto set = ReadSet(label, type, outcome, stop);
                                           std::lock_guard lock(read->mutex);
                                           read->outcome = outcome;
                                           if (!set) {
                                               break;
                                           }
                                           read->sets.push_back(std::move(*set));
                                       }
                                   });
    {
        std::lock_guard lock(read->mutex);
        result.content.files = read->sets;
        result.outcome = ran ? read->outcome : TransferOutcome::Cancelled;
    }
    if (!ran) {
        m_cancel = true;
    }
    if (result.outcome == TransferOutcome::Failed) {
        tell("数据读取失败!");
    } else if (m_cancel) {
        tell("数据读取已中断!");
    }
    return result;
}

bool CHexParameterFile::ReadClockDataToFile() {
    const HexReadResult read = ReadHexParameters({"-1"}, kClockDataType);
    if (read.outcome == TransferOutcome::Failed) {
        m_lastError = "the device did not answer every part of its clock data";
        return false;
    }
    if (!WriteHexParameterFile(read.content)) {
        // Otherwise the data just read would be lost without a word.
        tell(std::string(kGeneratedFileName) + " 写入失败!");
        return false;
    }
    return true;
}

// ---- Write ----

CHexParameterFile::BlockResult CHexParameterFile::WritePieces(const std::string& prefix, const char* code,
                                                              const std::string& text,
                                                              const std::atomic<bool>& stop) {
    const std::string digits = hexDigitsOf(text);
    for (std::size_t at = 0, index = 0; at < digits.size(); at += kWritePiece, ++index) {
        if (stop) {
            return {BlockOutcome::Cancelled, {}};
        }
        const std::string piece = digits.substr(at, kWritePiece);
        const std::vector<std::string> args = {std::to_string(index * (kWritePiece / 2)),
                                               std::to_string(piece.size() / 2), piece};
        if (!acknowledged(Link(), args, code, prefix)) {
            return {BlockOutcome::Failed, code};
        }
    }
    return {};
}

CHexParameterFile::BlockResult CHexParameterFile::WriteBlock(const std::string& prefix,
                                                             const std::string& type,
                                                             const tagFileBlock& block,
                                                             const std::atomic<bool>& stop) {
    const std::vector<std::string> blockArgs = {type, block.id};
    if (!acknowledged(Link(), blockArgs, "WHXB", prefix)) {
        return {BlockOutcome::Failed, "WHXB"};
    }
    for (const auto& [code, text] :
         {std::pair{"WHXP", &block.paraText}, std::pair{"WHXD", &block.dataText}}) {
        BlockResult pieces = WritePieces(prefix, code, *text, stop);
        if (pieces.outcome != BlockOutcome::Written) {
            return pieces;
        }
    }
    if (!acknowledged(Link(), blockArgs, "WHXE", prefix)) {
        return {BlockOutcome::Failed, "WHXE"};
    }
    return {};
}

bool CHexParameterFile::WriteHexParameters(const std::vector<tagHexFile>& files) {
    m_cancel = false;
    struct Written {
        bool matched = false; // some set passed the device's checks
        std::string failedCode;
    };
    auto written = std::make_shared<Written>();
    const bool ran = RunUnderPopup(
        "clock-data download", kWritePopupText, m_cancel,
        [this, written, files](const std::atomic<bool>& cancelled) {
            bool stop = false;
            for (const tagHexFile& set : files) {
                if (stop) {
                    break;
                }
                if (!isSendable(set)) {
                    continue;
                }
                for (const std::string& label : splitPortId(set.PortID)) {
                    if (cancelled) {
                        stop = true;
                        break;
                    }
                    const std::string prefix = prefixOf(label);
                    if (!isPortLabel(label) || !CheckHexDeviceId(prefix, set.DeviceID) ||
                        !CheckHexTypeSupported(prefix, set.type) || !CheckHexHeader(prefix, set)) {
                        continue;
                    }
                    written->matched = true;
                    for (const tagFileBlock& block : set.blocks) {
                        if (cancelled) {
                            stop = true;
                            break;
                        }
                        const BlockResult result = WriteBlock(prefix, set.type, block, cancelled);
                        if (result.outcome == BlockOutcome::Failed) {
                            written->failedCode = result.failedCode;
                        }
                        if (result.outcome != BlockOutcome::Written) {
                            stop = true;
                            break;
                        }
                    }
                    if (stop) {
                        break;
                    }
                }
            }
        });
    // An abandoned download fills in its own copy: nothing of it is read here.
    const Written outcome = ran ? *written : Written{};
    const bool matched = outcome.matched;
    const std::string& failedCode = outcome.failedCode;
    if (!ran) {
        m_cancel = true;
    }
    if (!failedCode.empty()) {
        tell(failedCode + "设置失败!");
        return false;
    }
    if (m_cancel) {
        tell("时钟数据设置已中断!", kWriteCaption);
        return false;
    }
    if (!matched) {
        // Nothing was written: saying "completed" would hide that the file does not suit this device.
        tell("时钟数据与设备不匹配!", kWriteCaption);
        return false;
    }
    tell("时钟数据设置已完成!", kWriteCaption);
    return true;
}

bool CHexParameterFile::LoadHexParameterFile(const std::string& path) {
    if (!ReadHexParameterFile(path)) {
        return false;
    }
    const std::vector<tagHexFile> files = m_content.files;
    return WriteHexParameters(files);
}

} // namespace quorlen
