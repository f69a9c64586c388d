// The page's screens: builds from layouts and records, output choice card by card, rectangle and
// rotation edits, bounds, and the screen menu's active-area reset.
#include <algorithm>
#include <cmath>

#include "base/LangText.h"
#include "link/LinkStatus.h"
#include "model/OutputManager.h"
#include "model/ScreenRecord.h"
#include "wall/DrawWndPage.h"

namespace quorlen {

namespace {

// Outputs are grouped four to a card by address; CreateScreens works out each card's first address
// from this.
constexpr int kOutputsPerCard = 4;

// Marks an output as driving a screen of `wall`; an unknown output marks nothing.
void markOutput(std::int32_t address, int wall) {
    CDrawWndPage::MarkScreenOutput(address, wall);
}

// Used means the manager knows the address and has it assigned to a screen. An unknown address is
// neither used nor choosable, and isChoosable also refuses an output whose state is -1.
bool isUsed(const COutputManager& outputs, std::int32_t address) {
    const int index = outputs.GetIndexByAddress(address);
    return index >= 0 && outputs.GetScreenAssigned(index) != 0;
}

bool isChoosable(const COutputManager& outputs, std::int32_t address) {
    const int index = outputs.GetIndexByAddress(address);
    return index >= 0 && outputs.GetOutputState(index) != -1;
}

} // namespace

void CDrawWndPage::MarkScreenOutput(std::int32_t address, int wall) {
    COutputManager* outputs = GetOutputManager();
    // A negative address is dropped before the lookup. A negative wall frees the output, clearing
    // both its assigned flag and its wall.
    const int index = address < 0 ? -1 : outputs->GetIndexByAddress(address);
    if (index < 0) {
        return;
    }
    outputs->SetScreenAssigned(index, wall < 0 ? 0 : 1);
    outputs->SetWallIndex(index, wall < 0 ? -1 : wall);
}

void CDrawWndPage::SetWallLayout(int wall, const tagSpliceModel& layout) {
    if (validWall(wall)) {
        m_wallLayouts[static_cast<std::size_t>(wall)] = layout;
        // For the wall shown, the page layout follows too, so drawing and the builds use the new
        // layout at once.
        if (wall == m_currentWall) {
            m_layout = layout;
        }
    }
}

tagSpliceModel CDrawWndPage::GetWallLayout(int wall) const {
    return validWall(wall) ? m_wallLayouts[static_cast<std::size_t>(wall)] : tagSpliceModel{};
}

void CDrawWndPage::ReleaseScreens(int wall) {
    if (Wall* w = wallAt(wall)) {
        w->screens.clear();
    }
}

bool CDrawWndPage::AddScreenSorted(std::unique_ptr<CDrawScreenObj> screen, int wall) {
    Wall* w = wallAt(wall);
    if (!w || !screen) {
        return false;
    }
    auto& list = w->screens;
    const int n = screen->screenNo;
    // lower_bound keeps the list in ascending screen number: with numbers 1 and 3, a screen
    // numbered 2 goes between them. On a duplicate the function returns false, and the screen is
    // destroyed when its pointer goes out of scope.
    const auto at = std::lower_bound(list.begin(), list.end(), n,
                                     [](const auto& s, int number) { return s->screenNo < number; });
    if (at != list.end() && (*at)->screenNo == n) {
        return false; // the number is taken
    }
    list.insert(at, std::move(screen));
    return true;
}

int CDrawWndPage::NextScreenNumber() const {
    const auto& list = m_walls[static_cast<std::size_t>(m_currentWall)].screens;
    const int count = static_cast<int>(list.size());
    // Gaps come first: screens 1, 2 and 4 give 3. Without a gap the result is count + 1 unless the
    // layout is full: screens 1 to 3 give 4 on a 2 by 2 grid and -1 on a 3 by 1 grid.
    for (int i = 1; i <= count; ++i) {
        if (std::none_of(list.begin(), list.end(), [i](const auto& s) { return s->screenNo == i; })) {
            return i;
        }
    }
    if (count >= m_layout.nHorzScreens * m_layout.nVertScreens) {
        return -1;
    }
    return count + 1;
}

void CDrawWndPage::BuildDefaultScreens() {
    ReleaseScreens(0);
    const COutputManager* outputs = GetOutputManager();
    Wall& w = m_walls[0];
    for (int i = 0; i < m_layout.nVertScreens; ++i) {
        for (int j = 0; j < m_layout.nHorzScreens; ++j) {
            // Screens are numbered row by row: with 2 columns, row 1 column 0 gives a = 2, so
            // screen 3 takes the output at port index 2. Only numbers and outputs are set; the
            // rectangles come from PlaceDefaultScreens.
            const int a = i * m_layout.nHorzScreens + j;
            auto screen = std::make_unique<CDrawScreenObj>();
            screen->screenNo = a + 1; // the numbers run in order: the next free one is a + 1
            screen->outputPort = outputs->GetPortAddress(a);
            w.screens.push_back(std::move(screen));
        }
    }
}

void CDrawWndPage::PlaceDefaultScreens(bool send) {
    const int columns = m_layout.nHorzScreens;
    const int screenWidth = m_layout.timing.hActive;
    const int screenHeight = m_layout.timing.vActive;
    Wall& w = m_walls[0];
    for (std::size_t a = 0; columns > 0 && a < w.screens.size(); ++a) {
        CDrawScreenObj& screen = *w.screens[a];
        // List position maps back onto the grid: with 3 columns and 1920 by 1080 screens, position
        // 4 is row 1, column 1, at (1920, 1080). A layout with no columns places nothing.
        const int i = static_cast<int>(a) / columns;
        const int j = static_cast<int>(a) % columns;
        screen.SetWallRect(j * screenWidth, i * screenHeight, screenWidth, screenHeight);
        UpdateScreenViewRect(screen);
        if (send) {
            SendScreenInfo(screen);
        }
    }
}

void CDrawWndPage::addRecordScreen(const tagScreenInfo& record, std::int32_t output, int wall, bool noSend,
                                   double rotation) {
    auto screen = std::make_unique<CDrawScreenObj>();
    screen->rotation = rotation;
    screen->screenNo = record.nScreenNo;
    screen->outputPort = output;
    // The record's rectangle is taken as it stands, and SOPS goes out before the screen is
    // inserted into the wall.
    screen->wall = {record.left, record.top, record.right, record.bottom};
    UpdateScreenViewRect(*screen);
    screen->selected = false;
    if (!noSend) {
        SendScreenInfo(*screen);
    }
    AddScreenSorted(std::move(screen), wall);
}

void CDrawWndPage::BuildScreensFromRecords(std::span<const tagScreenInfo> records, bool noSend) {
    ReleaseScreens(0);
    const COutputManager* outputs = GetOutputManager();
    for (const tagScreenInfo& record : records) {
        std::int32_t output = -1;
        // Only an output the manager knows is kept and marked for wall 0; any other output leaves
        // the screen without one.
        if (record.nOutputPort >= 0 && outputs->GetIndexByAddress(record.nOutputPort) >= 0) {
            output = record.nOutputPort;
            markOutput(output, 0);
        }
        addRecordScreen(record, output, 0, noSend, record.nRotation);
    }
}

void CDrawWndPage::CreateScreens(std::span<const tagScreenInfo> records, bool noSend) {
    const int wall = m_currentWall;
    const std::size_t count = records.size();
    std::vector<std::int32_t> chosen;
    ReleaseScreens(wall);
    COutputManager* outputs = GetOutputManager();
    const auto sameScreenSize = [&](int other) {
        const tagSpliceModel& mine = m_layout;
        const tagSpliceModel theirs = other == wall ? m_layout : GetWallLayout(other);
        return mine.timing.hActive == theirs.timing.hActive && mine.timing.vActive == theirs.timing.vActive;
    };
    const auto choose = [&](std::int32_t address) {
        chosen.push_back(address);
        markOutput(address, wall);
    };
    // Ports are walked in the manager's order until there are as many outputs as records. A card
    // is visited once for each of its ports, and later visits find nothing new, because each
    // chosen output is marked as used.
    for (int k = 0; k < outputs->GetPortCount() && chosen.size() < count; ++k) {
        const std::int32_t b = outputs->GetPortAddress(k);
        const std::int32_t base =
            b % kOutputsPerCard == 0 ? b - 3 : (b / kOutputsPerCard) * kOutputsPerCard + 1;
        std::int32_t firstUsed = -1;
        for (std::int32_t o = base; o < base + kOutputsPerCard; ++o) {
            // Outputs this wall still holds also count as used, so they can be chosen again only
            // after ReleaseWallOutputs has freed them.
            if (isUsed(*outputs, o)) {
                firstUsed = o;
                break;
            }
        }
        if (firstUsed >= 0 && !sameScreenSize(outputs->GetWallIndex(outputs->GetIndexByAddress(firstUsed)))) {
            continue; // a card never drives two walls with different screen sizes
        }
        for (std::int32_t o = base; o < base + kOutputsPerCard && chosen.size() < count; ++o) {
            if (!isUsed(*outputs, o) && isChoosable(*outputs, o)) {
                choose(o);
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The chosen outputs go to the records in order. Records beyond them get -1, which
        // markOutput ignores, and every new screen starts unrotated.
        const std::int32_t output = i < chosen.size() ? chosen[i] : -1;
        markOutput(output, wall);
        addRecordScreen(records[i], output, wall, noSend, 0);
    }
}

void CDrawWndPage::UpdateScreenRects(std::span<const tagScreenInfo> records, int wall) {
    const int target = wall < 0 ? m_currentWall : wall;
    if (!validWall(target)) {
        return;
    }
    auto& list = m_walls[static_cast<std::size_t>(target)].screens;
    // Records and screens pair by position, and the extra ones on either side are ignored. Each
    // screen is deselected, only a changed rectangle is sent, and its answer is dropped.
    for (std::size_t i = 0; i < records.size() && i < list.size(); ++i) {
        CDrawScreenObj& screen = *list[i];
        const tagPortRect before = screen.wall;
        screen.wall = {records[i].left, records[i].top, records[i].right, records[i].bottom};
        UpdateScreenViewRect(screen);
        screen.selected = false;
        if (screen.wall != before) {
            m_link->SetScreenExAsync(target, ScreenRecordOf(screen.screenNo, screen.outputPort, screen.wall),
                                     1, 1, [](int) {});
        }
    }
}

void CDrawWndPage::UpdateScreenRotations(std::span<const std::int32_t> values, int wall) {
    const int target = wall < 0 ? m_currentWall : wall;
    if (!validWall(target)) {
        return;
    }
    auto& list = m_walls[static_cast<std::size_t>(target)].screens;
    for (std::size_t i = 0; i < values.size() && i < list.size(); ++i) {
        CDrawScreenObj& screen = *list[i];
        // Only a changed rotation is stored and sent as WRTN; the answer is ignored.
        if (screen.rotation != values[i]) {
            screen.rotation = values[i];
            m_link->SetScreenRotationAsync(target, screen.screenNo, values[i], [](int) {});
        }
    }
}

tagPortRect CDrawWndPage::GetScreenRecordsBounds(std::span<tagScreenInfo> records, bool convert) {
    tagPortRect bounds;
    // The records are changed in place, and inverted edges are swapped. Only right and bottom take
    // the maximum, so left and top stay 0: with convert, a record (0, 0, 1919, 1079) counts as
    // 1920 and 1080.
    for (tagScreenInfo& r : records) {
        if (convert) {
            const tagPortRect edges = ScreenRectOf(r);
            r.right = edges.right;
            r.bottom = edges.bottom;
        }
        if (r.left > r.right) {
            std::swap(r.left, r.right);
        }
        if (r.top > r.bottom) {
            std::swap(r.top, r.bottom);
        }
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

tagPortRect CDrawWndPage::GetScreenBounds(int wall) const {
    const Wall* w = wallAt(wall);
    if (!w || w->screens.empty()) {
        return {};
    }
    bool first = true;
    tagPortRect box;
    for (const auto& screen : w->screens) {
        const tagPortRect r = RotatedScreenBox(screen->wall, screen->rotation);
        // The first screen seeds the box, so a wall whose screens start at (100, 100) gets a box
        // that starts there, not at the origin.
        if (first) {
            box = r;
            first = false;
            continue;
        }
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
    }
    return box;
}

void CDrawWndPage::SendScreenInfo(const CDrawScreenObj& screen) {
    // The command is addressed to the wall shown, and its answer is dropped.
    m_link->SetScreenAsync(m_currentWall, ScreenRecordOf(screen.screenNo, screen.outputPort, screen.wall),
                           [](int) {});
}

void CDrawWndPage::ReleaseWallOutputs(int wall) {
    COutputManager* outputs = GetOutputManager();
    for (int i = 0; i < outputs->GetPortCount(); ++i) {
        // Every output the manager lists for this wall loses its assigned flag and goes back to
        // wall -1.
        if (outputs->GetWallIndex(i) == wall) {
            outputs->SetScreenAssigned(i, 0);
            outputs->SetWallIndex(i, -1);
        }
    }
}

void CDrawWndPage::ResetActiveArea(OutcomeDone done) {
    const int wall = m_currentWall;
    if (!HasActiveArea(wall)) {
        done({});
        return;
    }
    // Told under the reset's own caption.
    const auto told = [](const char* key, const char* fallback, MsgIcon icon) {
        return Notice::FromPack("DrawScreenObj", key, fallback, icon,
                                GetLangText("DrawScreenObj", "strCancelActiveArea"));
    };
    // The wall is captured when the command goes out, so the answer acts on that wall even if
    // another wall is shown by then.
    m_link->SetActiveAreaAsync(wall, 0, 0, 0, 0, [this, wall, told, done = std::move(done)](int result) {
        // A refusal leaves the windows and the area as they were and reports failure with an error
        // notice.
        if (!IsAccepted(result)) {
            done({false, told("strMessBox2", "Reset active area failed!", MsgIcon::Error)});
            return;
        }
        // SHUT with id 0 is sent before and after the windows leave the page. The area is cleared
        // last, and then done gets the success notice.
        ShutWindowOnWall(0, wall);
        RemoveAllWindows(wall);
        ShutWindowOnWall(0, wall);
        SetActiveArea(wall, false, {});
        done({true, told("strMessBox1", "Set active area finished!", MsgIcon::Information)});
    });
}

// ---- Lookups and selection of screens ----

CDrawScreenObj* CDrawWndPage::FindScreenByNumber(int number) const {
    for (const auto& screen : m_walls[static_cast<std::size_t>(m_currentWall)].screens) {
        if (screen->screenNo == number) {
            return screen.get();
        }
    }
    return nullptr;
}

CDrawScreenObj* CDrawWndPage::FindScreenByOutput(std::int32_t port) const {
    for (const auto& screen : m_walls[static_cast<std::size_t>(m_currentWall)].screens) {
        if (screen->outputPort == port) {
            return screen.get();
        }
    }
    return nullptr;
}

CDrawScreenObj* CDrawWndPage::FindScreenByOutputOnAnyWall(std::int32_t port) const {
    // Walls are searched from 0 upward and each one in list order, so a port driven on two walls
    // gives the lower wall's screen.
    for (const Wall& w : m_walls) {
        for (const auto& screen : w.screens) {
            if (screen->outputPort == port) {
                return screen.get();
            }
        }
    }
    return nullptr;
}

CDrawScreenObj* CDrawWndPage::GetSelectedScreen() const {
    for (const auto& screen : m_walls[static_cast<std::size_t>(m_currentWall)].screens) {
        if (screen->selected) {
            return screen.get();
        }
    }
    return nullptr;
}

void CDrawWndPage::ToggleScreenSelection(CDrawScreenObj* screen) {
    if (!screen) {
        return;
    }
    // Selecting clears the other screens of whichever wall holds this one and leaves other walls'
    // selections alone; a screen on no wall is simply marked selected.
    if (screen->selected) {
        screen->selected = false;
        return;
    }
    for (const Wall& w : m_walls) {
        const bool here = std::any_of(w.screens.begin(), w.screens.end(),
                                      [screen](const auto& s) { return s.get() == screen; });
        if (here) {
            for (const auto& other : w.screens) {
                other->selected = false;
            }
        }
    }
    screen->selected = true;
}

bool CDrawWndPage::AssignScreenOutput(const tagScreenInfo& record) {
    if (record.nOutputPort < 0) {
        return false;
    }
    const bool bySelection = record.nScreenNo < 0;
    // A record's number is one above the screen's: record 3 targets screen number 2. A negative
    // number picks the selected screen instead.
    CDrawScreenObj* target = bySelection ? GetSelectedScreen() : FindScreenByNumber(record.nScreenNo - 1);
    if (!target) {
        return false;
    }
    // Every screen of the wall shown with that output loses it, the target included, before the
    // target takes it. Screens of other walls keep theirs, and the output list is not touched.
    for (const auto& holder : m_walls[static_cast<std::size_t>(m_currentWall)].screens) {
        if (holder->outputPort == record.nOutputPort) {
            holder->SetOutputPort(-1);
        }
    }
    target->SetOutputPort(record.nOutputPort);
    // Only the selection path sends SOPS; a numbered target changes the page alone.
    if (bySelection) {
        SendScreenInfo(*target);
    }
    return true;
}

} // namespace quorlen
