#pragma once
// Every test runs inside an application context of its own, made before the test's fixture and ended
// after it, as the application makes and ends one: the getters then reach that test's fresh managers,
// and code reached outside any test fails loudly instead of making one.
#include <memory>

#include "shell/AppContext.h"

namespace quorlen::test {

// The running test's context.
AppContext& Context();

// Puts a new, empty object in the place of a part (a fresh link, an empty port list) within one test.
template <class T> void Renew(ContextPart<T>& part) {
    part.Replace(std::make_unique<T>());
}
// A port list of the context is made again as the context makes it: loaded over its link, with its partner
// lists.
void Renew(ContextPart<CInputManager>& part);
void Renew(ContextPart<COutputManager>& part);
// A fresh link runs on the context's clock and waits.
void Renew(ContextPart<CCommunicateManager>& part);

// Ends the task runner as shutdown does (it stops its workers and deletes the managers), then makes the
// context whole again with a new runner and new, empty managers, as the next start would.
void RestartManagers();

} // namespace quorlen::test
