#pragma once
// Typed queries: one exchange whose reply fields come back as integers or texts, or nothing on failure.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace quorlen {

class CCommunicateManager;

class CCommandHandleToUI {
public:
    // Asks through `link`, which owns this object.
    explicit CCommandHandleToUI(CCommunicateManager& link) : m_link(link) {}
    virtual ~CCommandHandleToUI();
    CCommandHandleToUI(const CCommandHandleToUI&) = delete;
    CCommandHandleToUI& operator=(const CCommandHandleToUI&) = delete;

    // Integers, any number of fields (none included).
    std::optional<std::vector<std::int32_t>> QueryCommand(const std::string& prefix, const std::string& code,
                                                          const std::vector<std::string>& args,
                                                          bool shortCheckOff) const;

    // Exactly N fields, as integers (T = std::int32_t) or as texts (T = std::string); the short-reply
    // check is always on.
    template <typename T, std::size_t N>
    std::optional<std::array<T, N>> QueryCommand(const std::string& prefix, const std::string& code,
                                                 const std::vector<std::string>& args) const {
        static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::string>);
        static_assert(N > 0);
        const auto fields = QueryFields(prefix, code, args, false);
        if (!fields || fields->size() != N) {
            return std::nullopt;
        }
        std::array<T, N> values{};
        for (std::size_t i = 0; i < N; ++i) {
            if constexpr (std::is_same_v<T, std::string>) {
                values[i] = (*fields)[i];
            } else {
                const auto value = ParseInt32((*fields)[i]);
                if (!value) {
                    return std::nullopt;
                }
                values[i] = *value;
            }
        }
        return values;
    }

    // A colour-parameter style set on output port `outputPort` (prefix "<n>Y"); true only on RTOK.
    bool SetValueCommand(std::int32_t outputPort, const std::string& code,
                         const std::vector<std::string>& args) const;

    // GFNS, a numbered function of the port `portLabel` ("" for the device as a whole); `args` start with
    // the function number. Integers, any number of fields, the short-reply check off.
    std::optional<std::vector<std::int32_t>> CmdGFNSValues(const std::string& portLabel,
                                                           const std::vector<std::string>& args) const;
    // The same with exactly N text fields, the short-reply check on.
    template <std::size_t N>
    std::optional<std::array<std::string, N>> CmdGFNSFields(const std::string& portLabel,
                                                            const std::vector<std::string>& args) const {
        return QueryCommand<std::string, N>(portLabel, "GFNS", args);
    }

    // GCHM on the input `inputLabel` ("3" or "3.2", no letter): the blocked-crosspoint answer as integers,
    // the short-reply check off.
    std::optional<std::vector<std::int32_t>> CmdGCHM(const std::string& inputLabel) const;

    // GDRS 0 on the input: how many running-state items it keeps; 0 when the query failed or was empty.
    int CmdGDRSCount(std::uint32_t inputAddress) const;

    // GPTN on the input's label: the board codes of a dual-mode input. Empty unless the device gives more
    // than two values; the first value (their count) is dropped.
    std::vector<std::int32_t> CmdGPTN(std::uint32_t address) const;

    // Whole field as a decimal integer: optional sign, digits only, within 32 bits.
    static std::optional<std::int32_t> ParseInt32(const std::string& field);

private:
    // The data fields of the reply, or nothing when the reply is not data.
    std::optional<std::vector<std::string>> QueryFields(const std::string& prefix, const std::string& code,
                                                        const std::vector<std::string>& args,
                                                        bool shortCheckOff) const;

    CCommunicateManager& m_link;
};

// The typed queries of the link the context owns, for code not handed its link yet.
CCommandHandleToUI* GetCommandHandleToUI();

} // namespace quorlen
