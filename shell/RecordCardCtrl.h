#pragma once
// The preview cards: each captures input signals, lays them out in a grid of cells, and sends the
// picture as an RTSP stream. The controller reads the cards from the device, writes into every input
// port which card shows it and where (its preview mode, index and areas), starts the cards' video
// channels and holds the preview mode that keeps window edits off the device while previewing.
//
// The start-up load fills the cards on its worker while the GUI thread's enable rules read the count, so
// the card list sits behind the controller's lock: readers get a copy, a load hands over its list once it
// has read every card, and no device exchange runs under the lock.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "model/BasePort.h"
#include "model/LoadTargets.h"
#include "platform/ContextPart.h"
#include "shell/VideoCanvasTarget.h"
#include "shell/VideoChannel.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;

// One source on a card.
struct RecordNode {
    std::int32_t source = 0; // device address; 0 for an empty cell
    std::int32_t displayCode = 0;
    std::array<std::int32_t, 4> cells{}; // from 1; two used with code 18, four with 20, else one
    std::vector<tagPortRect> placement;  // crops of the card's picture, in picture order
};

// One card as the device reported it.
struct recordCard {
    std::int32_t encoding = 0; // 1 H.264, else H.265
    std::int32_t bitRate = 0;  // 1 low, 2 medium, 3 high
    std::int32_t thirdSetting = 0;
    std::int32_t refreshRate = 0;
    std::int32_t width = 0; // the card's picture
    std::int32_t height = 0;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::array<std::int32_t, 18> network{}; // MAC 6, IP 4, mask 4, gateway 4
    std::vector<RecordNode> nodes;
    std::int32_t imageQuality = 0; // 1 high, 2 medium, 4 low; kept by the settings dialog
};

// Display codes of a source on a card.
inline constexpr std::int32_t kPreviewWhole = 0x11;
inline constexpr std::int32_t kPreviewHalves = 0x12;
inline constexpr std::int32_t kPreviewQuadrants = 0x14;

// Preview modes.
inline constexpr int kPreviewSignals = 1;
inline constexpr int kPreviewWallEcho = 2;
inline constexpr int kPreviewSingleSignal = 3;
inline constexpr int kPreviewIdle = 4;

inline constexpr int kDefaultPreviewStreamPort = 554;

class CRecordCardCtrl {
public:
    // Runs `work` after `delay` on the GUI thread (the program installs a timer); without one the work
    // runs at once.
    using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> work)>;

    struct delStruct {
        const IVideoSink* sink = nullptr;
        int card = 0;
    };

    CRecordCardCtrl() = default;
    // Starts still waiting in the scheduler are dropped.
    ~CRecordCardCtrl() { m_startGeneration->fetch_add(1); }
    CRecordCardCtrl(const CRecordCardCtrl&) = delete;
    CRecordCardCtrl& operator=(const CRecordCardCtrl&) = delete;

    // Re-reads the cards and their settings: 1, or 0 when the device reports more than four cards.
    int LoadCards(CCommunicateManager& link);
    // Puts the cards into `mode` and lays the sources out into the input ports' preview fields: 1, or 0
    // when the device reports more than four cards.
    int BuildCardLayout(CCommunicateManager& link, CInputManager& inputs, int mode);
    // The crop of a one-picture source in cell `cellIndex` (from 0).
    static tagPortRect GetSourceCropRect(std::span<const tagPortRect> cells, int cellIndex,
                                         std::int32_t displayCode);

    // Starts the card's channel unless the streams of all cards run; repaints the wall view. 1.
    int ConnectCard(int cardIndex);
    // Starts every card's channel once, 2000 ms apart, without holding the caller. 1.
    int ConnectAllCards();
    // The card's stream: "rtsp://a.b.c.d:PORT/main" from its network block.
    std::string StreamUrl(int cardIndex) const;

    void RemoveTargets(int cardIndex, std::span<const IVideoSink* const> sinks);
    // Removes the queued removals card by card, calling `done` once per card that had any; then empties
    // the queue.
    void FlushRemovedTargets(const std::function<void()>& done);
    void QueueRemoval(int cardIndex, const IVideoSink* sink);

    int GetCardCount() const;
    // A copy of the loaded cards.
    std::vector<recordCard> GetCards() const;
    // Runs `edit` on card `cardIndex` under the lock (the settings dialog keeps what the device took);
    // false when there is no such card. `edit` must not talk to the device.
    bool EditCard(int cardIndex, const std::function<void(recordCard&)>& edit);
    int GetPreviewMode() const { return m_previewMode.load(); }
    void SetPreviewMode(int mode) { m_previewMode.store(mode); }
    int GetWallCommandsAllowed() const { return m_wallCommandsAllowed.load(); }
    void SetWallCommandsAllowed(int allowed) { m_wallCommandsAllowed.store(allowed); }
    int GetStreamsStarted() const { return m_streamsStarted.load(); }
    // Clearing also cancels the starts ConnectAllCards has not made yet.
    void SetStreamsStarted(int started);
    int GetPendingCardCount() const { return m_pendingCardCount; }
    std::array<std::int32_t, 4>& EchoArea() { return m_echoArea; }

    // For every controller, also one made later.
    static void SetScheduler(Scheduler scheduler);
    // The canvas repainted after a stream start; null: none.
    void SetCanvasTarget(std::shared_ptr<VideoCanvasTarget> canvas);

private:
    int ReadCardCount(CCommunicateManager& link);
    void repaintCanvas();
    std::size_t CardListSize() const;

    mutable std::mutex m_mutex;
    std::vector<recordCard> m_cards; // guarded by m_mutex
    int m_cardCount = 0;             // guarded by m_mutex
    // Counts the lists a load handed over; a layout pass keeps its result only for the list it read.
    std::uint64_t m_cardsGeneration = 0; // guarded by m_mutex
    std::atomic<int> m_wallCommandsAllowed{0};
    std::atomic<int> m_previewMode{kPreviewIdle};
    std::array<std::int32_t, 4> m_echoArea{};
    std::atomic<int> m_streamsStarted{0};
    // Shared with the starts waiting in the scheduler, which may outlive the controller.
    std::shared_ptr<std::atomic<std::uint64_t>> m_startGeneration =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::vector<delStruct> m_pendingRemovals;
    std::shared_ptr<VideoCanvasTarget> m_canvas; // guarded by m_mutex
    int m_pendingCardCount = 0;
};

// The controller the running application's context keeps; fails loudly once the context has released it.
CRecordCardCtrl* GetRecordCardCtrl();

// The context's controller as the start-up load ends it and the link's preview guard reads it: the guard
// never reads a controller that is going.
struct PreviewCardsEnd {
    explicit PreviewCardsEnd(ContextPart<CRecordCardCtrl>& part) : cards(part) {}
    // Keeps the part itself alive for holders that may outlive the context (the link's preview guard).
    explicit PreviewCardsEnd(std::shared_ptr<ContextPart<CRecordCardCtrl>> part)
        : cards(*part), m_keep(std::move(part)) {}
    // Deletes the controller (outside the lock), then stops every channel; nothing when it is gone.
    void End();
    // Makes a new, empty controller when there is none.
    void MakeAgain();

    ContextPart<CRecordCardCtrl>& cards;
    std::mutex mutex;

private:
    std::shared_ptr<ContextPart<CRecordCardCtrl>> m_keep;
};

// The stream port of the cards (sys.ini [PreviewStream] Port, 554 unless set).
int GetPreviewStreamPort();

// The start-up load's way to the controller.
class CPreviewCardTarget : public PreviewCardTarget {
public:
    // The start-up load reads the cards through `link`, which it runs while the context lasts.
    CPreviewCardTarget(std::shared_ptr<PreviewCardsEnd> cards, const ContextPart<CCommunicateManager>& link)
        : m_cards(std::move(cards)), m_link(link) {}
    int LoadCards() override;
    void Create() override;
    void Destroy() override;

private:
    std::shared_ptr<PreviewCardsEnd> m_cards;
    const ContextPart<CCommunicateManager>& m_link;
};

// Installs the context's controller `cards` as the start-up load's preview-card target and as the link's
// preview guard. The guard keeps the part, so a window command after the context ended finds no cards.
void InstallPreviewCardCtrl(LoadTargets& targets, std::shared_ptr<ContextPart<CRecordCardCtrl>> cards,
                            const ContextPart<CCommunicateManager>& link);
void UninstallPreviewCardCtrl(LoadTargets& targets);

} // namespace quorlen
