// The descriptor holder closes what it owns when it goes, is reset or has
// another moved over it; never a descriptor it gave up or handed on; and
// its close() says how the close went.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include "conversion/internal/unique_descriptor.h"

namespace qx::testing {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(DescriptorHolder, ClosesWhatItOwnsAndNothingElse) {
    const struct {
        const char* what;
        // Runs on the two ends of a fresh pipe; checks what must hold meanwhile.
        std::function<void(int first, int second)> use;
        bool firstOpenAfter;
        bool secondOpenAfter;
    } cases[] = {
        {"held until it goes", [](int first, int) { const conversion::UniqueDescriptor held(first); }, false,
         true},
        {"moved to a holder that outlives the first",
         [](int first, int) {
             conversion::UniqueDescriptor to;
             {
                 conversion::UniqueDescriptor from(first);
                 to = std::move(from);
             }
             EXPECT_TRUE(isOpen(first)) << "the holder it was moved from closed it";
         },
         false, true},
        {"reset to another",
         [](int first, int second) {
             conversion::UniqueDescriptor held(first);
             held.reset(second);
             EXPECT_FALSE(isOpen(first)) << "the one replaced stayed open";
         },
         false, false},
        {"another moved over it",
         [](int first, int second) {
             conversion::UniqueDescriptor held(first);
             held = conversion::UniqueDescriptor(second);
             EXPECT_FALSE(isOpen(first)) << "the one replaced stayed open";
             EXPECT_TRUE(isOpen(second));
         },
         false, false},
        {"moved onto itself",
         [](int first, int) {
             conversion::UniqueDescriptor held(first);
             auto& same = held;
             held = std::move(same);
             EXPECT_TRUE(isOpen(first));
         },
         false, true},
        {"given up", [](int first, int) { EXPECT_EQ(conversion::UniqueDescriptor(first).release(), first); },
         true, true},
    };
    for (const auto& c : cases) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        c.use(ends[0], ends[1]);
        EXPECT_EQ(isOpen(ends[0]), c.firstOpenAfter) << c.what;
        EXPECT_EQ(isOpen(ends[1]), c.secondOpenAfter) << c.what;
        for (const int fd : ends)
            if (isOpen(fd))
                ::close(fd);
    }
}

TEST(DescriptorHolder, CloseReportsTheOutcomeAndLeavesTheHolderEmpty) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    conversion::UniqueDescriptor held(ends[0]);
    EXPECT_EQ(held.close(), 0);
    EXPECT_FALSE(held);
    EXPECT_FALSE(isOpen(ends[0]));
    EXPECT_EQ(held.close(), 0) << "an empty holder has nothing to close";

    // Closed behind the holder's back: the holder says so.
    conversion::UniqueDescriptor stale(ends[1]);
    ::close(ends[1]);
    EXPECT_EQ(stale.close(), EBADF);
}

}  // namespace
}  // namespace qx::testing
