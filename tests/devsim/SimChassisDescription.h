#pragma once
// What a simulated chassis holds: its identity, cards, input and output ports, walls with screens, the
// windows on them, stored scenes and the matrix side. The tests describe their chassis in code
// (DescribeChassis), the simulator program reads one from a file (SimChassisFile.h); SimChassis builds
// the device from either.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorlen {

// How a port sits in the slot map, which decides its sub-ports and what the device answers about it.
enum class SimInputKind {
    Plain,         // one port
    Ip,            // a stream input
    NoCut,         // a port the input cutting dialog must not offer
    SubPorts,      // a port with two sub-ports
    DualMode,      // a board that runs as DP or HDMI
    FourByFour,    // four sub-ports of four sub-sub-ports
    DualChannel4k, // a 4K board of two channels
    Empty,         // a slot without a port
};

// RDFN answers by the page the program opens on: a device of class 0xB0 runs it in wall mode, one of
// class 0xA0 in matrix mode.
inline constexpr std::uint32_t kSimWallClass = 0xB0000000u;
inline constexpr std::uint32_t kSimMatrixClass = 0xA0000000u;

// Card kinds as RSMG reports a slot, and the card type numbers GBDN is asked with.
inline constexpr std::int32_t kSimCardInput = 1;
inline constexpr std::int32_t kSimCardOutput = 2;
inline constexpr std::int32_t kSimCardSystem = 3;
inline constexpr std::int32_t kSimCardAuxiliary = 4;
inline constexpr std::int32_t kSimCardPreview = 5;
inline constexpr std::int32_t kSimCardSync = 6;
inline constexpr std::int32_t kSimTypeSync = 6;
inline constexpr std::int32_t kSimTypeAudio = 4;
// The card ID of an IP input card.
inline constexpr std::int32_t kSimIpCardId = 0x7051;

struct SimInputSpec {
    SimInputKind kind = SimInputKind::Plain;
    std::int32_t type = 6;                   // GCTP; HDMI
    std::optional<std::int32_t> forcedType;  // GPMD of the port; by kind when absent
    std::optional<std::int32_t> signalState; // RPM3; the type when absent
    std::optional<std::array<std::int32_t, 5>> detected;
    std::string stream; // IP inputs
    std::array<std::int32_t, 4> backup{1, 0, 0, 0};
    std::map<std::int32_t, std::int32_t> functions; // GFNS answers of this port
    std::optional<std::int32_t> mode3D;             // RO3D; 0 when absent
};

struct SimOutputSpec {
    std::int32_t slotValue = 1;
    std::int32_t type = 8; // DVI
    std::int32_t rotationCapability = 0;
    std::int32_t features = 2;
    bool rotated = false; // reports a 90 degree port rotation
    std::map<std::int32_t, std::int32_t> functions;
};

struct SimMatrixInputSpec {
    std::int32_t slotValue = 1; // 1 plain, 2 dual-channel, 0x20000 two sub-ports
    std::map<std::int32_t, std::int32_t> functions;
};

struct SimScreenSpec {
    std::int32_t output = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 1920;
    std::int32_t height = 1080;
    std::int32_t rotation = 0;
};

struct SimWindowSpec {
    int id = 0;
    std::string source; // "5", "5.1"
    int level = 1;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct SimSceneSpec {
    int number = 0;
    std::string name;
    std::vector<SimWindowSpec> windows;
};

struct SimWallSpec {
    int rows = 0; // 0: the wall is not set up
    int columns = 0;
    std::int32_t mode = 0;
    std::vector<SimScreenSpec> screens;
    std::array<std::int32_t, 4> activeArea{}; // inclusive; all 0 for none
    std::vector<SimWindowSpec> windows;
    std::vector<SimSceneSpec> scenes;
};

struct SimCardSpec {
    std::int32_t kind = 0;
    std::int32_t info = 0;
    // The card's RDID (0x7051 makes an input card an IP card) and its GRDY, the initial state (1 when all
    // is well); the device's answers when not given.
    std::optional<std::int32_t> id = std::nullopt;
    std::optional<std::int32_t> ready = std::nullopt;
};

// A preview card: its grid, its picture size, the loopback address its stream is served on and what its
// cells show (cell number -> source as the device writes it, display code, covered cells).
struct SimPreviewCardSpec {
    std::array<std::int32_t, 4> address{127, 0, 0, 11};
    std::array<std::int32_t, 6> mac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::int32_t rows = 2;
    std::int32_t columns = 2;
    std::int32_t width = 1920;
    std::int32_t height = 1080;
    struct Cell {
        std::string source;
        std::int32_t code = 0x11;
        std::vector<std::int32_t> cells;
    };
    std::map<std::int32_t, Cell> cells;
};

// A camera of the device's own list (OVNM, OVIP, OVRP, OVTM, OVMD): its address ("0" for an empty place)
// and one or two streams, each with its address and the two value sets the device reports for it.
struct SimCameraSpec {
    std::string address = "0";
    struct Stream {
        std::string url;
        std::array<std::int32_t, 3> timing{};
        std::array<std::int32_t, 3> mode{};
    };
    std::vector<Stream> streams;
};

struct SimChassisDescription {
    std::int32_t model = 1408;
    std::uint32_t deviceType = kSimMatrixClass; // as a bare SimIdentity answers; files default to wall
    std::array<std::int32_t, 4> code{1, 2, 3, 4};
    std::map<std::int32_t, std::int32_t> functions;         // device-wide GFNS answers
    std::optional<std::array<std::int32_t, 4>> inputLimits; // GFNS 545 answers with them when given
    int cardRows = 1;
    int cardColumns = 8;
    // The chassis size code (15 ... 260) and slot numbering (1 to 4) GBMG reports; 0 keeps the defaults.
    int chassisSize = 0;
    int slotOrder = 0;
    std::map<int, SimCardSpec> cards; // by slot from 1
    std::vector<SimInputSpec> inputs; // slot map order; port n is inputs[n - 1]
    std::vector<SimOutputSpec> outputs;
    std::vector<SimMatrixInputSpec> matrixInputs;
    std::vector<std::int32_t> matrixOutputs; // slot values
    std::map<int, std::string> crosspoints;  // matrix output -> input ("3", "2.1")
    std::map<std::string, std::vector<std::int32_t>> blockedCrosspoints; // matrix input -> outputs
    // Matrix output -> volume; such an output offers audio (GFNS 832 answers 2) and its volume (833).
    std::map<int, std::int32_t> outputVolumes;
    int syncPorts = 0;
    std::array<SimWallSpec, 6> walls;
    std::vector<SimPreviewCardSpec> previewCards;
    std::vector<SimCameraSpec> cameras; // camera n is cameras[n - 1]
};

struct SimChassisConfig;

// The chassis the tests have always used, from its sizes: the port kinds repeat every eight positions,
// every wall has the same grid of 1920 x 1080 screens.
SimChassisDescription DescribeChassis(const SimChassisConfig& config);

} // namespace quorlen
