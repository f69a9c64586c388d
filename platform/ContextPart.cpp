#include "platform/ContextPart.h"

#include <cstdio>
#include <cstdlib>

namespace quorlen {

void ContextShelf::ReleaseAll() {
    forEachNewestFirst(&Shelved::release);
}

void ContextShelf::MakeMissing() {
    forEachNewestFirst(&Shelved::make);
}

void ContextShelf::forEachNewestFirst(void (*Shelved::*each)(void*)) {
    // A part made meanwhile is reached too, at the end.
    for (std::size_t n = 0;; ++n) {
        std::shared_ptr<void> part;
        void (*call)(void*) = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (n >= m_parts.size()) {
                break;
            }
            const Shelved& shelved = m_parts[m_parts.size() - 1 - n];
            part = shelved.part;
            call = shelved.*each;
        }
        call(part.get()); // outside the lock: a constructor or destructor may ask for other parts
    }
}

} // namespace quorlen

namespace quorlen::detail {

void FailUnbound(const char* what) {
    std::fprintf(stderr,
                 "quorlen: %s asked for while no context holds it (before start-up or after shutdown)\n",
                 what);
    std::fflush(stderr);
    std::abort();
}

} // namespace quorlen::detail
