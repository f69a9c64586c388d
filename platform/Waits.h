#pragma once
// Every fixed wait and time-out of the program, in one place. The defaults are the device's real needs;
// tests shorten them so the suite stays fast without timing assertions.
#include <chrono>

namespace quorlen {

struct Waits {
    using ms = std::chrono::milliseconds;
    ms exchange{6000};       // a request-reply exchange
    ms saveExchange{30000};  // exchanges whose request holds "SAVE" or "SVBG" (the device saves)
    ms taskStartPause{1000}; // before every task of the task runner
    ms loadStepPause{200};   // between the steps of the start-up load
    ms afterLoadPause{3000}; // after a complete start-up load
    ms afterSceneLoadPause{2000};
    ms syncPacing{500};          // between the windows of a sync-to-wall
    ms previewAttachPause{1000}; // before the wall windows attach their live pictures
    ms decoderStartPause{1000};  // each pause of the video decoders' start around its closing text
    ms serialPoll{25};           // one poll of the serial link
    int serialPollCount{201};    // polls before the serial link gives up
    ms linkWatch{10000};         // the link watch timer
    ms connectWindow{300};       // a TCP connection must complete within this
    ms connectIo{2000};          // send and greeting-read time-out of a fresh TCP connection
    ms greetingPause{500};       // before reading the device's greeting
    ms rawRetryPause{1000};      // between the receives of a raw exchange
    ms serialWritePause{2};      // after writing a request to the serial port
    ms serialFastPoll{10};       // one poll while searching the device's baud rate
    int serialFastPollCount{21};
    ms passThroughWriteBase{1000};    // write time-out of the pass-through port: this plus
    ms passThroughWritePerByte{1000}; // this for every byte of the write
    ms probeGreeting{6000};           // a probed host's greeting during LAN discovery
    ms udpReceive{500};               // one receive of the discovery datagrams
    ms popupCheck{1000};              // between the looks for a transfer's popup before it is closed
    ms storedScenePause{1000};        // each pause of the stored-scene load around its closing text
    ms storedSceneRebuild{2000};      // after the stored-scene load's popup, before the lists are rebuilt
    ms backupScenePause{10};          // after each scene a system backup reads
    ms backupResultPause{1000};       // a backup's or restore's closing text stays this long
    ms baudSettle{2000};              // after the device accepted a new serial rate, before it is asked again
    ms externalDeviceDeadline{3000};  // connect and write of one TCP send to an external device, together
    ms tourIdlePoll{10};              // a scene tour worker's look at an idle tour or an empty list
    ms tourPass{1000};                // between the passes of a touring scene tour worker
    ms sceneSavePause{1000};          // each pause of a scene save around its closing text
    ms previewCellsPause{1000};       // after the preview pane shows, before its cells are registered
    ms echoClosePause{1000};          // the echo's closing text stays this long before its popup closes
    ms sceneSavedPause{200};          // after a scene save's popup ended, before its outcome is filed
    ms layoutApplyPause{500};         // after a new layout's windows were shut, before it is written
    ms layoutOutputListPause{100};    // after a new layout, before the output list is rebuilt
    ms frontMatrixExchange{5000};     // one HTTP exchange with the front matrix, connect to last byte

    bool operator==(const Waits&) const = default;
};

// A copy of the innermost time scope's waits (platform/TimeScope.h); cheap enough for every exchange.
Waits GetWaits();
void SetWaits(const Waits& waits);

} // namespace quorlen
