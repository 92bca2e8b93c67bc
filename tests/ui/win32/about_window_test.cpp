// The Win32 About window, driven from a second thread while it is shown
// modally over a stand-in for the main window: its place, layout, fonts and
// painting, its texts, the link, how it closes and what it leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ui/win32/About.h"
#include "tests/ui/win32/about_driver.h"
#include "ui/win32/about_resources.h"
#include "ui/form/application_title.h"
#include "tests/ui/win32/dpi_scaling.h"
#include "ui/form/form_texts.h"
#include "version/shown_version_text.h"

namespace qx::testing {
namespace {

// The texts the window should show, built by the form layer from the shown version text of the
// executable.
qx::form::AboutTexts expectedTexts() {
    return qx::form::aboutTexts(qx::version::shownVersionText(qx::form::kExecutableFileName));
}

// Same order as textsOfTheTable, since the two are compared as whole vectors.
std::vector<std::string> shownTexts(HWND dialog) {
    std::vector<std::string> texts;
    for (int control : {IDC_PRODUCTNAME, IDC_VERSION, IDC_COMMENTS, IDC_LABEL1, IDOK})
        texts.push_back(textOf(GetDlgItem(dialog, control)));
    return texts;
}

std::vector<std::string> textsOfTheTable() {
    const qx::form::AboutTexts texts = expectedTexts();
    return {texts.productName, texts.version, texts.comments, texts.link, "OK"};
}

// Clicks with the mouse's left button where a user would, by message.
void click(HWND control) {
    // Sent straight to the control at its client point 2, 2, so no hit testing decides where it
    // lands.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// A key as the keyboard gives it to the control with the focus, through the
// dialog's own message loop.
void pressKey(HWND dialog, WPARAM key) {
    // The focus belongs to the dialog's thread, not to this driver thread, so it is looked up
    // there.
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    const HWND target = thread.hwndFocus ? thread.hwndFocus : dialog;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // The lParam for key-up sets the previous-state and transition bits, so 1 | bit 30 | bit 31 =
    // 0xC0000001.
    PostMessageW(target, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

class AboutWindowTest : public ::testing::Test {
protected:
    struct LinkRequest {
        HWND parent;
        std::string address;
    };

    AboutWindowTest() {
        // Link openings are only recorded, so tests can read which parent and address a click
        // asked for.
        box.setLinkOpener([this](HWND parent, const std::string& address) {
            linkRequests.push_back({parent, address});
        });
    }

    ModalRun show(const std::function<void(HWND)>& drive) { return showDriven(box, owner.handle(), drive); }

    // Declared before `box`, so the About object is destroyed before its owner window.
    OwnerWindow owner;
    TAboutBox box;
    std::vector<LinkRequest> linkRequests;  // written on the window's thread only
};

// Uses BM_CLICK to close, so closedItself must hold.
TEST_F(AboutWindowTest, IsAFixedDialogWithItsClientAreaCentredOnTheScreen) {
    const ModalRun run = show([&](HWND dialog) {
        EXPECT_EQ(textOf(dialog), "About");
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, atDpi(298, screenDpi()));
        EXPECT_EQ(client.bottom, atDpi(213, screenDpi()));

        RECT frame{};
        GetWindowRect(dialog, &frame);
        // The two edges summed equal twice the centre. Within 1 pixel of the screen size allows
        // odd-pixel rounding; for example, 811 + 1109 = 1920 on a screen 1920 wide.
        EXPECT_LE(std::abs((frame.left + frame.right) - GetSystemMetrics(SM_CXSCREEN)), 1);
        EXPECT_LE(std::abs((frame.top + frame.bottom) - GetSystemMetrics(SM_CYSCREEN)), 1);

        const auto style = GetWindowLongPtrW(dialog, GWL_STYLE);
        const auto exStyle = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
        // A caption and system menu, and a modal frame from either the style or the extended
        // style. No resizing frame and no maximise or minimise box.
        EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU));
        EXPECT_TRUE((style & DS_MODALFRAME) || (exStyle & WS_EX_DLGMODALFRAME));
        EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
    EXPECT_TRUE(run.closedItself);
}

// Each control where the design puts it at 96 DPI, scaled to a DPI; the
// labels sized to their texts in fonts of the design's size at that DPI.
void expectLaidOutAt(HWND dialog, UINT dpi) {
    SCOPED_TRACE(::testing::Message() << "at " << dpi << " DPI");
    // Marks a label whose size is its measured text; its height entry is then unused.
    constexpr int kToText = 0;
    struct Place {
        const char* name;
        int control;
        int left, top, width, height;  // width kToText: the text's own size
    };
    // The panel's controls sit 8, 8 further in than they are designed.
    const Place places[] = {
        {"Panel1", IDC_PANEL1, 8, 8, 281, 161},
        {"ProgramIcon", IDC_PROGRAMICON, 8 + 8, 8 + 8, 65, 57},
        {"ProductName", IDC_PRODUCTNAME, 8 + 88, 8 + 16, kToText, 0},
        {"Version", IDC_VERSION, 8 + 88, 8 + 35, kToText, 0},
        {"Comments", IDC_COMMENTS, 8 + 8, 8 + 96, 265, 33},
        {"Label1", IDC_LABEL1, 8 + 64, 8 + 136, kToText, 0},
        {"OKButton", IDOK, 111, 180, 75, 25},
    };
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, atDpi(298, dpi));
    EXPECT_EQ(client.bottom, atDpi(213, dpi));
    for (const Place& expected : places) {
        SCOPED_TRACE(expected.name);
        const HWND control = GetDlgItem(dialog, expected.control);
        ASSERT_TRUE(control);
        EXPECT_TRUE(IsWindowVisible(control));
        SIZE size{atDpi(expected.width, dpi), atDpi(expected.height, dpi)};
        // An auto-sized label is compared with its own text measured in its own font, so a changed
        // text or font needs no table change.
        if (expected.width == kToText) {
            size = textExtent(control, textOf(control));
            EXPECT_GT(size.cx, 0);
        }
        const RECT place = placeInClient(control, dialog);
        EXPECT_EQ(place.left, atDpi(expected.left, dpi));
        EXPECT_EQ(place.top, atDpi(expected.top, dpi));
        EXPECT_EQ(place.right - place.left, size.cx);
        EXPECT_EQ(place.bottom - place.top, size.cy);
        // The panel and the icon show no text, so their fonts are not checked.
        if (expected.control != IDC_PANEL1 && expected.control != IDC_PROGRAMICON) {
            // A negative lfHeight gives the character height in pixels: 11 at 96 DPI, scaled.
            EXPECT_EQ(fontOf(control).lfHeight, -atDpi(11, dpi));
        }
    }
    // "OK" whole inside the button's edges.
    const HWND ok = GetDlgItem(dialog, IDOK);
    const SIZE caption = textExtent(ok, "OK");
    // Three pixels of margin on each side, scaled. At 96 DPI the caption needs width + 6 ≤ 75 and
    // height + 6 ≤ 25.
    EXPECT_LE(caption.cx + 2 * atDpi(3, dpi), atDpi(75, dpi));
    EXPECT_LE(caption.cy + 2 * atDpi(3, dpi), atDpi(25, dpi));
}

TEST_F(AboutWindowTest, PlacesEachControlInClientPixelsAtTheScreensDpiAndSizesLabelsToTheirText) {
    const ModalRun run = show([&](HWND dialog) {
        expectLaidOutAt(dialog, screenDpi());
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
}

// Moved to a monitor of another DPI, the window lays itself out anew there.
TEST_F(AboutWindowTest, LaysItselfOutAnewWhenItsDpiChanges) {
    const ModalRun run = show([&](HWND dialog) {
        for (const UINT dpi : kOtherDpis) {
            RECT frame{};
            GetWindowRect(dialog, &frame);
            // Both halves of wParam carry the new DPI, and the suggested rectangle is the current
            // frame. The message is sent, so the relayout is done before the check.
            SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
            expectLaidOutAt(dialog, dpi);
        }
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
}

TEST_F(AboutWindowTest, ShowsTheNameDateAndVersionCommentAndAddress) {
    const ModalRun run = show([&](HWND dialog) {
        EXPECT_EQ(shownTexts(dialog), textsOfTheTable());
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
}

TEST_F(AboutWindowTest, DrawsInMsSansSerifElevenPixelsWithTheNameAndTheLinkBold) {
    struct Font {
        const char* name;
        int control;
        bool bold;
    };
    const Font fonts[] = {
        {"ProductName", IDC_PRODUCTNAME, true},
        {"Version", IDC_VERSION, false},
        {"Comments", IDC_COMMENTS, false},
        {"Label1", IDC_LABEL1, true},
        {"OKButton", IDOK, false},
    };
    const ModalRun run = show([&](HWND dialog) {
        for (const Font& expected : fonts) {
            SCOPED_TRACE(expected.name);
            const HWND control = GetDlgItem(dialog, expected.control);
            const LOGFONTW font = fontOf(control);
            // Bold and regular faces may differ by DPI, so each is asked for at the screen's DPI.
            const wchar_t* const face =
                expected.bold ? windowBoldFaceAt(screenDpi()) : windowFaceAt(screenDpi());
            EXPECT_EQ(std::wstring(font.lfFaceName), face);
            EXPECT_EQ(font.lfHeight, -atDpi(11, screenDpi()));
            // FW_BOLD is 700. Only the product name and the link may reach it.
            EXPECT_EQ(font.lfWeight >= FW_BOLD, expected.bold);
            // The face really drawn: under Wine, its own when the prefix's
            // C:\windows\Fonts holds Wine's fonts, else a stand-in.
            EXPECT_EQ(drawnFace(control), face);
        }
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
}

TEST_F(AboutWindowTest, PaintsTheBevelsTheStretchedIconTheWrappedCommentAndTheMaroonLink) {
    const ModalRun run = show([&](HWND dialog) {
        // Painted afresh first, so the picture shows the current state and not an old frame.
        const Picture picture = capture(dialog);
        const UINT dpi = screenDpi();
        ASSERT_EQ(picture.width, atDpi(298, dpi));
        const auto lightness = [&](int x, int y) {
            const COLORREF colour = picture.at(x, y);
            return GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
        };
        // The panel 8, 8, 281 x 161: lowered outside (dark at the top and
        // left, light at the bottom and right), raised inside.
        const int left = atDpi(8, dpi), top = atDpi(8, dpi), right = left + atDpi(281, dpi) - 1,
                  bottom = top + atDpi(161, dpi) - 1;
        const int across = (top + bottom) / 2, down = (left + right) / 2;
        // At each edge the outer pixel is compared with the one just inside it. Darker at top and
        // left and lighter at bottom and right means lowered outside, with the opposite shading
        // inside.
        EXPECT_LT(lightness(left, across), lightness(left + 1, across));
        EXPECT_LT(lightness(down, top), lightness(down, top + 1));
        EXPECT_GT(lightness(right, across), lightness(right - 1, across));
        EXPECT_GT(lightness(down, bottom), lightness(down, bottom - 1));

        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const auto area = [&](int control) { return placeInClient(GetDlgItem(dialog, control), dialog); };
        // The picture fills its 65 x 57 frame: its lower right part shows
        // what a 32 x 32 picture drawn as it is would leave empty.
        const RECT icon = area(IDC_PROGRAMICON);
        EXPECT_TRUE(picture.anyOtherThan(
            {icon.left + atDpi(40, dpi), icon.top + atDpi(40, dpi), icon.right, icon.bottom}, face));

        // The comment is wider than its label: it goes on in a second line.
        const RECT comments = area(IDC_COMMENTS);
        // One line is the font's line height. Black ink in both the first and second line bands
        // shows the comment wrapped.
        const int line = textExtent(GetDlgItem(dialog, IDC_COMMENTS), "X").cy;
        EXPECT_TRUE(
            picture.any({comments.left, comments.top, comments.right, comments.top + line}, RGB(0, 0, 0)));
        EXPECT_TRUE(picture.any({comments.left, comments.top + line, comments.right, comments.top + 2 * line},
                                RGB(0, 0, 0)));

        const RECT link = area(IDC_LABEL1);
        // The link is maroon, RGB(128, 0, 0), with no black. The name and version are the reverse.
        EXPECT_TRUE(picture.any(link, RGB(128, 0, 0)));
        EXPECT_FALSE(picture.any(link, RGB(0, 0, 0)));
        for (int label : {IDC_PRODUCTNAME, IDC_VERSION}) {
            EXPECT_TRUE(picture.any(area(label), RGB(0, 0, 0)));
            EXPECT_FALSE(picture.any(area(label), RGB(128, 0, 0)));
        }
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
}

TEST_F(AboutWindowTest, OwnerTakesNoInputWhileItIsShown) {
    bool ownerEnabledMeanwhile = true;
    HWND handleMeanwhile = nullptr;
    const ModalRun run = show([&](HWND dialog) {
        // Read on the driver thread while the modal loop runs, so these show the state during the
        // showing.
        ownerEnabledMeanwhile = IsWindowEnabled(owner.handle());
        handleMeanwhile = box.Handle();
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_EQ(handleMeanwhile, run.dialog);
    // After the showing the owner is enabled again and the object no longer holds a handle.
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
    EXPECT_EQ(box.Handle(), nullptr);
    EXPECT_FALSE(IsWindow(run.dialog));
}

TEST_F(AboutWindowTest, ClosesWithOkFromTheButtonAndEnterAndCancelFromEscapeAndTheCloseBox) {
    struct Closing {
        const char* name;
        void (*close)(HWND dialog);
        INT_PTR result;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. Each entry is a new
    // modal showing of the same box.
    const Closing closings[] = {
        {"OK", [](HWND dialog) { SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); }, IDOK},
        {"Enter", [](HWND dialog) { pressKey(dialog, VK_RETURN); }, IDOK},
        {"Escape", [](HWND dialog) { pressKey(dialog, VK_ESCAPE); }, IDCANCEL},
        {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
    };
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.name);
        const ModalRun run = show(closing.close);
        ASSERT_TRUE(run.dialog) << "the About window never showed";
        EXPECT_TRUE(run.closedItself);
        EXPECT_EQ(run.result, closing.result);
    }
}

TEST_F(AboutWindowTest, AClickOnTheLinkOpensTheAddressOverTheWindowWithAHandCursor) {
    HCURSOR cursorOverLink = nullptr;
    bool stillShown = false;
    const ModalRun run = show([&](HWND dialog) {
        const HWND link = GetDlgItem(dialog, IDC_LABEL1);
        // The cursor is the input queue's, shared while attached to it.
        const DWORD windowThread = GetWindowThreadProcessId(dialog, nullptr);
        // GetCursor reads the calling thread's input state, so this thread joins the dialog
        // thread's queue for the one query and then leaves it.
        AttachThreadInput(GetCurrentThreadId(), windowThread, TRUE);
        // As the system sends it when the mouse moves over the link's client area.
        SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        cursorOverLink = GetCursor();
        AttachThreadInput(GetCurrentThreadId(), windowThread, FALSE);

        click(link);
        stillShown = IsWindowVisible(dialog);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
    // System cursors are shared, so the hand loaded here has the same handle the link set.
    EXPECT_EQ(cursorOverLink, LoadCursorA(nullptr, IDC_HAND));
    // Still visible after the click, so opening the link does not close the window.
    EXPECT_TRUE(stillShown);
    ASSERT_EQ(linkRequests.size(), 1u);
    EXPECT_EQ(linkRequests[0].parent, run.dialog);
    EXPECT_EQ(linkRequests[0].address, expectedTexts().link);
}

TEST_F(AboutWindowTest, SetsItsTextsAgainEachTimeItBecomesActive) {
    std::string afterReturning;
    const ModalRun run = show([&](HWND dialog) {
        const HWND version = GetDlgItem(dialog, IDC_VERSION);
        // Spoils the version text, so only a reset on activation can bring it back.
        SendMessageW(version, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"stale"));
        // Another window of the program becomes active, then this one again.
        OwnerWindow other;
        SetForegroundWindow(other.handle());
        waitFor([&] { return GetForegroundWindow() == other.handle(); });
        SetForegroundWindow(dialog);
        // Ends as soon as the text changes. The value is then checked against the expected
        // version.
        waitFor([&] { return textOf(version) != "stale"; });
        afterReturning = textOf(version);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
    EXPECT_EQ(afterReturning, expectedTexts().version);
}

// As the main window opens it: the previous window disposed of, a new one made.
TEST(AboutWindowOpenings, TwiceInARowShowTheSameTextsInANewWindowEachTime) {
    OwnerWindow owner;
    std::vector<std::vector<std::string>> texts;
    std::vector<HWND> windows;
    for (int opening = 0; opening < 2; ++opening) {
        // Deleting and renewing the global pointer in turn mirrors the main window, and each
        // showing must get a fresh dialog.
        delete AboutBox;
        AboutBox = new TAboutBox();
        const ModalRun run = showDriven(*AboutBox, owner.handle(), [&](HWND dialog) {
            texts.push_back(shownTexts(dialog));
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        });
        ASSERT_TRUE(run.dialog) << "the About window never showed";
        EXPECT_FALSE(IsWindow(run.dialog));
        windows.push_back(run.dialog);
    }
    delete AboutBox;
    // delete leaves the pointer as it was, so a null here means TAboutBox's destructor reset
    // AboutBox.
    EXPECT_EQ(AboutBox, nullptr);
    EXPECT_NE(windows[0], windows[1]);
    EXPECT_EQ(texts[0], textsOfTheTable());
    EXPECT_EQ(texts[1], textsOfTheTable());
}

TEST(AboutWindowResources, ClosingDeletesTheFontsItMade) {
    OwnerWindow owner;
    TAboutBox box;
    std::vector<HFONT> fonts;
    const ModalRun run = showDriven(box, owner.handle(), [&](HWND dialog) {
        for (int control : {IDC_PRODUCTNAME, IDC_VERSION})
            fonts.push_back(
                reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(dialog, control), WM_GETFONT, 0, 0)));
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(run.dialog) << "the About window never showed";
    ASSERT_EQ(fonts.size(), 2u);
    // The window's fonts are read before closing. GetObjectType returns 0 for a handle no longer
    // valid.
    EXPECT_NE(fonts[0], fonts[1]);  // a bold font and the window's
    for (HFONT font : fonts)
        EXPECT_EQ(GetObjectType(font), 0u) << "a font outlived the window";
}

// Destroyed while its window is shown (by a timer on the modal loop, once
// the driver has seen the window), the About window closes and gives the
// owner its input back.
TAboutBox* doomedBox = nullptr;
// Globals, because the timer callback is a plain function. The flag is atomic because the driver
// thread sets it and the modal thread reads it.
HWND doomedWindow = nullptr;
std::atomic<bool> doomedWindowSeen = false;

// A thread timer with no window, so the modal loop on the test thread dispatches it. It waits
// until the driver has seen the window, so run.dialog is set before the deletion.
void CALLBACK destroyOnceShown(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!doomedBox || !doomedWindowSeen)
        return;
    // Killed before deleting, so the callback cannot fire a second time.
    KillTimer(nullptr, timer);
    doomedWindow = doomedBox->Handle();
    delete doomedBox;
    doomedBox = nullptr;
}

TEST(AboutWindowResources, DestroyingTheObjectClosesItsShownWindow) {
    OwnerWindow owner;
    doomedWindowSeen = false;
    doomedBox = new TAboutBox();
    // Set, so the final check shows the destructor cleared the global pointer.
    AboutBox = doomedBox;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, destroyOnceShown);
    const ModalRun run = showDriven(*doomedBox, owner.handle(), [](HWND) { doomedWindowSeen = true; });
    // Also stops the timer when it never got to delete the box.
    KillTimer(nullptr, timer);
    ASSERT_EQ(doomedBox, nullptr) << "the timer never destroyed the window";
    // The window closed through the deletion alone, since `drive` only raises the flag.
    EXPECT_TRUE(run.closedItself);
    EXPECT_EQ(doomedWindow, run.dialog);
    EXPECT_FALSE(IsWindow(doomedWindow));
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
    EXPECT_EQ(AboutBox, nullptr);
}

}  // namespace
}  // namespace qx::testing
