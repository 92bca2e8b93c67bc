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

#include "conversion/conversion_run.h"
#include "conversion/io_error.h"
#include "tests/support/pass_through_file_system.h"
#include "tests/support/recording_hosts.h"
#include "conversion/windows_handle.h"
#include "conversion/windows_paths.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

using conversion::windows::windowsPath;

// An open handle of another program on a file.
class HeldFile {
public:
    // Opens or creates the file (OPEN_ALWAYS) for reading and writing with the given share mode. A
    // share of 0 shuts out every other open. FILE_SHARE_READ | FILE_SHARE_WRITE without
    // FILE_SHARE_DELETE lets others read and write but not delete or replace it. The tests assert
    // held() before relying on the handle.
    HeldFile(const std::string& path, DWORD share)
        : handle_(CreateFileW(conversion::windows::windowsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    bool held() const { return static_cast<bool>(handle_); }

private:
    conversion::windows::UniqueHandle handle_;
};

// Counts the private temporary files made: one in the destination means the
// output was copied there from another volume.
class CountingFileSystem : public PassThroughFileSystem {
public:
    // Every call passes through to the real file system; only createPrivateTemporary is also
    // counted.
    CountingFileSystem() : PassThroughFileSystem(conversion::systemFileSystem()) {}
    std::unique_ptr<conversion::TemporaryFile> createPrivateTemporary(const std::string& directory,
                                                                      const std::string& forPath) override {
        // The count is raised before forwarding, so a call that throws still counts.
        ++privateTemporaries;
        return PassThroughFileSystem::createPrivateTemporary(directory, forPath);
    }
    // Starts at zero for each fixture and counts every private temporary file the run makes,
    // wherever it makes them.
    int privateTemporaries = 0;
};

class WindowsRunTest : public ::testing::Test {
protected:
    // Converts the queue into `destDir` (without its trailing separator) as
    // qx2qx1 does, with the temporary file private to the run in `destDir`,
    // unless `sharedIn` names a folder for the shared one.
    void run(const std::vector<std::string>& queue, const std::string& destDir,
             const std::string& sharedIn = {}) {
        conversion::RunOptions options;
        // An empty sharedIn puts the run's private temporary in the destination. Otherwise the
        // shared temporary lives in sharedIn, so a destination on another volume needs a copy
        // across.
        if (sharedIn.empty()) {
            options.temporary = conversion::TemporaryKind::Private;
            options.tempDirectory = destDir;
        } else {
            options.temporary = conversion::TemporaryKind::Shared;
            options.tempDirectory = sharedIn;
        }
        // The host gets the destination with a trailing backslash added, which is why callers pass
        // it without one.
        RecordingRunHost host(destDir + "\\");
        // Stays zero for the whole run; no test here sets it.
        std::atomic<std::uint8_t> cancel{0};
        // Runs on the counting file system, so privateTemporaries reflects this run alone.
        runConversion(queue, host, fileSystem, cancel, options);
    }

    // The same, returning the error it must end with.
    conversion::IoError runFailing(const std::vector<std::string>& queue, const std::string& destDir,
                                   const std::string& sharedIn = {}) {
        // Only IoError is caught; any other exception leaves the test as a failure of its own.
        try {
            run(queue, destDir, sharedIn);
        } catch (const conversion::IoError& e) {
            return e;
        }
        // The recorded failure already fails the test. Returning readBeyondEnd() only lets the
        // caller's checks go on with a value of the right type.
        ADD_FAILURE() << "the run ended without an error";
        return conversion::IoError::readBeyondEnd();
    }

    ScratchDirectory scratch;
    CountingFileSystem fileSystem;
};

// The three 120-character names alone make out over 360 characters longer than the scratch path,
// well past MAX_PATH's 260, as the assertion checks.
TEST_F(WindowsRunTest, ConvertsBetweenPathsLongerThanTheClassicLimit) {
    const std::string deep = scratch / std::string(120, 'a') + "\\" + std::string(120, 'b');
    conversion::systemFileSystem().createDirectories(deep);
    writeFile(deep + "\\example.map", ladderExample());
    const std::string out = deep + "\\" + std::string(120, 'c');
    ASSERT_GT(out.size(), static_cast<std::size_t>(MAX_PATH));

    run({deep + "\\example.map"}, out);

    EXPECT_EQ(readFile(out + "\\example.map"), ladderExampleConverted());
    // Only the converted map may remain, so the private temporary made in out is gone.
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"example.map"});
}

// The folder and map names are UTF-8 bytes. The output folder must hold exactly the map's name,
// byte for byte, with the converted contents.
TEST_F(WindowsRunTest, KeepsNonAsciiNamesOfFoldersAndMaps) {
    const std::string source = scratch /
                               "\xC5\xBA"
                               "r\xC3\xB3"
                               "d\xC5\x82"
                               "o";                                 // "źródło"
    const std::string name = "mapa \xC5\xBC\xC3\xB3\xC5\x82w.map";  // "mapa żółw.map"
    conversion::systemFileSystem().createDirectories(source);
    writeFile(source + "\\" + name, ladderExample());
    const std::string out = scratch /
                            "wyj\xC5\x9B"
                            "cie";  // "wyjście"

    run({source + "\\" + name}, out);

    EXPECT_EQ(namesIn(out), std::vector<std::string>{name});
    EXPECT_EQ(readFile(out + "\\" + name), ladderExampleConverted());
}

// The old output is 500 bytes of 0xEE, so any of it left behind shows in the read-back.
TEST_F(WindowsRunTest, ReplacesAnExistingOutputWithAnOrdinaryFile) {
    writeFile(scratch / "a.map", ladderExample());
    conversion::systemFileSystem().createDirectories(scratch / "out");
    writeFile(scratch / "out\\a.map", Bytes(500, 0xEE));

    run({scratch / "a.map"}, scratch / "out");

    EXPECT_EQ(readFile(scratch / "out\\a.map"), ladderExampleConverted());
    EXPECT_EQ(namesIn(scratch / "out"), std::vector<std::string>{"a.map"});
    const DWORD attributes =
        GetFileAttributesW(conversion::windows::windowsPath(scratch / "out\\a.map").c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u)
        << "the private temporary file's attributes must not stay on the map";
}

// For a path it cannot query, Windows returns INVALID_FILE_ATTRIBUTES with all bits set. The
// callers check the contents of the same path before they test its bits.
DWORD attributesOf(const std::string& path) {
    return GetFileAttributesW(conversion::windows::windowsPath(path).c_str());
}

// A replaced map keeps its read-only mark, as on Linux it keeps its mode;
// when the move fails, the old map is left as it was, mark and all.
struct ReadOnlyRow {
    const char* description;
    bool oldReadOnly;
    bool oldHeldOpen;  // by a reader that lets nobody replace it
};

class ReadOnlyOutput : public WindowsRunTest, public ::testing::WithParamInterface<ReadOnlyRow> {};

// The old output carries the read-only mark before the run exactly when the row says so.
TEST_P(ReadOnlyOutput, IsReplacedKeepingItsMarkOrLeftAsItWas) {
    const ReadOnlyRow& row = GetParam();
    writeFile(scratch / "a.map", ladderExample());
    conversion::systemFileSystem().createDirectories(scratch / "out");
    const std::string output = scratch / "out\\a.map";
    writeFile(output, Bytes(500, 0xEE));
    if (row.oldReadOnly) {
        ASSERT_TRUE(
            SetFileAttributesW(conversion::windows::windowsPath(output).c_str(), FILE_ATTRIBUTE_READONLY));
    }

    // The reader shares reading and writing but not deletion. The run can still read its source
    // and convert, but must fail at placing the output.
    if (row.oldHeldOpen) {
        const HeldFile reader(output, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(reader.held());
        const conversion::IoError error = runFailing({scratch / "a.map"}, scratch / "out");
        EXPECT_EQ(error.operation(), conversion::operation::kPlace) << error.what();
    } else {
        run({scratch / "a.map"}, scratch / "out");
    }

    // When the placing fails, the old 500 bytes of 0xEE must stay; otherwise the converted map
    // must be in place.
    const Bytes expected = row.oldHeldOpen ? Bytes(500, 0xEE) : ladderExampleConverted();
    EXPECT_EQ(readFile(output), expected) << row.description;
    // Afterwards the map is read-only exactly when it was before, whether it was replaced or left
    // as it was.
    EXPECT_EQ((attributesOf(output) & FILE_ATTRIBUTE_READONLY) != 0, row.oldReadOnly) << row.description;
    EXPECT_EQ(attributesOf(output) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u)
        << row.description;
    EXPECT_EQ(namesIn(scratch / "out"), std::vector<std::string>{"a.map"}) << row.description;
}

// Test names come from the row index, since the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(Attributes, ReadOnlyOutput,
                         ::testing::Values(ReadOnlyRow{"a read-only map", true, false},
                                           ReadOnlyRow{"an ordinary map", false, false},
                                           ReadOnlyRow{"a read-only map another program holds", true, true}),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

// A share mode of 0 on the shared temporary's name in work keeps the run from opening it. The run
// must stop with a TemporaryFile error that says the file is in use, before any output exists.
TEST_F(WindowsRunTest, SharedTemporaryHeldByAnotherHandleIsInUse) {
    writeFile(scratch / "a.map", ladderExample());
    conversion::systemFileSystem().createDirectories(scratch / "work");
    const HeldFile other(scratch / "work\\" + conversion::kTempFileName, 0);
    ASSERT_TRUE(other.held());

    const conversion::IoError error = runFailing({scratch / "a.map"}, scratch / "out", scratch / "work");

    EXPECT_EQ(error.kind(), conversion::IoError::Kind::TemporaryFile);
    EXPECT_NE(std::string(error.what()).find("is in use by another conversion"), std::string::npos)
        << error.what();
    EXPECT_FALSE(pathExists(scratch / "out\\a.map"));
}

// With share 0, even opening the source for reading fails. The error keeps Windows'
// ERROR_SHARING_VIOLATION and the map's path, and its text is the access-denied wording.
TEST_F(WindowsRunTest, MapHeldWithoutSharingCannotBeOpened) {
    writeFile(scratch / "a.map", ladderExample());
    const HeldFile other(scratch / "a.map", 0);
    ASSERT_TRUE(other.held());

    const conversion::IoError error = runFailing({scratch / "a.map"}, scratch / "out");

    EXPECT_EQ(std::string(error.what()), "File access denied");
    EXPECT_EQ(error.code(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(error.path(), scratch / "a.map");
}

// The reader is closed at the closing brace, before the contents and names are checked. The old
// map must then hold its 500 bytes, with no temporary file beside it.
TEST_F(WindowsRunTest, OutputHeldOpenByAnotherProgramIsLeftAsItWas) {
    writeFile(scratch / "a.map", ladderExample());
    conversion::systemFileSystem().createDirectories(scratch / "out");
    writeFile(scratch / "out\\a.map", Bytes(500, 0xEE));
    {
        // Open for reading, without letting anybody delete or replace it.
        const HeldFile reader(scratch / "out\\a.map", FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(reader.held());

        const conversion::IoError error = runFailing({scratch / "a.map"}, scratch / "out");

        EXPECT_EQ(std::string(error.what()), "File access denied");
        EXPECT_EQ(error.operation(), conversion::operation::kPlace);
    }
    EXPECT_EQ(readFile(scratch / "out\\a.map"), Bytes(500, 0xEE));
    EXPECT_EQ(namesIn(scratch / "out"), std::vector<std::string>{"a.map"}) << "no temporary file left";
}

TEST(WindowsPrivateTemporary, IsHeldByItsRunAloneAndLeavesNothingWhenDropped) {
    ScratchDirectory scratch;
    {
        const auto temporary =
            conversion::systemFileSystem().createPrivateTemporary(scratch.path(), scratch / "a.map");
        temporary->write(ladderExample());
        const std::vector<std::string> names = namesIn(scratch.path());
        ASSERT_EQ(names.size(), 1u);
        // Every share mode is offered, so only the run's own open can refuse this one.
        const conversion::windows::UniqueHandle other(CreateFileW(
            windowsPath(scratch / names[0]).c_str(), GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
        // Read straight after CreateFileW, before anything else can replace the last error.
        const DWORD code = GetLastError();
        EXPECT_FALSE(other) << "another program opened the run's temporary file";
        if (!other) {
            EXPECT_TRUE(code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED) << code;
        }
    }
    // The temporary goes out of scope at the brace without close or moveTo, and the folder must
    // then be empty.
    EXPECT_TRUE(namesIn(scratch.path()).empty()) << "delete-on-close left the file behind";
}

// The script that runs the tests maps a drive letter to another file system
// and names a folder there in QX_TEST_OTHER_VOLUME.
TEST_F(WindowsRunTest, MoveToAnotherVolumeCopiesIntoTheDestinationFirst) {
    const char* other = std::getenv("QX_TEST_OTHER_VOLUME");
    if (other == nullptr || *other == '\0')
        GTEST_SKIP() << "QX_TEST_OTHER_VOLUME names no folder on another volume";
    // The process id gives each run its own folder on the other volume.
    const std::string out = std::string(other) + "\\qx-out-" + std::to_string(GetCurrentProcessId());
    writeFile(scratch / "a.map", ladderExample());
    conversion::systemFileSystem().createDirectories(scratch / "work");
    conversion::systemFileSystem().createDirectories(out);
    writeFile(out + "\\a.map", Bytes(500, 0xEE));

    // The shared temporary sits in work on the scratch volume. Placing the output in out then
    // needs a copy across volumes, made through one private temporary in out.
    run({scratch / "a.map"}, out, scratch / "work");

    EXPECT_EQ(fileSystem.privateTemporaries, 1) << "the output was not copied across";
    const Bytes placed = readFile(out + "\\a.map");
    // The names are read before removeTree clears the other volume, which happens ahead of the
    // checks so a failed check still leaves nothing there.
    const std::vector<std::string> left = namesIn(out);
    removeTree(out);
    EXPECT_EQ(placed, ladderExampleConverted());
    EXPECT_EQ(left, std::vector<std::string>{"a.map"});
    EXPECT_TRUE(namesIn(scratch / "work").empty()) << "the shared temporary file stayed behind";
}

}  // namespace
}  // namespace qx::testing
