// The handle holders close each handle once: when they go, when reset,
// when another is moved over them; never one given up or moved away, nor
// either of Windows' two answers for "no handle".
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "conversion/windows_handle.h"

namespace qx::testing {
namespace {

std::vector<HANDLE> closedHandles;

struct RecordingCloser {
    static bool close(HANDLE handle) noexcept {
        closedHandles.push_back(handle);
        return true;
    }
};
using Held = conversion::windows::BasicHandle<RecordingCloser>;

const HANDLE kFirst = reinterpret_cast<HANDLE>(std::uintptr_t{0x40});
const HANDLE kSecond = reinterpret_cast<HANDLE>(std::uintptr_t{0x44});

TEST(HandleHolder, ClosesEachHandleItOwnsExactlyOnce) {
    const struct {
        const char* what;
        std::function<void()> use;
        std::vector<HANDLE> closed;
    } cases[] = {
        {"held until it goes", [] { const Held held(kFirst); }, {kFirst}},
        {"moved to another holder",
         [] {
             Held from(kFirst);
             const Held to(std::move(from));
         },
         {kFirst}},
        {"moved over a held handle",
         [] {
             Held from(kFirst);
             Held to(kSecond);
             to = std::move(from);
         },
         {kSecond, kFirst}},
        {"reset to another",
         [] {
             Held held(kFirst);
             held.reset(kSecond);
         },
         {kFirst, kSecond}},
        {"closed before it goes",
         [] {
             Held held(kFirst);
             EXPECT_TRUE(held.close());
             EXPECT_FALSE(held);
         },
         {kFirst}},
        {"written out over a held handle",
         [] {
             Held held(kFirst);
             *held.put() = kSecond;
         },
         {kFirst, kSecond}},
        {"given up",
         [] {
             Held held(kFirst);
             EXPECT_EQ(held.release(), kFirst);
         },
         {}},
        {"no handle, either way Windows says it",
         [] {
             const Held null(nullptr);
             const Held invalid(INVALID_HANDLE_VALUE);
             EXPECT_FALSE(null);
             EXPECT_FALSE(invalid);
         },
         {}},
    };
    for (const auto& c : cases) {
        closedHandles.clear();
        c.use();
        EXPECT_EQ(closedHandles, c.closed) << c.what;
    }
}

// A failed close is told to the caller that asks (the last handle of a
// temporary file, whose close may be what fails to write it), and the
// holder does not try again.
struct FailingCloser {
    static bool close(HANDLE handle) noexcept {
        closedHandles.push_back(handle);
        return false;
    }
};

TEST(HandleHolder, TellsAnEarlyCloseThatFailedAndDoesNotTryAgain) {
    closedHandles.clear();
    {
        conversion::windows::BasicHandle<FailingCloser> held(kFirst);
        EXPECT_FALSE(held.close());
        EXPECT_FALSE(held);
    }
    EXPECT_EQ(closedHandles, std::vector<HANDLE>{kFirst});
}

TEST(UniqueHandle, ClosesAKernelHandleWhenItGoes) {
    HANDLE raw = nullptr;
    {
        const conversion::windows::UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(event);
        raw = event.get();
    }
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(raw, &flags)) << "the event's handle is still open";
}

}  // namespace
}  // namespace qx::testing
