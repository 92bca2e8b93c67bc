// What becomes of a file that a converted map replaces: kept under a backup
// name, handed to the wastebasket, or replaced outright, by the policy the
// front end gives. The log stays the same whatever the policy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "conversion/backup_names.h"
#include "tests/support/faulty_file_system.h"
#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "conversion/internal/private_names.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace expect;
using Keep = conversion::ReplacedFilePolicy::Keep;

// None gives the run no wastebasket at all; Takes moves a file in under the name it is to be
// restored to; TakesUnderTheNameItHas moves it in under the name it was handed over with; Refuses
// records the request and takes nothing.
enum class Basket {
    None,
    Takes,
    TakesUnderTheNameItHas,  // records the name set aside, as the Recycle Bin does
    Refuses,
};

// A wastebasket that takes files into a folder of its own, or takes none.
class FolderWastebasket final : public conversion::Wastebasket {
public:
    FolderWastebasket(fs::path folder, Basket basket) : folder_(std::move(folder)), basket_(basket) {}

    // Always a Trash, which is the word the expected log lines use.
    conversion::WastebasketKind kind() const override { return conversion::WastebasketKind::Trash; }
    // Only TakesUnderTheNameItHas reports false; that row's expected log line then names
    // "level.map.~1~" and asks for a rename after restoring.
    bool recordsOriginalPath() const override { return basket_ != Basket::TakesUnderTheNameItHas; }

    // Kept under the name it is to be restored to, as a trash records it,
    // or under the name it has, as the Recycle Bin does.
    conversion::Binning sendToWastebasket(const std::string& path, const std::string& originalPath) override {
        // The name is recorded before a refusal returns, so refused hand-overs still appear in
        // recordedAs, as the Refuses rows expect.
        const fs::path recorded = fs::path(recordsOriginalPath() ? originalPath : path).filename();
        recordedAs.push_back(recorded.string());
        if (basket_ == Basket::Refuses)
            return {false, conversion::text::noWastebasketFor(kind())};
        // fs::rename throws on failure, so a file that cannot be moved fails the test instead of
        // counting as taken.
        fs::rename(path, folder_ / recorded);
        return {true, {}};
    }

    std::vector<std::string> recordedAs;  // the names of the files handed to it

private:
    fs::path folder_;
    Basket basket_;
};

using Files = std::map<std::string, Bytes>;

// The file already at the output's name in most rows; changing byte 20 keeps it apart from the
// source map, so a test can tell which one ended where.
Bytes originalQx2Map() {
    Bytes bytes = markedLadderExample();
    bytes[20] = 0x5a;  // not the source: the two must not be confused
    return bytes;
}
// The rows treat this as a QX1 map that is not the new conversion, so UnlessIdentical still keeps
// it.
Bytes olderConversion() { return markedLadderExample(19); }
// Content for backups present before a run; the rows check that it is left as it was or replaced.
Bytes olderBackup() { return Bytes{'o', 'l', 'd'}; }
// A copy with one byte appended, for a file that differs from the new conversion only in length.
Bytes withByte(Bytes bytes, std::uint8_t last) {
    bytes.push_back(last);
    return bytes;
}

// One row: out/ before and after the run, the policy's keep, control and suffix, how the
// wastebasket behaves, the names it was asked to take, what it holds after, and the expected extra
// log line.
struct ReplacedCase {
    const char* label;
    Files before;  // out/ before the run
    Keep keep;
    conversion::BackupControl control;
    const char* suffix;
    Basket basket;
    Files after;                     // out/ after it, but for the new level.map
    std::vector<std::string> asked;  // the names they are to be restored to, handed to the wastebasket
    Files inBasket;
    // The log's line after "File saved to", if any.
    std::string replacedLine = {};
};

// Lets gtest print a row by its label instead of dumping its byte maps.
void PrintTo(const ReplacedCase& c, std::ostream* os) { *os << c.label; }

class ReplacedFiles : public ConversionRunTest, public ::testing::WithParamInterface<ReplacedCase> {};

TEST_P(ReplacedFiles, AreKeptAsThePolicySaysAndTheLogSaysWhere) {
    const ReplacedCase& c = GetParam();
    // Every row converts the same 56-byte source queued alone, so the rows share the transcript's
    // opening, entry start and closing.
    const auto map = addMap("level.map", markedLadderExample());
    makeDirectories(out);
    for (const auto& [name, bytes] : c.before)
        writeFile(out / name, bytes);
    // The wastebasket's folder lies outside out/, so a file it takes leaves the output folder and
    // shows up only in inBasket.
    const fs::path basketFolder = scratch / "basket";
    makeDirectories(basketFolder);
    FolderWastebasket basket(basketFolder, c.basket);
    options.replacedFiles.keep = c.keep;
    options.replacedFiles.control = c.control;
    options.replacedFiles.suffix = c.suffix;
    // Basket::None passes a null wastebasket, not one that refuses; those rows expect no names
    // asked and no extra log line, with the file kept beside instead.
    options.replacedFiles.wastebasket = c.basket == Basket::None ? nullptr : &basket;

    run({map});

    // Rows differ in the transcript only by replacedLine, which conversion leaves out when empty;
    // 56 and 20 are passed as the source's size and map bit.
    expectTranscript(join({opening(1), entryStart(1, 1, "level.map", 56, 20),
                           conversion("level.map", ladderExamplePassLines(), kLadderExampleLastStep,
                                      (out / "level.map").string(), c.replacedLine),
                           closing()}));
    // Rows leave out the new level.map, which every row expects to hold the converted map.
    Files after = c.after;
    after["level.map"] = markedLadderExampleConverted();
    Files found;
    for (const auto& name : namesIn(out))
        found[name] = readFile(out / name);
    EXPECT_EQ(found, after);
    EXPECT_EQ(basket.recordedAs, c.asked);
    Files inBasket;
    for (const auto& name : namesIn(basketFolder))
        inBasket[name] = readFile(basketFolder / name);
    EXPECT_EQ(inBasket, c.inBasket);
    // Whatever the policy, the run must leave no temporary file in work/.
    EXPECT_FALSE(temporaryFileLeft());
}

// A row is label, before, keep, control, suffix, basket, after, asked, inBasket and replacedLine.
// With UnlessIdentical, an identical conversion is replaced outright and Nothing keeps nothing. A
// map differing even by length, too short to tell, or with map bit 0 is kept. Numbered takes one
// past the highest number for that name only (~4~ beside ~1~ and ~3~; other.map.~9~ is ignored).
// Simple overwrites an older level.map~. Existing is Simple until a numbered backup exists, and
// None makes none.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplacedFiles,
    ::testing::Values(
        // The windows' policy: QX2 maps to the wastebasket, beside the output where it refuses.
        ReplacedCase{"NothingReplaced",
                     {},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Takes,
                     {},
                     {},
                     {}},
        ReplacedCase{"Qx2MapGoesToTheWastebasket",
                     {{"level.map", originalQx2Map()}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Takes,
                     {},
                     {"level.map"},
                     {{"level.map", originalQx2Map()}},
                     "The file it replaced is in the Trash: restore it from there to undo."},
        ReplacedCase{
            "Qx2MapGoesToAWastebasketThatRecordsTheNameItWasSetAsideAs",
            {{"level.map", originalQx2Map()}},
            Keep::UnlessIdentical,
            conversion::BackupControl::Numbered,
            "~",
            Basket::TakesUnderTheNameItHas,
            {},
            {"level.map.~1~"},
            {{"level.map.~1~", originalQx2Map()}},
            "The file it replaced is in the Trash as \"level.map.~1~\": restore it from there and rename it "
            "to undo."},
        ReplacedCase{"Qx2MapStaysBesideWhenTheWastebasketRefuses",
                     {{"level.map", originalQx2Map()}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Refuses,
                     {{"level.map.~1~", originalQx2Map()}},
                     {"level.map"},
                     {},
                     "The file it replaced is kept beside it as \"level.map.~1~\": there is no Trash for "
                     "that folder."},
        ReplacedCase{"Qx2MapStaysBesideWithNoWastebasket",
                     {{"level.map", originalQx2Map()}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::None,
                     {{"level.map.~1~", originalQx2Map()}},
                     {},
                     {}},
        ReplacedCase{"KeptBesideNextToAnEarlierOne",
                     {{"level.map", originalQx2Map()}, {"level.map.~1~", olderBackup()}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Refuses,
                     {{"level.map.~1~", olderBackup()}, {"level.map.~2~", originalQx2Map()}},
                     {"level.map"},
                     {},
                     "The file it replaced is kept beside it as \"level.map.~2~\": there is no Trash for "
                     "that folder."},
        // A QX1 map of the same name may be the first game's own.
        ReplacedCase{"Qx1MapIsKept",
                     {{"level.map", olderConversion()}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Takes,
                     {},
                     {"level.map"},
                     {{"level.map", olderConversion()}},
                     "The file it replaced is in the Trash: restore it from there to undo."},
        ReplacedCase{"TheSameConversionIsReplacedOutright",
                     {{"level.map", markedLadderExampleConverted()}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Takes,
                     {},
                     {},
                     {}},
        ReplacedCase{"AConversionLongerByAByteIsKept",
                     {{"level.map", withByte(markedLadderExampleConverted(), 0)}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Takes,
                     {},
                     {"level.map"},
                     {{"level.map", withByte(markedLadderExampleConverted(), 0)}},
                     "The file it replaced is in the Trash: restore it from there to undo."},
        ReplacedCase{"FileTooShortToSayIsKept",
                     {{"level.map", Bytes{0, 0}}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Refuses,
                     {{"level.map.~1~", Bytes{0, 0}}},
                     {"level.map"},
                     {},
                     "The file it replaced is kept beside it as \"level.map.~1~\": there is no Trash for "
                     "that folder."},
        ReplacedCase{"MapBitZeroIsAQx2Map",
                     {{"level.map", blankMap(0)}},
                     Keep::UnlessIdentical,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Takes,
                     {},
                     {"level.map"},
                     {{"level.map", blankMap(0)}},
                     "The file it replaced is in the Trash: restore it from there to undo."},
        ReplacedCase{"NothingKeptReplacesAsBefore",
                     {{"level.map", originalQx2Map()}},
                     Keep::Nothing,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::Takes,
                     {},
                     {},
                     {}},
        // The command line's: every replaced file, named as cp --backup names it.
        ReplacedCase{"SimpleBackupOfAQx1Map",
                     {{"level.map", olderConversion()}},
                     Keep::EveryFile,
                     conversion::BackupControl::Simple,
                     "~",
                     Basket::None,
                     {{"level.map~", olderConversion()}},
                     {},
                     {}},
        ReplacedCase{"SimpleBackupReplacesTheOlderOne",
                     {{"level.map", originalQx2Map()}, {"level.map~", olderBackup()}},
                     Keep::EveryFile,
                     conversion::BackupControl::Simple,
                     "~",
                     Basket::None,
                     {{"level.map~", originalQx2Map()}},
                     {},
                     {}},
        ReplacedCase{"SimpleBackupWithASuffixOfItsOwn",
                     {{"level.map", originalQx2Map()}},
                     Keep::EveryFile,
                     conversion::BackupControl::Simple,
                     ".orig",
                     Basket::None,
                     {{"level.map.orig", originalQx2Map()}},
                     {},
                     {}},
        ReplacedCase{"NumberedBackupFollowsTheHighest",
                     {{"level.map", originalQx2Map()},
                      {"level.map.~1~", olderBackup()},
                      {"level.map.~3~", olderBackup()},
                      {"other.map.~9~", olderBackup()}},
                     Keep::EveryFile,
                     conversion::BackupControl::Numbered,
                     "~",
                     Basket::None,
                     {{"level.map.~1~", olderBackup()},
                      {"level.map.~3~", olderBackup()},
                      {"other.map.~9~", olderBackup()},
                      {"level.map.~4~", originalQx2Map()}},
                     {},
                     {}},
        ReplacedCase{"ExistingIsSimpleWithoutNumberedBackups",
                     {{"level.map", originalQx2Map()}, {"level.map~", olderBackup()}},
                     Keep::EveryFile,
                     conversion::BackupControl::Existing,
                     "~",
                     Basket::None,
                     {{"level.map~", originalQx2Map()}},
                     {},
                     {}},
        ReplacedCase{"ExistingIsNumberedWithNumberedBackups",
                     {{"level.map", originalQx2Map()}, {"level.map.~2~", olderBackup()}},
                     Keep::EveryFile,
                     conversion::BackupControl::Existing,
                     "~",
                     Basket::None,
                     {{"level.map.~2~", olderBackup()}, {"level.map.~3~", originalQx2Map()}},
                     {},
                     {}},
        ReplacedCase{"NoneMakesNoBackup",
                     {{"level.map", originalQx2Map()}},
                     Keep::EveryFile,
                     conversion::BackupControl::None,
                     "~",
                     Basket::None,
                     {},
                     {},
                     {}}),
    [](const auto& info) { return std::string(info.param.label); });

// The destination is the maps folder itself, so the file the conversion replaces is its own
// source.
TEST_F(ConversionRunTest, AMapConvertedInPlaceGoesToTheWastebasket) {
    const auto map = addMap("level.map", markedLadderExample());
    host.destination = asDestDir(maps);
    const fs::path basketFolder = scratch / "basket";
    makeDirectories(basketFolder);
    FolderWastebasket basket(basketFolder, Basket::Takes);
    // Brace order is keep, control, suffix and wastebasket.
    options.replacedFiles = {Keep::UnlessIdentical, conversion::BackupControl::Numbered, "~", &basket};

    // Queued twice: the second pass finds the conversion, refuses it and keeps nothing more.
    run({map, map});

    // The second pass must not count the converted map as a file to keep: only one name remains in
    // maps/, and the basket holds just the original source.
    EXPECT_EQ(readFile(map), markedLadderExampleConverted());
    EXPECT_EQ(namesIn(maps), std::vector<std::string>{"level.map"});
    EXPECT_EQ(namesIn(basketFolder), std::vector<std::string>{"level.map"});
    EXPECT_EQ(readFile(basketFolder / "level.map"), markedLadderExample());
}

// A backup that cannot be made fails its map before anything is replaced.
struct BackupFailure {
    const char* label;
    // Whether the failed map ends the run or is only skipped.
    conversion::MapErrors mapErrors;
};

void PrintTo(const BackupFailure& c, std::ostream* os) { *os << c.label; }

class ABackupThatCannotBeMade : public ConversionRunTest,
                                public ::testing::WithParamInterface<BackupFailure> {};

// Both modes must leave out/ exactly as before: the old map under its name and no backup or
// temporary file beside it.
TEST_P(ABackupThatCannotBeMade, LeavesTheReplacedFileAsItWas) {
    const auto map = addMap("level.map", markedLadderExample());
    makeDirectories(out);
    writeFile(out / "level.map", originalQx2Map());
    // Only KeepBackup fails, with EACCES, so the fault strikes at the backup step and nowhere
    // else.
    FaultyFileSystem faulty(conversion::systemFileSystem(), {{Operation::KeepBackup, EACCES}});
    fileSystem = &faulty;
    options.mapErrors = GetParam().mapErrors;
    // EveryFile with no wastebasket makes the run keep the old map beside it, so the backup step
    // is always reached.
    options.replacedFiles = {Keep::EveryFile, conversion::BackupControl::Numbered, "~", nullptr};

    // EndRun surfaces the fault as an IoError carrying EACCES's message; SkipMap lets the run go
    // on and must report exactly one failure to the host.
    if (GetParam().mapErrors == conversion::MapErrors::EndRun) {
        EXPECT_EQ(runExpectingError({map}), "File access denied");
    } else {
        run({map});
        const auto& calls = host.calls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& call) { return call.starts_with("failed:"); }),
                  1);
    }

    // The fault fired once, and out/ holds only the old map with its old bytes, so nothing was
    // replaced and no backup name is left.
    EXPECT_EQ(faulty.firedCount(), 1);
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"level.map"});
    EXPECT_EQ(readFile(out / "level.map"), originalQx2Map());
    EXPECT_FALSE(temporaryFileLeft());
}

INSTANTIATE_TEST_SUITE_P(Modes, ABackupThatCannotBeMade,
                         ::testing::Values(BackupFailure{"EndingTheRun", conversion::MapErrors::EndRun},
                                           BackupFailure{"SkippingTheMap", conversion::MapErrors::SkipMap}),
                         [](const auto& info) { return std::string(info.param.label); });

// A move into place that fails takes the backup name back while the old file
// still has the output's name, and keeps it once the new map has taken it;
// an older backup that the new one was to replace stays as it was until the
// new map is in place.
struct FailedMove {
    const char* label;
    Operation operation;
    conversion::BackupControl control;
    // Files already beside the old level.map, such as an older backup, before the run.
    Files before;  // in the output folder beside the old map
    Files after;
};

void PrintTo(const FailedMove& c, std::ostream* os) { *os << c.label; }

class AFailedMove : public ConversionRunTest, public ::testing::WithParamInterface<FailedMove> {};

// One fault per row ends the run with EIO, whose message is "I/O error 5". Rename fails the move
// itself, and AfterRename fails once the move has happened.
TEST_P(AFailedMove, KeepsTheBackupOnlyWhenTheOldFileLostItsName) {
    const auto map = addMap("level.map", markedLadderExample());
    makeDirectories(out);
    writeFile(out / "level.map", originalQx2Map());
    for (const auto& [name, bytes] : GetParam().before)
        writeFile(out / name, bytes);
    FaultyFileSystem faulty(conversion::systemFileSystem(), {{GetParam().operation, EIO}});
    fileSystem = &faulty;
    options.temporary = conversion::TemporaryKind::Private;
    // The old map differs from the conversion and no wastebasket is given, so each row needs a
    // backup beside it under the row's control.
    options.replacedFiles = {Keep::UnlessIdentical, GetParam().control, "~", nullptr};

    EXPECT_EQ(runExpectingError({map}), "I/O error 5");

    EXPECT_EQ(faulty.firedCount(), 1);
    Files found;
    for (const auto& name : namesIn(out))
        found[name] = readFile(out / name);
    EXPECT_EQ(found, GetParam().after);
}

// An older backup's content, one byte longer than olderBackup's, which each row checks is kept or
// replaced.
const Bytes kOlderBackup = {'o', 'l', 'd', 20};

// A failed rename leaves the old map under the output's name, drops the new backup and keeps any
// older backup, for Numbered, Simple and Existing alike. A failure after the rename leaves the
// converted map in place with the old one as its backup; with Simple that backup replaces the
// older level.map~.
INSTANTIATE_TEST_SUITE_P(
    Table, AFailedMove,
    ::testing::Values(
        FailedMove{"BeforeTheRename",
                   Operation::Rename,
                   conversion::BackupControl::Numbered,
                   {},
                   {{"level.map", originalQx2Map()}}},
        FailedMove{"AfterTheRename",
                   Operation::AfterRename,
                   conversion::BackupControl::Numbered,
                   {},
                   {{"level.map", markedLadderExampleConverted()}, {"level.map.~1~", originalQx2Map()}}},
        FailedMove{"BeforeTheRenameOverAnOlderSimpleBackup",
                   Operation::Rename,
                   conversion::BackupControl::Simple,
                   {{"level.map~", kOlderBackup}},
                   {{"level.map", originalQx2Map()}, {"level.map~", kOlderBackup}}},
        FailedMove{"AfterTheRenameOverAnOlderSimpleBackup",
                   Operation::AfterRename,
                   conversion::BackupControl::Simple,
                   {{"level.map~", kOlderBackup}},
                   {{"level.map", markedLadderExampleConverted()}, {"level.map~", originalQx2Map()}}},
        FailedMove{"BeforeTheRenameWithExistingSimpleBackups",
                   Operation::Rename,
                   conversion::BackupControl::Existing,
                   {{"level.map~", kOlderBackup}},
                   {{"level.map", originalQx2Map()}, {"level.map~", kOlderBackup}}},
        FailedMove{"BeforeTheRenameWithExistingNumberedBackups",
                   Operation::Rename,
                   conversion::BackupControl::Existing,
                   {{"level.map.~1~", kOlderBackup}},
                   {{"level.map", originalQx2Map()}, {"level.map.~1~", kOlderBackup}}}),
    [](const auto& info) { return std::string(info.param.label); });

#ifndef _WIN32
// What a run killed between setting a replaced file aside and the
// wastebasket taking it left under its hidden name, settled by the next run
// that keeps files in that folder (here the run of another map there).
enum class Leftover { SecondNameOfTheMap, Original };
// Who owns the leftover's name: a reaped child's number on this host, this test's own process on
// this host, or a host called "elsewhere".
enum class Owner { DeadProcess, ThisProcess, OtherHost };

struct LeftoverCase {
    const char* label;
    Leftover leftover;
    Owner owner;
    Basket basket;
    // A key "(leftover)" here is moved to the leftover's real name before comparing, since that
    // name depends on the host part and process number.
    Files after;  // out/ after the run, but for level.map
    Files inBasket;
    std::vector<std::string> recordedAs = {};
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.label; }

// A process number no process has: a child's, once it is reaped.
std::uint64_t goneProcess() {
    // Forks a child that exits at once and reaps it with waitpid, so the child has ended and been
    // reaped by the time its number is returned.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<std::uint64_t>(child);
}

class KilledRunLeftovers : public ConversionRunTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(KilledRunLeftovers, AreSettledByTheNextRun) {
    const LeftoverCase& c = GetParam();
    const auto map = addMap("level.map", markedLadderExample());
    makeDirectories(out);
    // The host and process written into the leftover's name decide whether the next run may take
    // it for dead.
    const std::string host = c.owner == Owner::OtherHost ? "elsewhere" : conversion::thisHostPart();
    const std::uint64_t process =
        c.owner == Owner::ThisProcess ? conversion::thisProcessNumber() : goneProcess();
    // A hidden name beside other.map built from the host part, the process number and a trailing
    // "-0~".
    const std::string leftover = ".other.map.qx2qx1-" + host + "-" + std::to_string(process) + "-0~";
    // SecondNameOfTheMap makes the leftover a hard link, a second name of the file other.map
    // holds; Original puts the old map under the leftover while other.map holds an older
    // conversion.
    if (c.leftover == Leftover::SecondNameOfTheMap) {
        writeFile(out / "other.map", originalQx2Map());
        fs::create_hard_link(out / "other.map", out / leftover);
    } else {
        writeFile(out / "other.map", olderConversion());
        writeFile(out / leftover, originalQx2Map());
    }
    const fs::path basketFolder = scratch / "basket";
    makeDirectories(basketFolder);
    FolderWastebasket basket(basketFolder, c.basket);
    options.replacedFiles = {Keep::UnlessIdentical, conversion::BackupControl::Numbered, "~", &basket};

    // Only level.map is converted; what happens to the leftover beside other.map comes from this
    // run keeping files in out/.
    run({map});

    Files after = c.after;
    after["level.map"] = markedLadderExampleConverted();
    // The break is needed because erasing the entry ends the iterator the loop is on.
    for (auto& [name, bytes] : after)
        if (name == "(leftover)") {
            after[leftover] = bytes;
            after.erase("(leftover)");
            break;
        }
    Files found;
    for (const auto& name : namesIn(out))
        found[name] = readFile(out / name);
    EXPECT_EQ(found, after);
    Files inBasket;
    for (const auto& name : namesIn(basketFolder))
        inBasket[name] = readFile(basketFolder / name);
    EXPECT_EQ(inBasket, c.inBasket);
    EXPECT_EQ(basket.recordedAs, c.recordedAs);
}

// A dead run's second name is removed, leaving other.map. Its original goes to the wastebasket,
// recorded as other.map, or when refused takes the next numbered backup name beside it. A leftover
// of a live run, or naming another host, stays untouched and the wastebasket is never asked.
INSTANTIATE_TEST_SUITE_P(
    Table, KilledRunLeftovers,
    ::testing::Values(LeftoverCase{"ASecondNameOfTheMapGoes",
                                   Leftover::SecondNameOfTheMap,
                                   Owner::DeadProcess,
                                   Basket::Takes,
                                   {{"other.map", originalQx2Map()}},
                                   {}},
                      LeftoverCase{"AnOriginalGoesToTheWastebasketAsTheMap",
                                   Leftover::Original,
                                   Owner::DeadProcess,
                                   Basket::Takes,
                                   {{"other.map", olderConversion()}},
                                   {{"other.map", originalQx2Map()}},
                                   {"other.map"}},
                      LeftoverCase{"AnOriginalTheWastebasketRefusesGetsItsBackupName",
                                   Leftover::Original,
                                   Owner::DeadProcess,
                                   Basket::Refuses,
                                   {{"other.map", olderConversion()}, {"other.map.~1~", originalQx2Map()}},
                                   {},
                                   {"other.map"}},
                      LeftoverCase{"ALiveRunsIsLeftAlone",
                                   Leftover::Original,
                                   Owner::ThisProcess,
                                   Basket::Takes,
                                   {{"other.map", olderConversion()}, {"(leftover)", originalQx2Map()}},
                                   {}},
                      LeftoverCase{"AnotherHostsIsLeftAlone",
                                   Leftover::Original,
                                   Owner::OtherHost,
                                   Basket::Takes,
                                   {{"other.map", olderConversion()}, {"(leftover)", originalQx2Map()}},
                                   {}}),
    [](const auto& info) { return std::string(info.param.label); });
#endif  // a process number no process has, taken the POSIX way

}  // namespace
}  // namespace qx::testing
