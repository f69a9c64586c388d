#include "support/context/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Workers.h"

namespace quorlen::test {

namespace {

AppContext* g_context = nullptr;

class ContextPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { g_context = new AppContext; }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // A job abandoned after Escape may still use the test's link: it ends before the context goes.
        JoinLetGoWorkers();
        delete g_context;
        g_context = nullptr;
    }
};

// A death test's child runs its one test without the events above: the context lasts its whole run.
class ContextInDeathTestChild : public ::testing::Environment {
public:
    void SetUp() override {
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) {
            g_context = new AppContext;
        }
    }
    void TearDown() override {
        JoinLetGoWorkers();
        delete g_context;
        g_context = nullptr;
    }
};

const bool g_listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    ::testing::AddGlobalTestEnvironment(new ContextInDeathTestChild);
    return true;
}();

} // namespace

AppContext& Context() {
    if (!g_context) {
        std::fprintf(stderr, "quorlen: a test's context asked for outside a test\n");
        std::abort();
    }
    return *g_context;
}

void Renew(ContextPart<CInputManager>& part) {
    JoinLetGoWorkers(); // an abandoned job may still use the part
    part.Release();
    Context().Model().MakeMissing();
}

void Renew(ContextPart<COutputManager>& part) {
    JoinLetGoWorkers(); // an abandoned job may still use the part
    part.Release();
    Context().Model().MakeMissing();
}

void Renew(ContextPart<CCommunicateManager>& part) {
    JoinLetGoWorkers(); // an abandoned job may still use the part
    part.Replace(std::make_unique<CCommunicateManager>(Context().Time()));
}

void RestartManagers() {
    AppContext& context = Context();
    context.Model().runner.Release();
    context.Model().MakeMissing();
    context.MakeMissing();
}

} // namespace quorlen::test
