// The Windows file system on real files: long and non-ASCII paths, outputs
// replaced in one step, files that another handle holds, private temporary
// files that leave nothing, and a move to another volume.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "conversion_run.h"
#include "io_error.h"
#include "pass_through_file_system.h"
#include "recording_hosts.h"
#include "windows_paths.h"
#include "windows_scratch.h"

namespace qx::windows_test {
namespace {

using windows::windowsPath;

// An open handle of another program on a file.
class HeldFile {
public:
    // OPEN_ALWAYS creates the file if it is missing; a share mode of 0 lets no other handle open
    // it until this one closes.
    HeldFile(const std::string& path, DWORD share)
        : handle_(CreateFileW(windowsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    // Closing on destruction ends the hold at the end of the enclosing scope.
    ~HeldFile() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    // Tests assert this first, so a failure to hold the file is not mistaken for the behaviour
    // under test.
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Counts the private temporary files made: one in the destination means the
// output was copied there from another volume.
class CountingFileSystem : public testing::PassThroughFileSystem {
public:
    // Every call is forwarded to the real file system; only the private-temporary factory is
    // overridden.
    CountingFileSystem() : PassThroughFileSystem(systemFileSystem()) {}
    std::unique_ptr<TemporaryFile> createPrivateTemporary(const std::string& directory,
                                                          const std::string& forPath) override {
        // Counted before forwarding, so a creation that then throws still counts.
        ++privateTemporaries;
        return PassThroughFileSystem::createPrivateTemporary(directory, forPath);
    }
    int privateTemporaries = 0;
};

class WindowsRunTest : public ::testing::Test {
protected:
    // Converts the queue into `destDir` (without its trailing separator) as
    // qx2qx1 does, with the temporary file private to the run in `destDir`,
    // unless `sharedIn` names a folder for "tymcz.$$$".
    void run(const std::vector<std::string>& queue, const std::string& destDir, const std::string& sharedIn = {}) {
        RunOptions options;
        // An empty sharedIn puts a private temporary in the destination folder; otherwise the
        // shared temporary goes in sharedIn.
        if (sharedIn.empty()) {
            options.temporary = TemporaryKind::Private;
            options.tempDirectory = destDir;
        } else {
            options.temporary = TemporaryKind::Shared;
            options.tempDirectory = sharedIn;
        }
        // The host gets the destination with a trailing backslash, while destDir itself has none.
        testing::RecordingRunHost host(destDir + "\\");
        // Stays zero, so the run is never cancelled.
        std::atomic<std::uint8_t> cancel{0};
        // Any exception from the run propagates to the caller; runFailing catches IoError.
        runConversion(queue, host, fileSystem, cancel, options);
    }

    // The same, returning the error it must end with.
    IoError runFailing(const std::vector<std::string>& queue, const std::string& destDir,
                       const std::string& sharedIn = {}) {
        try {
            run(queue, destDir, sharedIn);
        } catch (const IoError& e) {
            return e;
        }
        // Reached only when run returned normally; the test is marked failed and an arbitrary
        // IoError is returned just to satisfy the return type.
        ADD_FAILURE() << "the run ended without an error";
        return IoError::readBeyondEnd();
    }

    WindowsScratch scratch;
    // A fixture member, so a test can read its counter after run returns.
    CountingFileSystem fileSystem;
};

TEST_F(WindowsRunTest, ConvertsBetweenPathsLongerThanTheClassicLimit) {
    // Two 120-character levels sit under the scratch root and out adds a third, so out is at least
    // 120+1+120+1+120 = 362 characters, above MAX_PATH (260), as the assertion checks.
    const std::string deep = scratch.path(std::string(120, 'a') + "\\" + std::string(120, 'b'));
    systemFileSystem().createDirectories(deep);
    writeBytes(deep + "\\example.map", ladderMap());
    const std::string out = deep + "\\" + std::string(120, 'c');
    ASSERT_GT(out.size(), static_cast<std::size_t>(MAX_PATH));

    // out is not created beforehand, so the expectations also require the run to create it.
    run({deep + "\\example.map"}, out);

    EXPECT_EQ(readBytes(out + "\\example.map"), convertedLadderMap());
    // Only the map is listed, so no temporary file stayed in the destination.
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"example.map"});
}

TEST_F(WindowsRunTest, KeepsNonAsciiNamesOfFoldersAndMaps) {
    // Paths are UTF-8 byte strings; the Windows calls must widen them and namesIn must narrow them
    // back unchanged for the name comparison to hold.
    const std::string source = scratch.path("\xC5\xBA" "r\xC3\xB3" "d\xC5\x82" "o");  // "źródło"
    const std::string name = "mapa \xC5\xBC\xC3\xB3\xC5\x82w.map";                       // "mapa żółw.map"
    systemFileSystem().createDirectories(source);
    writeBytes(source + "\\" + name, ladderMap());
    const std::string out = scratch.path("wyj\xC5\x9B" "cie");  // "wyjście"

    run({source + "\\" + name}, out);

    EXPECT_EQ(namesIn(out), std::vector<std::string>{name});
    EXPECT_EQ(readBytes(out + "\\" + name), convertedLadderMap());
}

TEST_F(WindowsRunTest, ReplacesAnExistingOutputWithAnOrdinaryFile) {
    writeBytes(scratch.path("a.map"), ladderMap());
    systemFileSystem().createDirectories(scratch.path("out"));
    // 500 bytes of 0xEE differ from the converted map, so an old output left in place would show.
    writeBytes(scratch.path("out\\a.map"), Bytes(500, 0xEE));

    run({scratch.path("a.map")}, scratch.path("out"));

    EXPECT_EQ(readBytes(scratch.path("out\\a.map")), convertedLadderMap());
    EXPECT_EQ(namesIn(scratch.path("out")), std::vector<std::string>{"a.map"});
    const DWORD attributes = attributesOf(scratch.path("out\\a.map"));
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u)
        << "the private temporary file's attributes must not stay on the map";
}

TEST_F(WindowsRunTest, SharedTemporaryHeldByAnotherHandleIsInUse) {
    writeBytes(scratch.path("a.map"), ladderMap());
    systemFileSystem().createDirectories(scratch.path("work"));
    // Holds the shared temporary's name in work with no sharing, creating it if missing, so the
    // run cannot open it.
    const HeldFile other(scratch.path("work\\tymcz.$$$"), 0);
    ASSERT_TRUE(other.held());

    const IoError error = runFailing({scratch.path("a.map")}, scratch.path("out"), scratch.path("work"));

    EXPECT_EQ(error.kind(), IoError::Kind::TemporaryFile);
    EXPECT_NE(std::string(error.what()).find("is in use by another conversion"), std::string::npos) << error.what();
    // The failure happens before any output is placed.
    EXPECT_FALSE(fileExists(scratch.path("out\\a.map")));
}

TEST_F(WindowsRunTest, MapHeldWithoutSharingCannotBeOpened) {
    writeBytes(scratch.path("a.map"), ladderMap());
    // With no sharing, the run's open of the source fails with ERROR_SHARING_VIOLATION, reported
    // as "File access denied" together with the source path.
    const HeldFile other(scratch.path("a.map"), 0);
    ASSERT_TRUE(other.held());

    const IoError error = runFailing({scratch.path("a.map")}, scratch.path("out"));

    EXPECT_EQ(std::string(error.what()), "File access denied");
    EXPECT_EQ(error.code(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(error.path(), scratch.path("a.map"));
}

TEST_F(WindowsRunTest, OutputHeldOpenByAnotherProgramIsLeftAsItWas) {
    writeBytes(scratch.path("a.map"), ladderMap());
    systemFileSystem().createDirectories(scratch.path("out"));
    writeBytes(scratch.path("out\\a.map"), Bytes(500, 0xEE));
    {
        // Open for reading, without letting anybody delete or replace it.
        const HeldFile reader(scratch.path("out\\a.map"), FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(reader.held());

        // The reader allows reading and writing but not deleting, so the failure comes at the step
        // that places the output.
        const IoError error = runFailing({scratch.path("a.map")}, scratch.path("out"));

        EXPECT_EQ(std::string(error.what()), "File access denied");
        EXPECT_EQ(error.operation(), operation::kPlace);
    }
    // Checked after the reader is closed: the old bytes are intact and the run removed its
    // temporary.
    EXPECT_EQ(readBytes(scratch.path("out\\a.map")), Bytes(500, 0xEE));
    EXPECT_EQ(namesIn(scratch.path("out")), std::vector<std::string>{"a.map"}) << "no temporary file left";
}

TEST(WindowsPrivateTemporary, IsHeldByItsRunAloneAndLeavesNothingWhenDropped) {
    WindowsScratch scratch;
    {
        // The scratch root is empty at first, so the single listed name is this temporary.
        const auto temporary = systemFileSystem().createPrivateTemporary(scratch.root(), scratch.path("a.map"));
        temporary->write(ladderMap());
        const std::vector<std::string> names = namesIn(scratch.root());
        ASSERT_EQ(names.size(), 1u);
        // Even with the widest sharing, the open is expected to fail because the run's temporary
        // excludes other handles.
        const HANDLE other = CreateFileW(windowsPath(scratch.path(names[0])).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
        // Read at once, before the expectation macros can change the thread's last error.
        const DWORD code = GetLastError();
        EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "another program opened the run's temporary file";
        if (other != INVALID_HANDLE_VALUE)
            CloseHandle(other);
        else
            EXPECT_TRUE(code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED) << code;
    }
    // Dropping the temporary at the end of the scope must remove the file.
    EXPECT_TRUE(namesIn(scratch.root()).empty()) << "delete-on-close left the file behind";
}

// The script that runs the tests maps a drive letter to another file system
// and names a folder there in QX_TEST_OTHER_VOLUME.
TEST_F(WindowsRunTest, MoveToAnotherVolumeCopiesIntoTheDestinationFirst) {
    const char* other = std::getenv("QX_TEST_OTHER_VOLUME");
    if (other == nullptr || *other == '\0')
        GTEST_SKIP() << "QX_TEST_OTHER_VOLUME names no folder on another volume";
    // The process id in the folder name keeps concurrent test processes apart.
    const std::string out = std::string(other) + "\\qx-out-" + std::to_string(GetCurrentProcessId());
    writeBytes(scratch.path("a.map"), ladderMap());
    systemFileSystem().createDirectories(scratch.path("work"));
    systemFileSystem().createDirectories(out);
    writeBytes(out + "\\a.map", Bytes(500, 0xEE));

    // The shared temporary is on the scratch volume and the output on the other one, so the
    // counter shows whether the output went through one private temporary in the destination.
    run({scratch.path("a.map")}, out, scratch.path("work"));

    EXPECT_EQ(fileSystem.privateTemporaries, 1) << "the output was not copied across";
    const Bytes placed = readBytes(out + "\\a.map");
    const std::vector<std::string> left = namesIn(out);
    // Results are read before removal, so the other volume is cleaned even when an expectation
    // fails.
    removeTree(out);
    EXPECT_EQ(placed, convertedLadderMap());
    EXPECT_EQ(left, std::vector<std::string>{"a.map"});
    // The shared temporary must also be gone after the move.
    EXPECT_TRUE(namesIn(scratch.path("work")).empty()) << "tymcz.$$$ stayed behind";
}

}  // namespace
}  // namespace qx::windows_test
