// A destination directory that took maps over older files is flushed to disk
// once per run, after its last rename and before the run says it is done,
// however the run ends; one that only took fresh names is not flushed.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/faulty_file_system.h"
#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using Journal = std::vector<std::string>;
using Keep = conversion::ReplacedFilePolicy::Keep;

class DirectoryFlushTest : public ConversionRunTest {
protected:
    DirectoryFlushTest() {
        useFaults({});
        // What had been moved and flushed when the run said it was done.
        host.onCall = [this](const std::string& call) {
            if (call == "log:" + conversion::text::doneRule())
                journalAtEnd = faulty->movesAndFlushes();
            if (call == "placed")
                afterPlacement();
        };
    }

    void useFaults(std::vector<Fault> faults) {
        faulty = std::make_unique<FaultyFileSystem>(conversion::systemFileSystem(), std::move(faults));
        fileSystem = faulty.get();
    }

    // Three maps a, b, c; `older` lists those with an older output under `directory`.
    std::vector<std::string> threeMaps(const fs::path& directory, const std::vector<std::string>& older) {
        makeDirectories(directory);
        for (const auto& name : older)
            writeFile(directory / (name + ".map"), plainQx2Map());
        return {addMap("a.map", markedLadderExample()), addMap("b.map", markedLadderExample()),
                addMap("c.map", markedLadderExample())};
    }

    static std::string move(const fs::path& directory, const std::string& name) {
        return "move:" + asDestDir(directory) + name + ".map";
    }
    static std::string sync(const fs::path& directory) { return "syncDirectory:" + asDestDir(directory); }

    const Journal& journal() const { return faulty->movesAndFlushes(); }

    std::unique_ptr<FaultyFileSystem> faulty;
    std::optional<Journal> journalAtEnd;
    // Runs after each map is placed: where a test changes the destination or cancels.
    std::function<void()> afterPlacement = [] {};
};

struct OneFolder {
    const char* label;
    conversion::TemporaryKind temporary;
    std::vector<std::string> older;
    Keep backups;
};

void PrintTo(const OneFolder& c, std::ostream* os) { *os << c.label; }

class ARunIntoOneFolder : public DirectoryFlushTest, public ::testing::WithParamInterface<OneFolder> {};

TEST_P(ARunIntoOneFolder, FlushesItOnceAfterItsLastMoveWhenAnythingWasReplaced) {
    const OneFolder& c = GetParam();
    options.temporary = c.temporary;
    options.replacedFiles = {c.backups, conversion::BackupControl::Numbered, "~", nullptr};

    run(threeMaps(out, c.older));

    Journal expected{move(out, "a"), move(out, "b"), move(out, "c")};
    if (!c.older.empty())
        expected.push_back(sync(out));
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(journalAtEnd, expected) << "the run said it was done before the flush";
    EXPECT_EQ(readFile(out / "c.map"), markedLadderExampleConverted());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ARunIntoOneFolder,
    ::testing::Values(
        OneFolder{"EveryMapReplacesOne", conversion::TemporaryKind::Private, {"a", "b", "c"}, Keep::Nothing},
        OneFolder{"OnlyTheFirstReplacesOne", conversion::TemporaryKind::Shared, {"a"}, Keep::Nothing},
        OneFolder{
            "TheReplacedMapsKeptAsBackups", conversion::TemporaryKind::Private, {"b", "c"}, Keep::EveryFile},
        OneFolder{"NothingReplaced", conversion::TemporaryKind::Shared, {}, Keep::Nothing}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DirectoryFlushTest, EachFolderOfARunWhoseDestinationChangesIsFlushedOnce) {
    const fs::path other = scratch / "other";
    const auto queue = threeMaps(out, {"a", "c"});
    makeDirectories(other);
    writeFile(other / "b.map", plainQx2Map());
    // out/, then other/, then out/ again, as the window's folder list can change it mid-run.
    int placed = 0;
    afterPlacement = [&] { host.destination = asDestDir(++placed == 1 ? other : out); };

    run(queue);

    const Journal expected{move(out, "a"), move(other, "b"), move(out, "c"), sync(out), sync(other)};
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(journalAtEnd, expected);
}

// A run cut short still flushes what it replaced before it ends.
struct ShortRun {
    const char* label;
    conversion::MapErrors mapErrors;
    std::vector<Fault> faults;
    bool cancelAfterSecond;
    std::vector<std::string> moved;
    bool endsWithError;
};

void PrintTo(const ShortRun& c, std::ostream* os) { *os << c.label; }

class ARunCutShort : public DirectoryFlushTest, public ::testing::WithParamInterface<ShortRun> {};

TEST_P(ARunCutShort, StillFlushesTheFolderItReplacedMapsIn) {
    const ShortRun& c = GetParam();
    options.mapErrors = c.mapErrors;
    useFaults(c.faults);
    int placed = 0;
    afterPlacement = [&] {
        if (++placed == 2 && c.cancelAfterSecond)
            cancelFlag.store(1);
    };
    const auto queue = threeMaps(out, {"a", "b", "c"});

    if (c.endsWithError) {
        EXPECT_FALSE(runExpectingError(queue).empty());
    } else {
        run(queue);
    }

    Journal expected;
    for (const auto& name : c.moved)
        expected.push_back(move(out, name));
    expected.push_back(sync(out));
    EXPECT_EQ(journal(), expected);
    if (!c.endsWithError) {
        EXPECT_EQ(journalAtEnd, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ARunCutShort,
    ::testing::Values(ShortRun{"ByAnErrorOnTheThirdMap",
                               conversion::MapErrors::EndRun,
                               {{Operation::OpenRead, EACCES, 3}},
                               false,
                               {"a", "b"},
                               true},
                      // The failed move owes the flush too: it may have left a backup name or the rename.
                      ShortRun{"ByAFailedMoveOfTheSecondMap",
                               conversion::MapErrors::EndRun,
                               {{Operation::Rename, EIO, 2}},
                               false,
                               {"a"},
                               true},
                      ShortRun{"ByACancel", conversion::MapErrors::EndRun, {}, true, {"a", "b"}, false},
                      ShortRun{"ByKeepGoingPastAFailedMap",
                               conversion::MapErrors::SkipMap,
                               {{Operation::OpenRead, EACCES, 2}},
                               false,
                               {"a", "c"},
                               false}),
    [](const auto& info) { return std::string(info.param.label); });

// A flush that fails is the run's error in either mode: it belongs to no one
// map. The maps are in place, the other folder is flushed all the same, and
// the run does not say it is done.
class AFailedFlush : public DirectoryFlushTest,
                     public ::testing::WithParamInterface<conversion::MapErrors> {};

TEST_P(AFailedFlush, EndsTheRunWithItsErrorOnceEveryFolderWasTried) {
    options.mapErrors = GetParam();
    useFaults({{Operation::SyncDirectory, EIO, 1}});
    const fs::path other = scratch / "other";
    const auto queue = threeMaps(out, {"a", "b"});
    makeDirectories(other);
    writeFile(other / "c.map", plainQx2Map());
    int placed = 0;
    afterPlacement = [&] {
        if (++placed == 2)
            host.destination = asDestDir(other);
    };

    std::optional<conversion::IoError> error;
    try {
        run(queue);
    } catch (const conversion::IoError& e) {
        error = e;
    }

    ASSERT_TRUE(error.has_value()) << "a failed flush was reported as success";
    EXPECT_EQ(std::string(error->what()), "I/O error 5");
    EXPECT_EQ(error->path(), asDestDir(out));
    EXPECT_EQ(journal(), (Journal{move(out, "a"), move(out, "b"), move(other, "c"), sync(out), sync(other)}));
    EXPECT_EQ(readFile(out / "b.map"), markedLadderExampleConverted());
    EXPECT_EQ(journalAtEnd, std::nullopt) << "the run said it was done";
    for (const auto& call : host.calls())
        EXPECT_FALSE(call.starts_with("failed:")) << call;
}

INSTANTIATE_TEST_SUITE_P(Modes, AFailedFlush,
                         ::testing::Values(conversion::MapErrors::EndRun, conversion::MapErrors::SkipMap),
                         [](const auto& info) {
                             return std::string(info.param == conversion::MapErrors::EndRun ? "EndingTheRun"
                                                                                            : "KeepingGoing");
                         });

}  // namespace
}  // namespace qx::testing
