// The senders: frame a command, exchange it on the current transport, log both texts, parse the reply.
#include <algorithm>

#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "link/GuiThreadExchange.h"
#include "link/ReplyParser.h"
#include "link/RequestEncoder.h"
#include "platform/TextCodec.h"

namespace quorlen {

namespace {

// Request and reply buffer sizes of the senders, terminating zero included.
constexpr std::size_t kIntBuffer = 2048;
// Text commands and text queries use this size, including the queued subtitle uploads.
// SendCommandRawReply and SendFrameAnyReply use kIntBuffer instead.
constexpr std::size_t kTextBuffer = 8192;
// Only SendRaw uses this size, so a raw exchange may collect up to 2999 reply bytes.
constexpr std::size_t kRawBuffer = 3000;

// The request's bytes plus the terminating zero must fit the buffer. With kIntBuffer 2048, a
// 2047-byte request passes and a 2048-byte one is refused.
bool fits(const std::string& request, std::size_t buffer) {
    return request.size() + 1 <= buffer;
}

// Subtitle uploads go through the send queue instead of waiting for each reply.
bool isQueuedCode(std::string_view code) {
    // The whole code must equal one of the three; a code that merely starts with STLT is sent the
    // normal way.
    return code == "STLT" || code == "STLZ" || code == "STLC";
}

// The caller's count is clamped into [0, values.size()]. A negative count sends no arguments, and
// argCount 25 with a 20-value span sends all 20.
std::span<const std::int32_t> arguments(std::span<std::int32_t> values, int argCount) {
    const auto n = static_cast<std::size_t>(std::clamp(argCount, 0, static_cast<int>(values.size())));
    return values.first(n);
}

} // namespace

// Serial is used when both transports are up. The GUI-thread check runs only when some transport
// is live; it uses the explicit code, or the code read from the frame when code is null. nullopt
// means no transport ran, so callers fail without logging anything.
std::optional<int> CCommunicateManager::ExchangeFramed(const std::string& request, std::size_t replyCapacity,
                                                       const char* code, std::string& reply) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.data());
    if (m_serial.IsOpen() || m_socket.IsConnected()) {
        CheckNotOnGuiThread(code ? std::string_view(code) : FrameCode(request));
    }
    if (m_serial.IsOpen()) {
        return m_serial.Transact(bytes, request.size(), reply, replyCapacity);
    }
    if (m_socket.IsConnected()) {
        return m_socket.TransactFramed(bytes, request.size(), reply, replyCapacity, code);
    }
    return std::nullopt;
}

std::optional<std::string> CCommunicateManager::EncodeText(SenderKind sender, const char* code,
                                                           std::string_view text, bool hasText,
                                                           int prefixType, std::uint32_t unit,
                                                           std::size_t bufferSize) const {
    if (m_linkState == kLinkNone || code == nullptr) {
        return std::nullopt;
    }
    // The text is converted to GBK before encoding, so the size check below measures the encoded
    // bytes, not the caller's UTF-8 length.
    std::string request = EncodeTextRequest(sender, code, prefixType, unit, Utf8ToGbk(text), hasText);
    if (!fits(request, bufferSize)) {
        return std::nullopt;
    }
    return request;
}

std::optional<int> CCommunicateManager::ExchangeLogged(const std::string& request, std::size_t bufferSize,
                                                       const char* code, std::string& reply) {
    // Passing one less than the buffer size leaves room for the terminating zero that the buffer
    // size counts. Once a transport ran, the exchange is logged whatever its status.
    const auto result = ExchangeFramed(request, bufferSize - 1, code, reply);
    if (!result) {
        return std::nullopt;
    }
    LogExchange(request, reply);
    return result;
}

// This is the shared body of the three integer senders. It holds the exchange for the whole call
// and encodes the clamped arguments. It then exchanges on the given socket or the manager's own
// transport, and parses the reply back into values, which serves as both input and output.
int CCommunicateManager::SendIntegers(SenderKind sender, const char* code, std::span<std::int32_t> values,
                                      int argCount, int prefixType, std::uint32_t unit,
                                      CDeviceSocket* socket) {
    // The hold is taken before the link check, so the state read and the exchange happen under one
    // hold.
    ExchangeHold hold(*this);
    if (m_linkState == kLinkNone || code == nullptr) {
        return kStatusFailure;
    }
    const std::string request = EncodeIntRequest(sender, code, prefixType, unit, arguments(values, argCount));
    if (!fits(request, kIntBuffer)) {
        return kStatusFailure;
    }
    std::string reply;
    int result = kStatusFailure;
    // An explicit socket skips ExchangeFramed and its GUI-thread check. Notices the socket kept
    // are moved into the manager's hold, and the exchange is logged even when it failed.
    if (socket != nullptr) {
        if (!socket->IsConnected()) {
            return kStatusFailure;
        }
        result = socket->TransactFramed(reinterpret_cast<const unsigned char*>(request.data()),
                                        request.size(), reply, kIntBuffer - 1, code);
        for (Notice& n : socket->TakeNotices()) {
            HoldNotice(std::move(n));
        }
        LogExchange(request, reply);
    } else {
        const auto exchanged = ExchangeLogged(request, kIntBuffer, code, reply);
        if (!exchanged) {
            return kStatusFailure;
        }
        result = *exchanged;
    }
    if (IsFailureStatus(result)) {
        return kStatusFailure;
    }
    // Only a non-failure status reaches the parser; its return value becomes the caller's result.
    return ParseIntReply(sender, code, reply, values);
}

int CCommunicateManager::SendCommand(const char* code, std::span<std::int32_t> values, int argCount,
                                     int prefixType, std::uint32_t unit) {
    return SendIntegers(SenderKind::Command, code, values, argCount, prefixType, unit, nullptr);
}

int CCommunicateManager::SendCommandOnSocket(const char* code, std::span<std::int32_t> values, int argCount,
                                             int prefixType, std::uint32_t unit, CDeviceSocket& socket) {
    return SendIntegers(SenderKind::CommandOnSocket, code, values, argCount, prefixType, unit, &socket);
}

int CCommunicateManager::SendCommandPlainArgs(const char* code, std::span<std::int32_t> values, int argCount,
                                              int prefixType, std::uint32_t unit) {
    return SendIntegers(SenderKind::PlainArgs, code, values, argCount, prefixType, unit, nullptr);
}

int CCommunicateManager::SendTextCommand(const char* code, std::string_view text, int hasText,
                                         std::span<std::uint8_t> values, int prefixType, std::uint32_t unit) {
    // Only the three upload codes take this path, and it never waits for a reply.
    if (code != nullptr && isQueuedCode(code)) {
        // Queued without the exchange lock: the caller must not wait for the queue's frame in flight (and
        // a full queue waits for its worker, which needs the lock).
        const auto request =
            EncodeText(SenderKind::TextCommand, code, text, hasText != 0, prefixType, unit, kTextBuffer);
        if (!request) {
            return kStatusFailure;
        }
        // The frame is copied into the queue as bytes. kStatusOk here only means it was queued,
        // not that the device accepted it.
        SendQueue().Push(CAyncSendQueue::Frame(request->begin(), request->end()));
        return kStatusOk;
    }
    // Every non-queued text command encodes and exchanges under the hold, unlike the branch above.
    ExchangeHold hold(*this);
    const auto request =
        EncodeText(SenderKind::TextCommand, code, text, hasText != 0, prefixType, unit, kTextBuffer);
    if (!request) {
        return kStatusFailure;
    }
    std::string reply;
    const auto result = ExchangeLogged(*request, kTextBuffer, code, reply);
    if (!result) {
        return kStatusFailure;
    }
    // The parser fills values from the reply only after the transport status passed the failure
    // check.
    return IsFailureStatus(*result) ? kStatusFailure : ParseTextCommandReply(code, reply, values);
}

int CCommunicateManager::SendTextQuery(const char* code, std::string_view text, std::span<std::string> slots,
                                       int prefixType, std::uint32_t unit, TextFields fields) {
    ExchangeHold hold(*this);
    // A query always carries its text, so an empty text is still sent as a text argument.
    const auto request = EncodeText(SenderKind::TextQuery, code, text, true, prefixType, unit, kTextBuffer);
    std::string reply;
    // A failed encoding skips the exchange and ends in the same failure return as a missing
    // transport.
    const auto result = request ? ExchangeLogged(*request, kTextBuffer, code, reply) : std::nullopt;
    if (!result) {
        return kStatusFailure;
    }
    if (IsFailureStatus(*result)) {
        return kStatusFailure;
    }
    // AsSent reads the reply into slots as field text; any other value uses the query parser.
    return fields == TextFields::AsSent ? ParseTextFieldsReply(code, reply, slots)
                                        : ParseTextQueryReply(code, reply, slots);
}

int CCommunicateManager::SendCommandRawReply(const char* code, std::string_view text, std::string& reply,
                                             int prefixType, std::uint32_t unit) {
    ExchangeHold hold(*this);
    // An empty text is sent as a command without text. The smaller integer buffer bounds both
    // request and reply.
    const auto request =
        EncodeText(SenderKind::RawReply, code, text, !text.empty(), prefixType, unit, kIntBuffer);
    std::string received;
    const auto result = request ? ExchangeLogged(*request, kIntBuffer, code, received) : std::nullopt;
    if (!result) {
        return kStatusFailure;
    }
    // The reply must contain the code somewhere, for example "RCN1" inside a reply to RCN1. On any
    // failure the caller's reply is left untouched.
    if (IsFailureStatus(*result) || received.find(code) == std::string::npos) {
        return kStatusFailure;
    }
    reply = std::move(received);
    // Success returns the reply's length in bytes rather than a parsed value count.
    return static_cast<int>(reply.size());
}

std::vector<unsigned char> CCommunicateManager::SendRaw(const unsigned char* frame, int length) {
    ExchangeHold hold(*this);
    // A negative length or null frame returns an empty vector. A zero length still exchanges an
    // empty request.
    if (m_linkState == kLinkNone || frame == nullptr || length < 0) {
        return {};
    }
    const std::string request(reinterpret_cast<const char*>(frame), static_cast<std::size_t>(length));
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.data());
    // The request and reply are logged as two separate texts rather than through LogExchange.
    LogText(request);
    std::string reply;
    bool failed = false;
    if (m_serial.IsOpen() || m_socket.IsConnected()) {
        CheckNotOnGuiThread(FrameCode(request));
    }
    if (m_serial.IsOpen()) {
        // Only the serial status can turn the result into an empty vector. Over the socket,
        // whatever bytes arrived are returned.
        failed = IsFailureStatus(m_serial.Transact(bytes, request.size(), reply, kRawBuffer - 1));
    } else if (m_socket.IsConnected()) {
        (void)m_socket.Transact(bytes, request.size(), reply, kRawBuffer - 1);
    }
    LogText(reply);
    if (failed) {
        return {};
    }
    return std::vector<unsigned char>(reply.begin(), reply.end());
}

// The hold covers only the inner block and is released before the reply is returned. The status of
// either transport is not checked; with no transport the reply stays empty.
std::string CCommunicateManager::SendFrameAnyReply(std::string_view frame, std::string* logged) {
    std::string reply;
    {
        ExchangeHold hold(*this);
        const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
        if (m_serial.IsOpen() || m_socket.IsConnected()) {
            CheckNotOnGuiThread(FrameCode(frame));
        }
        if (m_serial.IsOpen()) {
            (void)m_serial.Transact(bytes, frame.size(), reply, kIntBuffer - 1);
        } else if (m_socket.IsConnected()) {
            (void)m_socket.TransactFramedAnyName(bytes, frame.size(), reply, kIntBuffer - 1);
        }
        // LogExchange returns the text it wrote, which is handed to the caller when logged is
        // non-null.
        std::string written = LogExchange(frame, reply);
        if (logged != nullptr) {
            *logged = std::move(written);
        }
    }
    return reply;
}

// The char frame is reinterpreted as bytes; all checks and the exchange happen in SendRaw.
std::vector<unsigned char> CCommunicateManager::SendRawText(const char* frame, int length) {
    return SendRaw(reinterpret_cast<const unsigned char*>(frame), length);
}

} // namespace quorlen
