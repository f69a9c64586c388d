/*
 * Gives each test a fresh temporary folder as QUORLEN_DATA_HOME and puts the old value back
 * afterwards: the constructor makes the folder and points the variable at it, and the destructor
 * restores or clears the variable, then deletes the folder. ReadBytes and WriteBytes move whole
 * files in binary, so line endings stay unchanged.
 */
#include "support/TempDataHome.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quorlen::test {

TempDataHome::TempDataHome() {
    std::random_device rd;
    std::ostringstream name;
    // The process id and a random number keep the folders of parallel test runs apart.
    name << "quorlen-test-" << ::getpid() << "-" << rd();
    m_root = fs::temp_directory_path() / name.str();
    fs::create_directories(m_root);
    if (const char* prev = std::getenv("QUORLEN_DATA_HOME")) {
        m_previous = prev;
        m_hadPrevious = true;
    }
    ::setenv("QUORLEN_DATA_HOME", m_root.c_str(), 1);
}

TempDataHome::~TempDataHome() {
    if (m_hadPrevious) {
        ::setenv("QUORLEN_DATA_HOME", m_previous.c_str(), 1);
    } else {
        ::unsetenv("QUORLEN_DATA_HOME");
    }
    // The error_code form keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

// A missing file leaves the stream unopened, so the insertion copies nothing and the result is
// empty.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    // Parent folders are made first, so a write deep inside a fresh data home succeeds.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace quorlen::test
