#pragma once
// Every fixed wait and time-out of the program, in one place. The defaults are the device's real needs;
// tests shorten them so the suite stays fast without timing assertions.
#include <chrono>

namespace quorlen {

struct Waits {
    using ms = std::chrono::milliseconds;
    ms exchange{6000};        // a request-reply exchange
    ms saveExchange{30000};   // exchanges that make the device save (SAVE, scene writes)
    ms taskStartPause{1000};  // before every task of the task runner
    ms loadStepPause{200};    // between the steps of the start-up load
    ms afterLoadPause{3000};  // after a complete start-up load
    ms afterSceneLoadPause{2000};
    ms syncPacing{500};       // between the windows of a sync-to-wall
    ms serialPoll{25};        // one poll of the serial link
    int serialPollCount{201}; // polls before the serial link gives up
    ms linkWatch{10000};      // the link watch timer
};

// A copy of the current waits; cheap enough for every exchange.
Waits GetWaits();
void SetWaits(const Waits& waits);

} // namespace quorlen
