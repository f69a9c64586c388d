#pragma once
// Port labels: the text shown for a port address, which is also the address prefix of a request.
// The low 16 bits are the port number, bits 16 and up the sub-port code.
#include <cstdint>
#include <string>

namespace quorlen {

std::string FormatPortLabelX(std::uint32_t address); // input: "3X", "3.2X"
std::string FormatPortLabelY(std::uint32_t address); // output
std::string FormatPortLabelT(std::uint32_t address);
std::string FormatPortLabelR(std::uint32_t address);
std::string FormatPortLabel(std::uint32_t address); // no letter: "3", "3.2"
// Only the port number: "3X" for 3.2X as well.
std::string FormatPortNumberX(std::uint32_t address);

} // namespace quorlen
