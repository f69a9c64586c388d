#pragma once
// Which operation a request asks for, read from its bytes before it has a place, and whether serving it
// waits for the device link: the server refuses such a request at once when enough connections wait for
// the link already, rather than letting it hold a place while it waits its turn.
#include <string_view>

namespace quorlen {

// The local name of the first element in the SOAP body of a whole HTTP request (header and body), the name
// the dispatcher goes by ("shutWindow" for "<ns:shutWindow>"); empty when the request holds no envelope that
// reads that far.
std::string_view SoapRequestOperation(std::string_view request);

// False only for the operations that answer without the device link; any other name, an unknown one too,
// may wait for it.
bool SoapOperationNeedsLink(std::string_view operation);

// Whether a whole request may wait for the device link: false for a description query and for a request
// for an operation that needs no link.
bool SoapRequestMayNeedLink(std::string_view request);

} // namespace quorlen
