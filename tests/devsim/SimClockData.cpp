/*
 * Answers the device's clock-data commands from one lock-guarded state that tests set up and read
 * back. The constructor hands every code in kCodes to Answer, which counts each request per code,
 * takes any Omit or Refuse fault set for that running number and calls the observer before Serve
 * builds the normal reply. Reading a block needs RHXB to pick it before RHXP and RHXD can serve
 * pieces, and RHXE closes it. Writing collects pieces between WHXB and WHXE, and WHXE moves the
 * finished block into the list that Written returns.
 */
#include "SimClockData.h"

namespace quorlen {

namespace {

const char* const kCodes[] = {"RDID", "GHXV", "GHXL", "RHXB", "RHXP", "RHXD", "RHXE",
                              "GHXS", "CHEX", "WHXB", "WHXP", "WHXD", "WHXE"};

// Builds the opening of a reply without the closing bracket: prefix "3" and code "RDID" give
// "<3,RDID", and an empty prefix gives "<RDID".
std::string head(const SimRequest& r) {
    return "<" + (r.prefix.empty() ? std::string() : r.prefix + ",") + r.code;
}

std::string word(const SimRequest& r, const std::string& w) {
    return head(r) + "," + w + ">";
}

// Turns a missing or non-numeric argument into -1 so that callers can reject it with the same
// range checks they use for bad numbers.
int number(const std::vector<std::string>& args, std::size_t i) {
    if (i >= args.size()) {
        return -1;
    }
    try {
        return std::stoi(args[i]);
    } catch (...) {
        return -1;
    }
}

// Digits for bytes [offset, offset + count) of a hexadecimal text; none when out of range.
std::optional<std::string> bytes(const std::string& hex, int offset, int count) {
    // For offset 2 and count 3, twelve digits are enough because (2 + 3) * 2 = 10, and the result
    // is substr(4, 6); an offset or count of -1 from number ends up here as nullopt.
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset + count) * 2 > hex.size()) {
        return std::nullopt;
    }
    return hex.substr(static_cast<std::size_t>(offset) * 2, static_cast<std::size_t>(count) * 2);
}

// Stores the digits of a written piece at its byte offset.
bool store(std::string& hex, int offset, int count, const std::string& digits) {
    if (offset < 0 || count < 0 || digits.size() / 2 != static_cast<std::size_t>(count)) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(offset) * 2;
    // A piece written past the end pads the gap with '0': on an empty text, offset 2 with "FF"
    // gives "0000FF".
    if (hex.size() < at + digits.size()) {
        hex.resize(at + digits.size(), '0');
    }
    hex.replace(at, digits.size(), digits);
    return true;
}

} // namespace

SimClockData::SimClockData(DeviceSimulator& sim) {
    for (const char* code : kCodes) {
        sim.On(code, [this](const SimRequest& r) { return Answer(r); });
    }
}

void SimClockData::SetDeviceId(const std::string& id) {
    std::lock_guard lock(m_mutex);
    m_deviceId = id;
}

void SimClockData::SetVersion(const std::string& version) {
    std::lock_guard lock(m_mutex);
    m_version = version;
}

void SimClockData::SetBlocks(std::vector<Block> blocks) {
    std::lock_guard lock(m_mutex);
    m_blocks = std::move(blocks);
}

void SimClockData::SetTypeSupported(bool supported) {
    std::lock_guard lock(m_mutex);
    m_typeSupported = supported;
}

void SimClockData::SetHeaderAccepted(bool accepted) {
    std::lock_guard lock(m_mutex);
    m_headerAccepted = accepted;
}

void SimClockData::Omit(const std::string& code, int occurrence) {
    std::lock_guard lock(m_mutex);
    // The key counts from the requests already seen: after three RHXP, Omit("RHXP", 2) sets
    // running number 5. operator[] starts an unseen code at 0.
    m_faults[code][m_seen[code] + occurrence] = Fault::Omit;
}

void SimClockData::Refuse(const std::string& code, int occurrence) {
    std::lock_guard lock(m_mutex);
    m_faults[code][m_seen[code] + occurrence] = Fault::Refuse;
}

void SimClockData::SetObserver(std::function<void(const SimRequest&)> observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

std::vector<SimClockData::Block> SimClockData::Written() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

std::optional<std::string> SimClockData::Answer(const SimRequest& request) {
    std::function<void(const SimRequest&)> observer;
    std::optional<Fault> fault;
    {
        std::lock_guard lock(m_mutex);
        observer = m_observer;
        // Faulted requests are counted too, and each fault is erased once used, so it hits a
        // single request.
        const int n = ++m_seen[request.code];
        auto& faults = m_faults[request.code];
        if (const auto f = faults.find(n); f != faults.end()) {
            fault = f->second;
            faults.erase(f);
        }
    }
    // Outside the lock: an observer may wait for the program's side to react.
    if (observer) {
        observer(request);
    }
    if (fault == Fault::Omit) {
        return std::nullopt;
    }
    if (fault == Fault::Refuse) {
        return word(request, "RTNS");
    }
    // Serve reads and changes the shared state, so it runs under the lock, which is taken again
    // after the observer has returned.
    std::lock_guard lock(m_mutex);
    return Serve(request);
}

std::optional<std::string> SimClockData::Serve(const SimRequest& r) {
    const auto& a = r.args;
    const std::string type = a.empty() ? std::string() : a[0];
    if (r.code == "RDID") {
        return word(r, m_deviceId);
    }
    if (r.code == "GHXV") {
        return head(r) + "," + type + "," + m_version + "," + std::to_string(m_blocks.size()) + ">";
    }
    if (r.code == "GHXL") {
        // The block number comes from the second argument and is 1-based; sizes are reported in
        // bytes, so block {"11", "0A0B", "FF"} gives ",1,11,2,1".
        const int n = number(a, 1);
        if (n < 1 || static_cast<std::size_t>(n) > m_blocks.size()) {
            return word(r, "RTNS");
        }
        const Block& b = m_blocks[static_cast<std::size_t>(n - 1)];
        return head(r) + "," + std::to_string(n) + "," + b.id + "," + std::to_string(b.para.size() / 2) +
               "," + std::to_string(b.data.size() / 2) + ">";
    }
    if (r.code == "RHXB") {
        // Not checked here; an out-of-range block makes the later RHXP and RHXD requests get RTNS.
        m_openBlock = number(a, 1);
        return word(r, "RTOK");
    }
    if (r.code == "RHXE") {
        m_openBlock = 0;
        return word(r, "RTOK");
    }
    if (r.code == "RHXP" || r.code == "RHXD") {
        if (m_openBlock < 1 || static_cast<std::size_t>(m_openBlock) > m_blocks.size()) {
            return word(r, "RTNS");
        }
        const Block& b = m_blocks[static_cast<std::size_t>(m_openBlock - 1)];
        const auto piece = bytes(r.code == "RHXP" ? b.para : b.data, number(a, 0), number(a, 1));
        if (!piece) {
            return word(r, "RTNS");
        }
        // Indexing a[0] and a[1] is in range here because a missing argument makes number return
        // -1, and bytes then returns no piece.
        return head(r) + "," + a[0] + "," + a[1] + "," + *piece + ">";
    }
    if (r.code == "GHXS") {
        return head(r) + "," + type + "," + (m_typeSupported ? "1" : "0") + ">";
    }
    if (r.code == "CHEX") {
        return head(r) + "," + type + "," + (m_headerAccepted ? "1" : "0") + ">";
    }
    if (r.code == "WHXB") {
        // Starts a new block with the second argument as its id, dropping any piece written since
        // an earlier WHXB that had no WHXE.
        m_writing = Block{a.size() > 1 ? a[1] : std::string(), {}, {}};
        return word(r, "RTOK");
    }
    if (r.code == "WHXP" || r.code == "WHXD") {
        const std::string digits = a.size() > 2 ? a[2] : std::string();
        const bool ok =
            store(r.code == "WHXP" ? m_writing.para : m_writing.data, number(a, 0), number(a, 1), digits);
        return word(r, ok ? "RTOK" : "RTNS");
    }
    if (r.code == "WHXE") {
        // Stores whatever has been collected, so a WHXE without a WHXB stores an empty block.
        m_written.push_back(m_writing);
        m_writing = {};
        return word(r, "RTOK");
    }
    return std::nullopt;
}

} // namespace quorlen
