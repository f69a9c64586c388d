#include "devicecfg/BatchCommandList.h"

#include <algorithm>
#include <string>

#include "platform/FileReplace.h"
#include "platform/LeadingInteger.h"
#include "shell/UiLanguage.h"

namespace quorlen {

namespace {

// Far beyond any list typed by hand; a larger file is not a batch file.
constexpr std::uintmax_t kMaxBatchFileBytes = 4 * 1024 * 1024;

// The number (from 1) of the first line longer than kMaxBatchLineBytes, 0 when there is none.
std::size_t firstOverlongLine(std::string_view text) {
    std::size_t number = 1;
    for (std::size_t start = 0; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::size_t length = end - start - (end > start && text[end - 1] == '\r' ? 1 : 0);
        if (length > kMaxBatchLineBytes) {
            return number;
        }
        start = end + 1;
    }
    return 0;
}

// Changes the case of ASCII letters only: the second byte of a two-byte (GBK) character may look like
// one and must stay as it is.
std::string withCase(std::string_view text, bool upper) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte >= 0x81 && byte <= 0xFE) {
            ++i;
        } else if (upper && byte >= 'a' && byte <= 'z') {
            out[i] = static_cast<char>(byte - 'a' + 'A');
        } else if (!upper && byte >= 'A' && byte <= 'Z') {
            out[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return out;
}

// The text between a line's first "(" and its first ")", empty when they are missing or out of order.
std::string_view parenthesised(std::string_view line) {
    const std::size_t open = line.find('(');
    const std::size_t close = line.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {};
    }
    return line.substr(open + 1, close - open - 1);
}

} // namespace

void CBatchCommandList::AppendText(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (const std::size_t comment = line.find("//"); comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        if (const std::size_t open = line.find('<'); open != std::string_view::npos) {
            const std::size_t close = line.find('>');
            // A request without its end would be an empty frame; there is nothing to send for it.
            if (close == std::string_view::npos || close < open) {
                continue;
            }
            m_entries.push_back({withCase(line.substr(open, close - open + 1), true), {}});
            continue;
        }
        const std::string lower = withCase(line, false);
        if (lower.find("loop") != std::string::npos) {
            m_loopCount = ReadLeadingInteger(parenthesised(lower));
        }
        if (lower.find("delay") != std::string::npos) {
            m_entries.push_back(
                {{}, std::chrono::milliseconds(std::max(0, ReadLeadingInteger(parenthesised(lower))))});
        }
    }
}

int CBatchCommandList::GetRunning() const {
    std::lock_guard lock(m_lock);
    return m_running;
}

void CBatchCommandList::SetRunning(int running) {
    std::lock_guard lock(m_lock);
    m_running = running;
}

BatchFileRead ReadBatchFile(const std::filesystem::path& path, CBatchCommandList& list) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {false, TemplateString("The file cannot be opened: ", "无法打开文件：", "無法開啟檔案：") +
                           path.string()};
    }
    if (std::filesystem::file_size(path, ec) > kMaxBatchFileBytes || ec) {
        return {false, TemplateString("The file is too large for a batch file: ",
                                      "文件过大，不能作为批处理文件：", "檔案過大，不能作為批次處理檔案：") +
                           path.string()};
    }
    const auto bytes = ReadFileBytes(path, kMaxBatchFileBytes);
    if (!bytes) {
        return {false, TemplateString("The file cannot be read: ", "无法读取文件：", "無法讀取檔案：") +
                           path.string()};
    }
    if (const std::size_t line = firstOverlongLine(*bytes); line != 0) {
        const std::string n = std::to_string(line);
        const std::string most = std::to_string(kMaxBatchLineBytes);
        const std::string english =
            "Line " + n + " is longer than " + most + " characters; the file is not read: ";
        const std::string simplified = "第" + n + "行超过" + most + "个字符，文件未读取：";
        const std::string traditional = "第" + n + "行超過" + most + "個字元，檔案未讀取：";
        return {false,
                TemplateString(english.c_str(), simplified.c_str(), traditional.c_str()) + path.string()};
    }
    list.AppendText(*bytes);
    return {true, {}};
}

} // namespace quorlen
