#pragma once
// Including this header makes the test program show the device link's notices through the process's
// notifier for the whole run, as the program does once the shell has started.
#include <gtest/gtest.h>

#include "shell/LinkNoticePresenter.h"

namespace quorlen::test {

class LinkNoticesShown : public ::testing::Environment {
public:
    void SetUp() override { InstallLinkNoticePresenter(); }
};

inline ::testing::Environment* const g_linkNoticesShown =
    ::testing::AddGlobalTestEnvironment(new LinkNoticesShown);

} // namespace quorlen::test
