#pragma once
// Runs long device work on a worker thread while the GUI thread goes on handling events: the busy
// popup and the message boxes that the work raises from its thread are run by the GUI thread, so it
// must never block on the worker. Returns once the work has finished, with its result.
#include <functional>

namespace quorlen {

bool RunWhileHandlingEvents(const std::function<bool()>& work);

} // namespace quorlen
