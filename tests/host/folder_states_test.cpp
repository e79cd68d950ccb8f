#include <gtest/gtest.h>

#include "app/infobases/folder_states.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/queued_background.h"

namespace {

using tilvar::FolderStates;

TEST(FolderStates, ANetworkFolderIsAskedAgainOnlyOnceItsAnswerHasAged) {
    platform::headless::MemoryFiles files;
    platform::headless::QueuedBackground background;
    FolderStates::Clock::time_point now{};
    int announced = 0;
    FolderStates states(files, background, [&] { ++announced; }, [&] { return now; });
    const std::string share = "\\\\srv\\1c\\Buh\\";

    EXPECT_TRUE(states.exists(share));  // no answer yet: shown as existing
    EXPECT_TRUE(states.exists(share));  // one question at a time
    EXPECT_EQ(background.pending(), 1u);
    background.runAll();
    EXPECT_EQ(announced, 1);  // gone: the row must repaint

    for (int paint = 0; paint < 50; ++paint) EXPECT_FALSE(states.exists(share));
    EXPECT_EQ(background.pending(), 0u);  // a burst of paints asks nothing new

    now += FolderStates::kRecheck;
    files.folders.insert(share);
    EXPECT_FALSE(states.exists(share));  // the last answer stands while the new one comes
    EXPECT_EQ(background.pending(), 1u);
    background.runAll();
    EXPECT_TRUE(states.exists(share));
    EXPECT_EQ(announced, 2);
}

TEST(FolderStates, RefreshAsksAtOnceWhateverTheAge) {
    platform::headless::MemoryFiles files;
    platform::headless::QueuedBackground background;
    FolderStates::Clock::time_point now{};
    FolderStates states(files, background, {}, [&] { return now; });
    const std::vector<std::string> paths = {"\\\\srv\\a\\", "C:\\local\\"};
    states.exists(paths[0]);
    background.runAll();
    states.refresh(paths);
    EXPECT_FALSE(states.answered(paths));
    background.runAll();
    EXPECT_TRUE(states.answered(paths));
}

}  // namespace
