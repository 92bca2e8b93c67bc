// The share of a range done, as the progress line and the file gauge show
// it: rounded down, never past the whole, exact for offsets of any size.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/percentage.h"

namespace qx::testing {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kGiB = std::int64_t{1} << 30;

TEST(Percentage, IsTheShareDoneRoundedDown) {
    const struct {
        const char* what;
        std::int64_t minimum, maximum, position;
        int percent;
        std::int64_t tenThousandths;
    } cases[] = {
        {"0 of 0", 0, 0, 0, 0, 0},
        {"a range that ends before it starts", 10, 5, 7, 0, 0},
        {"the start", 0, 100, 0, 0, 0},
        {"before the start", 100, 200, 50, 0, 0},
        {"a range that does not start at 0", 1000, 2000, 1500, 50, 5000},
        {"under one percent", 0, 1000, 9, 0, 90},
        {"two thirds: down, not to the nearest", 0, 3, 2, 66, 6666},
        // 0.29 and 0.39 have no exact binary fraction: a ratio in floating
        // point showed these as 28 % and 38 %.
        {"an exact percent stays itself", 0, 100, 29, 29, 2900},
        {"an exact step stays itself", 0, 100, 39, 39, 3900},
        {"one byte short of the end", 0, 1000, 999, 99, 9990},
        {"the end", 0, 100, 100, 100, 10000},
        {"past the end", 0, 100, 150, 100, 10000},
        {"a map past 4 GiB", 0, 5 * kGiB, 4 * kGiB, 80, 8000},
        {"the last byte of the largest offset", 0, kMax, kMax - 1, 99, 9999},
        {"just past half of the largest offset", 0, kMax, kMax / 2 + 1, 50, 5000},
        {"just short of half of it", 0, kMax, kMax / 2, 49, 4999},
        {"the widest range there is", kMin, kMax, 0, 50, 5000},
        {"the first step of the widest", kMin, kMax, kMin + 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::percentDone(c.minimum, c.maximum, c.position), c.percent) << c.what;
        EXPECT_EQ(base::partsDone(c.minimum, c.maximum, c.position, 10000), c.tenThousandths) << c.what;
    }
}

// Past 2^64 / parts the product of the offset and the parts no longer fits
// and the share is worked out in steps. Over parts * k bytes each part is k
// bytes: the share must step up exactly at a multiple of k, on either side.
TEST(Percentage, StepsUpExactlyAtEachPartEitherSideOfTheLargeOffsetBorder) {
    const std::int64_t parts = 10000;
    const std::int64_t k = std::int64_t{1} << 40;
    const auto border = static_cast<std::int64_t>(std::numeric_limits<std::uint64_t>::max() / parts);
    const std::int64_t m = border / k;
    ASSERT_LT(m * k, border);
    ASSERT_GT((m + 1) * k - 1, border);
    for (const std::int64_t position : {m * k - 1, m * k, (m + 1) * k - 1, (m + 1) * k})
        EXPECT_EQ(base::partsDone(0, parts * k, position, parts), position / k) << position;
}

}  // namespace
}  // namespace qx::testing
