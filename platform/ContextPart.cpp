/*
 * Reports a read of an unbound context part: names what was asked for on stderr, flushes, then
 * aborts.
 */
#include "platform/ContextPart.h"

#include <cstdio>
#include <cstdlib>

namespace quorlen::detail {

void FailUnbound(const char* what) {
    std::fprintf(stderr,
                 "quorlen: %s asked for while no context holds it (before start-up or after shutdown)\n",
                 what);
    std::fflush(stderr);
    std::abort();
}

} // namespace quorlen::detail
