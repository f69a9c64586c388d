/*
 * Holds one SubsystemParts for the running test: Subsystems() makes it on the first call, and it
 * is dropped when that test ends, by the listener in a normal run or by the environment's teardown
 * in a death test's child.
 */
#include "ui/TestSubsystems.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorlen::test {

namespace {

std::unique_ptr<SubsystemParts> g_parts;

class SubsystemsPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { g_parts.reset(); }
};

// A death test's child runs its one test without the events above.
class SubsystemsInDeathTestChild : public ::testing::Environment {
public:
    void TearDown() override { g_parts.reset(); }
};

// Running at static initialisation puts both hooks in place before any test starts.
const bool g_listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SubsystemsPerTest);
    ::testing::AddGlobalTestEnvironment(new SubsystemsInDeathTestChild);
    return true;
}();

} // namespace

SubsystemParts& Subsystems() {
    if (!g_parts) {
        g_parts = std::make_unique<SubsystemParts>();
    }
    return *g_parts;
}

} // namespace quorlen::test
