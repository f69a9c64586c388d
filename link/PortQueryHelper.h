#pragma once
// Typed requests about one input port that the port menus, the input port settings and the start-up
// load share. It keeps no state; the worker of the start-up load and the GUI thread both call it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlen {

class CCommunicateManager;

class CPortQueryHelper {
public:
    // Asks through `link`, which owns this object.
    explicit CPortQueryHelper(CCommunicateManager& link) : m_link(link) {}
    virtual ~CPortQueryHelper();
    CPortQueryHelper(const CPortQueryHelper&) = delete;
    CPortQueryHelper& operator=(const CPortQueryHelper&) = delete;

    // SPTX with the two values on the input's label; true only on RTOK. (1, 2) opens the double input,
    // (0, 2) closes it.
    bool CmdSPTX(std::uint32_t address, std::int32_t first, std::int32_t second) const;

    // GPTX on the port's label ("5X", "5.2X"): its two values, the first 1 while the second input is
    // open; empty for no answer, a refusal or any other number of values.
    std::vector<std::int32_t> CmdGPTX(std::uint32_t address) const;
    // Whether the device offers the double-input state (function 848) for the port with that label.
    bool SupportsGPTX(const std::string& label) const;
    // The first GPTX value of the port itself, asked only when its label offers the function; nothing
    // when it does not or when GPTX gives no answer. The menus read 1 as open, the load 0 as no sub-ports.
    std::optional<std::int32_t> DoubleInputFlag(std::uint32_t address) const;
    // Whether the main port of the address (its port number alone) has its second input open. Nothing
    // is asked with GPTX unless the port offers the function.
    bool IsDoubleInputOpen(std::uint32_t address) const;

private:
    CCommunicateManager& m_link;
};

// The port queries of the link the context owns, for code not handed its link yet.
CPortQueryHelper* GetPortQueryHelper();

} // namespace quorlen
