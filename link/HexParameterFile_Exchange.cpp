// The single exchanges of the clock-data transfers, each through the typed command layer.
#include <array>
#include <limits>

#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"
#include "link/HexParameterFile.h"
#include "platform/LeadingInteger.h"

namespace quorlen {

namespace {

// The leading decimal digits of a field; 0 without any, the largest int when they exceed it.
constexpr IntegerReading kDigitsOnly{LeadingBlanks::None, LeadingSign::None, OutOfRange::Clamp};

// Asks the typed query layer for exactly N text fields; a failed query comes back as an empty
// optional, and callers index fields 0 to N-1 only when a value is present.
template <std::size_t N>
std::optional<std::array<std::string, N>> queryTexts(CCommunicateManager& link, const std::string& prefix,
                                                     const char* code, const std::vector<std::string>& args) {
    return link.TypedQueries().QueryCommand<std::string, N>(prefix, code, args);
}

// A reply counts as yes when it arrived and its second field contains a '1' anywhere, so "1" and
// "10" both pass, while a missing reply or a field such as "0" counts as no.
bool answersYes(const std::optional<std::array<std::string, 2>>& reply) {
    return reply && (*reply)[1].find('1') != std::string::npos;
}

} // namespace

std::optional<std::string> CHexParameterFile::QueryHexDeviceId(const std::string& prefix) const {
    // Sent with no arguments; the single field is returned whole.
    const auto reply = queryTexts<1>(Link(), prefix, "RDID", {});
    if (!reply) {
        return std::nullopt;
    }
    return (*reply)[0];
}

std::optional<CHexParameterFile::HexVersion>
CHexParameterFile::QueryHexVersion(const std::string& prefix, const std::string& type) const {
    const auto reply = queryTexts<3>(Link(), prefix, "GHXV", {type});
    if (!reply) {
        return std::nullopt;
    }
    // Field 0 is skipped; field 2 keeps only its leading digits, so "12ab" gives 12 and a field
    // without digits gives 0.
    return HexVersion{(*reply)[1], ReadLeadingInteger((*reply)[2], kDigitsOnly)};
}

std::optional<CHexParameterFile::HexBlockInfo>
CHexParameterFile::QueryHexBlockInfo(const std::string& prefix, const std::string& type, int block) const {
    // The block number travels as decimal text; fields 1 to 3 become the id and the two lengths,
    // both lengths read as leading digits.
    const auto reply = queryTexts<4>(Link(), prefix, "GHXL", {type, std::to_string(block)});
    if (!reply) {
        return std::nullopt;
    }
    return HexBlockInfo{(*reply)[1], ReadLeadingInteger((*reply)[2], kDigitsOnly),
                        ReadLeadingInteger((*reply)[3], kDigitsOnly)};
}

std::optional<std::string> CHexParameterFile::ReadHexParaPiece(const std::string& prefix, int offset,
                                                               int count) const {
    // Offset and count travel as decimal text; only the third field is returned, and the first two
    // are dropped.
    const auto reply = queryTexts<3>(Link(), prefix, "RHXP", {std::to_string(offset), std::to_string(count)});
    if (!reply) {
        return std::nullopt;
    }
    return (*reply)[2];
}

std::optional<std::string> CHexParameterFile::ReadHexDataPiece(const std::string& prefix, int offset,
                                                               int count) const {
    // Same exchange as ReadHexParaPiece, differing only in the command code.
    const auto reply = queryTexts<3>(Link(), prefix, "RHXD", {std::to_string(offset), std::to_string(count)});
    if (!reply) {
        return std::nullopt;
    }
    return (*reply)[2];
}

bool CHexParameterFile::CheckHexDeviceId(const std::string& prefix, const std::string& deviceId) const {
    const auto id = QueryHexDeviceId(prefix);
    // A substring match: a device that answers "AB-1234-X" passes for a deviceId of "1234"; no
    // answer means false.
    return id && id->find(deviceId) != std::string::npos;
}

bool CHexParameterFile::CheckHexTypeSupported(const std::string& prefix, const std::string& type) const {
    // Sends the type as the only argument and reads the answer through answersYes.
    return answersYes(queryTexts<2>(Link(), prefix, "GHXS", {type}));
}

bool CHexParameterFile::CheckHexHeader(const std::string& prefix, const tagHexFile& set) const {
    // Sends the set's type, version and block count as three arguments, in that order.
    return answersYes(queryTexts<2>(Link(), prefix, "CHEX", {set.type, set.version, set.blocknum}));
}

} // namespace quorlen
