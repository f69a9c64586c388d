#pragma once
// The preview cards read as the start-up load and the preview's start read them: on a worker, never on
// the program's GUI thread.
#include <future>

#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "shell/RecordCardCtrl.h"

namespace quorlen::test {

inline int LoadCardsOffTheGuiThread() {
    return std::async(std::launch::async,
                      [] { return GetRecordCardCtrl()->LoadCards(*GetCommunicateManager()); })
        .get();
}

inline int BuildCardLayoutOffTheGuiThread(int mode) {
    return std::async(std::launch::async,
                      [mode] {
                          return GetRecordCardCtrl()->BuildCardLayout(*GetCommunicateManager(),
                                                                      *GetInputManager(), mode);
                      })
        .get();
}

} // namespace quorlen::test
