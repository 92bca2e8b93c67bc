// The main window on Windows' own controls, driven with window messages as
// a user's clicks reach it: its layout, its handlers, a conversion with its
// whole log, the log's view during a run, a drop from Explorer, the
// tooltips, a cancel, an error box and the About window; its keys and its
// focus with real key presses and clicks through the program's own loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/form/form_state.h"
#include "ui/form/form_texts.h"
#include "tests/support/holding_file_system.h"
#include "conversion/conversion_run.h"
#include "conversion/file_system.h"
#include "conversion/log_texts.h"
#include "tests/support/log_lines.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/recycle_bin.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "ui/form/shown_name.h"
#include "tests/support/test_files.h"
#include "ui/form/accessible_names.h"
#include "ui/form/map_listing.h"
#include "ui/form/tool_tips.h"
#include "unicode/utf16_text.h"

#include "ui/win32/About.h"
#include "ui/win32/Unit1.h"
#include "tests/ui/win32/dpi_scaling.h"
#include "ui/win32/gdi_object.h"
#include "ui/win32/control_names.h"
#include "ui/win32/unit1_ids.h"
#include "tests/ui/win32/window_driver.h"

namespace qx::testing {
namespace {

using Lines = std::vector<std::string>;
// The caption the error box must carry; closeWhenShown looks for a dialog with exactly this title.
constexpr const wchar_t* kErrorBoxTitle = L"QX2 to QX1 map converter";

// Each test gets a fresh scratch directory with src and out folders and a window opened on demand;
// the destructor takes the window down before it gives the working directory back.
class MainWindow : public ::testing::Test {
protected:
    MainWindow() {
        // Called before any folder is made; the tests that need its result call it again.
        wineTrash();
        // Saved because openIn moves the working directory into the scratch folders, which must be
        // left before they are removed.
        GetCurrentDirectoryW(MAX_PATH, previousDirectory_);
        // A file in each folder makes it exist; it shows up as ".keep" where a test lists a
        // folder's names.
        scratch.write("src/.keep", {});
        scratch.write("out/.keep", {});
    }
    ~MainWindow() override {
        // The window goes first, then the global that points to it, so nothing is left pointing at
        // a destroyed window.
        form.reset();
        Form1 = nullptr;
        // The About window is left behind by the window that showed it, so each test deletes it
        // here.
        delete AboutBox;
        AboutBox = nullptr;
        // The scratch directory cannot go while it is the working directory.
        SetCurrentDirectoryW(previousDirectory_);
    }

    // The window as the program starts it, in the directory given.
    TForm1& open(const std::string& startIn = "src") { return openIn(scratch / startIn); }
    TForm1& openIn(const std::string& directory) {
        // The views start in the working directory, so it is set before the window is made.
        SetCurrentDirectoryW(unicode::widen(directory).c_str());
        form = std::make_unique<TForm1>(GetModuleHandleW(nullptr));
        Form1 = form.get();
        // Messages are served after Show so the first showing's handlers have run before the test
        // looks.
        form->Show();
        serveMessages();
        return *form;
    }
    HWND control(int id) const { return GetDlgItem(form->Handle(), id); }
    std::string text(int id) const { return textOf(control(id)); }
    void click(int id) {
        // BM_CLICK is handled at once; serving afterwards runs whatever the click posted.
        SendMessageW(control(id), BM_CLICK, 0, 0);
        serveMessages();
    }
    void command(int id, int notification = 0) {
        // The control's own handle goes in lParam, as a control sends it when it notifies its
        // parent.
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(id, notification),
                     reinterpret_cast<LPARAM>(control(id)));
        serveMessages();
    }
    // A directory tree's entry opened as a double click opens it.
    void openDirectory(int treeId, const std::string& name) {
        // The entry's row is looked up by text and selected, then LBN_DBLCLK makes the window open
        // it.
        const Lines entries = listItems(control(treeId));
        const auto found = std::find(entries.begin(), entries.end(), name);
        ASSERT_NE(found, entries.end()) << name;
        SendMessageW(control(treeId), LB_SETCURSEL, static_cast<WPARAM>(found - entries.begin()), 0);
        command(treeId, LBN_DBLCLK);
    }
    // A directory beside the start one, reached through their parent.
    void openSibling(int treeId, const std::string& name) {
        const std::string root = scratch.path();
        // The tree names the scratch folder by its last path part; opening it lists its folders,
        // the sibling among them.
        openDirectory(treeId, root.substr(root.find_last_of('\\') + 1));
        openDirectory(treeId, name);
    }
    void selectSourceFile(const std::string& name) {
        const Lines names = listItems(control(IDC_FILELISTBOX1));
        const auto found = std::find(names.begin(), names.end(), name);
        ASSERT_NE(found, names.end()) << name;
        // LB_SETCURSEL selects without notifying the window, so only the next Add or Convert reads
        // it.
        SendMessageW(control(IDC_FILELISTBOX1), LB_SETCURSEL, static_cast<WPARAM>(found - names.begin()), 0);
    }
    bool convertAndWait() {
        click(IDC_BUTTON2);
        // False if the run has not ended before serveUntil gives up.
        return serveUntil([this] { return !form->runGoing(); });
    }
    // A run of every source map into out, its worker held halfway through
    // big.map (1 MiB, written here) until the run is cancelled.
    bool startRunHeldInBigMap() {
        constexpr std::size_t kSize = 1 << 20;
        // One mebibyte, so the read halfway through it is far from the file's ends.
        scratch.write("src/big.map", blankMap(20, kSize));
        open();
        // The hold is set before the run's file system is given, and both before Convert, so the
        // run's worker reads through the gate.
        gate.holdAtRead(source("big.map"), kSize / 2);
        form->setRunFileSystem(gate);
        openSibling(IDC_DIRECTORYLISTBOX2, "out");
        // Add All then Convert: every listed map of src is queued, big.map among them.
        click(IDC_BUTTON3);
        click(IDC_BUTTON2);
        // True once the worker stands still at the hold, so the test acts during a run.
        return serveUntil([this] { return gate.hasHeld(); });
    }
    // Maps that log many lines each: fourteen ladders in 1 KiB.
    std::vector<std::string> writeLadderMaps(int count) {
        std::vector<std::size_t> ladders;
        // Ladders start at 16, 80 and on by 64 while a 128-byte ladder still fits in 1024: 16 + 64
        // x 13 = 848 is the last, fourteen in all.
        for (std::size_t at = 16; at + 128 <= 1024; at += 64)
            ladders.push_back(at);
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            // 1000 + i keeps three digits after the first, which becomes 'm': 1000 gives m000,
            // 1020 gives m020, 1149 gives m149.
            std::string name = std::to_string(1000 + i);  // m000.map, m001.map ...
            name[0] = 'm';
            name += ".map";
            scratch.write("src/" + name, qx2Map(1024, ladders));
            paths.push_back(source(name));
        }
        return paths;
    }
    long long firstShownLine() const {
        return SendMessageW(control(IDC_MEMO3), EM_GETFIRSTVISIBLELINE, 0, 0);
    }
    // The first line the log shows with its last line at the bottom.
    long long bottomLine() const {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_PAGE | SIF_RANGE;
        GetScrollInfo(control(IDC_MEMO3), SB_VERT, &bar);
        // The last line's index plus one, less a page, is the top line when scrolled to the end;
        // e.g. 600 lines with a 30-line page give 570, and a log that fits in a page gives 0.
        return std::max(0LL, static_cast<long long>(bar.nMax) + 1 - static_cast<long long>(bar.nPage));
    }
    // Files and folders dropped onto the queue as Explorer drops them.
    void dropOntoQueue(const std::vector<std::string>& paths) {
        std::wstring names;
        // Each path ends with its own terminator, and one more terminator ends the list, as
        // DROPFILES requires.
        for (const std::string& path : paths)
            names += unicode::widen(path) + L'\0';
        names += L'\0';
        // GHND makes the block movable and zeroed; it holds the header and the names straight
        // after it.
        HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
        auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
        // pFiles is the names' offset from the start of the block; fWide says they are UTF-16.
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), names.data(),
                    names.size() * sizeof(wchar_t));
        GlobalUnlock(drop);
        // The window that takes it lets it go (DragFinish).
        SendMessageW(control(IDC_LISTBOX1), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        serveMessages();
    }
    int barPosition() const {
        return static_cast<int>(SendMessageW(control(IDC_PROGRESSBAR2), PBM_GETPOS, 0, 0));
    }
    // The source folder's path of a map, as the queue and the log spell it.
    std::string source(const std::string& name) const { return scratch / ("src\\" + name); }
    // A folder of the scratch directory moved out of it.
    void moveAway(const std::string& folder) {
        // The counter gives each folder moved away its own name, binned-1, binned-2 and on.
        const std::string to = scratch / ("binned-" + std::to_string(++moved_));
        ASSERT_TRUE(MoveFileW(unicode::widen(scratch / folder).c_str(), unicode::widen(to).c_str()))
            << folder;
    }
    std::string destination(const std::string& name) const { return scratch / ("out\\" + name); }

    ScratchDirectory scratch;
    HoldingFileSystem gate{CancelFlag};  // outlives the window's runs
    std::unique_ptr<TForm1> form;

private:
    wchar_t previousDirectory_[MAX_PATH];
    int moved_ = 0;
};

// --- the layout, at 96 DPI as designed and scaled at any other ---

struct Place {
    // The design's 96-DPI place in the window's client area, left and top to width and height.
    int id;
    const char* name;
    int left, top, width, height;
    bool sizedToText;  // a label may grow past its designed width to fit its face
};

// The design's layout at 96 DPI; expectLaidOutAt scales each entry to the DPI it checks.
constexpr Place kPlaces[] = {
    {IDC_LABEL5, "Label5", 8, 0, 121, 19, true},
    {IDC_DRIVECOMBOBOX1, "DriveComboBox1", 1, 24, 248, 19, false},
    {IDC_DIRECTORYLISTBOX1, "DirectoryListBox1", 1, 49, 248, 169, false},
    {IDC_LABEL7, "Label7", 256, 0, 87, 19, true},
    {IDC_FILELISTBOX1, "FileListBox1", 256, 24, 169, 193, false},
    {IDC_BUTTON1, "Button1", 257, 224, 75, 25, false},
    {IDC_BUTTON3, "Button3", 345, 224, 75, 25, false},
    {IDC_LABEL6, "Label6", 440, 0, 152, 19, true},
    {IDC_DRIVECOMBOBOX2, "DriveComboBox2", 432, 24, 248, 19, false},
    {IDC_DIRECTORYLISTBOX2, "DirectoryListBox2", 432, 48, 248, 169, false},
    {IDC_LABEL8, "Label8", 688, 0, 118, 19, true},
    {IDC_FILELISTBOX2, "FileListBox2", 688, 24, 169, 193, false},
    {IDC_LABEL1, "Label1", 8, 240, 119, 13, true},
    {IDC_LISTBOX1, "ListBox1", 0, 256, 857, 129, false},
    {IDC_PROGRESSBAR2, "ProgressBar2", 0, 399, 857, 17, false},
    {IDC_BUTTON2, "Button2", 110, 422, 75, 25, false},
    {IDC_BUTTON4, "Button4", 633, 422, 75, 25, false},
    {IDC_BUTTON6, "Button6", 729, 422, 75, 25, false},
    {IDC_LABEL2, "Label2", 8, 451, 21, 13, true},
    {IDC_MEMO3, "Memo3", 0, 468, 857, 205, false},
    {IDC_BUTTON5, "Button5", 8, 680, 97, 25, false},
    {IDC_GAUGE1, "Gauge1", 0, 709, 857, 20, false},
};

TEST_F(MainWindow, FrameAndMenuAreTheDesignedOnes) {
    open();
    RECT client;
    GetClientRect(form->Handle(), &client);
    // The client area is the design's 857 x 729 scaled to the screen's DPI.
    EXPECT_EQ(client.right - client.left, atDpi(857, screenDpi()));
    EXPECT_EQ(client.bottom - client.top, atDpi(729, screenDpi()));
    const LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the border is fixed";
    // The title ends with the version the window reads from its own executable.
    EXPECT_EQ(textOf(form->Handle()), "QX2 to QX1 map converter by vorlin  ver." +
                                          form->GetFileVersionText("QX2QX1_map_converter.exe"));

    // Centred on the work area.
    RECT frame, work;
    GetWindowRect(form->Handle(), &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Left and right margins, and top and bottom, may differ by one pixel where the spare room is
    // odd.
    EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
    EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);

    HMENU menu = GetMenu(form->Handle());
    ASSERT_NE(menu, nullptr);
    // Two menus, each checked below to hold one entry with its mnemonic.
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    wchar_t item[32];
    const struct {
        int position;
        const wchar_t* title;
        UINT id;
        const wchar_t* entry;
    } kMenu[] = {{0, L"&File", IDM_EXIT1, L"E&xit"}, {1, L"&Help", IDM_ABOUT2, L"&About.."}};
    for (const auto& entry : kMenu) {
        // GetMenuStringW fills `item` with the menu's title at that position, ampersand included.
        GetMenuStringW(menu, static_cast<UINT>(entry.position), item, 32, MF_BYPOSITION);
        EXPECT_STREQ(item, entry.title);
        HMENU popup = GetSubMenu(menu, entry.position);
        ASSERT_EQ(GetMenuItemCount(popup), 1);
        EXPECT_EQ(GetMenuItemID(popup, 0), entry.id);
        GetMenuStringW(popup, 0, item, 32, MF_BYPOSITION);
        EXPECT_STREQ(item, entry.entry);
    }
}

// The places, fonts and row heights of the design at a DPI, and every text
// whole in its control.
void expectLaidOutAt(HWND window, UINT dpi) {
    SCOPED_TRACE(::testing::Message() << "at " << dpi << " DPI");
    // The window's control by id, as the fixture's `control` is not at hand in a free function.
    const auto control = [window](int id) { return GetDlgItem(window, id); };
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, atDpi(857, dpi));
    EXPECT_EQ(client.bottom - client.top, atDpi(729, dpi));
    for (const Place& place : kPlaces) {
        const RECT at = placeInParent(control(place.id));
        EXPECT_EQ(at.left, atDpi(place.left, dpi)) << place.name;
        EXPECT_EQ(at.top, atDpi(place.top, dpi)) << place.name;
        // A label sized to its text may grow past its design but never shrink below it.
        if (place.sizedToText) {
            EXPECT_GE(at.right - at.left, atDpi(place.width, dpi)) << place.name;
            EXPECT_GE(at.bottom - at.top, atDpi(place.height, dpi)) << place.name;
        } else {
            // A fixed control's width and height come from its two scaled edges; e.g. at 144 DPI
            // Button1 runs from 386 to 498, 112 pixels, where 75 scaled alone would give 113.
            EXPECT_EQ(at.right - at.left, spanAtDpi(place.left, place.width, dpi)) << place.name;
            EXPECT_EQ(at.bottom - at.top, spanAtDpi(place.top, place.height, dpi)) << place.name;
        }
    }
    // The counter and the status line are sized to their texts.
    EXPECT_EQ(placeInParent(control(IDC_LABEL4)).left, atDpi(376, dpi));
    EXPECT_EQ(placeInParent(control(IDC_LABEL3)).left, atDpi(107, dpi));

    const struct {
        int id;
        int pixels;
    } kFontSizes[] = {
        {IDC_LABEL5, 16},
        {IDC_LABEL3, 16},
        {IDC_FILELISTBOX1, 13},
        {IDC_DIRECTORYLISTBOX1, 13},
        {IDC_LISTBOX1, 13},
        {IDC_MEMO3, 13},
        {IDC_BUTTON2, 11},
        {IDC_LABEL1, 11},
        {IDC_DIRECTORYLISTBOX2, 11},
        {IDC_DRIVECOMBOBOX1, 11},
    };
    for (const auto& expected : kFontSizes) {
        LOGFONTW asked{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control(expected.id), WM_GETFONT, 0, 0)),
                   sizeof asked, &asked);
        // A negative lfHeight is the character height in pixels, so each font asks for its design
        // size scaled.
        EXPECT_EQ(asked.lfHeight, -atDpi(expected.pixels, dpi)) << expected.id;
    }
    for (int id :
         {IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1, IDC_DIRECTORYLISTBOX2, IDC_FILELISTBOX2, IDC_LISTBOX1})
        EXPECT_EQ(SendMessageW(control(id), LB_GETITEMHEIGHT, 0, 0), atDpi(16, dpi)) << id;

    // Nothing clipped: a caption fits inside its button's edges, a label's
    // text in the label, a row's and a drive field's letters in their height.
    const auto textSize = [](HWND each, const std::wstring& text) {
        const win32::WindowDC dc(each);
        const win32::Selection font(dc.get(), win32::fontOf(each));
        RECT bounds{};
        DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &bounds,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return SIZE{bounds.right, bounds.bottom};
    };
    // Three pixels of edge on each side, scaled to the DPI.
    const int edges = 2 * atDpi(3, dpi);
    for (int id : {IDC_BUTTON1, IDC_BUTTON3, IDC_BUTTON2, IDC_BUTTON4, IDC_BUTTON6, IDC_BUTTON5}) {
        const RECT at = placeInParent(control(id));
        const SIZE size = textSize(control(id), unicode::widen(textOf(control(id))));
        EXPECT_LE(size.cx + edges, at.right - at.left) << textOf(control(id));
        EXPECT_LE(size.cy + edges, at.bottom - at.top) << textOf(control(id));
    }
    for (int id : {IDC_LABEL5, IDC_LABEL7, IDC_LABEL6, IDC_LABEL8, IDC_LABEL1, IDC_LABEL2}) {
        const RECT at = placeInParent(control(id));
        const SIZE size = textSize(control(id), unicode::widen(textOf(control(id))));
        EXPECT_LE(size.cx, at.right - at.left) << textOf(control(id));
        EXPECT_LE(size.cy, at.bottom - at.top) << textOf(control(id));
    }
    for (int id :
         {IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1, IDC_DIRECTORYLISTBOX2, IDC_FILELISTBOX2, IDC_LISTBOX1})
        EXPECT_LE(textSize(control(id), L"Wyniki \x0105\x0119\x015b\x017c").cy,
                  SendMessageW(control(id), LB_GETITEMHEIGHT, 0, 0))
            << id;
    for (int id : {IDC_DRIVECOMBOBOX1, IDC_DRIVECOMBOBOX2}) {
        // An index of -1 asks for the height of the selection field rather than of the list's
        // rows.
        const LRESULT field = SendMessageW(control(id), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        EXPECT_LE(textSize(control(id), L"c: [Windows]").cy, field) << id;
    }
}

TEST_F(MainWindow, ControlsStandWhereTheyWereLaidOutAtTheScreensDpi) {
    open();
    expectLaidOutAt(form->Handle(), screenDpi());
    // The status line and the counter are empty until a run.
    EXPECT_EQ(text(IDC_LABEL3), "");
    EXPECT_EQ(text(IDC_LABEL4), "");
}

// Moved to a monitor of another DPI, the window lays itself out anew there
// and keeps the place Windows suggests; where it would stand out of the
// work area from there, it goes to the middle of it.
TEST_F(MainWindow, LaysItselfOutAnewWhenItsDpiChanges) {
    open();
    const UINT own = screenDpi();
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    for (const UINT dpi : kOtherDpis) {
        SCOPED_TRACE(::testing::Message() << "to " << dpi << " DPI");
        RECT frame;
        GetWindowRect(form->Handle(), &frame);
        // Windows' suggestion here: the same size, 10 pixels in from the work area's corner.
        RECT suggested{work.left + 10, work.top + 10, work.left + 10 + (frame.right - frame.left),
                       work.top + 10 + (frame.bottom - frame.top)};
        // WM_DPICHANGED carries the new DPI in both words of wParam and the suggested rectangle in
        // lParam; sent directly, no real monitor change is needed.
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        serveMessages();
        expectLaidOutAt(form->Handle(), dpi);
        GetWindowRect(form->Handle(), &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);

        // Suggested at the work area's far corner, the whole window would stand out of it.
        RECT offScreen{work.right - 10, work.bottom - 10, work.right + 500, work.bottom + 500};
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&offScreen));
        serveMessages();
        GetWindowRect(form->Handle(), &frame);
        EXPECT_GE(frame.left, work.left);
        EXPECT_GE(frame.top, work.top);
        EXPECT_LE(frame.right, work.right);
        EXPECT_LE(frame.bottom, work.bottom);
    }
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    // Back at the screen's own DPI, with the current frame as the suggestion, the layout must be
    // the original one.
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(own, own), reinterpret_cast<LPARAM>(&frame));
    expectLaidOutAt(form->Handle(), own);
}

TEST_F(MainWindow, TextsFontsAndItemHeightsAreTheDesignedOnes) {
    open();
    const struct {
        int id;
        const char* text;
    } kTexts[] = {
        {IDC_LABEL5, "Source directory:"},
        {IDC_LABEL7, "Source files:"},
        {IDC_LABEL6, "Destination directory:"},
        {IDC_LABEL8, "Destination files:"},
        {IDC_LABEL1, "List of files to conversion:"},
        {IDC_LABEL2, "Log:"},
        {IDC_BUTTON1, "Add"},
        {IDC_BUTTON3, "Add All"},
        {IDC_BUTTON2, "Convert"},
        {IDC_BUTTON4, "Remove"},
        {IDC_BUTTON6, "Remove All"},
        {IDC_BUTTON5, "Cancel operation"},
        {IDC_GAUGE1, "0%"},
    };
    for (const auto& expected : kTexts)
        EXPECT_EQ(text(expected.id), expected.text);

    // `shown`: the face the system really gives, Wine's own Tahoma and MS
    // Sans Serif; none where Wine's MS Sans Serif lacks the character set
    // and the system picks a face that has it (its letters are checked in
    // TheDestinationTreeHasTheLettersOfPolishFolderNames). The window's own
    // face is Tahoma off 96 DPI.
    const wchar_t* const windowFace = windowFaceAt(screenDpi());
    const struct {
        int id;
        const wchar_t* face;
        int pixels;
        BYTE charset;
        const wchar_t* shown;
    } kFonts[] = {
        {IDC_LABEL5, L"Tahoma", 16, EASTEUROPE_CHARSET, L"Tahoma"},
        {IDC_LABEL3, L"Tahoma", 16, EASTEUROPE_CHARSET, L"Tahoma"},
        {IDC_FILELISTBOX1, L"Tahoma", 13, EASTEUROPE_CHARSET, L"Tahoma"},
        {IDC_DIRECTORYLISTBOX1, L"Tahoma", 13, EASTEUROPE_CHARSET, L"Tahoma"},
        {IDC_LISTBOX1, L"Tahoma", 13, EASTEUROPE_CHARSET, L"Tahoma"},
        {IDC_MEMO3, L"Tahoma", 13, EASTEUROPE_CHARSET, L"Tahoma"},
        {IDC_BUTTON2, windowFace, 11, DEFAULT_CHARSET, windowFace},
        {IDC_LABEL1, windowFace, 11, DEFAULT_CHARSET, windowFace},
        // The destination tree names folders: the window's face, in the set of their letters.
        {IDC_DIRECTORYLISTBOX2, windowFace, 11, EASTEUROPE_CHARSET, nullptr},
    };
    for (const auto& expected : kFonts) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control(expected.id), WM_GETFONT, 0, 0));
        LOGFONTW asked{};
        // GetObjectW gives 0 for a handle that is no font, such as the null WM_GETFONT answers for
        // the system font.
        ASSERT_NE(GetObjectW(font, sizeof asked, &asked), 0) << expected.id;
        EXPECT_STREQ(asked.lfFaceName, expected.face) << expected.id;
        EXPECT_EQ(asked.lfHeight, -atDpi(expected.pixels, screenDpi())) << expected.id;
        EXPECT_EQ(asked.lfCharSet, expected.charset) << expected.id;
        // Where no face is expected to be shown, only the asked font is checked.
        if (!expected.shown)
            continue;
        wchar_t face[LF_FACESIZE];
        {
            const win32::WindowDC dc(control(expected.id));
            const win32::Selection selected(dc.get(), font);
            GetTextFaceW(dc.get(), LF_FACESIZE, face);
        }
        EXPECT_STREQ(face, expected.shown) << expected.id;
    }
    for (int id :
         {IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1, IDC_DIRECTORYLISTBOX2, IDC_FILELISTBOX2, IDC_LISTBOX1})
        EXPECT_EQ(SendMessageW(control(id), LB_GETITEMHEIGHT, 0, 0), atDpi(16, screenDpi())) << id;

    // The queue and the destination files take several, the source files one.
    EXPECT_TRUE(GetWindowLongPtrW(control(IDC_LISTBOX1), GWL_STYLE) & LBS_EXTENDEDSEL);
    EXPECT_TRUE(GetWindowLongPtrW(control(IDC_FILELISTBOX2), GWL_STYLE) & LBS_EXTENDEDSEL);
    EXPECT_FALSE(GetWindowLongPtrW(control(IDC_FILELISTBOX1), GWL_STYLE) &
                 (LBS_EXTENDEDSEL | LBS_MULTIPLESEL));
    // The log scrolls both ways, wraps, and takes the user's typing.
    const LONG_PTR log = GetWindowLongPtrW(control(IDC_MEMO3), GWL_STYLE);
    EXPECT_TRUE((log & WS_VSCROLL) && (log & WS_HSCROLL) && (log & ES_MULTILINE));
    // Without ES_AUTOHSCROLL the edit wraps long lines; without ES_READONLY the user can type.
    EXPECT_FALSE(log & (ES_AUTOHSCROLL | ES_READONLY));
    SetWindowTextW(control(IDC_MEMO3), std::wstring(400, L'-').c_str());
    // A single 400-character line reported as more than one line means it wrapped.
    EXPECT_GT(SendMessageW(control(IDC_MEMO3), EM_GETLINECOUNT, 0, 0), 1) << "a long line wraps";
}

// The manifest asks for the common controls of version 6, the themed ones,
// which Windows then loads from its side-by-side store.
TEST_F(MainWindow, ItsControlsAreTheThemedCommonControls) {
    open();
    // Only looked up, not loaded: the window's creation has already loaded the module.
    const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(controls, path, MAX_PATH);
    std::wstring loaded(path, length);
    // Lower-cased, so the path is compared whatever its letters' case.
    std::transform(loaded.begin(), loaded.end(), loaded.begin(), [](wchar_t c) { return towlower(c); });
    EXPECT_NE(loaded.find(L"\\winsxs\\"), std::wstring::npos) << unicode::narrow(loaded);
    // The assembly folder of version 6 of the common controls.
    EXPECT_NE(loaded.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << unicode::narrow(loaded);
}

TEST_F(MainWindow, TabWalksTheDesignedOrderAndConvertIsTheDefault) {
    open();
    // The design's tab order, starting at the first drive selector.
    const int kOrder[] = {IDC_DRIVECOMBOBOX1,    IDC_DIRECTORYLISTBOX1,
                          IDC_FILELISTBOX1,      IDC_BUTTON1,
                          IDC_BUTTON2,           IDC_MEMO3,
                          IDC_LISTBOX1,          IDC_BUTTON4,
                          IDC_BUTTON5,           IDC_BUTTON6,
                          IDC_DIRECTORYLISTBOX2, IDC_DRIVECOMBOBOX2,
                          IDC_FILELISTBOX2,      IDC_BUTTON3};
    HWND at = control(kOrder[0]);
    for (std::size_t i = 1; i < std::size(kOrder); ++i) {
        // FALSE asks for the next control in tab order; disabled or hidden ones are passed over.
        at = GetNextDlgTabItem(form->Handle(), at, FALSE);
        EXPECT_EQ(GetDlgCtrlID(at), kOrder[i]) << "after " << kOrder[i - 1];
    }
    // After the last control Tab comes back to the first.
    EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(form->Handle(), at, FALSE)), kOrder[0]) << "Tab goes round";
    // DM_GETDEFID answers the default button's id in the low word and DC_HASDEFID in the high one.
    EXPECT_EQ(SendMessageW(form->Handle(), DM_GETDEFID, 0, 0), MAKELRESULT(IDC_BUTTON2, DC_HASDEFID));
    EXPECT_EQ(GetWindowLongPtrW(control(IDC_BUTTON2), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

// --- the handlers ---

TEST_F(MainWindow, FirstShowingEmptiesTheLogAndTheViewsStartInTheWorkingDirectory) {
    // Two maps, a text file, and a map in a subfolder: only the two maps in src itself are listed.
    scratch.write("src/b.map", ladderExample());
    scratch.write("src/A.MAP", ladderExample());
    scratch.write("src/notes.txt", {});
    scratch.write("src/sub/c.map", ladderExample());
    open();
    EXPECT_EQ(editLines(control(IDC_MEMO3)), Lines{});
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), (Lines{"A.MAP", "b.map"}));
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX2)), (Lines{"A.MAP", "b.map"}));
    const Lines tree = listItems(control(IDC_DIRECTORYLISTBOX1));
    ASSERT_GE(tree.size(), 2u);
    // The tree ends with the open folder followed by its subfolders.
    EXPECT_EQ(tree[tree.size() - 2], "src");
    EXPECT_EQ(tree.back(), "sub");
    // The destination starts as the working directory, with a trailing backslash.
    EXPECT_EQ(DestDir, scratch / "src\\");

    // Opening a subdirectory lists its maps and makes it the working directory.
    openDirectory(IDC_DIRECTORYLISTBOX1, "sub");
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), Lines{"c.map"});
    wchar_t working[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, working);
    // Opening a folder in the source tree also moves the working directory there.
    EXPECT_EQ(unicode::narrow(working), scratch / "src\\sub");
}

// --- folders of any name, and file views that follow their folder ---

// A folder holding a folder whose name is not valid text, and that name as
// the window spells it. On Windows the name has an unpaired surrogate, made
// here; Wine cannot make such a name, and the test script gives a folder
// whose Unix name is not UTF-8 instead (QX_TEST_FOLDER_NOT_TEXT), which Wine
// shows with replacement characters.
struct FolderNotText {
    std::string parent;
    std::string name;
    std::string path() const { return parent + "\\" + name; }
};

// A folder with the unpaired-surrogate name is tried in the scratch directory first; failing that,
// the folder named by the environment variable, which must hold exactly one entry.
std::optional<FolderNotText> folderNotText(const ScratchDirectory& scratch) {
    if (CreateDirectoryW(unicode::widen(scratch / nameThatIsNotText()).c_str(), nullptr))
        return FolderNotText{scratch.path(), nameThatIsNotText()};
    const wchar_t* given = _wgetenv(L"QX_TEST_FOLDER_NOT_TEXT");
    if (!given)
        return std::nullopt;
    const std::vector<std::string> names = namesIn(unicode::narrow(given));
    if (names.size() != 1)
        return std::nullopt;
    return FolderNotText{unicode::narrow(given), names.front()};
}

TEST_F(MainWindow, ListsShowsAndConvertsWithinAFolderWhoseNameIsNotText) {
    const std::optional<FolderNotText> odd = folderNotText(scratch);
    // Neither way gave such a folder, so the test cannot run here.
    if (!odd)
        GTEST_SKIP() << "no folder whose name is not text can be made here";
    const std::string out = odd->parent + "\\out";
    makeDirectories(out);
    writeFile(odd->path() + "\\a.map", ladderExample());
    writeFile(odd->path() + "\\b.map", ladderExample());
    // Removes the maps and the out folder when the test ends, even after a failed assertion; the
    // odd folder itself stays where the environment gave it.
    struct Cleanup {
        std::vector<std::string> paths;
        ~Cleanup() {
            for (const std::string& path : paths)
                removeTree(path);
        }
    } cleanup{{odd->path() + "\\a.map", odd->path() + "\\b.map", out}};

    // Started in it: both trees and file views show it, and it is the destination.
    openIn(odd->path());
    for (int tree : {IDC_DIRECTORYLISTBOX1, IDC_DIRECTORYLISTBOX2}) {
        const LRESULT current = SendMessageW(control(tree), LB_GETCURSEL, 0, 0);
        ASSERT_NE(current, LB_ERR);
        // The tree's current row must be the folder's name as the window spells it.
        EXPECT_EQ(listItems(control(tree)).at(static_cast<std::size_t>(current)),
                  qx::form::shownName(odd->name));
    }
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), (Lines{"a.map", "b.map"}));
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX2)), (Lines{"a.map", "b.map"}));
    // Started in the folder, the window makes it the destination too.
    EXPECT_EQ(DestDir, odd->path() + "\\");

    // Into it: a.map replaced by its conversion, nothing anywhere else.
    selectSourceFile("a.map");
    click(IDC_BUTTON1);
    ASSERT_TRUE(convertAndWait());
    EXPECT_EQ(readFile(odd->path() + "\\a.map"), ladderExampleConverted());
    // Nothing is written to the drive's root under the map's name.
    EXPECT_FALSE(pathExists("C:\\a.map"));

    // From it into another folder, reached through the tree.
    click(IDC_BUTTON6);
    selectSourceFile("b.map");
    click(IDC_BUTTON1);
    // Up to the parent by its last path part, then down into out.
    openDirectory(IDC_DIRECTORYLISTBOX2, odd->parent.substr(odd->parent.find_last_of('\\') + 1));
    openDirectory(IDC_DIRECTORYLISTBOX2, "out");
    ASSERT_TRUE(convertAndWait());
    EXPECT_EQ(readFile(out + "\\b.map"), ladderExampleConverted());
    // The source copy is left as it was, since the conversion went to another folder.
    EXPECT_EQ(readFile(odd->path() + "\\b.map"), ladderExample());

    // As a subfolder, it opens by its real name.
    openDirectory(IDC_DIRECTORYLISTBOX1, odd->parent.substr(odd->parent.find_last_of('\\') + 1));
    // The folder is found in the tree by its shown name, and opening it lists its maps.
    openDirectory(IDC_DIRECTORYLISTBOX1, qx::form::shownName(odd->name));
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), (Lines{"a.map", "b.map"}));
}

TEST_F(MainWindow, FileViewsFollowTheirFolderAndKeepTheSelection) {
    for (const char* name : {"src/b.map", "src/d.map", "src/e.map", "src/s.map"})
        scratch.write(name, ladderExample());
    open();
    // LB_SETSEL adds a row to a multiple selection, where LB_SETCURSEL would replace it.
    const auto selectIn = [this](int id, const std::string& name) {
        const Lines names = listItems(control(id));
        const auto found = std::find(names.begin(), names.end(), name);
        ASSERT_NE(found, names.end()) << name;
        SendMessageW(control(id), LB_SETSEL, TRUE, static_cast<LPARAM>(found - names.begin()));
    };
    selectIn(IDC_FILELISTBOX2, "d.map");
    selectIn(IDC_FILELISTBOX2, "e.map");
    selectSourceFile("s.map");

    // Made and removed outside the program.
    scratch.write("src/a.map", ladderExample());
    scratch.write("src/notes.txt", {});
    removeTree(scratch / "src\\e.map");
    const Lines expected{"a.map", "b.map", "d.map", "s.map"};
    // Up to ten seconds for each view to list the folder anew.
    EXPECT_TRUE(serveUntil([&] { return listItems(control(IDC_FILELISTBOX2)) == expected; }, 10s));
    EXPECT_TRUE(serveUntil([&] { return listItems(control(IDC_FILELISTBOX1)) == expected; }, 10s));
    const auto selected = [this](int id) {
        Lines names;
        const Lines all = listItems(control(id));
        for (std::size_t row = 0; row < all.size(); ++row)
            if (SendMessageW(control(id), LB_GETSEL, row, 0) > 0)
                names.push_back(all[row]);
        return names;
    };
    // The removed e.map drops out of the selection, the kept d.map stays selected.
    EXPECT_EQ(selected(IDC_FILELISTBOX2), Lines{"d.map"});
    EXPECT_EQ(selected(IDC_FILELISTBOX1), Lines{"s.map"});
    click(IDC_BUTTON1);
    EXPECT_EQ(DestDir, scratch / "src\\");
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), Lines{source("s.map")})
        << "Add takes the file still selected";
}

TEST_F(MainWindow, AddQueuesTheSelectedFileEachTimeAndOnlyResetsWithoutOne) {
    scratch.write("src/a.map", ladderExample());
    open();
    // With no source file selected Add queues nothing.
    click(IDC_BUTTON1);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), Lines{}) << "nothing selected";
    selectSourceFile("a.map");
    click(IDC_BUTTON1);
    // The same file added twice is queued twice.
    click(IDC_BUTTON1);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), (Lines{source("a.map"), source("a.map")}));
    EXPECT_EQ(form->queue(), (Lines{source("a.map"), source("a.map")}));
}

TEST_F(MainWindow, AddAllQueuesTheListedMapsInListOrder) {
    scratch.write("src/b.map", ladderExample());
    scratch.write("src/A.map", ladderExample());
    open();
    click(IDC_BUTTON3);
    // Each Add All appends the whole view again in its order.
    click(IDC_BUTTON3);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)),
              (Lines{source("A.map"), source("b.map"), source("A.map"), source("b.map")}));

    // An empty view adds nothing.
    openSibling(IDC_DIRECTORYLISTBOX1, "out");
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), Lines{});
    click(IDC_BUTTON3);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)).size(), 4u);
}

TEST_F(MainWindow, RemoveDeletesTheSelectedEntriesAndRemoveAllEmptiesQueueLogAndLabels) {
    scratch.write("src/a.map", ladderExample());
    scratch.write("src/b.map", ladderExample());
    scratch.write("src/c.map", ladderExample());
    scratch.write("src/d.map", ladderExample());
    open();
    click(IDC_BUTTON3);
    click(IDC_BUTTON4);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)).size(), 4u) << "nothing selected, nothing removed";
    // Rows 0 and 2 hold a.map and c.map.
    for (int row : {0, 2})
        SendMessageW(control(IDC_LISTBOX1), LB_SETSEL, TRUE, row);
    click(IDC_BUTTON4);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), (Lines{source("b.map"), source("d.map")}));
    EXPECT_EQ(form->queue(), (Lines{source("b.map"), source("d.map")}));

    // The destination is still src, so b.map and d.map are converted in place.
    ASSERT_TRUE(convertAndWait());
    EXPECT_NE(text(IDC_LABEL3), "");
    EXPECT_NE(text(IDC_LABEL4), "");
    click(IDC_BUTTON6);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), Lines{});
    EXPECT_EQ(form->queue(), Lines{});
    EXPECT_EQ(editLines(control(IDC_MEMO3)), Lines{});
    EXPECT_EQ(text(IDC_LABEL3), "");
    EXPECT_EQ(text(IDC_LABEL4), "");
    // Remove All also resets the gauge's text and the bar.
    EXPECT_EQ(text(IDC_GAUGE1), "0%");
    EXPECT_EQ(barPosition(), 0);
}

TEST_F(MainWindow, ConvertsTheLadderExampleIntoTheChosenDestinationWithItsWholeLog) {
    scratch.write("src/ladder.map", ladderExample());
    scratch.write("src/old.map", qx1Map());
    open();
    openSibling(IDC_DIRECTORYLISTBOX2, "out");
    EXPECT_EQ(DestDir, scratch / "out\\");
    click(IDC_BUTTON3);
    ASSERT_TRUE(convertAndWait());

    // The run's whole log: its opening, ladder.map's block, old.map refused as already QX1, then
    // the closing rule.
    const Lines expected = joined(
        {{"Starting conversion file(s).", ""},
         ladderExampleBlock("ladder.map", destination("ladder.map")),
         {"File opened to conversion: \"old.map\"", "Map bit before conversion: 19", "Map format: QX1.",
          "The map \"old.map\" is already in QX1 mapper format! Conversion is not possible, it could "
          "damage the map!",
          "Chose another map for conversion..", "", "", doneRule()}});
    EXPECT_EQ(editLines(control(IDC_MEMO3)), expected);

    EXPECT_EQ(scratch.read("out/ladder.map"), ladderExampleConverted());
    // The refused map is not written to the destination.
    EXPECT_FALSE(scratch.exists("out/old.map"));
    // No temporary file is left in the source folder.
    EXPECT_FALSE(scratch.exists("src/tymcz.$$$"));
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX2)), Lines{"ladder.map"}) << "the destination is listed again";
    EXPECT_EQ(text(IDC_LABEL3), "Processing all files finished.");
    // The counter tells the last file's number of the queue's two.
    EXPECT_EQ(text(IDC_LABEL4), "file nr 2 of 2");
    // The bar stands at the number of files done.
    EXPECT_EQ(barPosition(), 2);
    EXPECT_EQ(GetFocus(), control(IDC_BUTTON2)) << "the focus comes back after the run";

    // "Add" without a selection resets the displays after a run.
    click(IDC_BUTTON1);
    EXPECT_EQ(text(IDC_LABEL3), "");
    EXPECT_EQ(text(IDC_GAUGE1), "0%");
    EXPECT_EQ(barPosition(), 0);
}

// The log of one ladder example converted in place, with `replacedLine`
// after "File saved to".
Lines inPlaceLog(const std::string& savedPath, const std::string& replacedLine) {
    Lines block = ladderExampleBlock("ladder.map", savedPath);
    // The replaced file's line goes straight after the line that names where the map was saved.
    block.insert(std::find(block.begin(), block.end(), "File saved to: " + savedPath) + 1, replacedLine);
    return joined({{"Starting conversion file(s).", ""}, block, {"", doneRule()}});
}

// The Recycle Bin records the path a file has when the shell takes it, the
// name it was set aside as: the log says so.
TEST_F(MainWindow, AQx2MapConvertedInPlaceGoesToTheRecycleBinAndTheLogSaysUnderWhichName) {
    scratch.write("src/ladder.map", ladderExample());
    // Empty on Windows itself, a path to Wine's trash under Wine.
    const auto& trash = wineTrash();
    // The window's first state: the destination is the maps' own folder.
    open();
    ASSERT_EQ(DestDir, scratch / "src\\");
    click(IDC_BUTTON3);
    ASSERT_TRUE(convertAndWait());

    EXPECT_EQ(editLines(control(IDC_MEMO3)),
              inPlaceLog(source("ladder.map"),
                         "The file it replaced is in the Recycle Bin as \"ladder.map.~1~\": "
                         "restore it from there and rename it to undo."));
    EXPECT_EQ(scratch.read("src/ladder.map"), ladderExampleConverted());
    // The set-aside copy went to the bin, so only the new map stays in src.
    EXPECT_EQ(namesIn(scratch / "src"), (Lines{".keep", "ladder.map"})) << "nothing is left beside the map";
    // Skipped only after the in-place checks, which hold on Windows too.
    if (!trash)
        GTEST_SKIP() << "the Recycle Bin of Windows itself is not looked into";
    // As the Recycle Bin shows it, from the folder it was in; other tests bin
    // their maps there too, under other names.
    const std::vector<BinnedItem> binned = recycleBinItems();
    // The bin records the copy's set-aside name and the folder it came from.
    EXPECT_NE(std::find(binned.begin(), binned.end(), BinnedItem{"ladder.map.~1~", scratch / "src"}),
              binned.end());
    // The file kept in the trash is the map as it was before conversion.
    EXPECT_EQ(readFile(*trash + "\\files\\ladder.map.~1~"), ladderExample());
}

// Where the Recycle Bin cannot take a file, the shell deletes it for good
// and says nothing; the map stays beside the new one.
TEST_F(MainWindow, AMapTheRecycleBinCannotTakeStaysBesideTheNewMap) {
    const auto& trash = wineTrash();
    if (!trash)
        GTEST_SKIP() << "no Recycle Bin on Windows itself is made to fail";
    // The bin's count before, to show afterwards that nothing was added.
    const std::size_t binnedBefore = recycleBinItems().size();
    // The bin's files folder a file: nothing can be moved into it.
    const std::wstring files = unicode::widen(*trash + "\\files");
    const std::wstring away = files + L".away";
    CreateDirectoryW(unicode::widen(*trash).c_str(), nullptr);
    CreateDirectoryW(files.c_str(), nullptr);
    // The files folder is moved aside so a plain file can take its name.
    ASSERT_TRUE(MoveFileW(files.c_str(), away.c_str()));
    scratch.write("src/ladder.map", ladderExample());
    {
        // CREATE_NEW fails if anything has the name; the handle is closed at once and the file
        // stays, blocking the folder.
        const HANDLE blocker = CreateFileW(files.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(blocker, INVALID_HANDLE_VALUE);
        CloseHandle(blocker);
    }
    open();
    click(IDC_BUTTON3);
    const bool finished = convertAndWait();
    // The bin is put back before asserting, so a failed run still leaves it as it was.
    DeleteFileW(files.c_str());
    MoveFileW(away.c_str(), files.c_str());
    ASSERT_TRUE(finished);

    EXPECT_EQ(editLines(control(IDC_MEMO3)),
              inPlaceLog(source("ladder.map"),
                         "The file it replaced is kept beside it as \"ladder.map.~1~\": the "
                         "Recycle Bin could not take it (it would have been deleted for good)."));
    EXPECT_EQ(scratch.read("src/ladder.map"), ladderExampleConverted());
    // The original stays beside the new map when the bin refuses it.
    EXPECT_EQ(scratch.read("src/ladder.map.~1~"), ladderExample()) << "the original is never deleted";
    EXPECT_EQ(namesIn(scratch / "src"), (Lines{".keep", "ladder.map", "ladder.map.~1~"}));
    // Nothing was added to the bin.
    EXPECT_EQ(recycleBinItems().size(), binnedBefore);
}

TEST_F(MainWindow, TheLogOfALongRunHoldsExactlyItsLines) {
    // 150 maps of fourteen ladders each, so the log runs to thousands of lines.
    const std::vector<std::string> queue = writeLadderMaps(150);
    // The lines of the same run, as a host that keeps every call sees them;
    // its maps are then removed, for the window to write them afresh.
    RecordingRunHost reference(scratch / "out\\");
    // Zero means not cancelled; the run goes to its end.
    std::atomic<std::uint8_t> cancel{0};
    conversion::RunOptions options;
    options.tempDirectory = scratch.path();
    runConversion(queue, reference, conversion::systemFileSystem(), cancel, options);
    // The reference's outputs are deleted, so the window's run writes every map afresh.
    for (const std::string& path : queue)
        DeleteFileW(unicode::widen(destination(path.substr(path.find_last_of('\\') + 1))).c_str());

    open();
    openSibling(IDC_DIRECTORYLISTBOX2, "out");
    click(IDC_BUTTON3);
    ASSERT_TRUE(convertAndWait());
    const Lines expected = reference.logLines();
    // Over 3000 lines, so a log that drops or doubles lines would show it.
    ASSERT_GT(expected.size(), 3000u);
    EXPECT_EQ(editLines(control(IDC_MEMO3)), expected);
    EXPECT_EQ(firstShownLine(), bottomLine()) << "the log follows the run to its end";
}

TEST_F(MainWindow, TheLogStaysWhereTheUserScrolledAndFollowsAgainFromTheBottom) {
    // Forty maps, m000 to m039, and a text file that is no map.
    writeLadderMaps(40);
    scratch.write("src/notes.txt", {});
    open();
    // The run stops when it opens m020, so m000 to m019 are done and logged.
    gate.holdAtOpen(source("m020.map"));
    form->setRunFileSystem(gate);
    openSibling(IDC_DIRECTORYLISTBOX2, "out");
    click(IDC_BUTTON3);
    click(IDC_BUTTON2);
    // The last saved line before the hold, that of m019.
    const std::string lastSaved = "File saved to: " + destination("m019.map");
    ASSERT_TRUE(serveUntil([&] {
        const Lines lines = editLines(control(IDC_MEMO3));
        return gate.hasHeld() && std::find(lines.begin(), lines.end(), lastSaved) != lines.end();
    }));
    EXPECT_EQ(firstShownLine(), bottomLine()) << "the log follows the run";
    ASSERT_GT(bottomLine(), 100);

    // The user drags the scroll bar up, and the run goes on writing.
    HWND log = control(IDC_MEMO3);
    // SB_THUMBPOSITION carries the position in the high word, as a drag of the thumb sends it.
    SendMessageW(log, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
    ASSERT_EQ(firstShownLine(), 100);
    gate.release();
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    // The run wrote on past 500 lines while the view stayed put.
    EXPECT_GT(bottomLine(), 500);
    EXPECT_EQ(firstShownLine(), 100) << "the view stays where the user put it";

    // Back at the bottom, the next line is followed again.
    SendMessageW(log, WM_VSCROLL, SB_BOTTOM, 0);
    const long long bottom = bottomLine();
    ASSERT_EQ(firstShownLine(), bottom);
    // A text file dropped onto the queue is not queued but logged, giving one new line at the
    // bottom.
    dropOntoQueue({source("notes.txt")});
    EXPECT_GT(bottomLine(), bottom);
    EXPECT_EQ(firstShownLine(), bottomLine());
}

TEST_F(MainWindow, FilesAndFoldersDroppedFromExplorerJoinTheQueueAsTheFormRules) {
    scratch.write("src/b.map", ladderExample());
    scratch.write("src/notes.txt", {});
    scratch.write("more/y.map", ladderExample());
    scratch.write("more/X.MAP", ladderExample());
    scratch.write("more/readme.txt", {});
    open();
    // The queue takes drops only where it has WS_EX_ACCEPTFILES.
    EXPECT_TRUE(GetWindowLongPtrW(control(IDC_LISTBOX1), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    dropOntoQueue({source("b.map"), scratch / "more", source("notes.txt")});
    // The folder's maps join in place of the folder, its text file left out; the dropped text file
    // is refused.
    const Lines expected{source("b.map"), scratch / "more\\X.MAP", scratch / "more\\y.map"};
    EXPECT_EQ(form->queue(), expected);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), expected);
    // Only the file dropped on its own is logged as not added, not the text file inside the
    // folder.
    EXPECT_EQ(editLines(control(IDC_MEMO3)), Lines{qx::form::notAddedToQueue(source("notes.txt"))});
}

TEST_F(MainWindow, DuringARunTheQueueTakesNoDrop) {
    ASSERT_TRUE(startRunHeldInBigMap());
    const Lines queued = form->queue();
    // During a run the queue gives up the drop style.
    EXPECT_FALSE(GetWindowLongPtrW(control(IDC_LISTBOX1), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // A drop sent anyway still leaves the queue as it was.
    dropOntoQueue({source("big.map")});
    EXPECT_EQ(form->queue(), queued);
    click(IDC_BUTTON5);
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    EXPECT_TRUE(GetWindowLongPtrW(control(IDC_LISTBOX1), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

// The window's tooltip control, or null.
HWND toolTipsOf(HWND owner) {
    // The owner and the tooltip control found, passed through the LPARAM of the enumeration.
    struct Search {
        HWND owner;
        HWND tips = nullptr;
    } search{owner};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(found);
            wchar_t name[64];
            GetClassNameW(window, name, 64);
            // A tooltip control counts only if the window given owns it.
            if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(window, GW_OWNER) == search.owner)
                search.tips = window;
            // Returning FALSE stops the enumeration at the first match.
            return search.tips == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.tips;
}

TEST_F(MainWindow, EveryControlSaysWhatItDoesInItsTooltip) {
    open();
    HWND tips = toolTipsOf(form->Handle());
    ASSERT_NE(tips, nullptr) << "no tooltip control";
    for (const qx::form::ToolTip& tip : qx::form::kMainWindowToolTips) {
        // The control's id from its design name; empty for a name the window does not know.
        const auto id = qx::win32::controlNamed(tip.control);
        ASSERT_TRUE(id) << tip.control;
        wchar_t text[1024] = L"";
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = form->Handle();
        // Each tool is known by its control's handle, within the window.
        tool.uId = reinterpret_cast<UINT_PTR>(control(*id));
        tool.lpszText = text;
        // wParam gives the buffer's size in characters.
        SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(unicode::narrow(text), std::string(tip.text)) << tip.control;
        EXPECT_EQ(std::string_view(tip.text).find("Trash"), std::string_view::npos)
            << tip.control << ": Windows calls it the Recycle Bin";
    }
}

// The tooltips learn of the mouse from the window's message loop: a mouse
// that rests on a control, in the log as in a list or on a button, shows
// that control's tip.
TEST_F(MainWindow, ATooltipShowsWhereTheMouseRests) {
    open();
    HWND tips = toolTipsOf(form->Handle());
    ASSERT_NE(tips, nullptr) << "no tooltip control";
    for (int id : {IDC_BUTTON3, IDC_LISTBOX1, IDC_MEMO3}) {
        HWND target = control(id);
        RECT area{};
        GetClientRect(target, &area);
        // The middle in the control's client coordinates, for WM_MOUSEMOVE, and on screen, for the
        // cursor.
        POINT middle{area.right / 2, area.bottom / 2};
        POINT onScreen = middle;
        ClientToScreen(target, &onScreen);
        // The cursor is really moved there, as the tooltip control checks it.
        SetCursorPos(onScreen.x, onScreen.y);
        // Posted, not sent, so the move goes through the window's loop, which passes it on to the
        // tooltips.
        PostMessageW(target, WM_MOUSEMOVE, 0, MAKELPARAM(middle.x, middle.y));
        const auto showsTipOfTarget = [&] {
            TTTOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            return IsWindowVisible(tips) &&
                   SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) &&
                   tool.uId == reinterpret_cast<UINT_PTR>(target);
        };
        // Up to ten seconds, as a tip shows only after the mouse has rested.
        EXPECT_TRUE(serveUntil(showsTipOfTarget, 10s)) << "no tip over control " << id;
    }
}

TEST_F(MainWindow, TheDestinationTreeHasTheLettersOfPolishFolderNames) {
    // A folder name in UTF-8: "Wyniki " followed by Polish letters.
    const std::string name = "Wyniki \xC4\x85\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC";
    scratch.write("src/" + name + "/.keep", {});
    open();
    const Lines tree = listItems(control(IDC_DIRECTORYLISTBOX2));
    ASSERT_NE(std::find(tree.begin(), tree.end(), name), tree.end());
    // Every letter has a glyph in the face the tree is drawn in.
    HWND view = control(IDC_DIRECTORYLISTBOX2);
    // The seven characters of "Wyniki " are skipped, leaving only the letters checked.
    const std::wstring letters = unicode::widen(name.substr(7));
    std::vector<WORD> glyphs(letters.size());
    {
        const win32::WindowDC dc(view);
        const win32::Selection font(dc.get(), win32::fontOf(view));
        // GGI_MARK_NONEXISTING_GLYPHS gives 0xFFFF for each character the face has no glyph for.
        GetGlyphIndicesW(dc.get(), letters.c_str(), static_cast<int>(letters.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
    }
    for (std::size_t i = 0; i < letters.size(); ++i)
        EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for letter " << i + 1 << " of " << name.substr(7);
}

TEST_F(MainWindow, CancelInTheMiddleOfAMapKeepsItAndTheRestOut) {
    scratch.write("src/z.map", ladderExample());
    ASSERT_TRUE(startRunHeldInBigMap());
    // Up to five seconds for the status line; the check after it fails if it never came.
    serveUntil([this] { return text(IDC_LABEL3) == "Processing file: \"big.map\""; }, 5s);
    EXPECT_EQ(text(IDC_LABEL3), "Processing file: \"big.map\"");
    // While it goes, only what does not feed the run takes input.
    for (int id : {IDC_BUTTON1, IDC_BUTTON2, IDC_BUTTON3, IDC_BUTTON4, IDC_BUTTON6, IDC_DRIVECOMBOBOX1,
                   IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1})
        EXPECT_FALSE(IsWindowEnabled(control(id))) << id;
    for (int id :
         {IDC_BUTTON5, IDC_DRIVECOMBOBOX2, IDC_DIRECTORYLISTBOX2, IDC_FILELISTBOX2, IDC_MEMO3, IDC_LISTBOX1})
        EXPECT_TRUE(IsWindowEnabled(control(id))) << id;
    // The focus waits on Cancel operation during the run.
    EXPECT_EQ(GetFocus(), control(IDC_BUTTON5));

    click(IDC_BUTTON5);
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    const Lines expected = joined({{"Starting conversion file(s).", ""},
                                   qx2MapOpening("big.map"),
                                   cancelledMapLines("big.map"),
                                   {doneRule()}});
    EXPECT_EQ(editLines(control(IDC_MEMO3)), expected);
    // Neither the cancelled map nor the map after it is written.
    EXPECT_FALSE(scratch.exists("out/big.map"));
    EXPECT_FALSE(scratch.exists("out/z.map"));
    EXPECT_FALSE(scratch.exists("src/tymcz.$$$"));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_BUTTON2)));
}

TEST_F(MainWindow, ClosingDuringARunCancelsItAndLeavesNothingBehind) {
    ASSERT_TRUE(startRunHeldInBigMap());

    // The close box: the run is cancelled and its worker waited for.
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form->Handle(), nullptr);
    EXPECT_FALSE(form->runGoing());
    EXPECT_FALSE(scratch.exists("out/big.map"));
    EXPECT_FALSE(scratch.exists("src/tymcz.$$$"));
}

TEST_F(MainWindow, AnErrorEndsTheRunInAStopBoxTitledWithTheApplication) {
    scratch.write("src/gone.map", ladderExample());
    open();
    selectSourceFile("gone.map");
    click(IDC_BUTTON1);
    // Deleted after it was queued, so the run fails when it comes to open it.
    DeleteFileW(unicode::widen(source("gone.map")).c_str());

    // The watch starts before the click, so the box is caught and closed with OK as soon as it
    // shows.
    auto box = closeWhenShown(L"#32770", kErrorBoxTitle, IDOK);
    click(IDC_BUTTON2);
    // wait_for with zero time only polls, so messages keep being served while the box is waited
    // for.
    ASSERT_TRUE(serveUntil([&] { return box.wait_for(0s) == std::future_status::ready; }));
    const ShownWindow shown = box.get();
    ASSERT_NE(shown.window, nullptr) << "no error box";
    // One of the box's texts must start with the not-found message and name the map.
    const bool saysNotFound = std::any_of(shown.texts.begin(), shown.texts.end(), [](const std::string& t) {
        return t.starts_with("File not found.") && t.find("gone.map") != std::string::npos;
    });
    EXPECT_TRUE(saysNotFound) << "texts: " << ::testing::PrintToString(shown.texts);
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_BUTTON2)));
    // After the box the window stays open.
    EXPECT_TRUE(IsWindow(form->Handle()));
}

TEST_F(MainWindow, TheAboutWindowOpensAfreshEachTimeAndItsClosingEmptiesTheLog) {
    open();
    std::vector<ShownWindow> openings;
    for (int i = 0; i < 2; ++i) {
        // A line in the log before each opening, to show the closing empties it.
        SetWindowTextW(control(IDC_MEMO3), L"a line");
        auto about = closeWhenShown(L"#32770", L"About", IDOK);
        // The menu's command returns when the modal window has closed.
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(IDM_ABOUT2, 0), 0);
        openings.push_back(about.get());
        ASSERT_NE(openings.back().window, nullptr);
        EXPECT_EQ(editLines(control(IDC_MEMO3)), Lines{});
        EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    }
    // A different handle each time: a new window, not the old one shown again.
    EXPECT_NE(openings[0].window, openings[1].window);
    EXPECT_EQ(openings[0].texts, openings[1].texts);
    // The About window object stays, and the fixture's destructor deletes it.
    EXPECT_NE(AboutBox, nullptr);
}

// --- the keyboard, as real key presses reach the window's loop ---

enum class FocusBy { Click, Tab };

// A window whose destination is its source folder, so that a run pressed
// by mistake replaces the maps; a.map, b.map and c.map queued.
class WindowKeys : public MainWindow {
protected:
    // Each case of a test writes the maps again, so a run that replaced them does not carry over.
    WindowKeys() { writeMaps(); }
    void writeMaps() {
        for (const char* name : {"src/a.map", "src/b.map", "src/c.map"})
            scratch.write(name, ladderExample());
    }
    TForm1& openWithQueue() {
        open();
        // Real key presses go to the foreground window, so it is brought there first.
        SetForegroundWindow(form->Handle());
        // Add All queues a.map, b.map and c.map.
        click(IDC_BUTTON3);
        serveMessages();
        return *form;
    }
    void focus(FocusBy by, int id) {
        if (by == FocusBy::Click) {
            clickOn(control(id));
            return;
        }
        // Tab from the control before it in tab order.
        SetFocus(GetNextDlgTabItem(form->Handle(), control(id), TRUE));
        serveMessages();
        pressKeys({VK_TAB});
    }
    // The file names of the queue.
    Lines queuedNames() const {
        Lines names;
        for (const std::string& path : form->queue())
            names.push_back(path.substr(path.find_last_of('\\') + 1));
        return names;
    }
    int defaultButton() const {
        // The first button styled as the default; 0 where none is.
        for (int id : {IDC_BUTTON1, IDC_BUTTON2, IDC_BUTTON3, IDC_BUTTON4, IDC_BUTTON5, IDC_BUTTON6})
            if ((GetWindowLongPtrW(control(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return id;
        return 0;
    }
    bool mapsUnchanged() const {
        for (const char* name : {"src/a.map", "src/b.map", "src/c.map"})
            if (scratch.read(name) != ladderExample())
                return false;
        return true;
    }
    void selectQueueRow(int row) {
        // An index of -1 clears the whole selection before one row is selected.
        SendMessageW(control(IDC_LISTBOX1), LB_SETSEL, FALSE, -1);
        SendMessageW(control(IDC_LISTBOX1), LB_SETSEL, TRUE, row);
    }
};

// True for every id from the first to the sixth button's, inclusive.
bool isButton(int id) { return id >= IDC_BUTTON1 && id <= IDC_BUTTON6; }

TEST_F(WindowKeys, EachKeyActsOnTheFocusedControlAndNeverConvertsInItsPlace) {
    struct Case {
        const char* what;
        FocusBy by;
        int control;
        // Runs before the focus is taken, as a click on a button also presses it.
        std::function<void()> before;         // before the control takes the focus
        std::function<void()> between;        // between the focus and the keys
        // Each inner list is pressed together, the lists one after another.
        std::vector<std::vector<WORD>> keys;  // key presses in turn, each of keys held together
        Lines queue;
        // Also true when the log starts with the run's opening line.
        bool converts;  // a run replaced the maps, the log shows it
        int focusAfter;
    };
    // Row 0 is a.map until something is removed.
    const auto selectFirst = [this] { selectQueueRow(0); };
    const auto logLine = [this] { SetWindowTextW(control(IDC_MEMO3), L"an earlier line"); };
    const auto selectSourceA = [this] { selectSourceFile("a.map"); };
    const auto none = [] {};
    const std::vector<WORD> enter{VK_RETURN};
    // e.g. the first case: row 0 selected, so the click on Remove removes a.map; row 0 is then
    // b.map, selected again, and Enter removes it too, leaving c.map.
    const std::vector<Case> cases{
        // The fault: after a click on a button, Enter pressed "Convert".
        {"click Remove, Enter presses Remove",
         FocusBy::Click,
         IDC_BUTTON4,
         selectFirst,
         selectFirst,
         {enter},
         {"c.map"},
         false,
         IDC_BUTTON4},
        {"click Add, Enter presses Add",
         FocusBy::Click,
         IDC_BUTTON1,
         selectSourceA,
         none,
         {enter},
         {"a.map", "b.map", "c.map", "a.map", "a.map"},
         false,
         IDC_BUTTON1},
        {"click Add All, Enter presses Add All",
         FocusBy::Click,
         IDC_BUTTON3,
         none,
         none,
         {enter},
         {"a.map", "b.map", "c.map", "a.map", "b.map", "c.map", "a.map", "b.map", "c.map"},
         false,
         IDC_BUTTON3},
        {"click Remove All, Enter presses Remove All",
         FocusBy::Click,
         IDC_BUTTON6,
         none,
         logLine,
         {enter},
         {},
         false,
         IDC_BUTTON6},
        {"Tab to Remove, Enter presses Remove",
         FocusBy::Tab,
         IDC_BUTTON4,
         selectFirst,
         none,
         {enter},
         {"b.map", "c.map"},
         false,
         IDC_BUTTON4},
        {"Tab to Cancel, Enter cancels nothing",
         FocusBy::Tab,
         IDC_BUTTON5,
         none,
         none,
         {enter},
         {"a.map", "b.map", "c.map"},
         false,
         IDC_BUTTON5},
        {"Tab to Convert, Enter converts",
         FocusBy::Tab,
         IDC_BUTTON2,
         none,
         none,
         {enter},
         {"a.map", "b.map", "c.map"},
         true,
         IDC_BUTTON2},
        // Outside the buttons Enter presses "Convert", as the table says.
        {"click the queue, Enter converts",
         FocusBy::Click,
         IDC_LISTBOX1,
         none,
         none,
         {enter},
         {"a.map", "b.map", "c.map"},
         true,
         IDC_LISTBOX1},
        {"click the destination files, Enter converts",
         FocusBy::Click,
         IDC_FILELISTBOX2,
         none,
         none,
         {enter},
         {"a.map", "b.map", "c.map"},
         true,
         IDC_FILELISTBOX2},
        {"Tab to the source files, Enter adds the file",
         FocusBy::Tab,
         IDC_FILELISTBOX1,
         selectSourceA,
         none,
         {enter},
         {"a.map", "b.map", "c.map", "a.map"},
         false,
         IDC_FILELISTBOX1},
        {"click the queue, Ctrl+A and Delete empty it",
         FocusBy::Click,
         IDC_LISTBOX1,
         none,
         none,
         {{VK_CONTROL, 'A'}, {VK_DELETE}},
         {},
         false,
         IDC_LISTBOX1},
        // The log: Escape closes nothing, Tab leaves it, Enter is a new line.
        {"click the log, Escape",
         FocusBy::Click,
         IDC_MEMO3,
         logLine,
         none,
         {{VK_ESCAPE}},
         {"a.map", "b.map", "c.map"},
         false,
         IDC_MEMO3},
        {"click the log, Tab",
         FocusBy::Click,
         IDC_MEMO3,
         logLine,
         none,
         {{VK_TAB}},
         {"a.map", "b.map", "c.map"},
         false,
         IDC_LISTBOX1},
        {"click the log, Shift+Tab",
         FocusBy::Click,
         IDC_MEMO3,
         logLine,
         none,
         {{VK_SHIFT, VK_TAB}},
         {"a.map", "b.map", "c.map"},
         false,
         IDC_BUTTON2},
        {"Tab to the log, Enter",
         FocusBy::Tab,
         IDC_MEMO3,
         logLine,
         none,
         {enter},
         {"a.map", "b.map", "c.map"},
         false,
         IDC_MEMO3},
        // A click opens a drive selector's list, which takes Enter for itself.
        {"click a drive selector, Enter picks from its list",
         FocusBy::Click,
         IDC_DRIVECOMBOBOX2,
         none,
         none,
         {enter},
         {"a.map", "b.map", "c.map"},
         false,
         IDC_DRIVECOMBOBOX2},
        {"click Remove, Escape",
         FocusBy::Click,
         IDC_BUTTON4,
         none,
         none,
         {{VK_ESCAPE}},
         {"a.map", "b.map", "c.map"},
         false,
         IDC_BUTTON4},
    };
    // Each case gets fresh maps and a new window with the three maps queued, the old window
    // destroyed as the new one replaces it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeMaps();
        openWithQueue();
        c.before();
        focus(c.by, c.control);
        // A case whose control did not take the focus is reported and left, as its keys would go
        // elsewhere.
        if (GetFocus() != control(c.control)) {
            ADD_FAILURE() << "the control did not take the focus";
            continue;
        }
        // A focused button is the default; with the focus anywhere else the default is Convert.
        EXPECT_EQ(defaultButton(), isButton(c.control) ? c.control : IDC_BUTTON2)
            << "the default follows the focus";
        c.between();
        const std::string logBefore = text(IDC_MEMO3);
        for (const std::vector<WORD>& keys : c.keys)
            pressKeys(keys);
        // Any run the keys started is waited for before the results are read.
        ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
        // The rest is skipped where a key closed the window.
        if (!IsWindow(form->Handle())) {
            ADD_FAILURE() << "the window closed";
            continue;
        }
        EXPECT_EQ(queuedNames(), c.queue);
        EXPECT_EQ(listItems(control(IDC_LISTBOX1)), form->queue());
        // The destination is src, so a run is seen in the maps replaced.
        EXPECT_EQ(mapsUnchanged(), !c.converts);
        const Lines log = editLines(control(IDC_MEMO3));
        EXPECT_EQ(!log.empty() && log.front() == "Starting conversion file(s).", c.converts);
        EXPECT_EQ(GetFocus(), control(c.focusAfter));
        EXPECT_EQ(defaultButton(), isButton(c.focusAfter) ? c.focusAfter : IDC_BUTTON2);
        // Enter in the log after one line makes two.
        if (c.control == IDC_MEMO3 && c.keys == std::vector<std::vector<WORD>>{enter}) {
            EXPECT_EQ(log.size(), 2u) << "Enter is a new line in the log";
        } else if (c.control == IDC_MEMO3) {
            EXPECT_EQ(text(IDC_MEMO3), logBefore) << "the log is left as it was";
        }
    }
}

TEST_F(WindowKeys, CtrlASelectsTheWholeLogAndEveryQueueRow) {
    openWithQueue();
    SetWindowTextW(control(IDC_MEMO3), L"one\r\ntwo\r\nthree");
    clickOn(control(IDC_MEMO3));
    pressKeys({VK_CONTROL, 'A'});
    // Start above end, so values left unwritten by EM_GETSEL would fail.
    DWORD start = 1, end = 0;
    SendMessageW(control(IDC_MEMO3), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(control(IDC_MEMO3))));
    // Ctrl+A must not type a character into the log.
    EXPECT_EQ(text(IDC_MEMO3), "one\r\ntwo\r\nthree") << "no character typed";

    // Tab from the log reaches the queue, the next in tab order.
    pressKeys({VK_TAB});
    ASSERT_EQ(GetFocus(), control(IDC_LISTBOX1));
    pressKeys({VK_CONTROL, 'A'});
    // All three queued rows are selected.
    EXPECT_EQ(SendMessageW(control(IDC_LISTBOX1), LB_GETSELCOUNT, 0, 0), 3);
}

TEST_F(WindowKeys, DuringARunNoKeyTouchesTheQueueAndEnterOnCancelCancels) {
    ASSERT_TRUE(startRunHeldInBigMap());
    SetForegroundWindow(form->Handle());
    serveMessages();
    const Lines queued = form->queue();
    // The run's start put the focus on Cancel operation.
    ASSERT_EQ(GetFocus(), control(IDC_BUTTON5)) << "the focus waits on Cancel";

    // The queue stays enabled during a run, so a click still focuses it.
    clickOn(control(IDC_LISTBOX1));
    ASSERT_EQ(GetFocus(), control(IDC_LISTBOX1));
    selectQueueRow(0);
    const std::vector<std::vector<WORD>> queueKeys{{VK_CONTROL, 'A'}, {VK_DELETE}, {VK_RETURN}, {VK_ESCAPE}};
    for (const std::vector<WORD>& keys : queueKeys)
        pressKeys(keys);
    EXPECT_EQ(form->queue(), queued);
    // The one row selected before the keys is still the only one.
    EXPECT_EQ(SendMessageW(control(IDC_LISTBOX1), LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_TRUE(form->runGoing());
    EXPECT_TRUE(IsWindow(form->Handle()));

    // Tab passes the disabled "Remove" on its way to "Cancel operation".
    pressKeys({VK_TAB});
    ASSERT_EQ(GetFocus(), control(IDC_BUTTON5));
    // Escape on the Cancel button must not cancel the run.
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(form->runGoing()) << "Escape cancels nothing";
    pressKeys({VK_RETURN});
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    const Lines log = editLines(control(IDC_MEMO3));
    // Enter pressed Cancel operation, and the log says the run was cancelled.
    EXPECT_NE(std::find(log.begin(), log.end(), " >>> Operation cancelled by user... <<<"), log.end());
    EXPECT_FALSE(scratch.exists("out/big.map"));
    EXPECT_EQ(form->queue(), queued);
}

TEST_F(WindowKeys, TheFocusIsOnAControlAtStartUpAndAfterTheErrorBoxAndTheAboutWindow) {
    open();
    SetForegroundWindow(form->Handle());
    serveMessages();
    EXPECT_EQ(GetFocus(), control(IDC_DRIVECOMBOBOX1)) << "the first in tab order";

    // A run from the queue whose map has gone: Enter there, then the error box.
    selectSourceFile("a.map");
    click(IDC_BUTTON1);
    DeleteFileW(unicode::widen(source("a.map")).c_str());
    // The focus in the queue, where Enter presses Convert.
    clickOn(control(IDC_LISTBOX1));
    auto box = closeWhenShown(L"#32770", kErrorBoxTitle, IDOK);
    pressKeys({VK_RETURN});
    ASSERT_TRUE(serveUntil([&] { return box.wait_for(0s) == std::future_status::ready; }));
    ASSERT_NE(box.get().window, nullptr) << "no error box";
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    serveMessages();
    // The focus returns to the control that had it before the box.
    EXPECT_EQ(GetFocus(), control(IDC_LISTBOX1)) << "after the error box";

    // The click presses Remove, which removes nothing with no row selected, but takes the focus.
    clickOn(control(IDC_BUTTON4));
    auto about = closeWhenShown(L"#32770", L"About", IDOK);
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(IDM_ABOUT2, 0), 0);
    ASSERT_NE(about.get().window, nullptr);
    serveMessages();
    EXPECT_EQ(GetFocus(), control(IDC_BUTTON4)) << "after the About window";
    EXPECT_EQ(defaultButton(), IDC_BUTTON4);
}

TEST_F(WindowKeys, AHeldKeyActsOnce) {
    struct Case {
        const char* what;
        int control;
        WORD key;
        Lines queue;  // file names after the key
        // The lines saying a map was converted; one run over three maps gives 3.
        int conversions;
    };
    const Lines all{"a.map", "b.map", "c.map"};
    // Held for as long as a run takes and longer: its repeats must not
    // cancel the run, start a second one that refuses the maps just
    // converted, or press a button again.
    const Case cases[] = {
        {"Enter held in the queue converts once", IDC_LISTBOX1, VK_RETURN, all, 3},
        {"Enter held on Convert converts once", IDC_BUTTON2, VK_RETURN, all, 3},
        {"Enter held on Add All adds once",
         IDC_BUTTON3,
         VK_RETURN,
         {"a.map", "b.map", "c.map", "a.map", "b.map", "c.map"},
         0},
        {"Enter held on a source file adds it once",
         IDC_FILELISTBOX1,
         VK_RETURN,
         {"a.map", "b.map", "c.map", "a.map"},
         0},
        {"Delete held in the queue removes the selected entry only",
         IDC_LISTBOX1,
         VK_DELETE,
         {"a.map", "c.map"},
         0},
        {"Space held on Add All adds once",
         IDC_BUTTON3,
         VK_SPACE,
         {"a.map", "b.map", "c.map", "a.map", "b.map", "c.map"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeMaps();
        openWithQueue();
        selectSourceFile("a.map");
        // a.map is selected for Add, row 1, b.map, for Delete.
        selectQueueRow(1);
        SetFocus(control(c.control));
        serveMessages();
        ASSERT_EQ(GetFocus(), control(c.control));
        holdKey(c.key, 40);
        ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
        // The predicate is never true, so this only serves messages for 300 milliseconds.
        serveUntil([] { return false; }, 300ms);  // a second run would have started by now
        ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
        EXPECT_EQ(queuedNames(), c.queue);
        const Lines log = editLines(control(IDC_MEMO3));
        // Three for one run; a second run would refuse the maps just converted.
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(qx::conversion::text::kConvertedOk)),
                  c.conversions)
            << "one run converts every map; a second would convert none";
    }
}

TEST_F(WindowKeys, F10AndAloneAltOpenTheMenuBarFromEveryControlTheDriveSelectorsIncluded) {
    openWithQueue();
    const DWORD thread = GetCurrentThreadId();
    for (const int id : {IDC_DRIVECOMBOBOX1, IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1, IDC_BUTTON1, IDC_MEMO3,
                         IDC_LISTBOX1, IDC_DRIVECOMBOBOX2, IDC_FILELISTBOX2}) {
        for (const std::vector<WORD>& keys : {std::vector<WORD>{VK_F10}, std::vector<WORD>{VK_MENU}}) {
            SCOPED_TRACE(::testing::Message() << "control " << id << ", key " << keys.front());
            SetFocus(control(id));
            serveMessages();
            // The watch starts before the key, so entering the menu is caught and left again.
            auto left = leaveMenuWhenEntered(thread, 3s);
            pressKeys(keys);
            // Up to five seconds; the watch gives up after three.
            serveUntil([&] { return left.wait_for(0s) == std::future_status::ready; }, 5s);
            EXPECT_TRUE(left.get()) << "the menu bar did not take the keys";
            serveMessages();
        }
    }
    EXPECT_TRUE(IsWindow(form->Handle()));
    // The menu keys changed nothing in the queue.
    EXPECT_EQ(form->queue().size(), 3u);
}

TEST_F(WindowKeys, AltF4ClosesFromADriveSelectorAndAltLettersTypeNothingInTheLog) {
    openWithQueue();
    SetWindowTextW(control(IDC_MEMO3), L"kept");
    clickOn(control(IDC_MEMO3));
    // No menu has Q as its mnemonic: the system beeps, nothing is typed.
    pressKeys({VK_MENU, 'Q'});
    serveMessages();
    EXPECT_EQ(text(IDC_MEMO3), "kept");

    SetFocus(control(IDC_DRIVECOMBOBOX1));
    serveMessages();
    // Alt+F4 must close the window even with the focus in a drive selector.
    pressKeys({VK_MENU, VK_F4});
    ASSERT_TRUE(serveUntil([this] { return form->Handle() == nullptr; }, 5s))
        << "Alt+F4 did not close the window";
}

TEST_F(MainWindow, AScreenReaderHearsEachControlByItsLabelAndItsTooltip) {
    open();
    const auto spoken = [](BSTR text) {
        // A null BSTR gives the empty text; the string is freed after copying.
        std::string said = text ? unicode::narrow(std::wstring(text, SysStringLen(text))) : std::string();
        SysFreeString(text);
        return said;
    };
    for (const qx::form::ToolTip& tip : qx::form::kMainWindowToolTips) {
        SCOPED_TRACE(std::string(tip.control));
        const auto id = qx::win32::controlNamed(tip.control);
        ASSERT_TRUE(id.has_value());
        IAccessible* accessible = nullptr;
        // OBJID_CLIENT asks for the control's own client object, the one a screen reader reads.
        ASSERT_EQ(AccessibleObjectFromWindow(control(*id), static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible), reinterpret_cast<void**>(&accessible)),
                  S_OK);
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        BSTR description = nullptr;
        accessible->get_accName(self, &name);
        accessible->get_accDescription(self, &description);
        accessible->Release();
        // A control's name is its text unless the accessible names table gives it one.
        std::string expectedName = text(*id);  // a button's caption
        for (const qx::form::AccessibleName& named : qx::form::kMainWindowAccessibleNames)
            if (named.control == tip.control)
                expectedName = named.name;
        // The progress bars' names are not compared, but the string is still freed.
        if (*id != IDC_PROGRESSBAR2 && *id != IDC_GAUGE1)
            EXPECT_EQ(spoken(name), expectedName);
        else
            SysFreeString(name);
        // The description a screen reader reads is the tooltip's text.
        EXPECT_EQ(spoken(description), tip.text);
    }
}

TEST_F(MainWindow, AFolderThatGoesAwayIsShownAsGoneAndARunIntoItNamesIt) {
    scratch.write("out/deep/inner.map", ladderExample());
    scratch.write("out/kept.map", ladderExample());
    scratch.write("src/s.map", ladderExample());
    open();
    openSibling(IDC_DIRECTORYLISTBOX2, "out");
    openDirectory(IDC_DIRECTORYLISTBOX2, "deep");
    ASSERT_EQ(listItems(control(IDC_FILELISTBOX2)), Lines{"inner.map"});
    // Windows keeps the working directory from being moved or removed: the
    // source view's folder is the working directory again.
    openSibling(IDC_DIRECTORYLISTBOX1, "src");

    // Taken away as Explorer takes a folder to the Recycle Bin: moved. (Under
    // Wine a folder removed outright stays until the last handle on it is
    // closed, and the views keep one to be told of changes.)
    moveAway("out\\deep");
    // The tree on the nearest folder still there, the destination with it;
    // the file view lists that, first a row saying what went.
    const Lines shown{qx::form::folderGone("deep"), "kept.map"};
    // Up to five seconds for the destination view to show the gone row followed by kept.map.
    ASSERT_TRUE(serveUntil([&] { return listItems(control(IDC_FILELISTBOX2)) == shown; }, 5s))
        << listItems(control(IDC_FILELISTBOX2)).size();
    // The destination follows the tree to out, the nearest folder still there.
    EXPECT_EQ(DestDir, scratch / "out\\");
    const Lines tree = listItems(control(IDC_DIRECTORYLISTBOX2));
    EXPECT_EQ(std::find(tree.begin(), tree.end(), "deep"), tree.end());

    // Gone the moment before "Convert", before the views can see it.
    click(IDC_BUTTON3);
    // The working directory goes back to src, so out can be moved.
    openSibling(IDC_DIRECTORYLISTBOX1, "src");  // the working directory again
    moveAway("out");
    auto box = closeWhenShown(L"#32770", kErrorBoxTitle, IDOK);
    // Called directly, with no messages served since the move, so the views cannot have seen it.
    form->Button2Click();
    ASSERT_TRUE(serveUntil([&] { return box.wait_for(0s) == std::future_status::ready; }));
    const ShownWindow shownBox = box.get();
    ASSERT_NE(shownBox.window, nullptr) << "no error box";
    const std::string expected = qx::form::destinationGone(scratch / "out");
    EXPECT_NE(std::find(shownBox.texts.begin(), shownBox.texts.end(), expected), shownBox.texts.end());
    // The run reports the folder gone rather than making it anew.
    EXPECT_FALSE(scratch.exists("out")) << "not made anew, empty";
}

TEST_F(MainWindow, ExitFromTheMenuClosesTheWindow) {
    open();
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(IDM_EXIT1, 0), 0);
    // Served afterwards, as the exit may close the window through posted messages.
    serveMessages();
    EXPECT_EQ(form->Handle(), nullptr);
}

}  // namespace
}  // namespace qx::testing
