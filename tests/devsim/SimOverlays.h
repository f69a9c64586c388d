#pragma once
// The simulated device's overlays: subtitle groups of walls A–F (STLE/STLP/STLM/STLB/STLR, the queued
// STLT/STLZ/STLC, GTLN/GTLP), subtitle pictures and input logos uploaded in chunks (WTLD/WLGD, reassembled
// here), wall backgrounds (GBGN, GBGP, SBGI, SVBG, CLBG and pictures uploaded as SBGT, WBGD chunks and
// SBGZ, reassembled here), logo settings (SLGE/SLGP/SLGB/SLGZ/SLGT/SLGR/GLGP), the multi-segment display
// (GTLQ/GTLL/GTLG/STLQ/STLL/STLG), and the whole-wall frames show size, save and refresh (STLS/SVTL/SYTL).
//
//   SimOverlayState overlays;
//   InstallOverlayHandlers(sim, overlays);
//   ... upload ...
//   overlays.Get().groups[0][1].picture   // the bytes of group 2 on wall A, reassembled
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SimState.h"

namespace quorlen {

struct SimSubtitleGroup {
    std::int32_t show = 0;
    std::int32_t transparency1 = 0;
    std::int32_t transparency2 = 0;
    std::int32_t backTransparent = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t backColour = 0;
    std::int32_t textColour = 0xFFFFFF;
    std::int32_t mode = 0;
    std::int32_t speed = 1;
    std::vector<std::int32_t> size;     // the values of the last STLT after the key
    std::array<std::int32_t, 2> zoom{}; // STLZ
    std::string picture;                // WTLD bytes, reassembled

    // The twelve values in the order GTLP answers them: show, transparency 1 and 2, background
    // transparency, x, y, width, height, background colour, text colour, mode, speed.
    static SimSubtitleGroup FromWire(const std::array<std::int32_t, 12>& v) {
        SimSubtitleGroup g;
        g.show = v[0];
        g.transparency1 = v[1];
        g.transparency2 = v[2];
        g.backTransparent = v[3];
        g.x = v[4];
        g.y = v[5];
        g.width = v[6];
        g.height = v[7];
        g.backColour = v[8];
        g.textColour = v[9];
        g.mode = v[10];
        g.speed = v[11];
        return g;
    }
};

struct SimSegmentWall {
    std::int32_t count = 0;
    bool multi = false;
    std::map<std::int32_t, std::array<std::int32_t, 8>> segments; // by segment number
};

// A wall's subtitle display as a whole.
struct SimSubtitleDisplay {
    std::array<std::int32_t, 2> showSize{}; // STLS
    int saves = 0;                          // SVTL
    int refreshes = 0;                      // SYTL
};

struct SimLogo {
    // Shown, transparency, transparent background, x, y, width, height.
    std::array<std::int32_t, 7> block = {0, 0, -1, 0, 0, 0, 0};
    // The last SLGT: logo width and height, content width and height, background colour.
    std::array<std::int32_t, 5> size{};
    std::string picture; // WLGD bytes, reassembled
};

// One base-map picture as its header announced it.
struct SimBaseMapPicture {
    std::int32_t number = 0;          // the base map it is for
    std::array<std::int32_t, 4> at{}; // x, y, width, height
    std::string pixels;               // WBGD bytes, reassembled
    bool ended = false;               // an SBGZ with the header's fields came
};

struct SimBaseMapWall {
    std::int32_t shown = 0; // SBGI: 0 hidden, else the base map shown
    int saves = 0;          // SVBG
    int clears = 0;         // CLBG
    std::vector<SimBaseMapPicture> pictures;
};

struct SimOverlays {
    std::array<std::array<SimSubtitleGroup, 6>, 6> groups; // [wall][0-based group]
    std::array<std::int32_t, 6> subtitleCount{};           // GTLN; an STLT raises it to cover its group
    std::array<std::int32_t, 6> background{};              // GBGN
    std::array<SimBaseMapWall, 6> baseMaps;
    std::array<SimSegmentWall, 6> segmentWalls;
    std::array<SimSubtitleDisplay, 6> displays;
    std::map<std::string, SimLogo> logos; // by input label ("5X", "5.1X")
};

// Shared between the test and the simulator's thread.
using SimOverlayState = SimState<SimOverlays>;

void InstallOverlayHandlers(DeviceSimulator& sim, SimOverlayState& state);

} // namespace quorlen
