// Every test program shows what the layers post through the process's notifier for the whole run, as the
// program does once its host has started: a test that installs a RecordingNotifier sees each notice's
// text there, in order.
#include <gtest/gtest.h>

#include <memory>

#include "widgets/NoticePresenter.h"

namespace quorlen::test {
namespace {

class NoticesShown : public ::testing::Environment {
public:
    void SetUp() override { m_presenter = std::make_unique<NoticePresenter>(); }
    void TearDown() override { m_presenter.reset(); }

private:
    std::unique_ptr<NoticePresenter> m_presenter;
};

::testing::Environment* const g_noticesShown = ::testing::AddGlobalTestEnvironment(new NoticesShown);

} // namespace
} // namespace quorlen::test
