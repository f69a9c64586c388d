#pragma once
// Points every per-user folder (QUORLEN_DATA_HOME) at a fresh temporary folder for one test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quorlen::test {

class TempDataHome {
public:
    TempDataHome();
    ~TempDataHome();
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Reads a whole file as bytes (empty when missing).
std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);

// A fixture that gives each test its own data home.
class DataHomeTest : public ::testing::Test {
protected:
    TempDataHome m_home;
};

} // namespace quorlen::test
