// A window's run whose working directory takes no new file makes the shared
// temporary file in the destination directory, with a log that does not
// show the difference.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "conversion/io_error.h"
#include "tests/support/pass_through_file_system.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace expect;

// Refuses the shared temporary file in one directory with `errnoValue`, as a
// read-only mount or a folder without write access does, and writes down
// where each shared temporary file was asked for.
class RefusingDirectoryFileSystem final : public PassThroughFileSystem {
public:
    RefusingDirectoryFileSystem(fs::path refused, int errnoValue)
        : PassThroughFileSystem(conversion::systemFileSystem()),
          refused_(std::move(refused)),
          errno_(errnoValue) {}

    std::unique_ptr<conversion::TemporaryFile> openSharedTemporary(
        const std::string& path, const conversion::InputFile& source) override {
        asked.push_back(path);
        if (fs::path(path).parent_path() == refused_)
            throw conversion::IoError::system(errno_, conversion::operation::kCreateTemporary, path);
        return PassThroughFileSystem::openSharedTemporary(path, source);
    }

    std::vector<std::string> asked;

private:
    fs::path refused_;
    int errno_;
};

struct RefusalCase {
    const char* what;
    int errnoValue;
    bool fallBack;  // the run's option
    bool madeInDestination;
};

class TemporaryInDestinationTest : public ConversionRunTest,
                                   public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TemporaryInDestinationTest, RefusedWorkingDirectory) {
    const RefusalCase& row = GetParam();
    RefusingDirectoryFileSystem refusing(work, row.errnoValue);
    fileSystem = &refusing;
    options.temporaryInDestinationWhenRefused = row.fallBack;
    host.recordLooks = false;
    const auto map = addMap("level.map", markedLadderExample());

    if (!row.madeInDestination) {
        EXPECT_EQ(runExpectingError({map}), conversion::systemErrorText(row.errnoValue));
        EXPECT_EQ(refusing.asked.size(), 1u);
        EXPECT_FALSE(pathExists(out / "level.map"));
        return;
    }
    run({map});
    // The destination did not exist yet: the run made it for the temporary file.
    ASSERT_EQ(refusing.asked.size(), 2u);
    EXPECT_EQ(fs::path(refusing.asked[1]), out / conversion::kTempFileName);
    expectTranscript(withoutLooks(join({opening(1), entryStart(1, 1, "level.map", 56, 20),
                                        conversion("level.map", ladderExamplePassLines(),
                                                   kLadderExampleLastStep, (out / "level.map").string()),
                                        closing()})));
    EXPECT_EQ(readFile(out / "level.map"), markedLadderExampleConverted());
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"level.map"});
    EXPECT_FALSE(temporaryFileLeft());
}

const RefusalCase kRefusalCases[] = {
    {"ReadOnlyFileSystem", EROFS, true, true},
    {"AccessDenied", EACCES, true, true},
    {"NotPermitted", EPERM, true, true},
    // Other failures are not about the directory refusing files.
    {"DiskFullIsAnError", ENOSPC, true, false},
    {"OtherErrorIsAnError", EIO, true, false},
    // The command line's runs never move their temporary file elsewhere.
    {"WithoutTheOptionReadOnlyIsAnError", EROFS, false, false},
};

INSTANTIATE_TEST_SUITE_P(Refusals, TemporaryInDestinationTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The destination is the working directory itself: there is nowhere else to
// go, and the error is the working directory's.
TEST_F(ConversionRunTest, RefusedWorkingDirectoryThatIsTheDestinationEndsTheRun) {
    RefusingDirectoryFileSystem refusing(work, EROFS);
    fileSystem = &refusing;
    options.temporaryInDestinationWhenRefused = true;
    host.destination = asDestDir(work);
    const auto map = addMap("level.map", markedLadderExample());
    EXPECT_EQ(runExpectingError({map}), conversion::systemErrorText(EROFS));
    EXPECT_EQ(refusing.asked.size(), 1u);
}

}  // namespace
}  // namespace qx::testing
