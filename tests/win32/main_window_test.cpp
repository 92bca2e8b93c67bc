// The main window on Windows' own controls, driven with window messages as
// a user's clicks reach it: its layout, its handlers, a conversion with its
// whole log, a cancel, an error box and the About window; its keys and its
// focus with real key presses and clicks through the program's own loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <form_state.h>
#include <holding_file_system.h>
#include <log_lines.h>
#include <sample_maps.h>
#include <scratch_directory.h>
#include <shown_name.h>
#include <test_files.h>
#include <windows_paths.h>

#include "About.h"
#include "Unit1.h"
#include "unit1_ids.h"
#include "window_driver.h"

namespace qx::testing {
namespace {

using Lines = std::vector<std::string>;
// Title of the error box; closeWhenShown matches it together with the standard dialog class
// "#32770".
constexpr const wchar_t* kErrorBoxTitle = L"QX2 to QX1 map converter";

// Fixture that opens the main window inside a scratch tree holding empty src and out folders, and
// restores the working directory afterwards because opening the window changes it.
class MainWindow : public ::testing::Test {
protected:
    // The previous working directory is saved first; the .keep files make src and out exist before
    // any test opens the window in one of them.
    MainWindow() {
        GetCurrentDirectoryW(MAX_PATH, previousDirectory_);
        scratch.write("src/.keep", {});
        scratch.write("out/.keep", {});
    }
    // The window goes first, then the global Form1 that pointed at it is cleared and the About box
    // is deleted, so no global still points at a destroyed object when the next test starts.
    ~MainWindow() override {
        form.reset();
        Form1 = nullptr;
        delete AboutBox;
        AboutBox = nullptr;
        // The scratch directory cannot go while it is the working directory.
        SetCurrentDirectoryW(previousDirectory_);
    }

    // The window as the program starts it, in the directory given.
    TForm1& open(const std::string& startIn = "src") { return openIn(scratch / startIn); }
    // The directory is made current before TForm1 is built, since the views start in the working
    // directory; each call replaces any earlier window, because make_unique resets form.
    TForm1& openIn(const std::string& directory) {
        SetCurrentDirectoryW(windows::widen(directory).c_str());
        form = std::make_unique<TForm1>(GetModuleHandleW(nullptr));
        Form1 = form.get();
        form->Show();
        // Messages posted while the window shows are handled before any control is looked at.
        serveMessages();
        return *form;
    }
    HWND control(int id) const { return GetDlgItem(form->Handle(), id); }
    std::string text(int id) const { return textOf(control(id)); }
    void click(int id) {
        // BM_CLICK makes the button send its own WM_COMMAND to the form, as a user's click does;
        // serving messages afterwards lets anything the handler posted run too.
        SendMessageW(control(id), BM_CLICK, 0, 0);
        serveMessages();
    }
    void command(int id, int notification = 0) {
        // The control's handle goes in lParam and the notification code in the high word of
        // wParam, as a control's own notification arrives.
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(id, notification), reinterpret_cast<LPARAM>(control(id)));
        serveMessages();
    }
    // A directory tree's entry opened as a double click opens it.
    void openDirectory(int treeId, const std::string& name) {
        // The entry is found by its shown text, selected and then double-clicked through
        // LBN_DBLCLK; a missing name fails the test, though ASSERT_NE returns only from this
        // helper.
        const Lines entries = listItems(control(treeId));
        const auto found = std::find(entries.begin(), entries.end(), name);
        ASSERT_NE(found, entries.end()) << name;
        SendMessageW(control(treeId), LB_SETCURSEL, static_cast<WPARAM>(found - entries.begin()), 0);
        command(treeId, LBN_DBLCLK);
    }
    // A directory beside the start one, reached through their parent.
    void openSibling(int treeId, const std::string& name) {
        // The parent is opened by the last component of the scratch path, then the sibling beneath
        // it; for a root of C:\tmp\abc, "abc" is opened, then name.
        const std::string root = scratch.path();
        openDirectory(treeId, root.substr(root.find_last_of('\\') + 1));
        openDirectory(treeId, name);
    }
    void selectSourceFile(const std::string& name) {
        // The source view takes one selection, so LB_SETCURSEL is used; no notification is sent,
        // so the form sees the choice only when a later click reads it.
        const Lines names = listItems(control(IDC_FILELISTBOX1));
        const auto found = std::find(names.begin(), names.end(), name);
        ASSERT_NE(found, names.end()) << name;
        SendMessageW(control(IDC_FILELISTBOX1), LB_SETCURSEL, static_cast<WPARAM>(found - names.begin()), 0);
    }
    bool convertAndWait() {
        click(IDC_BUTTON2);
        // The result is whether the run ended while messages were served, which callers assert on.
        return serveUntil([this] { return !form->runGoing(); });
    }
    // A run of every source map into out, its worker held halfway through
    // big.map (1 MiB, written here) until the run is cancelled.
    bool startRunHeldInBigMap() {
        // 1 << 20 is 1 MiB, 1048576 bytes, so the read is held at 524288 bytes, half of big.map.
        constexpr std::size_t kSize = 1 << 20;
        scratch.write("src/big.map", blankMap(20, kSize));
        open();
        // The hold is set before the gate is handed to the form, so the run that Convert then
        // starts reads through it; out becomes the destination and Add All queues every map in
        // src.
        gate.holdAtRead(source("big.map"), kSize / 2);
        form->setRunFileSystem(gate);
        openSibling(IDC_DIRECTORYLISTBOX2, "out");
        click(IDC_BUTTON3);
        click(IDC_BUTTON2);
        // Returns only once the worker waits at the held read, so the run is surely going when the
        // caller looks at the window.
        return serveUntil([this] { return gate.hasHeld(); });
    }
    int barPosition() const { return static_cast<int>(SendMessageW(control(IDC_PROGRESSBAR2), PBM_GETPOS, 0, 0)); }
    std::string source(const std::string& name) const { return scratch / ("src\\" + name); }
    std::string destination(const std::string& name) const { return scratch / ("out\\" + name); }

    ScratchDirectory scratch;
    // Declared before form, so it is destroyed after it: members go in reverse order of
    // declaration.
    HoldingFileSystem gate{CancelFlag};  // outlives the window's runs
    std::unique_ptr<TForm1> form;

private:
    // Filled by GetCurrentDirectoryW and given back to SetCurrentDirectoryW in the destructor.
    wchar_t previousDirectory_[MAX_PATH];
};

// --- the layout ---

struct Place {
    int id;
    const char* name;
    // Client coordinates of the control within the form, in pixels.
    int left, top, width, height;
    bool sizedToText;  // a label may grow past its designed width to fit its face
};

// Each control's designed place; ListBox1 spans 0 to 857, the whole client width, and Gauge1 ends
// at 709 + 20 = 729, the client height.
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
    // The client area, not the frame, must be 857 by 729, the span the layout table fills exactly.
    EXPECT_EQ(client.right - client.left, 857);
    EXPECT_EQ(client.bottom - client.top, 729);
    const LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the border is fixed";
    // The title ends with the version text read from the program's own file.
    EXPECT_EQ(textOf(form->Handle()), "QX2 to QX1 map converter by vorlin  ver." + form->GetFileVersionText("QX2QX1_map_converter.exe"));

    // Centred on the work area.
    RECT frame, work;
    GetWindowRect(form->Handle(), &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The two margins may differ by one pixel, when the spare width or height is odd and cannot be
    // halved evenly.
    EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
    EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);

    HMENU menu = GetMenu(form->Handle());
    ASSERT_NE(menu, nullptr);
    // Two top-level menus, each holding a single entry, are checked by position, title, command ID
    // and entry text.
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    wchar_t item[32];
    const struct { int position; const wchar_t* title; UINT id; const wchar_t* entry; } kMenu[] = {
        {0, L"File", IDM_EXIT1, L"Exit"}, {1, L"Help", IDM_ABOUT2, L"About.."}};
    for (const auto& entry : kMenu) {
        GetMenuStringW(menu, static_cast<UINT>(entry.position), item, 32, MF_BYPOSITION);
        EXPECT_STREQ(item, entry.title);
        HMENU popup = GetSubMenu(menu, entry.position);
        ASSERT_EQ(GetMenuItemCount(popup), 1);
        EXPECT_EQ(GetMenuItemID(popup, 0), entry.id);
        GetMenuStringW(popup, 0, item, 32, MF_BYPOSITION);
        EXPECT_STREQ(item, entry.entry);
    }
}

TEST_F(MainWindow, ControlsStandWhereTheyWereLaidOut) {
    open();
    for (const Place& place : kPlaces) {
        const RECT at = placeInParent(control(place.id));
        EXPECT_EQ(at.left, place.left) << place.name;
        EXPECT_EQ(at.top, place.top) << place.name;
        // Labels are held only to a minimum size, since they may grow to fit their text; every
        // other control must match exactly.
        if (place.sizedToText) {
            EXPECT_GE(at.right - at.left, place.width) << place.name;
            EXPECT_GE(at.bottom - at.top, place.height) << place.name;
        } else {
            EXPECT_EQ(at.right - at.left, place.width) << place.name;
            EXPECT_EQ(at.bottom - at.top, place.height) << place.name;
        }
    }
    // The counter and the status line are sized to their texts, empty at start.
    EXPECT_EQ(placeInParent(control(IDC_LABEL4)).left, 376);
    EXPECT_EQ(placeInParent(control(IDC_LABEL3)).left, 107);
    EXPECT_EQ(text(IDC_LABEL3), "");
    EXPECT_EQ(text(IDC_LABEL4), "");
}

TEST_F(MainWindow, TextsFontsAndItemHeightsAreTheDesignedOnes) {
    open();
    const struct { int id; const char* text; } kTexts[] = {
        {IDC_LABEL5, "Source directory:"},  {IDC_LABEL7, "Source files:"},
        {IDC_LABEL6, "Destination directory:"}, {IDC_LABEL8, "Destination files:"},
        {IDC_LABEL1, "List of files to conversion:"}, {IDC_LABEL2, "Log:"},
        {IDC_BUTTON1, "Add"}, {IDC_BUTTON3, "Add All"}, {IDC_BUTTON2, "Convert"}, {IDC_BUTTON4, "Remove"},
        {IDC_BUTTON6, "Remove All"}, {IDC_BUTTON5, "Cancel operation"}, {IDC_GAUGE1, "0%"},
    };
    // Every listed control must show exactly its designed text, the gauge included with its "0%".
    for (const auto& expected : kTexts)
        EXPECT_EQ(text(expected.id), expected.text);

    const struct { int id; const wchar_t* face; int pixels; BYTE charset; } kFonts[] = {
        {IDC_LABEL5, L"Tahoma", 16, EASTEUROPE_CHARSET},      {IDC_LABEL3, L"Tahoma", 16, EASTEUROPE_CHARSET},
        {IDC_FILELISTBOX1, L"Tahoma", 13, EASTEUROPE_CHARSET}, {IDC_DIRECTORYLISTBOX1, L"Tahoma", 13, EASTEUROPE_CHARSET},
        {IDC_LISTBOX1, L"Tahoma", 13, EASTEUROPE_CHARSET},    {IDC_MEMO3, L"Tahoma", 13, EASTEUROPE_CHARSET},
        {IDC_BUTTON2, L"MS Sans Serif", 11, DEFAULT_CHARSET},  {IDC_LABEL1, L"MS Sans Serif", 11, DEFAULT_CHARSET},
        {IDC_DIRECTORYLISTBOX2, L"MS Sans Serif", 11, DEFAULT_CHARSET},
    };
    for (const auto& expected : kFonts) {
        // WM_GETFONT gives the font the control was handed; its LOGFONT records what was asked,
        // where a negative lfHeight is a character height, so 16 pixels is asked as -16.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control(expected.id), WM_GETFONT, 0, 0));
        LOGFONTW asked{};
        ASSERT_NE(GetObjectW(font, sizeof asked, &asked), 0) << expected.id;
        EXPECT_STREQ(asked.lfFaceName, expected.face) << expected.id;
        EXPECT_EQ(asked.lfHeight, -expected.pixels) << expected.id;
        EXPECT_EQ(asked.lfCharSet, expected.charset) << expected.id;
        // The face the system really gave: Wine's own Tahoma and MS Sans Serif.
        HDC dc = GetDC(control(expected.id));
        const HGDIOBJ old = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE];
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        ReleaseDC(control(expected.id), dc);
        EXPECT_STREQ(face, expected.face) << expected.id;
    }
    // All five list boxes must give rows 16 pixels high.
    for (int id : {IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1, IDC_DIRECTORYLISTBOX2, IDC_FILELISTBOX2, IDC_LISTBOX1})
        EXPECT_EQ(SendMessageW(control(id), LB_GETITEMHEIGHT, 0, 0), 16) << id;

    // The queue and the destination files take several, the source files one.
    EXPECT_TRUE(GetWindowLongPtrW(control(IDC_LISTBOX1), GWL_STYLE) & LBS_EXTENDEDSEL);
    EXPECT_TRUE(GetWindowLongPtrW(control(IDC_FILELISTBOX2), GWL_STYLE) & LBS_EXTENDEDSEL);
    // The source view may take neither extended nor multiple selection, so it holds one file at a
    // time.
    EXPECT_FALSE(GetWindowLongPtrW(control(IDC_FILELISTBOX1), GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL));
    // The log scrolls both ways, wraps, and takes the user's typing.
    const LONG_PTR log = GetWindowLongPtrW(control(IDC_MEMO3), GWL_STYLE);
    EXPECT_TRUE((log & WS_VSCROLL) && (log & WS_HSCROLL) && (log & ES_MULTILINE));
    EXPECT_FALSE(log & (ES_AUTOHSCROLL | ES_READONLY));
    // A line of 400 hyphens set into the log must break into more than one line.
    SetWindowTextW(control(IDC_MEMO3), std::wstring(400, L'-').c_str());
    EXPECT_GT(SendMessageW(control(IDC_MEMO3), EM_GETLINECOUNT, 0, 0), 1) << "a long line wraps";
}

TEST_F(MainWindow, TabWalksTheDesignedOrderAndConvertIsTheDefault) {
    open();
    const int kOrder[] = {IDC_DRIVECOMBOBOX1, IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1, IDC_BUTTON1,
                          IDC_BUTTON2,        IDC_MEMO3,             IDC_LISTBOX1,     IDC_BUTTON4,
                          IDC_BUTTON5,        IDC_BUTTON6,           IDC_DIRECTORYLISTBOX2, IDC_DRIVECOMBOBOX2,
                          IDC_FILELISTBOX2,   IDC_BUTTON3};
    HWND at = control(kOrder[0]);
    // Each step asks for the tab stop after the previous control, so a failure names the control
    // it came from.
    for (std::size_t i = 1; i < std::size(kOrder); ++i) {
        at = GetNextDlgTabItem(form->Handle(), at, FALSE);
        EXPECT_EQ(GetDlgCtrlID(at), kOrder[i]) << "after " << kOrder[i - 1];
    }
    EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(form->Handle(), at, FALSE)), kOrder[0]) << "Tab goes round";
    // DM_GETDEFID answers with the default button's ID in the low word and DC_HASDEFID in the high
    // word when the dialog has one.
    EXPECT_EQ(SendMessageW(form->Handle(), DM_GETDEFID, 0, 0), MAKELRESULT(IDC_BUTTON2, DC_HASDEFID));
    EXPECT_EQ(GetWindowLongPtrW(control(IDC_BUTTON2), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

// --- the handlers ---

TEST_F(MainWindow, FirstShowingEmptiesTheLogAndTheViewsStartInTheWorkingDirectory) {
    // Only .map files are listed, whatever the case of the extension; notes.txt and the map in sub
    // are left out, in both file views.
    scratch.write("src/b.map", ladderExample());
    scratch.write("src/A.MAP", ladderExample());
    scratch.write("src/notes.txt", {});
    scratch.write("src/sub/c.map", ladderExample());
    open();
    EXPECT_EQ(editLines(control(IDC_MEMO3)), Lines{});
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), (Lines{"A.MAP", "b.map"}));
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX2)), (Lines{"A.MAP", "b.map"}));
    // The last two tree rows are the start folder and its one subfolder, whatever the rows above
    // them show of the path.
    const Lines tree = listItems(control(IDC_DIRECTORYLISTBOX1));
    ASSERT_GE(tree.size(), 2u);
    EXPECT_EQ(tree[tree.size() - 2], "src");
    EXPECT_EQ(tree.back(), "sub");
    // DestDir starts as the start folder with a trailing backslash.
    EXPECT_EQ(DestDir, scratch / "src\\");

    // Opening a subdirectory lists its maps and makes it the working directory.
    openDirectory(IDC_DIRECTORYLISTBOX1, "sub");
    // Opening sub lists only its own map and makes sub the working directory.
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), Lines{"c.map"});
    wchar_t working[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, working);
    EXPECT_EQ(windows::narrow(working), scratch / "src\\sub");
}

// --- folders of any name, and file views that follow their folder ---

// A folder holding a folder whose name is not valid text, and that name as
// the window spells it. On Windows the name has an unpaired surrogate, made
// here; Wine cannot make such a name, and the test script gives a folder
// whose Unix name is not UTF-8 instead (QX_TEST_FOLDER_NOT_TEXT), which Wine
// shows with replacement characters.
struct FolderNotText {
    // The folder holding the odd one.
    std::string parent;
    // The odd folder's name as the listing spells it.
    std::string name;
    std::string path() const { return parent + "\\" + name; }
};

// The odd name is made in the scratch folder first; where that fails, the folder named by
// QX_TEST_FOLDER_NOT_TEXT is taken instead, and nullopt makes the test skip.
std::optional<FolderNotText> folderNotText(const ScratchDirectory& scratch) {
    if (CreateDirectoryW(windows::widen(scratch / nameThatIsNotText()).c_str(), nullptr))
        return FolderNotText{scratch.path(), nameThatIsNotText()};
    const wchar_t* given = _wgetenv(L"QX_TEST_FOLDER_NOT_TEXT");
    if (!given)
        return std::nullopt;
    const std::vector<std::string> names = namesIn(windows::narrow(given));
    // A count other than one leaves unknown which entry is meant, so none is taken.
    if (names.size() != 1)
        return std::nullopt;
    return FolderNotText{windows::narrow(given), names.front()};
}

TEST_F(MainWindow, ListsShowsAndConvertsWithinAFolderWhoseNameIsNotText) {
    const std::optional<FolderNotText> odd = folderNotText(scratch);
    if (!odd)
        GTEST_SKIP() << "no folder whose name is not text can be made here";
    const std::string out = odd->parent + "\\out";
    makeDirectories(out);
    writeFile(odd->path() + "\\a.map", ladderExample());
    writeFile(odd->path() + "\\b.map", ladderExample());
    // Removes the two maps and the out folder when the test ends, even if an assertion returns
    // early.
    struct Cleanup {
        std::vector<std::string> paths;
        ~Cleanup() {
            for (const std::string& path : paths)
                removeTree(path);
        }
    } cleanup{{odd->path() + "\\a.map", odd->path() + "\\b.map", out}};

    // Started in it: both trees and file views show it, and it is the destination.
    openIn(odd->path());
    // Both trees must have their current row on the odd folder, spelled as shownName spells it.
    for (int tree : {IDC_DIRECTORYLISTBOX1, IDC_DIRECTORYLISTBOX2}) {
        const LRESULT current = SendMessageW(control(tree), LB_GETCURSEL, 0, 0);
        ASSERT_NE(current, LB_ERR);
        EXPECT_EQ(listItems(control(tree)).at(static_cast<std::size_t>(current)), qx::ui::shownName(odd->name));
    }
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), (Lines{"a.map", "b.map"}));
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX2)), (Lines{"a.map", "b.map"}));
    // DestDir follows the start folder, odd name included.
    EXPECT_EQ(DestDir, odd->path() + "\\");

    // Into it: a.map replaced by its conversion, nothing anywhere else.
    selectSourceFile("a.map");
    click(IDC_BUTTON1);
    ASSERT_TRUE(convertAndWait());
    EXPECT_EQ(readFile(odd->path() + "\\a.map"), ladderExampleConverted());
    // No copy may be written at the root of drive C.
    EXPECT_FALSE(pathExists("C:\\a.map"));

    // From it into another folder, reached through the tree.
    click(IDC_BUTTON6);
    selectSourceFile("b.map");
    click(IDC_BUTTON1);
    // The destination tree climbs to the parent by its last path component, then opens out.
    openDirectory(IDC_DIRECTORYLISTBOX2, odd->parent.substr(odd->parent.find_last_of('\\') + 1));
    openDirectory(IDC_DIRECTORYLISTBOX2, "out");
    ASSERT_TRUE(convertAndWait());
    EXPECT_EQ(readFile(out + "\\b.map"), ladderExampleConverted());
    // With another destination, the source map is left as it was.
    EXPECT_EQ(readFile(odd->path() + "\\b.map"), ladderExample());

    // As a subfolder, it opens by its real name.
    openDirectory(IDC_DIRECTORYLISTBOX1, odd->parent.substr(odd->parent.find_last_of('\\') + 1));
    // The subfolder's row is opened by its shown spelling, and its two maps must still be listed.
    openDirectory(IDC_DIRECTORYLISTBOX1, qx::ui::shownName(odd->name));
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX1)), (Lines{"a.map", "b.map"}));
}

TEST_F(MainWindow, FileViewsFollowTheirFolderAndKeepTheSelection) {
    for (const char* name : {"src/b.map", "src/d.map", "src/e.map", "src/s.map"})
        scratch.write(name, ladderExample());
    open();
    // LB_SETSEL is the message for multi-selection boxes; the single-selection source view goes
    // through selectSourceFile's LB_SETCURSEL instead.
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
    // notes.txt is not a map and e.map is gone, so both views list a, b, d and s.
    const Lines expected{"a.map", "b.map", "d.map", "s.map"};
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
    // Of d and e selected in the destination view only d remains selected, as e is gone; s.map
    // stays the source's selection.
    EXPECT_EQ(selected(IDC_FILELISTBOX2), Lines{"d.map"});
    EXPECT_EQ(selected(IDC_FILELISTBOX1), Lines{"s.map"});
    // Add after the refresh queues the still selected s.map and leaves DestDir where it was.
    click(IDC_BUTTON1);
    EXPECT_EQ(DestDir, scratch / "src\\");
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), Lines{source("s.map")}) << "Add takes the file still selected";
}

TEST_F(MainWindow, AddQueuesTheSelectedFileEachTimeAndOnlyResetsWithoutOne) {
    scratch.write("src/a.map", ladderExample());
    open();
    // With nothing selected Add queues nothing; with a.map selected each click queues it again, so
    // duplicates are kept and the form's queue matches the rows.
    click(IDC_BUTTON1);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), Lines{}) << "nothing selected";
    selectSourceFile("a.map");
    click(IDC_BUTTON1);
    click(IDC_BUTTON1);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), (Lines{source("a.map"), source("a.map")}));
    EXPECT_EQ(form->queue(), (Lines{source("a.map"), source("a.map")}));
}

TEST_F(MainWindow, AddAllQueuesTheListedMapsInListOrder) {
    scratch.write("src/b.map", ladderExample());
    scratch.write("src/A.map", ladderExample());
    open();
    // Each Add All appends the whole view in its order, so two clicks give A, b, A, b.
    click(IDC_BUTTON3);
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
    // Rows 0 and 2 are a.map and c.map, so Remove leaves b.map and d.map.
    for (int row : {0, 2})
        SendMessageW(control(IDC_LISTBOX1), LB_SETSEL, TRUE, row);
    click(IDC_BUTTON4);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), (Lines{source("b.map"), source("d.map")}));
    EXPECT_EQ(form->queue(), (Lines{source("b.map"), source("d.map")}));

    // A run first, so the status line and counter hold text that Remove All must then clear.
    ASSERT_TRUE(convertAndWait());
    EXPECT_NE(text(IDC_LABEL3), "");
    EXPECT_NE(text(IDC_LABEL4), "");
    click(IDC_BUTTON6);
    EXPECT_EQ(listItems(control(IDC_LISTBOX1)), Lines{});
    EXPECT_EQ(form->queue(), Lines{});
    EXPECT_EQ(editLines(control(IDC_MEMO3)), Lines{});
    EXPECT_EQ(text(IDC_LABEL3), "");
    EXPECT_EQ(text(IDC_LABEL4), "");
    EXPECT_EQ(text(IDC_GAUGE1), "0%");
    EXPECT_EQ(barPosition(), 0);
}

TEST_F(MainWindow, ConvertsTheLadderExampleIntoTheChosenDestinationWithItsWholeLog) {
    // old.map is already QX1, so it is logged as refused and not written, while ladder.map is
    // converted into out.
    scratch.write("src/ladder.map", ladderExample());
    scratch.write("src/old.map", qx1Map());
    open();
    openSibling(IDC_DIRECTORYLISTBOX2, "out");
    EXPECT_EQ(DestDir, scratch / "out\\");
    click(IDC_BUTTON3);
    ASSERT_TRUE(convertAndWait());

    // The whole log, line by line: a header, the ladder map's pass lines from the sample, its save
    // line, the refusal block for old.map, then two blank lines and the closing rule.
    Lines expected{"Starting conversion file(s).", "", "File opened to conversion: \"ladder.map\"",
                   "Map bit before conversion: 20", "Map format: QX2."};
    for (const std::string& line : ladderExamplePassLines())
        expected.push_back(line);
    for (const char* line : {"Map converted to QX1 format successfully."})
        expected.push_back(line);
    expected.push_back("File saved to: " + destination("ladder.map"));
    for (const std::string& line :
         {std::string(""), std::string("File opened to conversion: \"old.map\""),
          std::string("Map bit before conversion: 19"), std::string("Map format: QX1."),
          std::string("The map \"old.map\" is already in QX1 mapper format! Conversion is not possible, it could "
                      "damage the map!"),
          std::string("Chose another map for conversion.."), std::string(""), std::string(""), doneRule()})
        expected.push_back(line);
    EXPECT_EQ(editLines(control(IDC_MEMO3)), expected);

    EXPECT_EQ(scratch.read("out/ladder.map"), ladderExampleConverted());
    EXPECT_FALSE(scratch.exists("out/old.map"));
    // No tymcz.$$$ may be left in the source folder after the run.
    EXPECT_FALSE(scratch.exists("src/tymcz.$$$"));
    EXPECT_EQ(listItems(control(IDC_FILELISTBOX2)), Lines{"ladder.map"}) << "the destination is listed again";
    EXPECT_EQ(text(IDC_LABEL3), "Processing all files finished.");
    // Two queued files were processed, so the counter reads "file nr 2 of 2" and the bar stands at
    // 2.
    EXPECT_EQ(text(IDC_LABEL4), "file nr 2 of 2");
    EXPECT_EQ(barPosition(), 2);
    EXPECT_EQ(GetFocus(), control(IDC_BUTTON2)) << "the focus comes back after the run";

    // "Add" without a selection resets the displays after a run.
    click(IDC_BUTTON1);
    EXPECT_EQ(text(IDC_LABEL3), "");
    EXPECT_EQ(text(IDC_GAUGE1), "0%");
    EXPECT_EQ(barPosition(), 0);
}

TEST_F(MainWindow, CancelInTheMiddleOfAMapKeepsItAndTheRestOut) {
    scratch.write("src/z.map", ladderExample());
    ASSERT_TRUE(startRunHeldInBigMap());
    // Waits up to five seconds for the status line; the result is not checked here because the
    // next line compares the same text and reports it.
    serveUntil([this] { return text(IDC_LABEL3) == "Processing file: \"big.map\""; }, 5s);
    EXPECT_EQ(text(IDC_LABEL3), "Processing file: \"big.map\"");
    // While it goes, only what does not feed the run takes input.
    for (int id : {IDC_BUTTON1, IDC_BUTTON2, IDC_BUTTON3, IDC_BUTTON4, IDC_BUTTON6, IDC_DRIVECOMBOBOX1,
                   IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1})
        EXPECT_FALSE(IsWindowEnabled(control(id))) << id;
    for (int id : {IDC_BUTTON5, IDC_DRIVECOMBOBOX2, IDC_DIRECTORYLISTBOX2, IDC_FILELISTBOX2, IDC_MEMO3, IDC_LISTBOX1})
        EXPECT_TRUE(IsWindowEnabled(control(id))) << id;
    // The focus waits on Cancel while the run goes.
    EXPECT_EQ(GetFocus(), control(IDC_BUTTON5));

    // Cancel is clicked while the worker waits at its held read, and the run must end after it.
    click(IDC_BUTTON5);
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    // The rule in the cancel block is 127 hyphens.
    const std::string rule = hyphens(127);
    // big.map sorts before z.map, so the log stops partway through big.map and z.map is never
    // opened.
    const Lines expected{"Starting conversion file(s).", "", "File opened to conversion: \"big.map\"",
                         "Map bit before conversion: 20", "Map format: QX2.", "Map bit changed to QX1 format: 19",
                         "Searching for ladders...", "", rule,
                         " File processing is breaking by user. The file \"big.map\" was not converted.", rule,
                         " >>> Operation cancelled by user... <<<", " ", "", doneRule()};
    EXPECT_EQ(editLines(control(IDC_MEMO3)), expected);
    EXPECT_FALSE(scratch.exists("out/big.map"));
    EXPECT_FALSE(scratch.exists("out/z.map"));
    EXPECT_FALSE(scratch.exists("src/tymcz.$$$"));
    // Convert takes input again once the run has ended.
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
    // The map is deleted after it is queued, so the run meets a missing file.
    DeleteFileW(windows::widen(source("gone.map")).c_str());

    // Armed before the click, since the run may show the box at once; it answers IDOK to a dialog
    // with this title and yields what it saw.
    auto box = closeWhenShown(L"#32770", kErrorBoxTitle, IDOK);
    click(IDC_BUTTON2);
    // The future is polled with wait_for(0s) while messages are served, so the window's loop keeps
    // running while the box is up.
    ASSERT_TRUE(serveUntil([&] { return box.wait_for(0s) == std::future_status::ready; }));
    const ShownWindow shown = box.get();
    ASSERT_NE(shown.window, nullptr) << "no error box";
    // The error must be one of the box's texts, start with "File not found." and name the file.
    const bool saysNotFound = std::any_of(shown.texts.begin(), shown.texts.end(), [](const std::string& t) {
        return t.starts_with("File not found.") && t.find("gone.map") != std::string::npos;
    });
    EXPECT_TRUE(saysNotFound) << "texts: " << ::testing::PrintToString(shown.texts);
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_BUTTON2)));
    // The error ends the run but leaves the window open.
    EXPECT_TRUE(IsWindow(form->Handle()));
}

TEST_F(MainWindow, TheAboutWindowOpensAfreshEachTimeAndItsClosingEmptiesTheLog) {
    open();
    std::vector<ShownWindow> openings;
    for (int i = 0; i < 2; ++i) {
        SetWindowTextW(control(IDC_MEMO3), L"a line");
        // Armed before the command, as the modal About window shows before SendMessageW returns.
        auto about = closeWhenShown(L"#32770", L"About", IDOK);
        // The menu's command returns when the modal window has closed.
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(IDM_ABOUT2, 0), 0);
        openings.push_back(about.get());
        ASSERT_NE(openings.back().window, nullptr);
        EXPECT_EQ(editLines(control(IDC_MEMO3)), Lines{});
        EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    }
    // Different handles show a new window each time, yet with the same texts.
    EXPECT_NE(openings[0].window, openings[1].window);
    EXPECT_EQ(openings[0].texts, openings[1].texts);
    // AboutBox stays set after closing; the fixture's destructor deletes it.
    EXPECT_NE(AboutBox, nullptr);
}

// --- the keyboard, as real key presses reach the window's loop ---

enum class FocusBy { Click, Tab };

// A window whose destination is its source folder, so that a run pressed
// by mistake replaces the maps; a.map, b.map and c.map queued.
class WindowKeys : public MainWindow {
protected:
    WindowKeys() { writeMaps(); }
    // Rewrites the three maps, so a case that converted them leaves nothing changed for the next.
    void writeMaps() {
        for (const char* name : {"src/a.map", "src/b.map", "src/c.map"})
            scratch.write(name, ladderExample());
    }
    // Each call makes a new window, brings it to the foreground so that real key presses reach it,
    // and queues a, b and c with Add All.
    TForm1& openWithQueue() {
        open();
        SetForegroundWindow(form->Handle());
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
        // Only the part after the last backslash of each queued path is kept.
        Lines names;
        for (const std::string& path : form->queue())
            names.push_back(path.substr(path.find_last_of('\\') + 1));
        return names;
    }
    // Returns the first of the six buttons drawn as default, or 0 when none is.
    int defaultButton() const {
        for (int id : {IDC_BUTTON1, IDC_BUTTON2, IDC_BUTTON3, IDC_BUTTON4, IDC_BUTTON5, IDC_BUTTON6})
            if ((GetWindowLongPtrW(control(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return id;
        return 0;
    }
    // Source and destination are the same folder, so any map differing from the sample means a run
    // replaced it.
    bool mapsUnchanged() const {
        for (const char* name : {"src/a.map", "src/b.map", "src/c.map"})
            if (scratch.read(name) != ladderExample())
                return false;
        return true;
    }
    void selectQueueRow(int row) {
        // Index -1 with FALSE clears every row first, so exactly one row ends up selected.
        SendMessageW(control(IDC_LISTBOX1), LB_SETSEL, FALSE, -1);
        SendMessageW(control(IDC_LISTBOX1), LB_SETSEL, TRUE, row);
    }
};

// Takes every ID from IDC_BUTTON1 to IDC_BUTTON6 as a button, so it holds only while the six
// button IDs are those numbers.
bool isButton(int id) { return id >= IDC_BUTTON1 && id <= IDC_BUTTON6; }

TEST_F(WindowKeys, EachKeyActsOnTheFocusedControlAndNeverConvertsInItsPlace) {
    struct Case {
        const char* what;
        FocusBy by;
        int control;
        std::function<void()> before;   // before the control takes the focus
        std::function<void()> between;  // between the focus and the keys
        std::vector<std::vector<WORD>> keys;  // key presses in turn, each of keys held together
        Lines queue;
        bool converts;  // a run replaced the maps, the log shows it
        int focusAfter;
    };
    const auto selectFirst = [this] { selectQueueRow(0); };
    const auto logLine = [this] { SetWindowTextW(control(IDC_MEMO3), L"an earlier line"); };
    const auto selectSourceA = [this] { selectSourceFile("a.map"); };
    const auto none = [] {};
    const std::vector<WORD> enter{VK_RETURN};
    // Expected queues come from the clicks as well as the keys: clicking Add with a.map selected
    // queues it once and Enter once more, giving five; clicking Add All and then Enter gives nine;
    // clicking Remove removes a.map, between reselects row 0, and Enter removes b.map, leaving
    // c.map.
    const std::vector<Case> cases{
        // The fault: after a click on a button, Enter pressed "Convert".
        {"click Remove, Enter presses Remove", FocusBy::Click, IDC_BUTTON4, selectFirst, selectFirst, {enter},
         {"c.map"}, false, IDC_BUTTON4},
        {"click Add, Enter presses Add", FocusBy::Click, IDC_BUTTON1, selectSourceA, none, {enter},
         {"a.map", "b.map", "c.map", "a.map", "a.map"}, false, IDC_BUTTON1},
        {"click Add All, Enter presses Add All", FocusBy::Click, IDC_BUTTON3, none, none, {enter},
         {"a.map", "b.map", "c.map", "a.map", "b.map", "c.map", "a.map", "b.map", "c.map"}, false, IDC_BUTTON3},
        {"click Remove All, Enter presses Remove All", FocusBy::Click, IDC_BUTTON6, none, logLine, {enter}, {},
         false, IDC_BUTTON6},
        {"Tab to Remove, Enter presses Remove", FocusBy::Tab, IDC_BUTTON4, selectFirst, none, {enter},
         {"b.map", "c.map"}, false, IDC_BUTTON4},
        {"Tab to Cancel, Enter cancels nothing", FocusBy::Tab, IDC_BUTTON5, none, none, {enter},
         {"a.map", "b.map", "c.map"}, false, IDC_BUTTON5},
        {"Tab to Convert, Enter converts", FocusBy::Tab, IDC_BUTTON2, none, none, {enter},
         {"a.map", "b.map", "c.map"}, true, IDC_BUTTON2},
        // Outside the buttons Enter presses "Convert", as the table says.
        {"click the queue, Enter converts", FocusBy::Click, IDC_LISTBOX1, none, none, {enter},
         {"a.map", "b.map", "c.map"}, true, IDC_LISTBOX1},
        {"click the destination files, Enter converts", FocusBy::Click, IDC_FILELISTBOX2, none, none, {enter},
         {"a.map", "b.map", "c.map"}, true, IDC_FILELISTBOX2},
        {"Tab to the source files, Enter adds the file", FocusBy::Tab, IDC_FILELISTBOX1, selectSourceA, none,
         {enter}, {"a.map", "b.map", "c.map", "a.map"}, false, IDC_FILELISTBOX1},
        {"click the queue, Ctrl+A and Delete empty it", FocusBy::Click, IDC_LISTBOX1, none, none,
         {{VK_CONTROL, 'A'}, {VK_DELETE}}, {}, false,
         IDC_LISTBOX1},
        // The log: Escape closes nothing, Tab leaves it, Enter is a new line.
        {"click the log, Escape", FocusBy::Click, IDC_MEMO3, logLine, none, {{VK_ESCAPE}},
         {"a.map", "b.map", "c.map"}, false, IDC_MEMO3},
        {"click the log, Tab", FocusBy::Click, IDC_MEMO3, logLine, none, {{VK_TAB}}, {"a.map", "b.map", "c.map"},
         false, IDC_LISTBOX1},
        {"click the log, Shift+Tab", FocusBy::Click, IDC_MEMO3, logLine, none, {{VK_SHIFT, VK_TAB}},
         {"a.map", "b.map", "c.map"}, false, IDC_BUTTON2},
        {"Tab to the log, Enter", FocusBy::Tab, IDC_MEMO3, logLine, none, {enter},
         {"a.map", "b.map", "c.map"}, false, IDC_MEMO3},
        // A click opens a drive selector's list, which takes Enter for itself.
        {"click a drive selector, Enter picks from its list", FocusBy::Click, IDC_DRIVECOMBOBOX2, none, none,
         {enter}, {"a.map", "b.map", "c.map"}, false, IDC_DRIVECOMBOBOX2},
        {"click Remove, Escape", FocusBy::Click, IDC_BUTTON4, none, none, {{VK_ESCAPE}}, {"a.map", "b.map", "c.map"},
         false, IDC_BUTTON4},
    };
    // Each case starts from fresh maps and a new window, so no case sees another's queue, log or
    // converted files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeMaps();
        openWithQueue();
        c.before();
        focus(c.by, c.control);
        // If the focus is elsewhere, the keys are not pressed, since they would act on another
        // control.
        if (GetFocus() != control(c.control)) {
            ADD_FAILURE() << "the control did not take the focus";
            continue;
        }
        // A focused button becomes the default; with any other control focused, Convert is.
        EXPECT_EQ(defaultButton(), isButton(c.control) ? c.control : IDC_BUTTON2) << "the default follows the focus";
        c.between();
        const std::string logBefore = text(IDC_MEMO3);
        for (const std::vector<WORD>& keys : c.keys)
            pressKeys(keys);
        // Any run that Enter started must end before the maps and the log are read.
        ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
        if (!IsWindow(form->Handle())) {
            ADD_FAILURE() << "the window closed";
            continue;
        }
        EXPECT_EQ(queuedNames(), c.queue);
        EXPECT_EQ(listItems(control(IDC_LISTBOX1)), form->queue());
        EXPECT_EQ(mapsUnchanged(), !c.converts);
        const Lines log = editLines(control(IDC_MEMO3));
        // A run is told by its first log line; a case that does not convert must not show it.
        EXPECT_EQ(!log.empty() && log.front() == "Starting conversion file(s).", c.converts);
        EXPECT_EQ(GetFocus(), control(c.focusAfter));
        EXPECT_EQ(defaultButton(), isButton(c.focusAfter) ? c.focusAfter : IDC_BUTTON2);
        // From the one earlier line, Enter's line break makes two lines in the log.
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
    // start and end begin as 1 and 0, so an EM_GETSEL that fills nothing cannot pass for a full
    // selection.
    DWORD start = 1, end = 0;
    SendMessageW(control(IDC_MEMO3), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(control(IDC_MEMO3))));
    // Ctrl+A must select without typing an "a" into the log.
    EXPECT_EQ(text(IDC_MEMO3), "one\r\ntwo\r\nthree") << "no character typed";

    // The queue follows the log in tab order.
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
    ASSERT_EQ(GetFocus(), control(IDC_BUTTON5)) << "the focus waits on Cancel";

    clickOn(control(IDC_LISTBOX1));
    ASSERT_EQ(GetFocus(), control(IDC_LISTBOX1));
    selectQueueRow(0);
    // Ctrl+A, Delete, Enter and Escape in turn: none may change the queue, start or cancel a run
    // or close the window, and the one selected row stays the only one.
    const std::vector<std::vector<WORD>> queueKeys{{VK_CONTROL, 'A'}, {VK_DELETE}, {VK_RETURN}, {VK_ESCAPE}};
    for (const std::vector<WORD>& keys : queueKeys)
        pressKeys(keys);
    EXPECT_EQ(form->queue(), queued);
    EXPECT_EQ(SendMessageW(control(IDC_LISTBOX1), LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_TRUE(form->runGoing());
    EXPECT_TRUE(IsWindow(form->Handle()));

    // Tab passes the disabled "Remove" on its way to "Cancel operation".
    pressKeys({VK_TAB});
    ASSERT_EQ(GetFocus(), control(IDC_BUTTON5));
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(form->runGoing()) << "Escape cancels nothing";
    // Enter on the focused Cancel button cancels the run.
    pressKeys({VK_RETURN});
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    const Lines log = editLines(control(IDC_MEMO3));
    EXPECT_NE(std::find(log.begin(), log.end(), " >>> Operation cancelled by user... <<<"), log.end());
    EXPECT_FALSE(scratch.exists("out/big.map"));
    EXPECT_EQ(form->queue(), queued);
}

TEST_F(WindowKeys, TheFocusIsOnAControlAtStartUpAndAfterTheErrorBoxAndTheAboutWindow) {
    open();
    SetForegroundWindow(form->Handle());
    serveMessages();
    // At start-up the focus rests on the first control in tab order.
    EXPECT_EQ(GetFocus(), control(IDC_DRIVECOMBOBOX1)) << "the first in tab order";

    // A run from the queue whose map has gone: Enter there, then the error box.
    selectSourceFile("a.map");
    click(IDC_BUTTON1);
    DeleteFileW(windows::widen(source("a.map")).c_str());
    // Enter with the queue focused presses Convert, the default outside the buttons.
    clickOn(control(IDC_LISTBOX1));
    auto box = closeWhenShown(L"#32770", kErrorBoxTitle, IDOK);
    pressKeys({VK_RETURN});
    ASSERT_TRUE(serveUntil([&] { return box.wait_for(0s) == std::future_status::ready; }));
    ASSERT_NE(box.get().window, nullptr) << "no error box";
    ASSERT_TRUE(serveUntil([this] { return !form->runGoing(); }));
    // An extra serve lets the focus come back after the box has closed.
    serveMessages();
    EXPECT_EQ(GetFocus(), control(IDC_LISTBOX1)) << "after the error box";

    // The click focuses Remove and makes it the default; both must hold after the About window
    // closes.
    clickOn(control(IDC_BUTTON4));
    auto about = closeWhenShown(L"#32770", L"About", IDOK);
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(IDM_ABOUT2, 0), 0);
    ASSERT_NE(about.get().window, nullptr);
    serveMessages();
    EXPECT_EQ(GetFocus(), control(IDC_BUTTON4)) << "after the About window";
    EXPECT_EQ(defaultButton(), IDC_BUTTON4);
}

TEST_F(MainWindow, ExitFromTheMenuClosesTheWindow) {
    open();
    // A high word of 0 and no control handle make the command arrive as a menu choice.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(IDM_EXIT1, 0), 0);
    serveMessages();
    EXPECT_EQ(form->Handle(), nullptr);
}

}  // namespace
}  // namespace qx::testing
