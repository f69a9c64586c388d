#pragma once
// Chassis descriptions as JSON files, for the simulator program. A file names the device class, cards,
// input and output ports, walls with their screens, windows, scenes and the matrix side; anything it
// leaves out keeps the description's default. A file with a mistake is refused as a whole, with the
// line of the value at fault.
//
// The keys (all optional; lists in port order, rects as left, top, width, height):
//   device   {model, class: "wall" | "matrix" | "0xC1", code: [4 numbers], functions: {"769": 1}}
//   cards    {rows, columns, chassis, order, slots: ["system", "input", "output", "preview", "sync",
//             "auxiliary", "empty", {card, info, id, ready}]} (id: the card's RDID, 28753 for an IP
//             input card; ready: its initial state, 1 unless given; chassis: the size code GBMG
//             reports, 15 to 260; order: its slot numbering, 1 to 4)
//   inputs   [{type: "HDMI" | "DVI" | "DP4K60" | ..., kind: "plain" | "ip" | "no-cut" | "sub-ports" |
//             "dual-mode" | "4x4" | "dual-channel-4k" | "empty", stream, mode: "HDMI" | "DP",
//             functions: {"832": 1}}]
//   outputs  [{type, rotation: true, functions: {"816": 1}}] (functions: GFNS answers on the port)
//   matrix   {inputs: 8 | ["plain", "dual-channel", "sub-ports"], outputs: 8 | [...],
//             crosspoints: {"output": input}, blocked: {"input": [outputs]}, volumes: {"output": 40}}
//   sync_ports, walls [{wall: 1-6, rows, columns, screens: [{output, rect}], active_area: rect}]
//   windows  [{wall, id, source: 3 | "4.1", level, rect}]
//   scenes   [{wall, number, name, windows: [{id, source, level, rect}]}]
//
//   const SimChassisFileResult r = LoadChassisFile("chassis/wall-demo.json");
//   if (!r.error.empty()) { std::fprintf(stderr, "%s\n", r.error.c_str()); }
#include <filesystem>
#include <string>

#include "SimChassisDescription.h"

namespace quorlen {

struct SimChassisFileResult {
    SimChassisDescription description;
    std::string error; // "file:line: reason"; empty when the file was read
};

SimChassisFileResult LoadChassisFile(const std::filesystem::path& file);
// The same for text already read; `name` stands for the file in errors.
SimChassisFileResult ParseChassisText(const std::string& text, const std::string& name);

} // namespace quorlen
