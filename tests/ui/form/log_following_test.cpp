// The logs' follow rule: where a log's view stands once lines arrive.
#include <gtest/gtest.h>

#include "ui/form/log_following.h"

namespace qx::testing {
namespace {

using qx::form::LogFollowing;
using qx::form::LogView;

struct FollowCase {
    const char* name;
    LogView before;     // where the view stood when it last moved
    long long grownTo;  // the log's lines once the new ones are in
    long long shownFirst;
};

class LogFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(LogFollow, ViewGoesWhereTheRuleSays) {
    const FollowCase& c = GetParam();
    LogFollowing following;
    following.viewMoved(c.before);
    EXPECT_EQ(following.firstLineAfterAppend({c.before.first, c.before.shown, c.grownTo}), c.shownFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFollow,
    ::testing::Values(FollowCase{"AtTheBottomFollows", {90, 10, 100}, 150, 140},
                      FollowCase{"OneLineUpStays", {89, 10, 100}, 150, 89},
                      FollowCase{"AtTheTopOfALongLogStays", {0, 10, 100}, 150, 0},
                      FollowCase{"ShorterThanTheViewFollowsOnceItFillsIt", {0, 10, 4}, 25, 15},
                      FollowCase{"ShorterThanTheViewStaysAtTheTopWhileItFits", {0, 10, 4}, 8, 0},
                      FollowCase{"EmptyLogFollows", {0, 10, 0}, 30, 20}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return info.param.name; });

TEST(LogFollowing, AnEmptiedLogIsFollowedAgain) {
    LogFollowing following;
    following.viewMoved({0, 10, 100});
    ASSERT_FALSE(following.following());
    following.restart();
    EXPECT_EQ(following.firstLineAfterAppend({0, 10, 40}), 30);
}

}  // namespace
}  // namespace qx::testing
