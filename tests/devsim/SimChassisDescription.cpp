#include "SimChassisDescription.h"

#include <algorithm>

#include "SimChassis.h"

namespace quorlen {

namespace {

constexpr int kPortKinds = 8;
constexpr int kCardsPerRow = 8;
constexpr std::int32_t kTypeVga = 2;
constexpr std::int32_t kTypeHdmi = 6;
constexpr std::int32_t kTypeDp = 9;
constexpr std::int32_t kTypeIp = 10;
constexpr std::int32_t kTypeHdmi4k60 = 38;
constexpr std::int32_t kTypeDualMode = 254;

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// Position i of the wall input slot map holds, by i mod 8: a plain HDMI port, an IP port, a port the
// input cutting dialog must not offer, an HDMI port with two sub-ports, a dual-mode board, a 4 × 4 DP
// board, a dual-channel 4K board with two sub-ports, and no port.
SimInputSpec InputAt(int position) {
    const int port = position + 1;
    SimInputSpec p;
    p.backup =
        port % 2 == 0 ? std::array<std::int32_t, 4>{2, port, 1, 0} : std::array<std::int32_t, 4>{1, 0, 0, 0};
    p.kind = static_cast<SimInputKind>(position % kPortKinds);
    switch (p.kind) {
    case SimInputKind::Plain:
        p.type = kTypeHdmi;
        p.functions[513] = 1; // input logos
        break;
    case SimInputKind::Ip:
        p.type = kTypeIp;
        p.stream = "rtsp://127.0.0.1:554/cam" + std::to_string(port);
        break;
    case SimInputKind::NoCut:
        p.type = kTypeVga;
        p.detected = std::array<std::int32_t, 5>{60, 1344, 1024, 806, 768};
        break;
    case SimInputKind::SubPorts:
        p.type = kTypeHdmi;
        p.functions[848] = 1; // the port confirms its sub-ports when asked
        break;
    case SimInputKind::DualMode:
        p.type = kTypeDualMode;
        p.forcedType = 283; // DP mode
        p.signalState = kTypeDp;
        break;
    case SimInputKind::FourByFour:
        p.type = kTypeDp;
        break;
    case SimInputKind::DualChannel4k:
        p.type = kTypeHdmi4k60;
        p.forcedType = 26;
        p.signalState = kTypeHdmi;
        break;
    case SimInputKind::Empty:
        p.type = kTypeHdmi;
        break;
    }
    return p;
}

} // namespace

SimChassisDescription DescribeChassis(const SimChassisConfig& config) {
    SimChassisDescription d;
    for (int i = 0; i < config.inputSlots; ++i) {
        d.inputs.push_back(InputAt(i));
    }
    for (int j = 0; j < config.outputSlots; ++j) {
        const int port = j + 1;
        SimOutputSpec o;
        o.slotValue = j % kPortKinds == kPortKinds - 1 ? 2 : 1;
        o.rotationCapability = port % 4 == 1 ? 3 : 0;
        o.rotated = port % 4 == 1;
        o.features = 2 | (port == 3 ? 4 : 0);
        if (j % 2 == 0) {
            o.functions[816] = 1;
        }
        d.outputs.push_back(o);
    }
    // Matrix: a plain port, a dual-channel port, a port with two sub-ports, a plain port.
    for (int i = 0; i < config.matrixInputSlots; ++i) {
        static constexpr std::array<std::int32_t, 4> kPattern = {1, 2, 0x20000, 1};
        SimMatrixInputSpec m;
        m.slotValue = kPattern[static_cast<std::size_t>(i % 4)];
        if (i % 2 == 0) {
            m.functions[832] = 1;
        }
        d.matrixInputs.push_back(m);
    }
    for (int j = 0; j < config.matrixOutputSlots; ++j) {
        d.matrixOutputs.push_back(j % 4 == 3 ? 2 : 1);
    }
    d.crosspoints = {{1, "1"}, {2, "2.1"}};
    d.syncPorts = config.syncPorts;

    const int rows = config.screenRows;
    const int columns = config.screenColumns;
    const int outputs = std::max(config.outputSlots, 1);
    for (int w = 0; w < 6; ++w) {
        SimWallSpec& wall = d.walls[static_cast<std::size_t>(w)];
        wall.rows = rows;
        wall.columns = columns;
        wall.mode = w == 1 ? 3 : 0; // wall 2 rotates its screens
        for (int n = 1; n <= rows * columns; ++n) {
            SimScreenSpec screen;
            screen.output = (w * rows * columns + n - 1) % outputs + 1;
            screen.left = (n - 1) % columns * 1920;
            screen.top = (n - 1) / columns * 1080;
            screen.rotation = w == 1 ? 90 : 0;
            wall.screens.push_back(screen);
        }
    }
    d.walls[0].activeArea = {0, 0, 1919, 1079};
    d.walls[3].activeArea = {100, 100, 1999, 999};
    d.walls[0].windows = {SimWindowSpec{1, "1", 1, 0, 0, 1920, 1080},
                          SimWindowSpec{2, "4.1", 2, 100, 100, 1000, 600}};
    d.walls[1].windows = {SimWindowSpec{1, "9", 1, 0, 0, 3840, 1080}};

    for (int c = 0; c < config.previewCards; ++c) {
        SimPreviewCardSpec card;
        card.address[3] = 11 + c;
        card.mac[5] = 0x55 + c;
        for (int n = 1; n <= 4 && n <= config.inputSlots; ++n) {
            card.cells[n] = {std::to_string(n), 0x11, {n}};
        }
        d.previewCards.push_back(card);
    }

    // System card, input cards, output cards, a preview card, a 3D-sync card and an auxiliary card.
    const int inputCards = CeilDiv(config.inputSlots, 4);
    const int outputCards = CeilDiv(config.outputSlots, 4);
    d.cardColumns = kCardsPerRow;
    d.cardRows = CeilDiv(1 + inputCards + outputCards + 3, kCardsPerRow);
    d.functions = {{769, 1}, {771, 1}, {784, 1}};
    int slot = 1;
    d.cards[slot++] = {3, 0x301};
    for (int c = 0; c < inputCards; ++c) {
        d.cards[slot++] = {1, 0x100 + c % 3};
    }
    for (int c = 0; c < outputCards; ++c) {
        d.cards[slot++] = {2, 0x200 + c % 2};
    }
    d.cards[slot++] = {5, 0x501};
    d.cards[slot++] = {6, 0x601};
    d.cards[slot++] = {4, 0x401};
    return d;
}

} // namespace quorlen
