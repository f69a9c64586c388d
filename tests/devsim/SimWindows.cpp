/*
 * Keeps each wall's window list behind one mutex and answers the window commands by editing it.
 * Each handler parses its request with parseTarget, then changes the windows through EditAdmitted,
 * which applies the change to a copy and keeps the copy only if the admission function accepts it.
 * SHUT goes through Edit and RICT through Windows, so neither consults the admission. Every answer
 * is built by Reply, so the request's prefix and code are echoed before the result.
 */
#include "SimWindows.h"

#include <algorithm>
#include <charconv>

namespace quorlen {

namespace simwin {

// The whole text must be a number: "12" gives 12, while "12x", "", " 12", "+12" and values outside
// int give nothing.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::pair<int, char>> ParseWallId(const std::string& text, const std::string& letters) {
    // The last character must be one of `letters` and at least one character must come before it,
    // so "A" alone is refused; "-3A" gives -3, and callers check the sign.
    if (text.size() < 2 || letters.find(text.back()) == std::string::npos) {
        return std::nullopt;
    }
    const auto id = ParseInt(text.substr(0, text.size() - 1));
    if (!id) {
        return std::nullopt;
    }
    return std::make_pair(*id, text.back());
}

std::string Reply(const SimRequest& r, const std::string& body) {
    // With prefix "2" and code "OPEN", body ",RTOK" gives "<2,OPEN,RTOK>"; with no prefix it gives
    // "<OPEN,RTOK>".
    return "<" + (r.prefix.empty() ? std::string() : r.prefix + ",") + r.code + body + ">";
}

std::string EntryText(const SimWindow& w, char wall) {
    // A window with id 3, source "5", level 2, fifth 0 and rectangle 0,0,1919,1079 on wall 'A'
    // gives ",1,3A,5,2,0,0,0,1919,1079".
    std::string text = ",1," + std::to_string(w.id) + wall + "," + w.source;
    for (const int v : {w.level, w.fifth, w.left, w.top, w.right, w.bottom}) {
        text += "," + std::to_string(v);
    }
    return text;
}

} // namespace simwin

std::vector<SimWindow> SimWindowState::Windows(char wall) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_walls.find(wall);
    // Uses find rather than operator[] so that reading an unknown wall returns an empty list
    // without adding an entry for it.
    return it == m_walls.end() ? std::vector<SimWindow>{} : it->second;
}

void SimWindowState::SetWindows(char wall, std::vector<SimWindow> windows) {
    std::lock_guard lock(m_mutex);
    m_walls[wall] = std::move(windows);
}

void SimWindowState::Edit(char wall, const std::function<void(std::vector<SimWindow>&)>& edit) {
    std::lock_guard lock(m_mutex);
    // operator[] creates an empty list for a wall that has none, so `edit` always gets a vector.
    edit(m_walls[wall]);
}

void SimWindowState::SetAdmission(Admission admission) {
    std::lock_guard lock(m_mutex);
    m_admission = std::move(admission);
}

bool SimWindowState::EditAdmitted(char wall, const std::function<void(std::vector<SimWindow>&)>& edit) {
    std::lock_guard lock(m_mutex);
    // With no admission set, the edit is applied in place.
    if (!m_admission) {
        edit(m_walls[wall]);
        return true;
    }
    // Copies every wall, not just the one edited, because the admission compares the whole map
    // before and after.
    auto candidate = m_walls;
    edit(candidate[wall]);
    // A refusal drops the copy, so m_walls stays as it was before the command.
    if (!m_admission(m_walls, candidate)) {
        return false;
    }
    m_walls = std::move(candidate);
    return true;
}

namespace {

using simwin::ParseInt;
using simwin::Reply;

// Only walls A to F are accepted, so a window command naming any other letter, including 'N', is
// answered with RTER.
const std::string kWindowWalls = "ABCDEF";

// The window a request names and the integers after its other text fields, or the reply that refuses it.
struct Target {
    int id = 0;
    char wall = 0;
    // The integer fields in request order, starting after the text fields; for OPEN, numbers[1] to
    // [4] are left, top, right and bottom.
    std::vector<int> numbers;
};

// Fields: window id, then `texts` text fields kept as they are, then integers; `count` fields in all.
std::optional<Target> parseTarget(const SimRequest& r, std::size_t count, std::size_t texts) {
    // A wrong field count refuses the request before anything is parsed.
    if (r.args.size() != count) {
        return std::nullopt;
    }
    const auto id = simwin::ParseWallId(r.args[0], kWindowWalls);
    if (!id) {
        return std::nullopt;
    }
    Target t{id->first, id->second, {}};
    // Text fields are skipped without parsing; with count 7 and texts 1, args[2] to args[6] become
    // numbers[0] to numbers[4].
    for (std::size_t i = 1 + texts; i < count; ++i) {
        const auto v = ParseInt(r.args[i]);
        if (!v) {
            return std::nullopt;
        }
        t.numbers.push_back(*v);
    }
    return t;
}

// The success answer.
std::string rtok(const SimRequest& r) {
    return Reply(r, ",RTOK");
}
// The answer when the named window does not exist on its wall.
std::string rtns(const SimRequest& r) {
    return Reply(r, ",RTNS");
}
// The answer for an unreadable request or a refused admission.
std::string rter(const SimRequest& r) {
    return Reply(r, ",RTER,1");
}

// Applies `change` to the named window; the device refuses a window it does not have.
std::string changeWindow(SimWindowState& state, const SimRequest& r, const Target& t,
                         const std::function<void(SimWindow&)>& change) {
    bool found = false;
    // The admission runs even when no window matches, so a refusal there answers RTER rather than
    // RTNS.
    const bool admitted = state.EditAdmitted(t.wall, [&](std::vector<SimWindow>& windows) {
        const auto it =
            std::find_if(windows.begin(), windows.end(), [&](const SimWindow& w) { return w.id == t.id; });
        if (it != windows.end()) {
            change(*it);
            found = true;
        }
    });
    if (!admitted) {
        return rter(r);
    }
    return found ? rtok(r) : rtns(r);
}

void place(SimWindow& w, const SimRequest& r, const Target& t) {
    // Stores the source text exactly as received, so a later list entry repeats it unchanged.
    w.source = r.args[1];
    w.left = t.numbers[1];
    w.top = t.numbers[2];
    w.right = t.numbers[3];
    w.bottom = t.numbers[4];
}

} // namespace

void InstallWindowHandlers(DeviceSimulator& sim, std::shared_ptr<SimWindowState> state) {
    sim.On("OPEN", [state](const SimRequest& r) -> std::optional<std::string> {
        const auto t = parseTarget(r, 7, 1);
        // Window ids must be positive here, since SHUT uses id 0 to mean every window on the wall.
        if (!t || t->id <= 0) {
            return rter(r);
        }
        const bool admitted = state->EditAdmitted(t->wall, [&](std::vector<SimWindow>& windows) {
            auto it = std::find_if(windows.begin(), windows.end(),
                                   [&](const SimWindow& w) { return w.id == t->id; });
            // OPEN on an id that already exists only re-places that window, keeping its level.
            if (it == windows.end()) {
                int top = 0;
                for (const SimWindow& w : windows) {
                    // A new window goes above all others on the same wall: with levels 1 and 3
                    // present it gets level 4, and on an empty wall it gets level 1.
                    top = std::max(top, w.level);
                }
                windows.push_back(SimWindow{t->id, {}, top + 1});
                it = windows.end() - 1;
            }
            place(*it, r, *t);
        });
        return admitted ? rtok(r) : rter(r);
    });
    for (const char* code : {"MOVE", "SIZE"}) {
        sim.On(code, [state](const SimRequest& r) -> std::optional<std::string> {
            const auto t = parseTarget(r, 7, 1);
            if (!t) {
                return rter(r);
            }
            return changeWindow(*state, r, *t, [&](SimWindow& w) { place(w, r, *t); });
        });
    }
    sim.On("MOVS", [state](const SimRequest& r) -> std::optional<std::string> {
        // Two fields, the window id and the new source text.
        const auto t = parseTarget(r, 2, 1);
        if (!t) {
            return rter(r);
        }
        return changeWindow(*state, r, *t, [&](SimWindow& w) { w.source = r.args[1]; });
    });
    sim.On("MOVZ", [state](const SimRequest& r) -> std::optional<std::string> {
        // Two fields with no text, so numbers[0] is the new level.
        const auto t = parseTarget(r, 2, 0);
        if (!t) {
            return rter(r);
        }
        return changeWindow(*state, r, *t, [&](SimWindow& w) { w.level = t->numbers[0]; });
    });
    sim.On("SHUT", [state](const SimRequest& r) -> std::optional<std::string> {
        const auto t = parseTarget(r, 1, 0);
        if (!t) {
            return rter(r);
        }
        // SHUT with "0A" answers RTOK even when wall A has no windows.
        bool found = t->id == 0;
        // Goes through Edit, so closing windows bypasses the admission.
        state->Edit(t->wall, [&](std::vector<SimWindow>& windows) {
            const auto before = windows.size();
            std::erase_if(windows, [&](const SimWindow& w) { return t->id == 0 || w.id == t->id; });
            found = found || windows.size() != before;
        });
        return found ? rtok(r) : rtns(r);
    });
    sim.On("RICT", [state](const SimRequest& r) -> std::optional<std::string> {
        const auto t = parseTarget(r, 1, 0);
        if (!t) {
            return rter(r);
        }
        std::optional<SimWindow> window;
        for (const SimWindow& w : state->Windows(t->wall)) {
            // No break, so if an id appears more than once, the last match is reported.
            if (w.id == t->id) {
                window = w;
            }
        }
        if (!window) {
            return rtns(r);
        }
        const auto& c = window->cut;
        // The flag is 1 when any cut value is nonzero; cut {0,0,0,0} replies ",3A,0,0,0,0,0",
        // echoing the id text as received.
        const bool cut = c != std::array<int, 4>{};
        return Reply(r, "," + r.args[0] + "," + (cut ? "1" : "0") + "," + std::to_string(c[0]) + "," +
                            std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]));
    });
    sim.On("WICT", [state](const SimRequest& r) -> std::optional<std::string> {
        // Six fields: the id, one text field, then the four cut values h-start, v-start, width and
        // height.
        const auto t = parseTarget(r, 6, 1);
        if (!t) {
            return rter(r);
        }
        return changeWindow(*state, r, *t, [&](SimWindow& w) {
            w.cut = {t->numbers[0], t->numbers[1], t->numbers[2], t->numbers[3]};
        });
    });
}

} // namespace quorlen
