#include "tests/support/fuse_mount.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace qx::testing {
namespace {

// Room for a few maps of some megabytes; the image is sparse, so only what
// the test writes takes space.
constexpr off_t kImageSize = 256 * 1024 * 1024;

// The sbin folders too: a root shell has them on its path, ctest's child
// may not.
std::optional<std::string> findTool(const std::string& name) {
    std::string folders = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    if (const char* path = std::getenv("PATH"))
        folders = std::string(path) + ":" + folders;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

struct ToolRun {
    bool succeeded = false;
    std::string output;  // standard output and error together, trimmed
};

// Runs a tool with its output in a file rather than a pipe: a FUSE daemon
// that forks away from the tool could hold a pipe open for as long as the
// mount lives.
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& outputFile) {
    const std::optional<std::string> tool = findTool(arguments.front());
    if (!tool)
        return {false, arguments.front() + " is not installed"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, tool->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return {false, "cannot start " + *tool};
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    ToolRun run;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(outputFile);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    while (!run.output.empty() && (run.output.back() == '\n' || run.output.back() == ' '))
        run.output.pop_back();
    ::unlink(outputFile.c_str());
    return run;
}

// exfat-fuse asks the kernel for a block device mount, which only root may.
bool exfatNeedsLoopDevice() { return ::geteuid() == 0; }

const char* fusermount() { return findTool("fusermount3") ? "fusermount3" : "fusermount"; }

struct Tools {
    const char* mkfs;
    const char* mkfsPackage;
    const char* mounter;
    const char* mounterPackage;
};

Tools toolsFor(FuseImage image) {
    if (image == FuseImage::exfat)
        return {"mkfs.exfat", "exfatprogs", "mount.exfat-fuse", "exfat-fuse"};
    return {"mkfs.fat", "dosfstools", "fusefat", "fusefat"};
}

dev_t deviceOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

}  // namespace

std::string_view fileSystemName(FuseImage image) { return image == FuseImage::exfat ? "exFAT" : "FAT"; }

std::string FuseMount::missing(FuseImage image) {
    const std::string name{fileSystemName(image)};
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "no usable /dev/fuse here, so no " + name + " mount through FUSE";
    const Tools tools = toolsFor(image);
    if (!findTool(tools.mkfs))
        return std::string(tools.mkfs) + " is not installed (package " + tools.mkfsPackage + ")";
    if (!findTool(tools.mounter))
        return std::string(tools.mounter) + " is not installed (package " + tools.mounterPackage + ")";
    if (!findTool("fusermount3") && !findTool("fusermount"))
        return "fusermount3 is not installed (package fuse3)";
    if (image == FuseImage::exfat) {
        if (!exfatNeedsLoopDevice())
            return "exfat-fuse mounts only as root (it asks for a block device)";
        const ScratchDirectory scratch;
        const ToolRun free = runTool({"losetup", "--find"}, scratch / "losetup.out");
        if (!free.succeeded)
            return "no free loop device for the exFAT image: " + free.output;
    }
    return {};
}

FuseMount::FuseMount(FuseImage image) : mountPoint_(holder_ / "mount") {
    const std::string name{fileSystemName(image)};
    const std::string imagePath = holder_ / "image";
    const std::string toolOutput = holder_ / "tool.out";
    const auto fail = [&](const std::string& step, const ToolRun& run) {
        throw std::runtime_error("cannot " + step + " the " + name + " image: " + run.output);
    };

    const int descriptor = ::open(imagePath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const bool sized = descriptor >= 0 && ::ftruncate(descriptor, kImageSize) == 0;
    if (descriptor >= 0)
        ::close(descriptor);
    if (!sized || ::mkdir(mountPoint_.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make the " + name + " image in " + holder_.path());

    const Tools tools = toolsFor(image);
    if (const ToolRun made = runTool({tools.mkfs, imagePath}, toolOutput); !made.succeeded)
        fail("format", made);

    if (image == FuseImage::exfat && exfatNeedsLoopDevice()) {
        const ToolRun attached = runTool({"losetup", "--find", "--show", imagePath}, toolOutput);
        if (!attached.succeeded)
            fail("attach a loop device to", attached);
        const std::string device = attached.output;
        const ToolRun mounted = runTool({tools.mounter, device, mountPoint_}, toolOutput);
        // Detached at once: the kernel keeps a device that is in use until
        // its last close, the unmount, and then frees it. Nothing here ever
        // names the device again, which may be someone else's by then.
        runTool({"losetup", "--detach", device}, toolOutput);
        if (!mounted.succeeded)
            fail("mount", mounted);
    } else {
        const std::vector<std::string> mount =
            image == FuseImage::exfat
                ? std::vector<std::string>{tools.mounter, imagePath, mountPoint_}
                : std::vector<std::string>{tools.mounter, "-o", "rw+", imagePath, mountPoint_};
        if (const ToolRun mounted = runTool(mount, toolOutput); !mounted.succeeded)
            fail("mount", mounted);
    }
    if (deviceOf(mountPoint_) == deviceOf(holder_.path()))
        throw std::runtime_error("the " + name + " image did not appear at " + mountPoint_);
}

FuseMount::~FuseMount() { unmount(); }

std::string FuseMount::operator/(std::string_view relative) const {
    std::string path = mountPoint_;
    path += '/';
    path += relative;
    return path;
}

// A daemon still busy with the test's last file may refuse for a moment;
// after some seconds the mount is taken away lazily, so that the folder can go
// whatever holds it.
void FuseMount::unmount() {
    const std::string toolOutput = holder_ / "tool.out";
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (deviceOf(mountPoint_) == deviceOf(holder_.path()))
            return;
        if (runTool({fusermount(), "-u", mountPoint_}, toolOutput).succeeded)
            return;
        std::this_thread::sleep_for(100ms);
    }
    runTool({fusermount(), "-u", "-z", mountPoint_}, toolOutput);
}

}  // namespace qx::testing
