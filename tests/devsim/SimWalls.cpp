/*
 * Installs the wall commands of the simulated device, each reading or changing one shared SimWalls
 * inside With so that it sees and leaves the state under its lock. Layouts belong to the wall
 * named in the code (RCN1, WCN2), screens and their rotations to ids like "3A", and active areas,
 * lines and sync rows to a wall number argument from 1 to kWalls; port rotations are keyed by the
 * request prefix. Requests that fail to parse are refused before the lock is taken, and every
 * answer, acceptance or refusal comes from the SimAnswers helpers.
 */
#include "SimWalls.h"

#include <charconv>
#include <optional>

#include "DeviceSimulator.h"
#include "SimAnswers.h"

namespace quorlen {

namespace {

using Reply = std::optional<std::string>;

// "3A" -> (wall 0, screen 3).
std::optional<std::pair<int, int>> screenId(const std::string& text) {
    // "12F" gives (5, 12); lower case, letters past F, screen 0 or a lone character are refused.
    if (text.size() < 2) {
        return std::nullopt;
    }
    const char letter = text.back();
    const auto number = simans::IntArg(text.substr(0, text.size() - 1));
    if (letter < 'A' || letter > 'F' || !number || *number < 1) {
        return std::nullopt;
    }
    return std::make_pair(letter - 'A', *number);
}

std::optional<std::size_t> wallOfNumber(std::int32_t number) {
    // Wall numbers count from 1: 1 is index 0, and 0 or anything past kWalls is refused.
    if (number < 1 || number > static_cast<std::int32_t>(SimWallState::kWalls)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(number - 1);
}

// RCN1..RCN6 and WCN1..WCN6 carry the wall in the code.
std::size_t wallOfCode(const std::string& code) {
    // The last character of the code is the wall number: "RCN3" gives index 2.
    return static_cast<std::size_t>(code.back() - '1');
}

void installLayouts(DeviceSimulator& sim, const std::shared_ptr<SimWalls>& walls) {
    for (int n = 1; n <= static_cast<int>(SimWallState::kWalls); ++n) {
        // One handler per wall; a reading request with any argument is refused.
        sim.On("RCN" + std::to_string(n), [walls](const SimRequest& r) -> Reply {
            if (!r.args.empty()) {
                return simans::Refuse(r);
            }
            return walls->With([&](SimWallState& s) {
                const auto& layout = s.layouts[wallOfCode(r.code)];
                // When layoutReplyHasMode is false the answer leaves out the layout's last value.
                const std::size_t count = s.layoutReplyHasMode ? layout.size() : layout.size() - 1;
                return simans::Answer(
                    r, simans::Join(std::vector<std::int32_t>(layout.begin(), layout.begin() + count)));
            });
        });
        sim.On("WCN" + std::to_string(n), [walls](const SimRequest& r) -> Reply {
            const auto values = simans::IntArgs(r, SimWallState::kLayoutValues);
            if (!values) {
                return simans::Refuse(r);
            }
            walls->With([&](SimWallState& s) {
                auto& layout = s.layouts[wallOfCode(r.code)];
                std::copy(values->begin(), values->end(), layout.begin());
                // Values fill the layout from its start, then the first value is set back to 1
                // whatever was sent, as in the starting layout.
                layout[0] = 1;
            });
            return simans::Accept(r);
        });
    }
}

void installScreens(DeviceSimulator& sim, const std::shared_ptr<SimWalls>& walls) {
    sim.On("GOPS", [walls](const SimRequest& r) -> Reply {
        const auto id = r.args.size() == 1 ? screenId(r.args[0]) : std::nullopt;
        if (!id) {
            return simans::Refuse(r);
        }
        return walls->With([&](SimWallState& s) {
            // The answer echoes the id and gives output and the four edges; rotation and extra
            // values are not reported.
            const SimScreen screen = s.screens[*id];
            return simans::Answer(
                r, r.args[0] + "," +
                       simans::Join({screen.output, screen.left, screen.top, screen.right, screen.bottom}));
        });
    });
    sim.On("SOPS", [walls](const SimRequest& r) -> Reply {
        // Either an id with five numbers, or with two more that are kept in `extra`.
        if (r.args.size() != 6 && r.args.size() != 8) {
            return simans::Refuse(r);
        }
        const auto id = screenId(r.args[0]);
        std::vector<std::int32_t> values;
        for (std::size_t i = 1; i < r.args.size(); ++i) {
            const auto v = simans::IntArg(r.args[i]);
            if (!v) {
                return simans::Refuse(r);
            }
            values.push_back(*v);
        }
        // The numbers are checked before the id, and both before the lock, so a refused request
        // changes nothing.
        if (!id) {
            return simans::Refuse(r);
        }
        walls->With([&](SimWallState& s) {
            SimScreen& screen = s.screens[*id];
            screen.output = values[0];
            screen.left = values[1];
            screen.top = values[2];
            screen.right = values[3];
            screen.bottom = values[4];
            screen.extra.assign(values.begin() + 5, values.end());
        });
        return simans::Accept(r);
    });
}

void installAreas(DeviceSimulator& sim, const std::shared_ptr<SimWalls>& walls) {
    sim.On("GACT", [walls](const SimRequest& r) -> Reply {
        const auto values = simans::IntArgs(r, 1);
        const auto wall = values ? wallOfNumber((*values)[0]) : std::nullopt;
        if (!wall) {
            return simans::Refuse(r);
        }
        return walls->With([&](SimWallState& s) {
            const auto& a = s.activeAreas[*wall];
            // The answer is the wall number as sent and the four stored values.
            return simans::Answer(r, r.args[0] + "," + simans::Join({a[0], a[1], a[2], a[3]}));
        });
    });
    sim.On("SACT", [walls](const SimRequest& r) -> Reply {
        const auto values = simans::IntArgs(r, 5);
        const auto wall = values ? wallOfNumber((*values)[0]) : std::nullopt;
        if (!wall) {
            return simans::Refuse(r);
        }
        const auto& v = *values;
        walls->With([&](SimWallState& s) {
            // An area that ends before it starts clears the wall's active area.
            const bool clear = v[3] < v[1] || v[4] < v[2];
            // For example "1,10,10,5,50" ends at 5 before starting at 10, so wall 1's area becomes
            // all zeros.
            s.activeAreas[*wall] = clear ? std::array<std::int32_t, 4>{} : std::array{v[1], v[2], v[3], v[4]};
        });
        return simans::Accept(r);
    });
    sim.On("WLGN", [walls](const SimRequest& r) -> Reply {
        const auto values = simans::IntArgs(r, 3);
        const auto wall = values ? wallOfNumber((*values)[0]) : std::nullopt;
        if (!wall) {
            return simans::Refuse(r);
        }
        // The two numbers after the wall replace its pair of lines.
        walls->With([&](SimWallState& s) { s.lines[*wall] = {(*values)[1], (*values)[2]}; });
        return simans::Accept(r);
    });
}

void installSync(DeviceSimulator& sim, const std::shared_ptr<SimWalls>& walls) {
    sim.On("GYNC", [walls](const SimRequest& r) -> Reply { return AnswerWallSync(*walls, r); });
    sim.On("SYNC", [walls](const SimRequest& r) -> Reply {
        // Exactly four arguments: the wall number first and a mode of 0 to 2 second; the last two
        // are not checked as numbers.
        const auto mode = r.args.size() == 4 ? simans::IntArg(r.args[1]) : std::nullopt;
        const auto first = r.args.size() == 4 ? simans::IntArg(r.args[0]) : std::nullopt;
        const auto wall = first ? wallOfNumber(*first) : std::nullopt;
        if (!wall || !mode || *mode < 0 || *mode > 2) {
            return simans::Refuse(r);
        }
        // The four argument strings are stored as sent, so GYNC answers them back unchanged.
        walls->With([&](SimWallState& s) { std::copy(r.args.begin(), r.args.end(), s.sync[*wall].begin()); });
        return simans::Accept(r);
    });
}

void installRotation(DeviceSimulator& sim, const std::shared_ptr<SimWalls>& walls) {
    // Only quarter turns are accepted.
    const auto angle = [](const std::string& text) -> std::optional<std::int32_t> {
        const auto v = simans::IntArg(text);
        if (!v || (*v != 0 && *v != 90 && *v != 180 && *v != 270)) {
            return std::nullopt;
        }
        return v;
    };
    sim.On("RRTN", [walls](const SimRequest& r) -> Reply {
        // A prefixed request with no arguments reads the port's rotation instead of a screen's.
        if (r.args.empty() && !r.prefix.empty()) {
            return walls->With([&](SimWallState& s) {
                auto it = s.portRotations.find(r.prefix);
                if (it == s.portRotations.end()) {
                    const std::string port = r.prefix.substr(0, r.prefix.size() - 1);
                    // A first read creates the entry: prefix "3X" gives port "3" at 0 degrees,
                    // answered as "3,0".
                    it = s.portRotations.emplace(r.prefix, std::make_pair(port, 0)).first;
                }
                return simans::Answer(r, it->second.first + "," + std::to_string(it->second.second));
            });
        }
        const auto id = r.args.size() == 1 ? screenId(r.args[0]) : std::nullopt;
        if (!id) {
            return simans::Refuse(r);
        }
        return walls->With([&](SimWallState& s) {
            return simans::Answer(r, r.args[0] + "," + std::to_string(s.screens[*id].rotation));
        });
    });
    sim.On("WRTN", [walls, angle](const SimRequest& r) -> Reply {
        // A prefixed request with one argument always sets the port's rotation, so the screen form
        // needs its id and angle as two arguments.
        if (r.args.size() == 1 && !r.prefix.empty()) {
            const auto degrees = angle(r.args[0]);
            if (!degrees) {
                return simans::Refuse(r);
            }
            walls->With([&](SimWallState& s) {
                auto& entry = s.portRotations[r.prefix];
                if (entry.first.empty()) {
                    // A port first set here gets the same name a first read would give.
                    entry.first = r.prefix.substr(0, r.prefix.size() - 1);
                }
                entry.second = *degrees;
            });
            return simans::Accept(r);
        }
        const auto id = r.args.size() == 2 ? screenId(r.args[0]) : std::nullopt;
        const auto degrees = r.args.size() == 2 ? angle(r.args[1]) : std::nullopt;
        if (!id || !degrees) {
            return simans::Refuse(r);
        }
        walls->With([&](SimWallState& s) { s.screens[*id].rotation = *degrees; });
        return simans::Accept(r);
    });
}

} // namespace

SimWallState::SimWallState() {
    // Every wall starts as four by four screens of 1024 x 768 at 60 Hz.
    const Layout initial = {1, 60, 1344, 1024, 24, 136, 0, 806, 768, 3, 6, 0, 6500, 4, 4, 0, 0, 8, 8, 0};
    layouts.fill(initial);
    for (std::size_t w = 0; w < kWalls; ++w) {
        // Each wall's sync row starts as its own number, mode 0 and -1 twice, which GYNC answers
        // until SYNC changes it.
        sync[w] = {std::to_string(w + 1), "0", "-1", "-1"};
    }
}

void InstallWallHandlers(DeviceSimulator& sim, std::shared_ptr<SimWalls> walls) {
    installLayouts(sim, walls);
    installScreens(sim, walls);
    installAreas(sim, walls);
    installSync(sim, walls);
    installRotation(sim, walls);
}

// Refuses anything but one wall number, then answers the wall's four stored sync strings joined by
// commas.
std::optional<std::string> AnswerWallSync(SimWalls& walls, const SimRequest& r) {
    const auto values = simans::IntArgs(r, 1);
    const auto wall = values ? wallOfNumber((*values)[0]) : std::nullopt;
    if (!wall) {
        return simans::Refuse(r);
    }
    return walls.With([&](SimWallState& s) {
        const SimWallState::Sync& v = s.sync[*wall];
        return simans::Answer(r, v[0] + "," + v[1] + "," + v[2] + "," + v[3]);
    });
}

} // namespace quorlen
