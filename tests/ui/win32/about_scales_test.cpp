// The About window at the screen's DPI on the work areas of the screens
// people have: test_windows.sh runs this suite at 96, 120, 144, 168 and
// 192 DPI on a screen that holds the largest of them.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/ui/win32/about_driver.h"
#include "tests/ui/win32/dpi_scaling.h"
#include "tests/ui/win32/fit_checks.h"
#include "ui/form/window_fit.h"
#include "ui/win32/About.h"

namespace qx::testing {
namespace {

constexpr SIZE kDesign{form::kAboutWindowDesign.width, form::kAboutWindowDesign.height};

TEST(AboutScales, TheAboutWindowFitsEveryWorkAreaAtTheScreensDpi) {
    const OwnerWindow owner;
    for (const ScreenArea& screen : kScreenAreas) {
        SCOPED_TRACE(::testing::Message() << screen.name << " at " << screenDpi() << " DPI");
        const WorkArea work(screen.work);
        TAboutBox box;
        const ModalRun run = showDriven(box, owner.handle(), [&](HWND dialog) {
            expectFitsWorkArea(dialog, screen.work, kDesign, screenDpi());
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        });
        ASSERT_TRUE(run.dialog) << "the About window never showed";
    }
}

}  // namespace
}  // namespace qx::testing
