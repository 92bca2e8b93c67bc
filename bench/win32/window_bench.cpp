// The Windows window at scale, driven as a user drives it: started in
// SOURCE, the destination tree opened on DEST (a folder beside SOURCE, or
// SOURCE itself: a run in place, the window's first state), "Add All", then
// "Convert". Prints how long "Add All" kept the window (its
// click and the queue's repaint), how long the run took, the longest time
// one message kept the window's loop, the lines of the log and the
// processor time the window's thread took. Run it under
// Wine on a display; bench/win32_window_run.sh sets up the maps and the
// comparison with qx2qx1.exe.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ui/win32/Unit1.h"
#include "ui/win32/unit1_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Serves messages until `done`; the longest a single message took.
template <typename Done>
long long serveUntil(Done done) {
    long long longest = 0;
    MSG message;
    while (!done()) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        const Clock::time_point start = Clock::now();
        ServeMessage(message);
        longest = std::max(longest, millisecondsSince(start));
    }
    return longest;
}

void serveAll() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Opens the destination tree's entry of this name, as a double click does.
bool openInDestinationTree(HWND window, const std::wstring& name) {
    HWND tree = GetDlgItem(window, IDC_DIRECTORYLISTBOX2);
    const LRESULT found = SendMessageW(tree, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(name.c_str()));
    if (found == LB_ERR)
        return false;
    SendMessageW(tree, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_DIRECTORYLISTBOX2, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(tree));
    return true;
}

// The processor time the window's thread has had, user and kernel: what
// showing the run costs, which the worker then lacks on a busy machine.
long long windowThreadCpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return -1;
    const auto hundredsOfNanoseconds = [](FILETIME time) {
        return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                      time.dwLowDateTime);
    };
    return (hundredsOfNanoseconds(kernel) + hundredsOfNanoseconds(user)) / 10000;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: win32_window_bench SOURCE DEST (DEST beside SOURCE, or SOURCE)\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path source = fs::absolute(argv[1]);
    const fs::path dest = fs::absolute(argv[2]);
    SetCurrentDirectoryW(source.c_str());
    TForm1 form(GetModuleHandleW(nullptr));
    Form1 = &form;
    form.Show();
    serveAll();
    HWND window = form.Handle();
    if (dest != source && (!openInDestinationTree(window, source.parent_path().filename().wstring()) ||
                           !openInDestinationTree(window, dest.filename().wstring()))) {
        std::fprintf(stderr, "the destination tree does not show %ls\n", dest.c_str());
        return 1;
    }
    serveAll();

    // "Add All", until the queue has drawn itself.
    HWND queue = GetDlgItem(window, IDC_LISTBOX1);
    const Clock::time_point added = Clock::now();
    SendMessageW(GetDlgItem(window, IDC_BUTTON3), BM_CLICK, 0, 0);
    UpdateWindow(queue);
    const long long addAll = millisecondsSince(added);
    const LRESULT queued = SendMessageW(queue, LB_GETCOUNT, 0, 0);

    const Clock::time_point started = Clock::now();
    SendMessageW(GetDlgItem(window, IDC_BUTTON2), BM_CLICK, 0, 0);
    const long long longest = serveUntil([&] { return !form.runGoing(); });
    const long long run = millisecondsSince(started);
    const LRESULT lines = SendMessageW(GetDlgItem(window, IDC_MEMO3), EM_GETLINECOUNT, 0, 0);
    if (const char* linger = std::getenv("QX_BENCH_LINGER_MS")) {
        const Clock::time_point shown = Clock::now();
        const long long wait = std::atoll(linger);
        serveUntil([&] { return millisecondsSince(shown) >= wait; });
    }
    std::printf(
        "Add All %lld ms (%ld maps), run %lld ms, longest message %lld ms, %ld log lines, window thread %lld "
        "ms of CPU\n",
        addAll, static_cast<long>(queued), run, longest, static_cast<long>(lines),
        windowThreadCpuMilliseconds());
    Form1 = nullptr;
    return 0;
}
