// How a window fits a screen's work area at the scale the screen asks for:
// the one rule both windows follow.
#include <gtest/gtest.h>

#include "ui/form/window_fit.h"

namespace qx::testing {
namespace {

using form::fitWindow;
using form::kMainWindowDesign;
using form::PixelPoint;
using form::PixelRect;
using form::PixelSize;
using form::scaledToDpi;

// A caption, a menu bar and thin borders, as a system draws them at 150 %.
constexpr PixelSize kFrame{6, 50};

// Each case gives a design size, the DPI the screen asks for and its work area, and expects the
// DPI chosen and the frame's top-left. The places centre the frame, halves rounded down, counted
// from the area's own left and top, as the second monitor shows: 1920 + 528 and 48 + 126. A DPI of
// 0 is taken as 96, and a work area too small even at kSmallestDpi gets that scale at its corner.
TEST(WindowFit, TakesTheAskedScaleWhereItFitsElseTheLargestThatDoes) {
    const struct {
        const char* name;
        PixelSize design;
        int askedDpi;
        PixelRect work;
        int dpi;
        PixelPoint place;
    } kCases[] = {
        {"100 % on 1920 x 1080 less a task bar", kMainWindowDesign, 96, {0, 0, 1920, 1032}, 96, {528, 126}},
        {"150 % on the same: 1286 x 1094 is too high",
         kMainWindowDesign,
         144,
         {0, 0, 1920, 1032},
         129,
         {381, 1}},
        {"150 % on 1280 x 1024, 972 rows exactly", kMainWindowDesign, 144, {0, 0, 1280, 1024}, 128, {65, 1}},
        {"100 % on 1366 x 768: smaller than the design",
         kMainWindowDesign,
         96,
         {0, 0, 1366, 768},
         94,
         {260, 2}},
        {"200 % on 3840 x 2160 less a task bar",
         kMainWindowDesign,
         192,
         {0, 0, 3840, 2112},
         192,
         {1060, 302}},
        {"a second monitor, its task bar on top",
         kMainWindowDesign,
         96,
         {1920, 48, 1920, 1032},
         96,
         {2448, 174}},
        {"the About window at 200 % on 1366 x 768",
         form::kAboutWindowDesign,
         192,
         {0, 0, 1366, 768},
         192,
         {382, 146}},
        {"a screen that gives no DPI", form::kAboutWindowDesign, 0, {0, 0, 1366, 768}, 96, {531, 252}},
        {"a work area too small even at half the design: its corner",
         kMainWindowDesign,
         96,
         {10, 20, 320, 200},
         form::kSmallestDpi,
         {10, 20}},
    };
    // SCOPED_TRACE tags every failure in this pass with the case's name.
    for (const auto& each : kCases) {
        SCOPED_TRACE(each.name);
        const form::WindowFit fit = fitWindow(each.design, kFrame, each.askedDpi, each.work);
        EXPECT_EQ(fit.dpi, each.dpi);
        EXPECT_EQ(fit.frameTopLeft, each.place);
    }
}

// On every scale and screen the window is meant for, the whole frame lies
// in the work area, at the asked scale or, where that does not fit, at the
// largest that does.
TEST(WindowFit, EveryScaleOnEveryScreenLiesInTheWorkAreaAtTheLargestScaleThatFits) {
    // Five scales, five work areas and two designs make 50 combinations, each checked against all
    // four edges of the work area.
    constexpr int kDpis[] = {96, 120, 144, 168, 192};
    constexpr PixelRect kWorkAreas[] = {
        {0, 0, 1366, 768}, {0, 0, 1280, 1024}, {0, 0, 1920, 1032}, {0, 0, 2560, 1440}, {0, 0, 3840, 2160}};
    // Rebuilds the frame the fit implies: only the design is scaled, while the caption and borders
    // in kFrame stay the same at every DPI.
    const auto frameAt = [](PixelSize design, int dpi) {
        return PixelSize{scaledToDpi(design.width, dpi) + kFrame.width,
                         scaledToDpi(design.height, dpi) + kFrame.height};
    };
    for (const PixelSize design : {kMainWindowDesign, form::kAboutWindowDesign})
        for (const int asked : kDpis)
            for (const PixelRect& work : kWorkAreas) {
                SCOPED_TRACE(::testing::Message() << design.width << " wide at " << asked << " DPI on "
                                                  << work.width << " x " << work.height);
                const form::WindowFit fit = fitWindow(design, kFrame, asked, work);
                const PixelSize frame = frameAt(design, fit.dpi);
                EXPECT_LE(fit.dpi, asked);
                EXPECT_GE(fit.frameTopLeft.x, work.left);
                EXPECT_GE(fit.frameTopLeft.y, work.top);
                EXPECT_LE(fit.frameTopLeft.x + frame.width, work.left + work.width);
                EXPECT_LE(fit.frameTopLeft.y + frame.height, work.top + work.height);
                // Only a lowered scale is tested for being the largest: one DPI more must overflow
                // the area's width or height, so the fit has to find the exact DPI, not a coarser
                // step.
                if (fit.dpi < asked) {
                    const PixelSize larger = frameAt(design, fit.dpi + 1);
                    EXPECT_TRUE(larger.width > work.width || larger.height > work.height)
                        << "a larger scale fits too";
                }
            }
}

// placedWithin keeps the wanted point while the whole window lies inside, else centres it. The
// room left is 1920 − 1000 = 920 across and 1032 − 800 = 232 down, so (920, 232) is the last place
// kept and one row further is not. The fallback (460, 116) is half of each.
TEST(WindowFit, APlaceTheSystemAsksForIsKeptWhereTheWholeWindowLiesInTheWorkArea) {
    constexpr PixelRect kWork{0, 0, 1920, 1032};
    constexpr PixelSize kWindow{1000, 800};
    const struct {
        const char* name;
        PixelPoint wanted, place;
    } kCases[] = {
        {"inside", {10, 20}, {10, 20}},
        {"at the far corner exactly", {920, 232}, {920, 232}},
        {"a row below the work area", {920, 233}, {460, 116}},
        {"the caption above the screen", {10, -5}, {460, 116}},
        {"off to the left", {-1, 20}, {460, 116}},
    };
    for (const auto& each : kCases)
        EXPECT_EQ(form::placedWithin(each.wanted, kWindow, kWork), each.place) << each.name;
}

TEST(WindowFit, DesignLengthsRoundToTheNearestPixelAsWindowsDoes) {
    const struct {
        int pixels, dpi, scaled;
    } kCases[] = {{857, 96, 857}, {857, 144, 1286}, {729, 144, 1094}, {11, 120, 14},
                  {13, 168, 23},  {25, 144, 38},    {-3, 144, -5},    {0, 192, 0}};
    for (const auto& each : kCases)
        EXPECT_EQ(scaledToDpi(each.pixels, each.dpi), each.scaled) << each.pixels << " at " << each.dpi;
}

}  // namespace
}  // namespace qx::testing
