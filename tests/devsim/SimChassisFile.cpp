/*
 * Turns a JSON chassis file into a SimChassisDescription, or into one message of the form
 * "name:line: reason" for the first problem found. jsoncpp parses the text, and Reader supplies
 * typed checks that throw FileError carrying the line of the offending node. Parser fills its
 * description one section at a time. Root calls the sections in a fixed order, whatever order the
 * file gives them in, so later sections can be checked against what earlier ones produced: outputs
 * before walls, walls and inputs before windows and scenes, matrix inputs before crosspoints.
 * ParseChassisText catches the error, and LoadChassisFile only reads a file into it.
 */
#include "SimChassisFile.h"

#include <arpa/inet.h>

#include <json/json.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

namespace quorlen {

namespace {

struct FileError {
    int line = 0;
    std::string reason;
};

struct NamedValue {
    const char* name;
    std::int32_t value;
};

// Names a file may give as a port's "type", with the number stored in SimInputSpec::type or
// SimOutputSpec::type; matching is exact and case-sensitive, so "hdmi" is refused.
constexpr NamedValue kSignalTypes[] = {
    {"CVBS", 0},       {"YPbPr", 1},   {"VGA", 2},     {"SDI", 3},       {"HDMI", 6},
    {"HDBaseT", 7},    {"DVI", 8},     {"DP", 9},      {"IP", 10},       {"HDMI4K", 22},
    {"HDBaseT4K", 23}, {"DL-DVI", 24}, {"DP4K60", 25}, {"HDMI4K60", 38}, {"dual-mode", 254},
};

// Values equal the kSimCard* constants and index kCardInfo directly (entry 0 there is unused), so
// each value here needs an entry in kCardInfo: "preview" is 5 and reports 0x501 by default.
constexpr NamedValue kCardKinds[] = {
    {"input", 1}, {"output", 2}, {"system", 3}, {"auxiliary", 4}, {"preview", 5}, {"sync", 6},
};
// The card information each kind reports unless the file gives one.
constexpr std::int32_t kCardInfo[] = {0, 0x100, 0x200, 0x301, 0x401, 0x501, 0x601};

// Already pairs, so Reader::Named reads this table as it stands; "dual-mode" here is a kind, and
// the same name in kSignalTypes is a type, read from a different key.
constexpr std::pair<const char*, SimInputKind> kInputKinds[] = {
    {"plain", SimInputKind::Plain},
    {"ip", SimInputKind::Ip},
    {"no-cut", SimInputKind::NoCut},
    {"sub-ports", SimInputKind::SubPorts},
    {"dual-mode", SimInputKind::DualMode},
    {"4x4", SimInputKind::FourByFour},
    {"dual-channel-4k", SimInputKind::DualChannel4k},
    {"empty", SimInputKind::Empty},
};

// The same slot values DescribeChassis uses; 0x20000 is the only one CheckMatrixSource lets take a
// ".1" or ".2" sub-port.
constexpr NamedValue kMatrixInputs[] = {{"plain", 1}, {"dual-channel", 2}, {"sub-ports", 0x20000}};
constexpr NamedValue kMatrixOutputs[] = {{"plain", 1}, {"dual-channel", 2}};

// Equals the size of SimChassisDescription::walls; wall number n is stored at walls[n - 1], so 1
// to 6 are the only valid numbers.
constexpr int kWalls = 6;
constexpr int kMaxScene = 255;
// Caps the input and output lists, a matrix port count and the output number a screen may name.
constexpr int kMaxPorts = 512;

// Validation helpers over parsed JSON; each throws on bad input, so a caller only ever continues
// with a checked value. It keeps a reference to the source text for line numbers and must not
// outlive that text.
class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    // Being [[noreturn]] lets Named end on a failure without a return statement after it.
    [[noreturn]] void Fail(const Json::Value& at, const std::string& reason) const {
        throw FileError{LineOf(at), reason};
    }

    int LineOf(const Json::Value& at) const {
        const auto offset =
            std::min<std::size_t>(static_cast<std::size_t>(at.getOffsetStart()), m_text.size());
        return 1 + static_cast<int>(std::count(m_text.begin(),
                                               m_text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    }

    // Refuses members the reader does not know, so a misspelt key is not silently ignored.
    void OnlyKeys(const Json::Value& object, const std::string& what,
                  std::initializer_list<const char*> keys) const {
        // A non-object fails here with a type message instead of reaching getMemberNames.
        if (!object.isObject()) {
            Fail(object, what + " must be an object");
        }
        // The error points at the unknown member's value, so its line is the one that holds the
        // misspelt key.
        for (const std::string& name : object.getMemberNames()) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return name == k; })) {
                Fail(object[name], "unknown key \"" + name + "\" in " + what);
            }
        }
    }

    // Both bounds are inclusive: Int(v, "rows", 1, 16) accepts 16 and refuses 17 with "rows must
    // be from 1 to 16".
    int Int(const Json::Value& v, const std::string& what, int low, int high) const {
        if (!v.isInt()) {
            Fail(v, what + " must be a whole number");
        }
        const int n = v.asInt();
        if (n < low || n > high) {
            Fail(v, what + " must be from " + std::to_string(low) + " to " + std::to_string(high));
        }
        return n;
    }

    std::string Text(const Json::Value& v, const std::string& what) const {
        if (!v.isString()) {
            Fail(v, what + " must be a text");
        }
        return v.asString();
    }

    // "[a, b, c, d]" of whole numbers.
    std::array<int, 4> Four(const Json::Value& v, const std::string& what) const {
        // Exactly four entries; each is bounded to plus or minus 100000, so a rectangle or code
        // far out of range fails here instead of later.
        if (!v.isArray() || v.size() != 4) {
            Fail(v, what + " must be a list of four numbers");
        }
        std::array<int, 4> values{};
        for (Json::ArrayIndex i = 0; i < 4; ++i) {
            values[i] = Int(v[i], what, -100000, 100000);
        }
        return values;
    }

    // Looks a text up in a table of (name, value) pairs and returns the value's type, the first
    // match winning; on no match the message lists every name in table order, as in unknown card
    // "disk" (known: input, output, system, auxiliary, preview, sync).
    template <typename Table>
    auto Named(const Json::Value& v, const Table& table, const std::string& what) const {
        const std::string name = Text(v, what);
        for (const auto& entry : table) {
            if (name == entry.first) {
                return entry.second;
            }
        }
        std::string known;
        for (const auto& entry : table) {
            known += std::string(known.empty() ? "" : ", ") + entry.first;
        }
        Fail(v, "unknown " + what + " \"" + name + "\" (known: " + known + ")");
    }

    // Copies the NamedValue entries into pairs because Named reads .first and .second.
    std::int32_t NamedNumber(const Json::Value& v, std::span<const NamedValue> table,
                             const std::string& what) const {
        std::vector<std::pair<const char*, std::int32_t>> pairs;
        for (const NamedValue& e : table) {
            pairs.emplace_back(e.name, e.value);
        }
        return Named(v, pairs, what);
    }

    // Member names are decimal function codes and values are whole answers, so {"513": 1} gives
    // functions[513] = 1; a key such as "0x201" fails as not a number because only base 10 is read
    // here.
    std::map<std::int32_t, std::int32_t> Functions(const Json::Value& v) const {
        OnlyKeysAny(v, "functions");
        std::map<std::int32_t, std::int32_t> functions;
        for (const std::string& name : v.getMemberNames()) {
            // A member name has no node of its own, so an error about the key is reported at its
            // value's line.
            const int code = ParseNumber(v[name], name, "function code");
            functions[code] = Int(v[name], "function answer", -1000000, 1000000);
        }
        return functions;
    }

    // Only demands an object; unlike OnlyKeys any member name passes, for maps keyed by numbers or
    // sources.
    void OnlyKeysAny(const Json::Value& v, const std::string& what) const {
        if (!v.isObject()) {
            Fail(v, what + " must be an object");
        }
    }

    // The whole text must be consumed: "12" gives 12, while "12a" stops after 2 characters of 3
    // and fails. With base 16 std::stoi also takes a leading "0x", so "0xC1" reads as 0xC1.
    int ParseNumber(const Json::Value& at, const std::string& text, const std::string& what,
                    int base = 10) const {
        std::size_t used = 0;
        int n = 0;
        try {
            n = std::stoi(text, &used, base);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != text.size()) {
            Fail(at, what + " \"" + text + "\" is not a number");
        }
        return n;
    }

private:
    const std::string& m_text;
};

// An aggregate built as Parser{in, {}}; d starts with the struct defaults, Root overrides a few,
// and each section method adds to d, some checking against sections parsed earlier.
struct Parser {
    const Reader& in;
    SimChassisDescription d;

    // Every key is optional; an absent one leaves what Root and the struct defaults set.
    void Device(const Json::Value& v) {
        in.OnlyKeys(v, "device", {"model", "class", "code", "functions", "input_limits"});
        if (v.isMember("model")) {
            d.model = in.Int(v["model"], "model", 0, 1000000);
        }
        if (v.isMember("class")) {
            const std::string c = in.Text(v["class"], "class");
            if (c == "wall") {
                d.deviceType = kSimWallClass;
            } else if (c == "matrix") {
                d.deviceType = kSimMatrixClass;
            } else {
                // Any other class byte, "0xC1", for trying how the program meets it.
                const int byte = c.rfind("0x", 0) == 0 ? in.ParseNumber(v["class"], c, "class", 16) : -1;
                if (byte < 0 || byte > 0xFF) {
                    in.Fail(v["class"], "class must be wall, matrix or a class byte such as 0xC1");
                }
                d.deviceType = static_cast<std::uint32_t>(byte) << 24;
            }
        }
        if (v.isMember("code")) {
            const auto code = in.Four(v["code"], "code");
            std::copy(code.begin(), code.end(), d.code.begin());
        }
        if (v.isMember("functions")) {
            // Replaces the whole map, including the three answers Root put there, instead of
            // merging into it.
            d.functions = in.Functions(v["functions"]);
        }
        if (v.isMember("input_limits")) {
            d.inputLimits = in.Four(v["input_limits"], "input_limits");
        }
    }

    void Cards(const Json::Value& v) {
        in.OnlyKeys(v, "cards", {"rows", "columns", "slots", "chassis", "order"});
        // Rows and columns default to 1 and 8 and are read before the slot count is checked
        // against them.
        d.cardRows = in.Int(v.get("rows", 1), "rows", 1, 16);
        d.cardColumns = in.Int(v.get("columns", 8), "columns", 1, 32);
        if (v.isMember("chassis")) {
            d.chassisSize = in.Int(v["chassis"], "chassis", 1, 0xFFFF);
        }
        if (v.isMember("order")) {
            d.slotOrder = in.Int(v["order"], "order", 1, 4);
        }
        const Json::Value& slots = v["slots"];
        if (!slots.isArray()) {
            in.Fail(v, "cards need a list of \"slots\"");
        }
        // With rows 2 and columns 8 at most 16 slots may be listed.
        if (static_cast<int>(slots.size()) > d.cardRows * d.cardColumns) {
            in.Fail(slots, "more slots than rows x columns");
        }
        for (Json::ArrayIndex i = 0; i < slots.size(); ++i) {
            const Json::Value& s = slots[i];
            // A null or "empty" entry leaves no card in the map but still uses its position:
            // [system, null, input] gives cards at slots 1 and 3.
            if (s.isNull() || (s.isString() && s.asString() == "empty")) {
                continue;
            }
            // A slot is either a card kind's name or an object whose "card" member holds it.
            const Json::Value& name = s.isObject() ? s["card"] : s;
            if (s.isObject()) {
                in.OnlyKeys(s, "card", {"card", "info", "id", "ready"});
            }
            const std::int32_t kind = in.NamedNumber(name, kCardKinds, "card");
            // The card's info starts from kCardInfo for its kind and is replaced only when the
            // file gives "info".
            SimCardSpec card{kind, kCardInfo[kind]};
            if (s.isObject() && s.isMember("info")) {
                card.info = in.Int(s["info"], "card info", 0, 0xFFFFFF);
            }
            if (s.isObject() && s.isMember("id")) {
                card.id = in.Int(s["id"], "card id", 0, 0xFFFFFF);
            }
            if (s.isObject() && s.isMember("ready")) {
                card.ready = in.Int(s["ready"], "card ready state", 0, 0xFFFF);
            }
            d.cards[static_cast<int>(i) + 1] = card;
        }
    }

    // Port n is entry n - 1 of the list, the order the description keeps.
    void Inputs(const Json::Value& v) {
        if (!v.isArray() || v.size() > kMaxPorts) {
            in.Fail(v, "inputs must be a list of at most " + std::to_string(kMaxPorts) + " ports");
        }
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            const Json::Value& p = v[i];
            in.OnlyKeys(p, "input", {"kind", "type", "stream", "mode", "functions", "mode3d"});
            SimInputSpec spec;
            // Without a type the port is HDMI (6), the same as the struct default.
            spec.type = p.isMember("type") ? in.NamedNumber(p["type"], kSignalTypes, "signal type") : 6;
            // The kind follows from the type (IP gives Ip, all else Plain) unless "kind" is given,
            // which wins even when it disagrees with the type.
            spec.kind = spec.type == 10 ? SimInputKind::Ip : SimInputKind::Plain;
            if (p.isMember("kind")) {
                spec.kind = in.Named(p["kind"], kInputKinds, "input kind");
            }
            const int port = static_cast<int>(i) + 1;
            // The same backup rule as DescribeChassis: even port 4 gets {2, 4, 1, 0}, an odd port
            // {1, 0, 0, 0}.
            spec.backup = port % 2 == 0 ? std::array<std::int32_t, 4>{2, port, 1, 0}
                                        : std::array<std::int32_t, 4>{1, 0, 0, 0};
            // Only an Ip input may name a stream; one without gets a loopback RTSP address
            // numbered by port, so port 3 gets .../cam3.
            if (p.isMember("stream")) {
                if (spec.kind != SimInputKind::Ip) {
                    in.Fail(p["stream"], "only an IP input has a stream address");
                }
                spec.stream = in.Text(p["stream"], "stream");
            } else if (spec.kind == SimInputKind::Ip) {
                spec.stream = "rtsp://127.0.0.1:554/cam" + std::to_string(port);
            }
            // "mode" defaults to HDMI. The type is filled per kind only when the file gave none,
            // the forced type is one of four numbers picked by kind and mode, and the signal state
            // is DP (9) or HDMI (6) from kSignalTypes.
            if (spec.kind == SimInputKind::DualMode || spec.kind == SimInputKind::DualChannel4k) {
                // Which way the board runs: its forced mode and the signal it then reports.
                const std::string mode = p.isMember("mode") ? in.Text(p["mode"], "mode") : "HDMI";
                if (mode != "HDMI" && mode != "DP") {
                    in.Fail(p["mode"], "mode must be HDMI or DP");
                }
                const bool dp = mode == "DP";
                if (!p.isMember("type")) {
                    spec.type = spec.kind == SimInputKind::DualMode ? 254 : 38;
                }
                spec.forcedType = spec.kind == SimInputKind::DualMode ? (dp ? 283 : 294) : (dp ? 25 : 26);
                spec.signalState = dp ? 9 : 6;
            } else if (p.isMember("mode")) {
                in.Fail(p["mode"], "only dual-mode and dual-channel-4k inputs have a mode");
            }
            // The detected values follow the VGA type (2), not the no-cut kind: a no-cut input of
            // another type gets none.
            if (spec.type == 2) {
                spec.detected = std::array<std::int32_t, 5>{60, 1344, 1024, 806, 768};
            }
            // Set before the file's functions are merged in, so the file can change or override
            // the 848 answer.
            if (spec.kind == SimInputKind::SubPorts) {
                spec.functions[848] = 1;
            }
            if (p.isMember("functions")) {
                for (const auto& [code, answer] : in.Functions(p["functions"])) {
                    spec.functions[code] = answer;
                }
            }
            if (p.isMember("mode3d")) {
                spec.mode3D = in.Int(p["mode3d"], "mode3d", 0, 255);
            }
            d.inputs.push_back(spec);
        }
    }

    // Only type, rotation capability and functions are read; slotValue, features and rotated keep
    // their struct defaults.
    void Outputs(const Json::Value& v) {
        if (!v.isArray() || v.size() > kMaxPorts) {
            in.Fail(v, "outputs must be a list of at most " + std::to_string(kMaxPorts) + " ports");
        }
        for (const Json::Value& p : v) {
            in.OnlyKeys(p, "output", {"type", "rotation", "functions"});
            SimOutputSpec spec;
            if (p.isMember("type")) {
                spec.type = in.NamedNumber(p["type"], kSignalTypes, "signal type");
            }
            if (p.isMember("rotation")) {
                if (!p["rotation"].isBool()) {
                    in.Fail(p["rotation"], "rotation must be true or false");
                }
                // true gives rotation capability 3, false gives 0.
                spec.rotationCapability = p["rotation"].asBool() ? 3 : 0;
            }
            if (p.isMember("functions")) {
                spec.functions = in.Functions(p["functions"]);
            }
            d.outputs.push_back(spec);
        }
    }

    void Matrix(const Json::Value& v) {
        in.OnlyKeys(v, "matrix", {"inputs", "outputs", "crosspoints", "blocked", "volumes"});
        // A port list is either a count, meaning that many plain (1) ports, or a list of kind
        // names from the given table.
        auto ports = [&](const Json::Value& list, std::span<const NamedValue> table, const char* what) {
            std::vector<std::int32_t> values;
            if (list.isInt()) {
                const int count = in.Int(list, what, 0, kMaxPorts);
                values.assign(static_cast<std::size_t>(count), 1);
            } else if (list.isArray()) {
                for (const Json::Value& p : list) {
                    values.push_back(in.NamedNumber(p, table, what));
                }
            } else {
                in.Fail(list, std::string(what) + " must be a count or a list of port kinds");
            }
            return values;
        };
        // Inputs and outputs are built first because crosspoints, blocked and volumes check their
        // numbers against these sizes.
        for (const std::int32_t slot : ports(v.get("inputs", 0), kMatrixInputs, "matrix input")) {
            d.matrixInputs.push_back(SimMatrixInputSpec{slot, {}});
        }
        d.matrixOutputs = ports(v.get("outputs", 0), kMatrixOutputs, "matrix output");
        if (v.isMember("crosspoints")) {
            const Json::Value& c = v["crosspoints"];
            in.OnlyKeysAny(c, "crosspoints");
            for (const std::string& name : c.getMemberNames()) {
                // The key is the output number as decimal text; the value may be a number (3
                // becomes "3") or a source text such as "2.1".
                const int output = in.ParseNumber(c[name], name, "matrix output");
                if (output < 1 || output > static_cast<int>(d.matrixOutputs.size())) {
                    in.Fail(c[name], "the matrix has no output " + name);
                }
                const std::string input =
                    c[name].isInt() ? std::to_string(c[name].asInt()) : in.Text(c[name], "crosspoint input");
                CheckMatrixSource(c[name], input);
                d.crosspoints[output] = input;
            }
        }
        if (v.isMember("blocked")) {
            const Json::Value& b = v["blocked"];
            in.OnlyKeysAny(b, "blocked");
            // Each key is a matrix source checked like a crosspoint input; with no matrix outputs
            // every listed output fails, since the range becomes 1 to 0.
            for (const std::string& input : b.getMemberNames()) {
                CheckMatrixSource(b[input], input);
                if (!b[input].isArray()) {
                    in.Fail(b[input], "blocked outputs must be a list");
                }
                for (const Json::Value& o : b[input]) {
                    d.blockedCrosspoints[input].push_back(
                        in.Int(o, "matrix output", 1, static_cast<int>(d.matrixOutputs.size())));
                }
            }
        }
        if (v.isMember("volumes")) {
            const Json::Value& c = v["volumes"];
            in.OnlyKeysAny(c, "volumes");
            for (const std::string& name : c.getMemberNames()) {
                // Keys are output numbers, checked like crosspoint keys; each volume must be from
                // 0 to 100.
                const int output = in.ParseNumber(c[name], name, "matrix output");
                if (output < 1 || output > static_cast<int>(d.matrixOutputs.size())) {
                    in.Fail(c[name], "the matrix has no output " + name);
                }
                d.outputVolumes[output] = in.Int(c[name], "volume", 0, 100);
            }
        }
    }

    // The part before a dot must be an input from 1 to the count; a part after it is allowed only
    // on a 0x20000 input and only as 1 or 2. With inputs [plain, dual-channel, sub-ports], "3.2"
    // passes while "2.1" and "3.3" fail.
    void CheckMatrixSource(const Json::Value& at, const std::string& source) {
        const auto dot = source.find('.');
        const int port = in.ParseNumber(at, source.substr(0, dot), "matrix input");
        if (port < 1 || port > static_cast<int>(d.matrixInputs.size())) {
            in.Fail(at, "the matrix has no input " + source);
        }
        if (dot != std::string::npos) {
            const int sub = in.ParseNumber(at, source.substr(dot + 1), "sub-port");
            if (d.matrixInputs[static_cast<std::size_t>(port - 1)].slotValue != 0x20000 || sub < 1 ||
                sub > 2) {
                in.Fail(at,
                        "matrix input " + std::to_string(port) + " has no sub-port " + std::to_string(sub));
            }
        }
    }

    // Needs the outputs already parsed, since each screen's output must exist.
    void Walls(const Json::Value& v) {
        if (!v.isArray()) {
            in.Fail(v, "walls must be a list");
        }
        for (const Json::Value& w : v) {
            in.OnlyKeys(w, "wall", {"wall", "rows", "columns", "screens", "active_area"});
            const int number = in.Int(w["wall"], "wall", 1, kWalls);
            SimWallSpec& wall = d.walls[static_cast<std::size_t>(number - 1)];
            // A parsed wall always has at least one row, so a nonzero row count marks a wall
            // already described.
            if (wall.rows != 0) {
                in.Fail(w["wall"], "wall " + std::to_string(number) + " is described twice");
            }
            wall.rows = in.Int(w["rows"], "rows", 1, 16);
            wall.columns = in.Int(w["columns"], "columns", 1, 16);
            const Json::Value& screens = w["screens"];
            if (!screens.isArray() || screens.empty()) {
                in.Fail(w, "wall " + std::to_string(number) + " needs a list of \"screens\"");
            }
            // A wall needs at least one screen and at most rows x columns of them.
            if (static_cast<int>(screens.size()) > wall.rows * wall.columns) {
                in.Fail(screens, "more screens than rows x columns");
            }
            std::set<int> used;
            for (const Json::Value& s : screens) {
                in.OnlyKeys(s, "screen", {"output", "rect"});
                SimScreenSpec screen;
                screen.output = in.Int(s["output"], "output", 1, kMaxPorts);
                if (screen.output > static_cast<int>(d.outputs.size())) {
                    in.Fail(s["output"], "there is no output " + std::to_string(screen.output));
                }
                // The set is per wall, so an output drives at most one screen on a wall but may
                // appear on several walls.
                if (!used.insert(screen.output).second) {
                    in.Fail(s["output"], "output " + std::to_string(screen.output) + " drives two screens");
                }
                const auto r = in.Four(s["rect"], "rect");
                screen.left = r[0];
                screen.top = r[1];
                screen.width = r[2];
                screen.height = r[3];
                if (screen.width <= 0 || screen.height <= 0 || screen.left < 0 || screen.top < 0) {
                    in.Fail(s["rect"], "a screen needs a place at or after 0,0 and a size");
                }
                // Rectangles are half-open, so screens that only touch do not overlap: [0, 0,
                // 1920, 1080] and [1920, 0, 1920, 1080] pass because 1920 < 1920 is false.
                for (const SimScreenSpec& other : wall.screens) {
                    if (screen.left < other.left + other.width && other.left < screen.left + screen.width &&
                        screen.top < other.top + other.height && other.top < screen.top + screen.height) {
                        in.Fail(s["rect"], "the screen of output " + std::to_string(screen.output) +
                                               " overlaps the screen of output " +
                                               std::to_string(other.output));
                    }
                }
                wall.screens.push_back(screen);
            }
            if (w.isMember("active_area")) {
                const auto a = in.Four(w["active_area"], "active_area");
                // The file gives left, top, width and height and the description keeps inclusive
                // corners: [100, 100, 1900, 900] becomes {100, 100, 1999, 999}.
                wall.activeArea = {a[0], a[1], a[0] + a[2] - 1, a[1] + a[3] - 1};
            }
        }
    }

    // Returns a wall that Walls described, failing for a number from 1 to 6 that has none.
    SimWallSpec& WallOf(const Json::Value& at) {
        const int number = in.Int(at, "wall", 1, kWalls);
        SimWallSpec& wall = d.walls[static_cast<std::size_t>(number - 1)];
        if (wall.rows == 0) {
            in.Fail(at, "there is no wall " + std::to_string(number));
        }
        return wall;
    }

    // A window source is an input number, optionally with ".sub": the input must exist and not be
    // Empty, and the sub-port count follows its kind.
    void CheckSource(const Json::Value& at, const std::string& source) {
        const auto dot = source.find('.');
        const int port = in.ParseNumber(at, source.substr(0, dot), "source");
        if (port < 1 || port > static_cast<int>(d.inputs.size()) ||
            d.inputs[static_cast<std::size_t>(port - 1)].kind == SimInputKind::Empty) {
            in.Fail(at, "there is no input " + source);
        }
        const SimInputKind kind = d.inputs[static_cast<std::size_t>(port - 1)].kind;
        if (dot != std::string::npos) {
            const int sub = in.ParseNumber(at, source.substr(dot + 1), "sub-port");
            // FourByFour has 4 sub-ports, SubPorts and DualChannel4k have 2, any other kind none,
            // so "5.1" fails on a plain input 5.
            const int subs = kind == SimInputKind::FourByFour                                        ? 4
                             : kind == SimInputKind::SubPorts || kind == SimInputKind::DualChannel4k ? 2
                                                                                                     : 0;
            if (sub < 1 || sub > subs) {
                in.Fail(at, "input " + std::to_string(port) + " has no sub-port " + std::to_string(sub));
            }
        }
    }

    // withWall decides whether entries may carry a "wall" key: top-level windows must, windows
    // inside a scene have none.
    std::vector<SimWindowSpec> WindowList(const Json::Value& v, bool withWall) {
        if (!v.isArray()) {
            in.Fail(v, "windows must be a list");
        }
        std::vector<SimWindowSpec> windows;
        for (const Json::Value& w : v) {
            if (withWall) {
                in.OnlyKeys(w, "window", {"wall", "id", "source", "level", "rect"});
            } else {
                in.OnlyKeys(w, "window", {"id", "source", "level", "rect"});
            }
            SimWindowSpec spec;
            spec.id = in.Int(w["id"], "window id", 1, 255);
            // A source may be a number (5 becomes "5") or a text such as "5.1".
            spec.source =
                w["source"].isInt() ? std::to_string(w["source"].asInt()) : in.Text(w["source"], "source");
            CheckSource(w["source"], spec.source);
            // Without a level a window takes its position plus one, so the third window in the
            // list gets level 3.
            spec.level = w.isMember("level") ? in.Int(w["level"], "level", 1, 255)
                                             : static_cast<int>(windows.size()) + 1;
            const auto r = in.Four(w["rect"], "rect");
            spec.left = r[0];
            spec.top = r[1];
            spec.width = r[2];
            spec.height = r[3];
            // Only the size must be positive; a window may start at negative coordinates.
            if (spec.width <= 0 || spec.height <= 0) {
                in.Fail(w["rect"], "a window needs a size");
            }
            windows.push_back(spec);
        }
        return windows;
    }

    // Window ids must be unique among the windows given; the error points at the entry passed in.
    void CheckIds(const Json::Value& at, const std::vector<SimWindowSpec>& windows) {
        std::set<int> ids;
        for (const SimWindowSpec& w : windows) {
            if (!ids.insert(w.id).second) {
                in.Fail(at, "window " + std::to_string(w.id) + " appears twice on one wall");
            }
        }
    }

    // WindowList checks every entry first, then entry i goes with node i. CheckIds runs after each
    // append over the whole wall, so it also catches a clash with a window added by an earlier
    // entry.
    void Windows(const Json::Value& v) {
        const std::vector<SimWindowSpec> windows = WindowList(v, true);
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            SimWallSpec& wall = WallOf(v[i]["wall"]);
            wall.windows.push_back(windows[i]);
            CheckIds(v[i], wall.windows);
        }
    }

    void Scenes(const Json::Value& v) {
        if (!v.isArray()) {
            in.Fail(v, "scenes must be a list");
        }
        for (const Json::Value& s : v) {
            in.OnlyKeys(s, "scene", {"wall", "number", "name", "windows"});
            SimWallSpec& wall = WallOf(s["wall"]);
            SimSceneSpec scene;
            scene.number = in.Int(s["number"], "scene number", 1, kMaxScene);
            // Scene numbers must be unique per wall, not across walls.
            for (const SimSceneSpec& other : wall.scenes) {
                if (other.number == scene.number) {
                    in.Fail(s["number"],
                            "scene " + std::to_string(scene.number) + " appears twice on one wall");
                }
            }
            if (s.isMember("name")) {
                scene.name = in.Text(s["name"], "name");
                // The device keeps names in its own encoding; plain ASCII reads the same everywhere.
                if (std::any_of(scene.name.begin(), scene.name.end(),
                                [](char c) { return c < 0x20 || c > 0x7E || c == ',' || c == '>'; })) {
                    in.Fail(s["name"], "a scene name takes printable ASCII without \",\" and \">\"");
                }
            }
            // A scene without "windows" keeps an empty list.
            scene.windows = WindowList(s.get("windows", Json::Value(Json::arrayValue)), false);
            CheckIds(s, scene.windows);
            wall.scenes.push_back(scene);
        }
    }

    // Preview cards stream from a loopback address: the RTSP fixture serves the picture there.
    void PreviewCards(const Json::Value& v) {
        // At most 4 cards; card i takes 0x55 + i as the last byte of its MAC, the same rule as
        // DescribeChassis.
        if (!v.isArray() || v.size() > 4) {
            in.Fail(v, "preview_cards must be a list of at most 4 cards");
        }
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            const Json::Value& c = v[i];
            in.OnlyKeys(c, "preview card", {"address", "rows", "columns", "cells"});
            SimPreviewCardSpec card;
            card.mac[5] = 0x55 + static_cast<std::int32_t>(i);
            const std::string address = in.Text(c.get("address", "127.0.0.11"), "address");
            in_addr a{};
            // inet_pton returns 1 only for a well-formed dotted address; the first octet, taken
            // from host order, must be 127.
            if (inet_pton(AF_INET, address.c_str(), &a) != 1 || (ntohl(a.s_addr) >> 24) != 127) {
                in.Fail(c["address"], "a preview card's address must be a loopback address (127.x.y.z)");
            }
            const std::uint32_t host = ntohl(a.s_addr);
            card.address = {127, static_cast<std::int32_t>((host >> 16) & 0xFF),
                            static_cast<std::int32_t>((host >> 8) & 0xFF),
                            static_cast<std::int32_t>(host & 0xFF)};
            card.rows = in.Int(c.get("rows", 2), "rows", 1, 8);
            card.columns = in.Int(c.get("columns", 2), "columns", 1, 8);
            const Json::Value& cells = c.get("cells", Json::Value(Json::arrayValue));
            if (!cells.isArray()) {
                in.Fail(cells, "cells must be a list");
            }
            for (const Json::Value& cell : cells) {
                in.OnlyKeys(cell, "preview cell", {"cell", "source", "code", "cells"});
                // Cell numbers run from 1 to rows x columns; a later entry with the same number
                // replaces an earlier one.
                const int number = in.Int(cell["cell"], "cell", 1, card.rows * card.columns);
                // The code defaults to 17 (0x11, the struct default) and the covered cells to just
                // the cell's own number; a "cells" list replaces that default rather than adding
                // to it.
                SimPreviewCardSpec::Cell spec{in.Text(cell["source"], "source"),
                                              in.Int(cell.get("code", 17), "code", 0, 0xFFFF),
                                              {number}};
                if (cell.isMember("cells")) {
                    spec.cells.clear();
                    for (const Json::Value& n : cell["cells"]) {
                        spec.cells.push_back(in.Int(n, "cells", 1, card.rows * card.columns));
                    }
                }
                card.cells[number] = spec;
            }
            d.previewCards.push_back(card);
        }
    }

    // The program takes these reply fields whole; a field ends at "," or ">", and the device's frames
    // are short. Addresses are shown, never resolved nor contacted.
    static bool ReplyField(const std::string& text) {
        // Accepts 1 to 127 characters from 0x21 to 0x7E other than ",", "<" and ">"; a space
        // fails, while "0" passes.
        return !text.empty() && text.size() <= 127 && std::all_of(text.begin(), text.end(), [](char ch) {
            return ch > ' ' && ch < 0x7F && ch != ',' && ch != '<' && ch != '>';
        });
    }

    // Camera n is entry n - 1; an address of "0" marks an empty place.
    void Cameras(const Json::Value& v) {
        if (!v.isArray() || v.size() > 64) {
            in.Fail(v, "cameras must be a list of at most 64 cameras");
        }
        for (const Json::Value& c : v) {
            in.OnlyKeys(c, "camera", {"address", "streams"});
            SimCameraSpec camera;
            camera.address = in.Text(c.get("address", "0"), "address");
            if (!ReplyField(camera.address)) {
                in.Fail(c["address"],
                        "a camera's address takes 1 to 127 visible characters other than \",\", "
                        "\"<\" and \">\"");
            }
            const Json::Value& streams = c.get("streams", Json::Value(Json::arrayValue));
            // An empty place must list no streams, a real camera one or two.
            if (camera.address == "0" ? !streams.empty()
                                      : !streams.isArray() || streams.empty() || streams.size() > 2) {
                // The error points at "streams" when the file has it, otherwise at the camera.
                in.Fail(c.isMember("streams") ? streams : c, camera.address == "0"
                                                                 ? "an empty camera place has no streams"
                                                                 : "a camera has one or two streams");
            }
            for (const Json::Value& st : streams) {
                in.OnlyKeys(st, "camera stream", {"url", "timing", "mode"});
                SimCameraSpec::Stream stream;
                stream.url = in.Text(st["url"], "url");
                if (!ReplyField(stream.url)) {
                    in.Fail(st["url"], "a stream url takes 1 to 127 visible characters other than \",\", "
                                       "\"<\" and \">\"");
                }
                // An absent timing or mode becomes all zeros through Three.
                stream.timing = Three(st.get("timing", Json::Value(Json::arrayValue)), "timing");
                stream.mode = Three(st.get("mode", Json::Value(Json::arrayValue)), "mode");
                camera.streams.push_back(stream);
            }
            d.cameras.push_back(camera);
        }
    }

    // Three whole numbers; all 0 when the list is empty.
    std::array<std::int32_t, 3> Three(const Json::Value& v, const std::string& what) const {
        // Values start at zero, so an empty list yields {0, 0, 0}; any other list must hold
        // exactly three whole numbers.
        std::array<std::int32_t, 3> values{};
        if (!v.isArray() || (!v.empty() && v.size() != 3)) {
            in.Fail(v, what + " must be a list of three numbers");
        }
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            values[i] = in.Int(v[i], what, -1000000, 1000000);
        }
        return values;
    }

    // Checks the top-level keys and runs each present section in a fixed order.
    void Root(const Json::Value& root) {
        in.OnlyKeys(root, "the chassis",
                    {"description", "device", "cards", "inputs", "outputs", "matrix", "sync_ports", "walls",
                     "windows", "scenes", "preview_cards", "cameras"});
        // Set before Device runs so a file's "functions" or "class" can replace them.
        d.functions = {{769, 1}, {771, 1}, {784, 1}};
        // Files default to the wall class, while a bare SimChassisDescription defaults to the
        // matrix class.
        d.deviceType = kSimWallClass;
        if (root.isMember("device")) {
            Device(root["device"]);
        }
        if (root.isMember("cards")) {
            Cards(root["cards"]);
        }
        if (root.isMember("inputs")) {
            Inputs(root["inputs"]);
        }
        if (root.isMember("outputs")) {
            Outputs(root["outputs"]);
        }
        if (root.isMember("matrix")) {
            Matrix(root["matrix"]);
        }
        if (root.isMember("sync_ports")) {
            d.syncPorts = in.Int(root["sync_ports"], "sync_ports", 0, 16);
        }
        // Walls come after outputs, and windows and scenes after walls and inputs, because each
        // checks numbers against the earlier sections.
        if (root.isMember("walls")) {
            Walls(root["walls"]);
        }
        if (root.isMember("windows")) {
            Windows(root["windows"]);
        }
        if (root.isMember("scenes")) {
            Scenes(root["scenes"]);
        }
        if (root.isMember("preview_cards")) {
            PreviewCards(root["preview_cards"]);
        }
        if (root.isMember("cameras")) {
            Cameras(root["cameras"]);
        }
    }
};

// The reader's message starts "* Line 3, Column 5" followed by the reason on the next line.
FileError SyntaxError(const std::string& message) {
    // Kept unchanged when the message has neither "Line " nor a reason line.
    FileError e{0, "not a JSON chassis file"};
    const auto at = message.find("Line ");
    if (at != std::string::npos) {
        e.line = std::atoi(message.c_str() + at + 5);
    }
    const auto reasonStart = message.find('\n');
    if (reasonStart != std::string::npos) {
        // The reason is the second line of the message with its leading spaces removed; an empty
        // one keeps the default text.
        std::string reason = message.substr(reasonStart + 1);
        reason = reason.substr(0, reason.find('\n'));
        reason.erase(0, reason.find_first_not_of(' '));
        if (!reason.empty()) {
            e.reason = reason;
        }
    }
    return e;
}

} // namespace

// Exactly one of description and error is filled in; name is only used as the error's prefix.
SimChassisFileResult ParseChassisText(const std::string& text, const std::string& name) {
    SimChassisFileResult result;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Comments are allowed but dropped, the root must be an array or object, and duplicate keys or
    // text after the root are refused.
    builder["allowComments"] = true;
    builder["strictRoot"] = true;
    builder["rejectDupKeys"] = true;
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
            // A syntax error takes the same path as a content error, so both end in the same
            // message format.
            throw SyntaxError(errors);
        }
        // The Reader refers to text, which outlives both it and the Parser within this call.
        Reader in(text);
        Parser parser{in, {}};
        parser.Root(root);
        result.description = std::move(parser.d);
    } catch (const FileError& e) {
        // Gives, for example, "walls.json:12: rows must be from 1 to 16".
        result.error = name + ":" + std::to_string(e.line) + ": " + e.reason;
    }
    return result;
}

SimChassisFileResult LoadChassisFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {{}, file.string() + ":0: cannot be read"};
    }
    std::ostringstream text;
    // Reads the whole file in binary, so the text is passed on byte for byte and line counting
    // sees the same newlines the file holds.
    text << in.rdbuf();
    return ParseChassisText(text.str(), file.string());
}

} // namespace quorlen
