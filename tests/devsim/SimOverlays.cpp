/*
 * Simulates the overlay commands: subtitle groups, logos, base maps, text segments and per-wall
 * display counters. All of them share one SimOverlayState, changed through Edit and read through
 * Get. Each family has its own installer, and InstallOverlayHandlers calls them all. Replies are
 * RTOK on success and RTER,1 when the request cannot be parsed. RTER,3 means picture data does not
 * continue what is stored, and RTNS or RTER,2 means the command parsed but was not taken. Picture
 * uploads arrive as raw frames that ParseChunk splits by byte count, and Place joins the chunks
 * into one picture.
 */
#include "SimOverlays.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "DeviceSimulator.h"
#include "SimAnswers.h"

namespace quorlen {

namespace {

using simans::Answer;
using simans::IntArg;
using simans::Join;
using simans::WallOfLetter;

struct GroupRef {
    int wall = 0;
    int group = 0; // 0-based
};

// "2C": group 2 of wall C.
std::optional<GroupRef> ParseGroupKey(const std::string& key) {
    // The key needs a group number and a wall letter. Groups are 1 to 6 on the wire and stored
    // from 0, so "2C" gives the wall WallOfLetter returns for C and group 1.
    if (key.size() < 2) {
        return std::nullopt;
    }
    const auto wall = WallOfLetter(key.back());
    const auto number = IntArg(std::string_view(key).substr(0, key.size() - 1));
    if (!wall || !number || *number < 1 || *number > 6) {
        return std::nullopt;
    }
    return GroupRef{*wall, *number - 1};
}

// "1B": the segment commands' wall argument.
std::optional<int> ParseSegmentWall(const std::string& text) {
    // Only the digit 1 is accepted before the letter, so "1B" passes and "2B" does not.
    if (text.size() != 2 || text[0] != '1') {
        return std::nullopt;
    }
    return WallOfLetter(text[1]);
}

// Reads integers from index `from` onward. One bad value fails the whole list, and an empty tail
// gives an empty list.
std::optional<std::vector<std::int32_t>> IntArgs(const std::vector<std::string>& args, std::size_t from) {
    std::vector<std::int32_t> values;
    for (std::size_t i = from; i < args.size(); ++i) {
        const auto v = IntArg(args[i]);
        if (!v) {
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
}

struct Chunk {
    std::string key;
    std::size_t offset = 0; // 0-based
    std::string data;
};

// After "CODE,": [key ","] 1-based offset "," '"' count '"' then exactly count bytes and ">".
std::optional<Chunk> ParseChunk(const std::string& frame, const std::string& code, bool withKey) {
    // Works on the raw frame rather than the split arguments, so commas inside the picture data
    // stay part of it.
    const std::size_t at = frame.find(code + ",");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::size_t p = at + code.size() + 1;
    Chunk chunk;
    if (withKey) {
        const std::size_t comma = frame.find(',', p);
        if (comma == std::string::npos) {
            return std::nullopt;
        }
        chunk.key = frame.substr(p, comma - p);
        p = comma + 1;
    }
    const std::size_t comma = frame.find(',', p);
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    const auto offset = IntArg(std::string_view(frame).substr(p, comma - p));
    p = comma + 1;
    // Offsets are 1-based on the wire; an offset of 0, or no quote right after the offset's comma,
    // fails.
    if (!offset || *offset < 1 || p >= frame.size() || frame[p] != '"') {
        return std::nullopt;
    }
    const std::size_t quote = frame.find('"', p + 1);
    if (quote == std::string::npos) {
        return std::nullopt;
    }
    const auto count = IntArg(std::string_view(frame).substr(p + 1, quote - p - 1));
    p = quote + 1;
    // After the closing quote exactly `count` bytes and one '>' must remain. A count of 3 takes
    // "abc>" and rejects "abcd>" or "ab>".
    if (!count || *count < 0 || frame.size() != p + static_cast<std::size_t>(*count) + 1 ||
        frame.back() != '>') {
        return std::nullopt;
    }
    // Stored 0-based, so a wire offset of 1 becomes 0, which Place reads as a fresh start.
    chunk.offset = static_cast<std::size_t>(*offset - 1);
    chunk.data = frame.substr(p, static_cast<std::size_t>(*count));
    return chunk;
}

// The first chunk starts a picture afresh; every other one must continue it without a gap.
bool Place(std::string& picture, const Chunk& chunk) {
    if (chunk.offset == 0) {
        picture = chunk.data;
        return true;
    }
    // With 10 bytes stored, offset 10 (wire 11) appends. Offset 5 fails and leaves the picture as
    // it was.
    if (chunk.offset != picture.size()) {
        return false;
    }
    picture += chunk.data;
    return true;
}

using GroupChange = std::function<bool(SimSubtitleGroup&, const std::vector<std::int32_t>&)>;

// A subtitle text command: the key, then `count` integers (or any count the change accepts).
void OnGroupSet(DeviceSimulator& sim, SimOverlayState& state, const std::string& code, GroupChange change,
                bool raisesCount = false) {
    sim.On(code, [&state, change, raisesCount](const SimRequest& r) -> std::optional<std::string> {
        // A bad key or any non-integer value answers RTER,1 before state is touched. A change that
        // rejects the values answers RTER,2.
        const auto ref = r.args.empty() ? std::nullopt : ParseGroupKey(r.args[0]);
        const auto values = IntArgs(r.args, 1);
        if (!ref || !values) {
            return Answer(r, "RTER,1");
        }
        bool accepted = false;
        state.Edit([&](SimOverlays& d) {
            accepted = change(d.groups[ref->wall][ref->group], *values);
            if (accepted && raisesCount) {
                // Only STLT raises the wall's subtitle count, and only up to the highest group set
                // so far. Setting group 3 (stored as 2) makes the count at least 3, and the count
                // never drops.
                d.subtitleCount[ref->wall] = std::max(d.subtitleCount[ref->wall], ref->group + 1);
            }
        });
        return Answer(r, accepted ? "RTOK" : "RTER,2");
    });
}

// Logo commands address the input by the request's prefix.
void OnLogoSet(DeviceSimulator& sim, SimOverlayState& state, const std::string& code, std::size_t count,
               std::size_t first) {
    sim.On(code, [&state, count, first](const SimRequest& r) -> std::optional<std::string> {
        const auto values = IntArgs(r.args, 0);
        // Values fill the logo block from index `first`; a count other than `count` answers
        // RTER,1.
        if (r.prefix.empty() || !values || values->size() != count) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimOverlays& d) {
            for (std::size_t i = 0; i < count; ++i) {
                d.logos[r.prefix].block[first + i] = (*values)[i];
            }
        });
        return Answer(r, "RTOK");
    });
}

// GTLN and GBGN: the wall number from 1, answered with a per-wall value.
void OnWallValue(DeviceSimulator& sim, SimOverlayState& state, const std::string& code,
                 std::function<std::int32_t(const SimOverlays&, int)> value) {
    sim.On(code, [&state, value](const SimRequest& r) -> std::optional<std::string> {
        // The wall is 1 to 6 on the wire and is passed on as 0 to 5.
        const auto wall = r.args.size() == 1 ? IntArg(r.args[0]) : std::nullopt;
        if (!wall || *wall < 1 || *wall > 6) {
            return Answer(r, "RTER,1");
        }
        return Answer(r, std::to_string(*wall) + "," + std::to_string(value(state.Get(), *wall - 1)));
    });
}

void InstallSubtitleHandlers(DeviceSimulator& sim, SimOverlayState& state) {
    // Builders for changes that take exactly two values, or exactly one, into the named group
    // fields. Any other count makes the change fail, so the command answers RTER,2.
    auto pair = [](std::int32_t SimSubtitleGroup::*a, std::int32_t SimSubtitleGroup::*b) {
        return [a, b](SimSubtitleGroup& g, const std::vector<std::int32_t>& v) {
            if (v.size() != 2) {
                return false;
            }
            g.*a = v[0];
            g.*b = v[1];
            return true;
        };
    };
    auto single = [](std::int32_t SimSubtitleGroup::*a) {
        return [a](SimSubtitleGroup& g, const std::vector<std::int32_t>& v) {
            if (v.size() != 1) {
                return false;
            }
            g.*a = v[0];
            return true;
        };
    };
    OnGroupSet(sim, state, "STLE", single(&SimSubtitleGroup::show));
    OnGroupSet(sim, state, "STLR", single(&SimSubtitleGroup::backTransparent));
    OnGroupSet(sim, state, "STLP", pair(&SimSubtitleGroup::x, &SimSubtitleGroup::y));
    OnGroupSet(sim, state, "STLM", pair(&SimSubtitleGroup::mode, &SimSubtitleGroup::speed));
    OnGroupSet(sim, state, "STLB", pair(&SimSubtitleGroup::transparency1, &SimSubtitleGroup::transparency2));
    OnGroupSet(sim, state, "STLC", pair(&SimSubtitleGroup::backColour, &SimSubtitleGroup::textColour));
    OnGroupSet(
        sim, state, "STLT",
        [](SimSubtitleGroup& g, const std::vector<std::int32_t>& v) {
            // The size list takes 3 or 5 values and is stored whole.
            if (v.size() != 3 && v.size() != 5) {
                return false;
            }
            g.size = v;
            return true;
        },
        true);
    OnGroupSet(sim, state, "STLZ", [](SimSubtitleGroup& g, const std::vector<std::int32_t>& v) {
        if (v.size() != 2) {
            return false;
        }
        g.zoom = {v[0], v[1]};
        return true;
    });

    OnWallValue(sim, state, "GTLN", [](const SimOverlays& d, int wall) { return d.subtitleCount[wall]; });
    sim.On("GTLP", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto ref = r.args.size() == 1 ? ParseGroupKey(r.args[0]) : std::nullopt;
        if (!ref) {
            return Answer(r, "RTER,1");
        }
        // Twelve fields in the order the device answers them, after the key exactly as received.
        const SimSubtitleGroup g = state.Get().groups[ref->wall][ref->group];
        const std::array<std::int32_t, 12> wire = {
            g.show,  g.transparency1, g.transparency2, g.backTransparent, g.x,    g.y,
            g.width, g.height,        g.backColour,    g.textColour,      g.mode, g.speed};
        return Answer(r, r.args[0] + "," + Join(wire));
    });
    sim.On("WTLD", [&state](const SimRequest& r) -> std::optional<std::string> {
        // The group key is the first field of the raw frame, and its data continues that group's
        // picture as far as Place allows.
        const auto chunk = ParseChunk(r.bytes, "WTLD", true);
        const auto ref = chunk ? ParseGroupKey(chunk->key) : std::nullopt;
        if (!ref) {
            return Answer(r, "RTER,1");
        }
        bool placed = false;
        state.Edit([&](SimOverlays& d) { placed = Place(d.groups[ref->wall][ref->group].picture, *chunk); });
        // RTER,3 means the chunk's offset did not match the bytes already stored.
        return Answer(r, placed ? "RTOK" : "RTER,3");
    });
}

// STLS, SVTL and SYTL come as whole frames: "<STLS,1A,w,h>", "<SVTL,1A>", "<SYTL,1A>".
void InstallDisplayHandlers(DeviceSimulator& sim, SimOverlayState& state) {
    sim.On("STLS", [&state](const SimRequest& r) -> std::optional<std::string> {
        // Takes exactly three arguments: the wall key, then width and height.
        const auto wall = r.args.size() == 3 ? ParseSegmentWall(r.args[0]) : std::nullopt;
        const auto values = IntArgs(r.args, 1);
        if (!wall || !values) {
            return Answer(r, "RTER,1");
        }
        // Width and height go into showSize of the wall named by the "1X" key.
        state.Edit([&](SimOverlays& d) { d.displays[*wall].showSize = {(*values)[0], (*values)[1]}; });
        return Answer(r, "RTOK");
    });
    for (const char* code : {"SVTL", "SYTL"}) {
        sim.On(
            code,
            [&state, save = std::string(code) == "SVTL"](const SimRequest& r) -> std::optional<std::string> {
                const auto wall = r.args.size() == 1 ? ParseSegmentWall(r.args[0]) : std::nullopt;
                if (!wall) {
                    return Answer(r, "RTER,1");
                }
                state.Edit([&](SimOverlays& d) {
                    ++(save ? d.displays[*wall].saves : d.displays[*wall].refreshes);
                });
                return Answer(r, "RTOK");
            });
    }
}

void InstallLogoHandlers(DeviceSimulator& sim, SimOverlayState& state) {
    // Each command writes its own slice of the logo block: SLGE index 0, SLGB 1, SLGR 2, SLGP 3
    // and 4, SLGZ 5 and 6.
    OnLogoSet(sim, state, "SLGE", 1, 0);
    OnLogoSet(sim, state, "SLGB", 1, 1);
    OnLogoSet(sim, state, "SLGP", 2, 3);
    OnLogoSet(sim, state, "SLGZ", 2, 5);
    OnLogoSet(sim, state, "SLGR", 1, 2);
    sim.On("SLGT", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto values = IntArgs(r.args, 0);
        if (r.prefix.empty() || !values || values->size() != 5) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimOverlays& d) {
            // SLGT keeps its five values in a separate size array, not in the block.
            std::copy(values->begin(), values->end(), d.logos[r.prefix].size.begin());
        });
        return Answer(r, "RTOK");
    });
    sim.On("GLGP", [&state](const SimRequest& r) -> std::optional<std::string> {
        if (r.prefix.empty()) {
            return Answer(r, "RTER,1");
        }
        const auto logos = state.Get().logos;
        const auto logo = logos.find(r.prefix);
        // An input never set answers the default block of a SimLogo, without adding an entry.
        return Answer(r, Join(logo != logos.end() ? logo->second.block : SimLogo{}.block));
    });
    sim.On("WLGD", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto chunk = ParseChunk(r.bytes, "WLGD", false);
        // WLGD carries no key in the frame; the input comes from the request's prefix.
        if (!chunk || r.prefix.empty()) {
            return Answer(r, "RTER,1");
        }
        bool placed = false;
        state.Edit([&](SimOverlays& d) { placed = Place(d.logos[r.prefix].picture, *chunk); });
        return Answer(r, placed ? "RTOK" : "RTER,3");
    });
}

struct BaseMapKey {
    std::int32_t number = 0;
    int wall = 0;
};

// "1A": base map 1 of wall A; the digit may be 0 where the command allows it (SBGI hides).
std::optional<BaseMapKey> ParseBaseMapKey(const std::string& key, std::int32_t lowest) {
    // Exactly one digit and then the wall letter, with the digit from `lowest` to 2.
    if (key.size() != 2) {
        return std::nullopt;
    }
    const auto wall = WallOfLetter(key[1]);
    const auto number = IntArg(std::string_view(key).substr(0, 1));
    if (!wall || !number || *number < lowest || *number > 2) {
        return std::nullopt;
    }
    return BaseMapKey{*number, *wall};
}

// SBGT and SBGZ: the key, then x, y, width and height.
std::optional<std::pair<BaseMapKey, std::array<std::int32_t, 4>>> ParseBaseMapHeader(const SimRequest& r) {
    const auto key = r.args.size() == 5 ? ParseBaseMapKey(r.args[0], 1) : std::nullopt;
    const auto values = IntArgs(r.args, 1);
    if (!key || !values) {
        return std::nullopt;
    }
    return std::pair{*key,
                     std::array<std::int32_t, 4>{(*values)[0], (*values)[1], (*values)[2], (*values)[3]}};
}

void InstallBaseMapHandlers(DeviceSimulator& sim, SimOverlayState& state) {
    OnWallValue(sim, state, "GBGN", [](const SimOverlays& d, int wall) { return d.background[wall]; });
    // The device answers with one field more than the display state.
    sim.On("GBGP", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto key = r.args.size() == 1 ? ParseBaseMapKey(r.args[0], 1) : std::nullopt;
        if (!key) {
            return Answer(r, "RTER,1");
        }
        // Answers ",1,0" only when the map shown on the wall has this number; otherwise it answers
        // ",0,0".
        const bool shown = state.Get().baseMaps[key->wall].shown == key->number;
        return Answer(r, r.args[0] + (shown ? ",1,0" : ",0,0"));
    });
    sim.On("SBGI", [&state](const SimRequest& r) -> std::optional<std::string> {
        // The lowest accepted digit is 0 here, so "0A" is accepted and sets shown to 0, hiding the
        // wall's base map.
        const auto key = r.args.size() == 1 ? ParseBaseMapKey(r.args[0], 0) : std::nullopt;
        if (!key) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimOverlays& d) { d.baseMaps[key->wall].shown = key->number; });
        return Answer(r, "RTOK");
    });
    sim.On("SVBG", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto key = r.args.size() == 1 ? ParseBaseMapKey(r.args[0], 1) : std::nullopt;
        if (!key) {
            return Answer(r, "RTER,1");
        }
        // SVBG only counts saves; it changes neither the pictures nor the shown map.
        state.Edit([&](SimOverlays& d) { ++d.baseMaps[key->wall].saves; });
        return Answer(r, "RTOK");
    });
    sim.On("CLBG", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto key = r.args.size() == 1 ? ParseBaseMapKey(r.args[0], 1) : std::nullopt;
        if (!key) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimOverlays& d) {
            SimBaseMapWall& wall = d.baseMaps[key->wall];
            ++wall.clears;
            // Clearing also hides any shown map, so GBGP then answers 0 for both numbers.
            wall.shown = 0;
        });
        return Answer(r, "RTOK");
    });
    sim.On("SBGT", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto header = ParseBaseMapHeader(r);
        if (!header) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimOverlays& d) {
            // Each header starts a new picture record on the wall, open until SBGZ ends it;
            // earlier records are kept.
            d.baseMaps[header->first.wall].pictures.push_back(
                SimBaseMapPicture{header->first.number, header->second, {}, false});
        });
        return Answer(r, "RTOK");
    });
    // Data continues the wall's last picture; without a header before it there is none to continue.
    sim.On("WBGD", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto chunk = ParseChunk(r.bytes, "WBGD", true);
        const auto key = chunk ? ParseBaseMapKey(chunk->key, 1) : std::nullopt;
        if (!key) {
            // A frame without a parseable key, or with a map number outside 1 to 2, answers
            // RTER,1.
            return Answer(r, "RTER,1");
        }
        bool placed = false;
        state.Edit([&](SimOverlays& d) {
            auto& pictures = d.baseMaps[key->wall].pictures;
            // Data only reaches the wall's newest picture, and only while it is open and has the
            // same number; otherwise the answer is RTER,3.
            if (!pictures.empty() && !pictures.back().ended && pictures.back().number == key->number) {
                placed = Place(pictures.back().pixels, *chunk);
            }
        });
        return Answer(r, placed ? "RTOK" : "RTER,3");
    });
    sim.On("SBGZ", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto header = ParseBaseMapHeader(r);
        if (!header) {
            return Answer(r, "RTER,1");
        }
        bool ended = false;
        state.Edit([&](SimOverlays& d) {
            auto& pictures = d.baseMaps[header->first.wall].pictures;
            // Ends the newest open picture only when x, y, width and height repeat the SBGT
            // header; the map number in the key is not compared.
            if (!pictures.empty() && pictures.back().at == header->second && !pictures.back().ended) {
                pictures.back().ended = true;
                ended = true;
            }
        });
        return Answer(r, ended ? "RTOK" : "RTER,3");
    });
}

void InstallSegmentHandlers(DeviceSimulator& sim, SimOverlayState& state) {
    sim.On("GTLQ", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto wall = r.args.size() == 1 ? ParseSegmentWall(r.args[0]) : std::nullopt;
        if (!wall) {
            return Answer(r, "RTER,1");
        }
        return Answer(r, r.args[0] + "," + std::to_string(state.Get().segmentWalls[*wall].count));
    });
    sim.On("STLQ", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto wall = r.args.size() == 2 ? ParseSegmentWall(r.args[0]) : std::nullopt;
        // Negative counts are refused. Lowering the count keeps stored segments above it, but GTLL
        // and STLL then answer RTNS for those numbers.
        const auto count = r.args.size() == 2 ? IntArg(r.args[1]) : std::nullopt;
        if (!wall || !count || *count < 0) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimOverlays& d) { d.segmentWalls[*wall].count = *count; });
        return Answer(r, "RTOK");
    });
    sim.On("GTLL", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto wall = r.args.size() == 2 ? ParseSegmentWall(r.args[0]) : std::nullopt;
        const auto number = r.args.size() == 2 ? IntArg(r.args[1]) : std::nullopt;
        if (!wall || !number) {
            return Answer(r, "RTER,1");
        }
        const SimSegmentWall w = state.Get().segmentWalls[*wall];
        // Segment numbers run from 1 to the wall's count, and outside that the answer is RTNS. A
        // number in range that was never stored answers eight zeros.
        if (*number < 1 || *number > w.count) {
            return Answer(r, "RTNS");
        }
        const auto segment = w.segments.find(*number);
        return Answer(r, Join(segment != w.segments.end() ? segment->second : std::array<std::int32_t, 8>{}));
    });
    sim.On("STLL", [&state](const SimRequest& r) -> std::optional<std::string> {
        // Takes ten arguments: the wall, the segment number and eight values.
        const auto wall = r.args.size() == 10 ? ParseSegmentWall(r.args[0]) : std::nullopt;
        const auto values = IntArgs(r.args, 1);
        if (!wall || !values) {
            return Answer(r, "RTER,1");
        }
        bool stored = false;
        state.Edit([&](SimOverlays& d) {
            SimSegmentWall& w = d.segmentWalls[*wall];
            const std::int32_t number = (*values)[0];
            // The number must be within the wall's count when it is written, so STLQ has to raise
            // the count first.
            if (number >= 1 && number <= w.count) {
                std::array<std::int32_t, 8> segment{};
                std::copy(values->begin() + 1, values->end(), segment.begin());
                w.segments[number] = segment;
                stored = true;
            }
        });
        return Answer(r, stored ? "RTOK" : "RTNS");
    });
    sim.On("GTLG", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto wall = r.args.size() == 1 ? ParseSegmentWall(r.args[0]) : std::nullopt;
        if (!wall) {
            return Answer(r, "RTER,1");
        }
        // Answers 1 when STLG last set multi mode, and 0 otherwise.
        return Answer(r, r.args[0] + (state.Get().segmentWalls[*wall].multi ? ",1" : ",0"));
    });
    sim.On("STLG", [&state](const SimRequest& r) -> std::optional<std::string> {
        const auto wall = r.args.size() == 2 ? ParseSegmentWall(r.args[0]) : std::nullopt;
        // Only the literal texts "0" and "1" are accepted, not other spellings of those numbers.
        if (!wall || (r.args[1] != "0" && r.args[1] != "1")) {
            return Answer(r, "RTER,1");
        }
        state.Edit([&](SimOverlays& d) { d.segmentWalls[*wall].multi = r.args[1] == "1"; });
        return Answer(r, "RTOK");
    });
}

} // namespace

void InstallOverlayHandlers(DeviceSimulator& sim, SimOverlayState& state) {
    // Every family captures the same state object by reference, so it must outlive the simulator's
    // handlers.
    InstallSubtitleHandlers(sim, state);
    InstallLogoHandlers(sim, state);
    InstallBaseMapHandlers(sim, state);
    InstallSegmentHandlers(sim, state);
    InstallDisplayHandlers(sim, state);
}

} // namespace quorlen
