/*
 * Drives the preview cards over the device link: loading each card's settings, laying out which
 * input shows in which cell of which card, and starting each card's RTSP channel. LoadCards fills
 * the list that a later BuildCardLayout copies. The layout pass writes preview mode, index and
 * areas into the input ports, then spreads a parent port's areas to the ports that follow it. The
 * card list, count and canvas sit behind m_mutex, and a generation counter lets a layout pass drop
 * its copy when a load replaced the list in the meantime. Stream starts carry a shared start
 * generation, so delayed starts die when the streams are reset or the controller goes.
 */
#include "shell/RecordCardCtrl.h"

#include <algorithm>
#include <memory>

#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/PreviewGuard.h"
#include "model/DeviceCounts.h"
#include "model/InputManager.h"
#include "platform/ContextPart.h"
#include "platform/DebugOutput.h"
#include "shell/SharedUtils.h"

namespace quorlen {

namespace {

// Card c starts c times this spacing after the first card, e.g. card 2 waits 4000 ms.
constexpr auto kCardStartSpacing = std::chrono::milliseconds(2000);
// More rows or columns than a card's picture is laid out in.
constexpr std::int32_t kMaxPreviewGridSide = 16;

// One scheduler serves every controller, so it has its own lock, separate from any controller's
// m_mutex.
std::mutex g_schedulerMutex;
CRecordCardCtrl::Scheduler g_scheduler;

// A card's stream that cannot be opened or read names the card; the notice is queued, so the decode
// thread never waits for the operator.
std::function<void()> cardFailure(int cardIndex) {
    return [cardIndex] { ShowRecordCardFailure(cardIndex); };
}

bool IsFailure(int status) {
    return !IsAccepted(status);
}

// `from` moved `halves` halves of the way towards `to` (0, 1 or 2). The device's areas are outside input:
// in 64 bits, and the result lies between the two ends, so it fits.
std::int32_t HalfWay(std::int32_t from, std::int32_t to, int halves) {
    // Example: from 10 to 3 gives a half of -3, because integer division truncates toward zero, so
    // halves 1 gives 7 and halves 2 gives 4.
    const std::int64_t half = (std::int64_t{to} - from) / 2;
    return static_cast<std::int32_t>(from + half * halves);
}

// The four quarters of `r`, top-left, top-right, bottom-left, bottom-right.
std::array<tagPortRect, 4> Quarters(const tagPortRect& r) {
    std::array<tagPortRect, 4> out{};
    // Bit 0 of n chooses the left or right half and bit 1 the top or bottom half; e.g.
    // (0,0)-(100,60) gives quarter 3 as (50,30)-(100,60).
    for (int n = 0; n < 4; ++n) {
        const std::int32_t left = HalfWay(r.left, r.right, n % 2);
        const std::int32_t top = HalfWay(r.top, r.bottom, n / 2);
        out[static_cast<std::size_t>(n)] = {left, top, HalfWay(r.left, r.right, n % 2 + 1),
                                            HalfWay(r.top, r.bottom, n / 2 + 1)};
    }
    return out;
}

// One line per port of the layout pass, with the port's first preview area.
void TracePort(const CInputManager& inputs, std::int32_t address) {
    // When debug output is off, the area lookup and the string building are skipped.
    if (!DebugOutputWanted()) {
        return;
    }
    const auto areas = inputs.GetPreviewAreas(address);
    // A port with no areas logs an all-zero rectangle.
    const tagPortRect first = areas ? (*areas)[0] : tagPortRect{};
    DebugOutput("\n当前端口:" + std::to_string(address) +
                " 名称:" + inputs.GetPortNameByAddress(address).value_or(std::string()) +
                ", 矩形区域:" + std::to_string(first.left) + ", " + std::to_string(first.top) + ", " +
                std::to_string(first.right) + " " + std::to_string(first.bottom));
}

// The ports that follow a parent in the input list take their share of its picture.
void SpreadToSubPorts(CInputManager& inputs) {
    // Ports are visited in list order, so areas already given to a sub-port are in place when the
    // loop reaches that sub-port, and they may pass on to the ports after it.
    const int count = inputs.GetPortCount();
    for (int p = 0; p < count; ++p) {
        const std::int32_t address = inputs.GetPortAddress(p);
        const int mode = inputs.GetPreviewMode(address);
        const int index = inputs.GetPreviewIndex(address);
        const auto areas = inputs.GetPreviewAreas(address);
        const int level = inputs.GetAddressLevel(p);
        const int subPorts = inputs.GetSubPortCode(p);
        auto give = [&](int offset, int subMode, std::span<const tagPortRect> subAreas) {
            // Followers past the end of the list are skipped, so a parent near the end gives its
            // areas to fewer ports.
            if (p + offset >= count) {
                return;
            }
            const std::int32_t sub = inputs.GetPortAddress(p + offset);
            inputs.SetPreviewMode(sub, subMode);
            // Each sub-port takes the parent's card index along with its share of the areas.
            inputs.SetPreviewIndex(sub, index);
            inputs.SetPreviewAreas(sub, subAreas);
        };
        // A top-level quadrant source with sub-port code 2 gives its first two areas to the next
        // port and its last two to the port after, both as halves.
        if (areas && mode == kPreviewQuadrants && level == 0 && subPorts == 2) {
            give(1, kPreviewHalves, std::span(*areas).subspan(0, 2));
            give(2, kPreviewHalves, std::span(*areas).subspan(2, 2));
        } else if (areas &&
                   (((mode == 0x2101 || mode == 0x2102) && level == 1) ||
                    ((mode == 0 || mode == kPreviewWhole) && level == 0)) &&
                   subPorts == 4) {
            // A top-level whole or mode-0 port, or a level-1 port in half mode 0x2101 or 0x2102,
            // with sub-port code 4 splits its first area into quarters, one per following port as
            // a whole picture.
            const auto quarters = Quarters((*areas)[0]);
            for (int n = 0; n < 4; ++n) {
                give(n + 1, kPreviewWhole, std::span(quarters).subspan(static_cast<std::size_t>(n), 1));
            }
        }
        // Each port is logged after its followers were written, showing only the port's own first
        // area.
        TracePort(inputs, address);
    }
}

// Answers the link's question whether window edits are held. It locks the end's mutex, so End
// cannot delete the controller during the read, and it answers false once the controller is gone.
class RecordCardGuard : public IPreviewGuard {
public:
    explicit RecordCardGuard(std::shared_ptr<PreviewCardsEnd> cards) : m_cards(std::move(cards)) {}
    bool HoldsWindowEdits() const override {
        std::lock_guard lock(m_cards->mutex);
        return m_cards->cards.Alive() &&
               PreviewStateHoldsWindowEdits(m_cards->cards->GetPreviewMode(),
                                            m_cards->cards->GetWallCommandsAllowed());
    }

private:
    std::shared_ptr<PreviewCardsEnd> m_cards;
};

} // namespace

int CRecordCardCtrl::ReadCardCount(CCommunicateManager& link) {
    std::int32_t count = 0;
    // CmdGMNN with 0 asks for the card count; a failed read stores 0 but returns -1, so callers
    // can tell a failure from no cards.
    const bool read = !IsFailure(link.CmdGMNN(0, kPrefixNone, count));
    std::lock_guard lock(m_mutex);
    m_cardCount = read ? count : 0;
    return read ? count : -1;
}

int CRecordCardCtrl::LoadCards(CCommunicateManager& link) {
    // A failed count of -1 skips the loop and hands over an empty list; any setting whose query
    // fails keeps the card's default.
    const int count = ReadCardCount(link);
    std::vector<recordCard> cards;
    for (int c = 0; c < count; ++c) {
        recordCard card;
        // The device numbers cards from 1.
        const auto number = static_cast<std::uint32_t>(c + 1);
        std::int32_t a = 0;
        std::int32_t b = 0;
        std::int32_t d = 0;
        // Queries 1 to 3 keep only the first value, while query 4 gives the refresh rate, width
        // and height together.
        if (!IsFailure(link.CmdGMNT(number, kPrefixR, 1, a, b, d))) {
            card.encoding = a;
        }
        if (!IsFailure(link.CmdGMNT(number, kPrefixR, 2, a, b, d))) {
            card.bitRate = a;
        }
        if (!IsFailure(link.CmdGMNT(number, kPrefixR, 3, a, b, d))) {
            card.thirdSetting = a;
        }
        if (!IsFailure(link.CmdGMNT(number, kPrefixR, 4, a, b, d))) {
            card.refreshRate = a;
            card.width = b;
            card.height = d;
        }
        // The network block and the grid size are read without checking their status.
        link.CmdRNETEx(kPrefixR, number, card.network);
        link.CmdGMNP(kUnitDevice, kPrefixNone, c + 1, card.rows, card.columns);
        cards.push_back(std::move(card));
    }
    {
        std::lock_guard lock(m_mutex);
        // The list is handed over and the generation bumped under one lock, so a layout pass that
        // copied the older list discards its result.
        m_cards = std::move(cards);
        ++m_cardsGeneration;
    }
    // Returns 1 whenever the count was read, even for zero cards, and 0 only when the count read
    // failed.
    return count < 0 ? 0 : 1;
}

std::vector<recordCard> CRecordCardCtrl::GetCards() const {
    std::lock_guard lock(m_mutex);
    return m_cards;
}

bool CRecordCardCtrl::EditCard(int cardIndex, const std::function<void(recordCard&)>& edit) {
    std::lock_guard lock(m_mutex);
    // A negative or past-the-end index runs nothing.
    if (cardIndex < 0 || static_cast<std::size_t>(cardIndex) >= m_cards.size()) {
        return false;
    }
    // `edit` runs while m_mutex is held, so calling a locking member from it would relock a
    // non-recursive mutex.
    edit(m_cards[static_cast<std::size_t>(cardIndex)]);
    return true;
}

std::size_t CRecordCardCtrl::CardListSize() const {
    std::lock_guard lock(m_mutex);
    return m_cards.size();
}

tagPortRect CRecordCardCtrl::GetSourceCropRect(std::span<const tagPortRect> cells, int cellIndex,
                                               std::int32_t displayCode) {
    // An out-of-range cell gives an all-zero rectangle.
    if (cellIndex < 0 || static_cast<std::size_t>(cellIndex) >= cells.size()) {
        return {};
    }
    tagPortRect r = cells[static_cast<std::size_t>(cellIndex)];
    const tagPortRect whole = r;
    // midX and midY are measured from the left and top, fromRight and fromBottom from the right
    // and bottom, and they differ by one on odd spans; e.g. cell (0,0)-(101,51) gives midX 50,
    // fromRight 51, midY 25, fromBottom 26.
    const std::int32_t midX = HalfWay(whole.left, whole.right, 1);
    const std::int32_t midY = HalfWay(whole.top, whole.bottom, 1);
    const std::int32_t fromRight = HalfWay(whole.right, whole.left, 1);
    const std::int32_t fromBottom = HalfWay(whole.bottom, whole.top, 1);
    // 0x2101 keeps the top half and 0x2102 the bottom half; 0x2201 to 0x2204 keep the top-left,
    // top-right, bottom-left and bottom-right quarters; any other code keeps the whole cell.
    switch (displayCode) {
    case 0x2101:
        r.bottom = midY;
        break;
    case 0x2102:
        r.top = fromBottom;
        break;
    case 0x2201:
        r.right = midX;
        r.bottom = midY;
        break;
    case 0x2202:
        r.left = fromRight;
        r.bottom = midY;
        break;
    case 0x2203:
        r.right = midX;
        r.top = fromBottom;
        break;
    case 0x2204:
        r.left = fromRight;
        r.top = fromBottom;
        break;
    default:
        break;
    }
    return r;
}

int CRecordCardCtrl::BuildCardLayout(CCommunicateManager& link, CInputManager& inputs, int mode) {
    // The pass works on a copy, since it talks to the device, and hands it back at its end.
    std::vector<recordCard> cards;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        // Nodes are cleared in the live list as well, so readers see no nodes while the pass runs.
        for (recordCard& card : m_cards) {
            card.nodes.clear();
        }
        cards = m_cards;
        generation = m_cardsGeneration;
    }
    // Every port's areas are cleared first, so a port that no card shows any more keeps none.
    for (int p = 0; p < inputs.GetPortCount(); ++p) {
        inputs.SetPreviewAreas(inputs.GetPortAddress(p), {});
    }
    const int reported = ReadCardCount(link);
    // After a failed count, the ports keep their cleared areas and the live list keeps its cleared
    // nodes.
    if (reported < 0) {
        return 0;
    }
    // Cards that appeared since the load have no record to fill; they wait for the next load.
    const int count = std::min(reported, static_cast<int>(cards.size()));
    for (int c = 0; c < count; ++c) {
        recordCard& card = cards[static_cast<std::size_t>(c)];
        // Single-signal and idle modes are not sent to the cards; each card gets any other mode
        // through CmdSMNM.
        if (mode != kPreviewSingleSignal && mode != kPreviewIdle) {
            link.CmdSMNM(kUnitDevice, kPrefixNone, c + 1, mode, 0);
        }
        link.CmdGMNP(kUnitDevice, kPrefixNone, c + 1, card.rows, card.columns);
        // A card that reports no grid gets no nodes.
        if (card.rows <= 0 || card.columns <= 0) {
            continue;
        }
        if (card.rows > kMaxPreviewGridSide || card.columns > kMaxPreviewGridSide) {
            PostNotice(kDamagedDeviceCount); // a grid no card shows: its cells are neither made nor asked
            continue;
        }
        // Cells are equal integer shares of the card's picture, in row-major order; e.g. 1920x1080
        // in 2 rows and 3 columns gives 640x540 cells, and cell 4, counted from 1, is
        // (0,540)-(640,1080).
        const std::int32_t cellWidth = card.width / card.columns;
        const std::int32_t cellHeight = card.height / card.rows;
        std::vector<tagPortRect> cells;
        for (std::int32_t r = 0; r < card.rows; ++r) {
            for (std::int32_t k = 0; k < card.columns; ++k) {
                cells.push_back({k * cellWidth, r * cellHeight, (k + 1) * cellWidth, (r + 1) * cellHeight});
            }
        }
        const auto valid = [&](std::int32_t cell) {
            // Cell numbers from the device count from 1; a number outside 1 to the cell count adds
            // no placement.
            return cell >= 1 && static_cast<std::size_t>(cell) <= cells.size();
        };
        // Each grid slot is asked for its node, and a failed read or a slot with source 0 is
        // skipped.
        for (std::int32_t n = 1; n <= card.rows * card.columns; ++n) {
            RecordNode node;
            if (IsFailure(link.CmdGMNI(c + 1, n, node.source, node.displayCode, node.cells[0], node.cells[1],
                                       node.cells[2], node.cells[3])) ||
                node.source == 0) {
                continue;
            }
            // A halves or quadrants source takes one whole cell per picture; any other code places
            // one crop of its first cell.
            const int pictures = node.displayCode == kPreviewHalves      ? 2
                                 : node.displayCode == kPreviewQuadrants ? 4
                                                                         : 0;
            if (pictures > 0) {
                for (int i = 0; i < pictures; ++i) {
                    const std::int32_t cell = node.cells[static_cast<std::size_t>(i)];
                    if (valid(cell)) {
                        node.placement.push_back(cells[static_cast<std::size_t>(cell - 1)]);
                    }
                }
            } else if (valid(node.cells[0])) {
                node.placement.push_back(GetSourceCropRect(cells, node.cells[0] - 1, node.displayCode));
            }
            // The port's fields are written even when no cell was valid, which leaves it with
            // empty areas; a source that appears in several nodes keeps the last node's fields.
            inputs.SetPreviewMode(node.source, node.displayCode);
            inputs.SetPreviewAreas(node.source, node.placement);
            inputs.SetPreviewIndex(node.source, c);
            card.nodes.push_back(std::move(node));
        }
    }
    // Sub-ports get their share only after every card has been read.
    SpreadToSubPorts(inputs);
    {
        std::lock_guard lock(m_mutex);
        // If a load handed over a new list in the meantime, this pass's nodes are dropped, while
        // the ports' fields stay as written.
        if (m_cardsGeneration == generation) {
            m_cards = std::move(cards);
        }
    }
    // Returns 1 even when no card had a usable grid.
    return 1;
}

std::string CRecordCardCtrl::StreamUrl(int cardIndex) const {
    std::array<std::int32_t, 18> n{};
    {
        std::lock_guard lock(m_mutex);
        if (cardIndex < 0 || static_cast<std::size_t>(cardIndex) >= m_cards.size()) {
            return {};
        }
        // The network block is copied under the lock, and the text is built outside it.
        n = m_cards[static_cast<std::size_t>(cardIndex)].network;
    }
    // Entries 6 to 9 of the network block give the four dotted parts, each masked to its low byte,
    // so an entry of 0x1C0 prints as 192.
    return "rtsp://" + std::to_string(n[6] & 0xFF) + "." + std::to_string(n[7] & 0xFF) + "." +
           std::to_string(n[8] & 0xFF) + "." + std::to_string(n[9] & 0xFF) + ":" +
           std::to_string(GetPreviewStreamPort()) + "/main";
}

int CRecordCardCtrl::GetCardCount() const {
    std::lock_guard lock(m_mutex);
    return m_cardCount;
}

void CRecordCardCtrl::SetCanvasTarget(std::shared_ptr<VideoCanvasTarget> canvas) {
    std::lock_guard lock(m_mutex);
    m_canvas = std::move(canvas);
}

void CRecordCardCtrl::repaintCanvas() {
    std::shared_ptr<VideoCanvasTarget> canvas;
    {
        std::lock_guard lock(m_mutex);
        canvas = m_canvas;
    }
    if (canvas) {
        canvas->InvalidateCanvas();
    }
}

int CRecordCardCtrl::ConnectCard(int cardIndex) {
    // Nothing is started while ConnectAllCards' streams run or for an index outside the list; the
    // repaint happens either way.
    if (m_streamsStarted.load() == 0 && cardIndex >= 0 &&
        static_cast<std::size_t>(cardIndex) < CardListSize()) {
        StartVideoChannel(cardIndex, StreamUrl(cardIndex), cardFailure(cardIndex));
    }
    repaintCanvas();
    return 1;
}

int CRecordCardCtrl::ConnectAllCards() {
    // The exchange lets only the first caller since the last reset make the starts, and later
    // calls only repaint.
    if (m_streamsStarted.exchange(1) == 0) {
        // Starts carry the generation read here and run only if it is unchanged;
        // SetStreamsStarted(0) and the destructor both bump it.
        const std::uint64_t generation = m_startGeneration->load();
        Scheduler scheduler;
        {
            std::lock_guard lock(g_schedulerMutex);
            // The scheduler is copied, so no lock is held while scheduling or starting.
            scheduler = g_scheduler;
        }
        // At most kVideoChannelCount cards get channels.
        const int count = std::min(static_cast<int>(CardListSize()), kVideoChannelCount);
        for (int c = 0; c < count; ++c) {
            // The cards open their streams one after the other.
            auto start = [token = m_startGeneration, c, generation, url = StreamUrl(c)] {
                if (token->load() == generation) {
                    StartVideoChannel(c, url, cardFailure(c));
                }
            };
            // Card 0 starts at once, and with no scheduler every card starts at once within this
            // call.
            if (c == 0 || !scheduler) {
                start();
            } else {
                scheduler(kCardStartSpacing * c, std::move(start));
            }
        }
    }
    repaintCanvas();
    return 1;
}

void CRecordCardCtrl::SetStreamsStarted(int started) {
    if (started == 0) {
        // The generation is bumped first, so every start still waiting fails its check before a
        // new ConnectAllCards can take a fresh generation.
        m_startGeneration->fetch_add(1);
    }
    m_streamsStarted.store(started);
}

void CRecordCardCtrl::SetScheduler(Scheduler scheduler) {
    std::lock_guard lock(g_schedulerMutex);
    g_scheduler = std::move(scheduler);
}

void CRecordCardCtrl::RemoveTargets(int cardIndex, std::span<const IVideoSink* const> sinks) {
    // The sinks leave the display now, and any queued removal of the same sinks is dropped,
    // whatever card it was queued for.
    RemoveDisplayTargets(cardIndex, sinks);
    for (const IVideoSink* sink : sinks) {
        std::erase_if(m_pendingRemovals, [sink](const delStruct& d) { return d.sink == sink; });
    }
}

void CRecordCardCtrl::QueueRemoval(int cardIndex, const IVideoSink* sink) {
    // Duplicate entries are kept, and FlushRemovedTargets sends each of them.
    m_pendingRemovals.push_back({sink, cardIndex});
}

void CRecordCardCtrl::FlushRemovedTargets(const std::function<void()>& done) {
    // Queued sinks are grouped by card; entries for cards outside 0 to kVideoChannelCount-1 are
    // dropped along with the rest of the queue.
    std::vector<std::vector<const IVideoSink*>> byCard(kVideoChannelCount);
    for (const delStruct& d : m_pendingRemovals) {
        if (d.card >= 0 && d.card < kVideoChannelCount) {
            byCard[static_cast<std::size_t>(d.card)].push_back(d.sink);
        }
    }
    for (const auto& sinks : byCard) {
        if (!sinks.empty()) {
            // The pending count grows once per card with removals before any removal is started.
            ++m_pendingCardCount;
        }
    }
    for (int c = 0; c < kVideoChannelCount; ++c) {
        const auto& sinks = byCard[static_cast<std::size_t>(c)];
        if (!sinks.empty()) {
            RemoveDisplayTargetThen(c, sinks, done);
        }
    }
    m_pendingRemovals.clear();
}

CRecordCardCtrl* GetRecordCardCtrl() {
    return ContextBinding<ContextPart<CRecordCardCtrl>>::Get().get();
}

void PreviewCardsEnd::End() {
    // The controller is taken out under the lock, so the guard sees it gone, and it is deleted
    // only after the lock is released.
    std::unique_ptr<CRecordCardCtrl> gone;
    {
        std::lock_guard lock(mutex);
        gone = cards.Take();
    }
    if (gone) {
        // Deleting the controller bumps its start generation, so waiting starts are cancelled
        // before the channels stop.
        gone.reset();
        for (int c = 0; c < kVideoChannelCount; ++c) {
            StopVideoChannel(c);
        }
    }
}

void PreviewCardsEnd::MakeAgain() {
    std::lock_guard lock(mutex);
    if (!cards.Alive()) {
        // A live controller is kept, so repeated calls make only one.
        cards.Replace(std::make_unique<CRecordCardCtrl>());
    }
}

int GetPreviewStreamPort() {
    const int port = CSysConfManager().GetInt("PreviewStream", "Port", kDefaultPreviewStreamPort);
    // Values outside 1 to 65535 fall back to 554.
    return port >= 1 && port <= 65535 ? port : kDefaultPreviewStreamPort;
}

int CPreviewCardTarget::LoadCards() {
    return m_cards->cards->LoadCards(*m_link);
}

void CPreviewCardTarget::Create() {
    m_cards->MakeAgain();
}

void CPreviewCardTarget::Destroy() {
    m_cards->End();
}

void InstallPreviewCardCtrl(LoadTargets& targets, std::shared_ptr<ContextPart<CRecordCardCtrl>> cards,
                            const ContextPart<CCommunicateManager>& link) {
    // One PreviewCardsEnd is shared by the target and the guard, so both see the same controller
    // and the same lock.
    auto end = std::make_shared<PreviewCardsEnd>(std::move(cards));
    targets.SetPreviewCards(std::make_shared<CPreviewCardTarget>(end, link));
    SetPreviewGuard(std::make_shared<RecordCardGuard>(end));
}

void UninstallPreviewCardCtrl(LoadTargets& targets) {
    // Clears both the preview-card target and the link's preview guard.
    targets.SetPreviewCards(nullptr);
    SetPreviewGuard(nullptr);
}

} // namespace quorlen
