// The main window at the screen's DPI on the work areas of the screens
// people have: test_windows.sh runs this suite at 96, 120, 144, 168 and
// 192 DPI on a screen that holds the largest of them.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "tests/support/scratch_directory.h"
#include "tests/ui/win32/dpi_scaling.h"
#include "tests/ui/win32/fit_checks.h"
#include "tests/ui/win32/window_driver.h"
#include "ui/form/window_fit.h"
#include "ui/win32/Unit1.h"
#include "unicode/utf16_text.h"

namespace qx::testing {
namespace {

constexpr SIZE kDesign{form::kMainWindowDesign.width, form::kMainWindowDesign.height};

TEST(WindowScales, TheMainWindowFitsEveryWorkAreaAtTheScreensDpi) {
    const ScratchDirectory folder;
    wchar_t before[MAX_PATH]{};
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(unicode::widen(folder.path()).c_str());
    for (const ScreenArea& screen : kScreenAreas) {
        SCOPED_TRACE(::testing::Message() << screen.name << " at " << screenDpi() << " DPI");
        const WorkArea work(screen.work);
        auto form = std::make_unique<TForm1>(GetModuleHandleW(nullptr));
        Form1 = form.get();
        form->Show();
        serveMessages();
        expectFitsWorkArea(form->Handle(), screen.work, kDesign, screenDpi());
        // At 96 DPI on a screen that holds it, the window is the design.
        RECT client{};
        GetClientRect(form->Handle(), &client);
        if (screenDpi() == 96 && screen.work.bottom >= 800) {
            EXPECT_EQ(client.right, kDesign.cx);
            EXPECT_EQ(client.bottom, kDesign.cy);
        }
        // 768 rows hold the design's 729 and a caption and a menu at no DPI.
        if (screen.work.bottom == 768) {
            EXPECT_LT(client.bottom, atDpi(kDesign.cy, screenDpi()));
        }
        form.reset();
        Form1 = nullptr;
    }
    SetCurrentDirectoryW(before);
}

}  // namespace
}  // namespace qx::testing
