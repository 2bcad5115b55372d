/*
 * Checks that ShowPageRules makes the requested page the only visible one and gives each page its
 * window-size change: restore for feed info, keep for directories, maximise for submission.
 */
#include "model/PageSwitch.h"

#include <gtest/gtest.h>

namespace feedcaster {
namespace {

TEST(ShowPageRules, EachPageShowsAloneAndSetsTheWindowSize) {
    struct Case {
        Page page;
        WindowSizeChange windowSize;
    };
    const Case cases[] = {
        {Page::kFeedInfo, WindowSizeChange::kRestore},
        {Page::kDirectories, WindowSizeChange::kKeep},
        {Page::kSubmission, WindowSizeChange::kMaximise},
    };
    for (const auto& c : cases) {
        const PageSwitch change = ShowPageRules(c.page);
        EXPECT_EQ(change.visible, c.page);
        EXPECT_EQ(change.windowSize, c.windowSize);
    }
}

}  // namespace
}  // namespace feedcaster
