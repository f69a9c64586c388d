/*
 * Keeps the simulated device's stored scenes by wall letter and number, with a recall log and a
 * silence threshold, behind one mutex, and installs the scene command handlers on a
 * DeviceSimulator. Reads take scene 0 as the wall's current windows in SimWindowState. SWNM and
 * SWCT only edit a scene that already holds enough windows, so SAVE or SWNN must create and size
 * it first. The chunked flag, reported by GFNS 256, decides whether CALL lists a scene's windows
 * or only marks that it has some, leaving the list to GWNM.
 */
#include "SimScenes.h"

#include <algorithm>

#include "platform/Clock.h"

namespace quorlen {

void SimSceneState::SetChunked(bool chunked) {
    std::lock_guard lock(m_mutex);
    m_chunked = chunked;
}

bool SimSceneState::Chunked() const {
    std::lock_guard lock(m_mutex);
    return m_chunked;
}

std::optional<SimScene> SimSceneState::Scene(char wall, int number) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_scenes.find({wall, number});
    // A copy is returned, so the caller keeps nothing that points into the map once the lock is
    // released.
    return it == m_scenes.end() ? std::nullopt : std::optional<SimScene>(it->second);
}

void SimSceneState::SetScene(char wall, int number, SimScene scene) {
    std::lock_guard lock(m_mutex);
    m_scenes[{wall, number}] = std::move(scene);
}

bool SimSceneState::Edit(char wall, int number, const std::function<void(SimScene&)>& edit) {
    std::lock_guard lock(m_mutex);
    const auto it = m_scenes.find({wall, number});
    if (it == m_scenes.end()) {
        return false;
    }
    edit(it->second);
    return true;
}

void SimSceneState::SetSilentFrom(int number) {
    std::lock_guard lock(m_mutex);
    m_silentFrom = number;
}

bool SimSceneState::IsSilent(int number) const {
    std::lock_guard lock(m_mutex);
    // Zero or less turns silence off; with 3 set, scenes 3 and up go unanswered while scene 2 and
    // scene 0 still are.
    return m_silentFrom > 0 && number >= m_silentFrom;
}

void SimSceneState::LogRecall(char wall, int number) {
    // The time is read before locking, so the clock is never called under the state's lock.
    const auto at = GetClock()->Now();
    std::lock_guard lock(m_mutex);
    m_recalls.push_back({wall, number, at});
}

std::vector<SimSceneState::Recall> SimSceneState::Recalls() const {
    std::lock_guard lock(m_mutex);
    return m_recalls;
}

void SimSceneState::ClearRecalls() {
    std::lock_guard lock(m_mutex);
    m_recalls.clear();
}

namespace {

using simwin::ParseInt;
using simwin::Reply;

// Walls a scene id may name; 'N' is the matrix and gets full window lists even on chunked devices.
const std::string kSceneWalls = "ABCDEFN";
constexpr int kEntryFields = 9;
// An SWCT window group takes six fields: the first, in the window-id place of the GWCT answer, is
// skipped and the rest fill the window's contents.
constexpr int kContentFields = 6;

std::string rtok(const SimRequest& r) {
    return Reply(r, ",RTOK");
}
std::string rtns(const SimRequest& r) {
    return Reply(r, ",RTNS");
}
std::string rter(const SimRequest& r) {
    return Reply(r, ",RTER,1");
}

struct SceneRef {
    int number = 0;
    char wall = 0;
};

// The first argument, e.g. "7B", gives the scene number and wall letter; a negative number is
// refused, while 0 passes and means the current windows to readers.
std::optional<SceneRef> parseScene(const SimRequest& r) {
    if (r.args.empty()) {
        return std::nullopt;
    }
    const auto s = simwin::ParseWallId(r.args[0], kSceneWalls);
    if (!s || s->first < 0) {
        return std::nullopt;
    }
    return SceneRef{s->first, s->second};
}

// Scene 0 is the wall's current windows; nothing for a scene the device does not hold.
std::optional<std::vector<SimWindow>> sceneWindows(const SimWindowState& windows, const SimSceneState& scenes,
                                                   const SceneRef& s) {
    if (s.number == 0) {
        return windows.Windows(s.wall);
    }
    const auto scene = scenes.Scene(s.wall, s.number);
    return scene ? std::optional(scene->windows) : std::nullopt;
}

// A window list entry "1,3A,src,level,fifth,l,t,r,b" from nine fields starting at `at`.
std::optional<SimWindow> parseEntry(const std::vector<std::string>& f, std::size_t at, char wall) {
    // The caller must leave nine fields from `at`; SAVE checks the argument count modulo nine and
    // SWNM checks it exactly.
    if (f[at] != "1") {
        return std::nullopt;
    }
    const auto id = simwin::ParseWallId(f[at + 1], std::string(1, wall));
    if (!id) {
        return std::nullopt;
    }
    SimWindow w;
    w.id = id->first;
    w.source = f[at + 2];
    int* numbers[] = {&w.level, &w.fifth, &w.left, &w.top, &w.right, &w.bottom};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto v = ParseInt(f[at + 3 + i]);
        if (!v) {
            return std::nullopt;
        }
        *numbers[i] = *v;
    }
    return w;
}

// The window range "first,count" of a chunk request, checked against a scene of `total` windows.
std::optional<std::pair<int, int>> parseRange(const SimRequest& r, int total) {
    if (r.args.size() < 3) {
        return std::nullopt;
    }
    const auto first = ParseInt(r.args[1]);
    const auto count = ParseInt(r.args[2]);
    // `first` counts from 1 and the range must end inside the scene: with 5 windows, "3,3" gives
    // (2,3), "4,3" is refused, and a count of 0 gives an empty range.
    if (!first || !count || *first < 1 || *count < 0 || *first - 1 + *count > total) {
        return std::nullopt;
    }
    return std::make_pair(*first - 1, *count);
}

// The counted name of "<WSCN,7B,4,"6"Lobby1>": the bytes after the quoted length, exactly that many.
std::optional<std::string> countedName(const std::string& frame) {
    const std::size_t open = frame.find(",\"");
    if (open == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t close = frame.find('"', open + 2);
    if (close == std::string::npos) {
        return std::nullopt;
    }
    const auto length = ParseInt(frame.substr(open + 2, close - open - 2));
    // The length must reach exactly to the frame's last byte, the closing '>', so the name is cut
    // by its length and may hold commas or quotes that the argument split would break apart.
    if (!length || *length < 0 || close + 1 + static_cast<std::size_t>(*length) + 1 != frame.size()) {
        return std::nullopt;
    }
    return frame.substr(close + 1, static_cast<std::size_t>(*length));
}

void installReads(DeviceSimulator& sim, const std::shared_ptr<SimWindowState>& windows,
                  const std::shared_ptr<SimSceneState>& scenes) {
    sim.On("CALL", [windows, scenes](const SimRequest& r) -> std::optional<std::string> {
        const auto s = parseScene(r);
        if (!s) {
            return rter(r);
        }
        // Silence is checked first, so a silent scene is neither logged nor loaded, and queries of
        // it get no reply either.
        if (scenes->IsSilent(s->number)) {
            return std::nullopt;
        }
        // A second argument of 1 makes CALL a query that reports the scene without loading it;
        // anything else recalls it.
        const bool queryOnly = r.args.size() > 1 && r.args[1] == "1";
        if (!queryOnly && s->number != 0) {
            // The recall is logged before the scene is looked up, so a recall of a scene the
            // device lacks is still logged and then refused with RTNS.
            scenes->LogRecall(s->wall, s->number);
        }
        const auto list = sceneWindows(*windows, *scenes, *s);
        if (!list) {
            return queryOnly ? Reply(r, "," + r.args[0]) : rtns(r);
        }
        if (!queryOnly && s->number != 0) {
            // Only a recall of a stored scene replaces the wall's current windows; scene 0 is
            // those windows already.
            windows->SetWindows(s->wall, *list);
        }
        // Chunked devices only mark whether the scene has windows; the list comes with GWNM.
        if (scenes->Chunked() && s->wall != 'N') {
            return Reply(r, "," + r.args[0] + (list->empty() ? "" : ",1"));
        }
        std::string body = "," + r.args[0];
        for (const SimWindow& w : *list) {
            body += simwin::EntryText(w, s->wall);
        }
        return Reply(r, body);
    });
    sim.On("GWNN", [windows, scenes](const SimRequest& r) -> std::optional<std::string> {
        const auto s = parseScene(r);
        if (!s) {
            return rter(r);
        }
        const auto list = sceneWindows(*windows, *scenes, *s);
        // A scene the device lacks counts 0 windows here instead of being refused.
        return Reply(r, "," + r.args[0] + "," + std::to_string(list ? list->size() : 0));
    });
    // One handler serves both codes; r.code chooses entries (GWNM) or window contents (GWCT), and
    // a missing scene or bad range is RTER, not RTNS.
    for (const char* code : {"GWNM", "GWCT"}) {
        sim.On(code, [windows, scenes](const SimRequest& r) -> std::optional<std::string> {
            const auto s = parseScene(r);
            const auto list = s ? sceneWindows(*windows, *scenes, *s) : std::nullopt;
            const auto range = list ? parseRange(r, static_cast<int>(list->size())) : std::nullopt;
            if (!range) {
                return rter(r);
            }
            // The scene and first index are echoed as sent: GWNM "2A,3,2" on five windows answers
            // ",2A,3,2" and then windows 3 and 4.
            std::string body = "," + r.args[0] + "," + r.args[1] + "," + std::to_string(range->second);
            for (int i = range->first; i < range->first + range->second; ++i) {
                const SimWindow& w = (*list)[static_cast<std::size_t>(i)];
                if (r.code == "GWNM") {
                    body += simwin::EntryText(w, s->wall);
                    continue;
                }
                body += "," + std::to_string(w.id) + s->wall;
                for (const int c : w.contents) {
                    body += "," + std::to_string(c);
                }
            }
            return Reply(r, body);
        });
    }
    sim.On("RSCN", [scenes](const SimRequest& r) -> std::optional<std::string> {
        const auto s = parseScene(r);
        if (!s) {
            return rter(r);
        }
        if (scenes->IsSilent(s->number)) {
            return std::nullopt;
        }
        const auto scene = scenes->Scene(s->wall, s->number);
        if (!scene) {
            return rtns(r);
        }
        if (scene->name.empty()) {
            return Reply(r, "," + r.args[0]);
        }
        // A named scene answers in the counted form WSCN takes: "Lobby1" on 7B gives
        // ,7B,4,"6"Lobby1; an unnamed one answers the id alone.
        return Reply(r, "," + r.args[0] + ",4,\"" + std::to_string(scene->name.size()) + "\"" + scene->name);
    });
}

void installWrites(DeviceSimulator& sim, const std::shared_ptr<SimWindowState>& windows,
                   const std::shared_ptr<SimSceneState>& scenes) {
    sim.On("SAVE", [windows, scenes](const SimRequest& r) -> std::optional<std::string> {
        const auto s = parseScene(r);
        if (!s || s->number == 0) {
            return rter(r);
        }
        std::vector<SimWindow> list;
        if (r.args.size() == 1) {
            list = windows->Windows(s->wall);
        } else {
            // The list form is "1" then whole nine-field entries: 18 fields save two windows, 17
            // are refused, and none saves an empty scene.
            if (r.args[1] != "1" || (r.args.size() - 2) % kEntryFields != 0) {
                return rter(r);
            }
            for (std::size_t at = 2; at < r.args.size(); at += kEntryFields) {
                const auto w = parseEntry(r.args, at, s->wall);
                if (!w) {
                    return rter(r);
                }
                list.push_back(*w);
            }
        }
        // An existing scene keeps its name; only its windows are replaced.
        SimScene scene = scenes->Scene(s->wall, s->number).value_or(SimScene{});
        scene.windows = std::move(list);
        scenes->SetScene(s->wall, s->number, std::move(scene));
        return rtok(r);
    });
    sim.On("SWNN", [scenes](const SimRequest& r) -> std::optional<std::string> {
        const auto s = parseScene(r);
        const auto count = r.args.size() == 2 ? ParseInt(r.args[1]) : std::nullopt;
        if (!s || s->number == 0 || s->wall == 'N' || !count || *count < 0) {
            return rter(r);
        }
        SimScene scene = scenes->Scene(s->wall, s->number).value_or(SimScene{});
        // The list becomes `count` default windows, creating the scene if needed, so SWNM and SWCT
        // can then fill it by range.
        scene.windows.assign(static_cast<std::size_t>(*count), SimWindow{});
        scenes->SetScene(s->wall, s->number, std::move(scene));
        return rtok(r);
    });
    for (const char* code : {"SWNM", "SWCT"}) {
        sim.On(code, [scenes](const SimRequest& r) -> std::optional<std::string> {
            const auto s = parseScene(r);
            const bool entries = r.code == "SWNM";
            const std::size_t per = entries ? kEntryFields : kContentFields;
            bool ok = s.has_value();
            // Edit returns false for a scene the device lacks; `ok` starts false without a valid
            // id, so that case is RTER while a missing scene is RTNS.
            const bool found = ok && scenes->Edit(s->wall, s->number, [&](SimScene& scene) {
                const auto range = parseRange(r, static_cast<int>(scene.windows.size()));
                // The argument count must match the range exactly: SWNM "7B,2,1" needs nine more
                // fields, SWCT six per window.
                if (!range || r.args.size() != 3 + per * static_cast<std::size_t>(range->second)) {
                    ok = false;
                    return;
                }
                for (int i = 0; i < range->second && ok; ++i) {
                    const std::size_t at = 3 + per * static_cast<std::size_t>(i);
                    SimWindow& w = scene.windows[static_cast<std::size_t>(range->first + i)];
                    if (entries) {
                        const auto parsed = parseEntry(r.args, at, s->wall);
                        ok = parsed.has_value();
                        if (ok) {
                            // SWNM replaces a window's entry fields but keeps its contents, which
                            // only SWCT sets.
                            const auto contents = w.contents;
                            w = *parsed;
                            w.contents = contents;
                        }
                        continue;
                    }
                    // Only as many values as the window has contents are read, starting after the
                    // skipped first field.
                    for (std::size_t c = 0; c < w.contents.size() && ok; ++c) {
                        const auto v = ParseInt(r.args[at + 1 + c]);
                        ok = v.has_value();
                        w.contents[c] = v.value_or(0);
                    }
                }
            });
            if (!found) {
                return ok ? rtns(r) : rter(r);
            }
            return ok ? rtok(r) : rter(r);
        });
    }
    sim.On("WSCN", [scenes](const SimRequest& r) -> std::optional<std::string> {
        const auto s = parseScene(r);
        const auto name = countedName(r.bytes);
        if (!s || !name || r.args.size() < 3) {
            return rter(r);
        }
        // Only a scene that exists can be renamed; a well-formed frame for a missing scene is
        // answered RTNS.
        const bool found = scenes->Edit(s->wall, s->number, [&](SimScene& scene) { scene.name = *name; });
        return found ? rtok(r) : rtns(r);
    });
}

} // namespace

void InstallSceneHandlers(DeviceSimulator& sim, std::shared_ptr<SimWindowState> windows,
                          std::shared_ptr<SimSceneState> scenes) {
    sim.On("GFNS", [scenes](const SimRequest& r) -> std::optional<std::string> {
        const std::string function = r.args.empty() ? "0" : r.args[0];
        // No argument is taken as function 0; every function but 256 answers 1.
        const std::string answer = function == "256" ? (scenes->Chunked() ? "2" : "1") : "1";
        return Reply(r, "," + function + "," + answer);
    });
    installReads(sim, windows, scenes);
    installWrites(sim, windows, scenes);
}

} // namespace quorlen
