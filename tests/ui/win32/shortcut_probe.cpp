// For the installer's check: reads a shortcut (.lnk) back through the shell,
// as Explorer and the Start menu read it, and prints its target and its
// working folder, one a line. Exit status 0 when it was read, 1 when not.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>

namespace {

// COM for this thread, for as long as it lives.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ready() const { return SUCCEEDED(result_); }

private:
    HRESULT result_;
};

// One interface pointer, released once.
template <typename Interface>
class ComReference {
public:
    ComReference() = default;
    ~ComReference() {
        if (pointer_)
            pointer_->Release();
    }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;
    Interface* operator->() const { return pointer_; }
    Interface** put() { return &pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        std::fputs("usage: shortcut_probe SHORTCUT.lnk\n", stderr);
        return 2;
    }
    const ComApartment com;
    ComReference<IShellLinkW> link;
    ComReference<IPersistFile> file;
    if (!com.ready() ||
        FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.put()))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) ||
        FAILED(file->Load(argv[1], STGM_READ))) {
        std::fprintf(stderr, "shortcut_probe: cannot read the shortcut %ls\n", argv[1]);
        return 1;
    }
    wchar_t target[MAX_PATH] = L"";
    wchar_t folder[MAX_PATH] = L"";
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) ||
        FAILED(link->GetWorkingDirectory(folder, MAX_PATH))) {
        std::fprintf(stderr, "shortcut_probe: the shortcut %ls has no target or working folder\n", argv[1]);
        return 1;
    }
    std::printf("%ls\n%ls\n", target, folder);
    return 0;
}
