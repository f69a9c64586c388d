#pragma once
// Line ends of the XML archives the program keeps: written with CR LF, as other programs of the system
// read them, and read with either.
#include <string>
#include <string_view>

namespace quorlen {

// Every CR LF pair becomes LF; a lone CR stays.
std::string CrLfToLf(std::string_view bytes);
// Every LF becomes CR LF.
std::string LfToCrLf(std::string_view text);

} // namespace quorlen
