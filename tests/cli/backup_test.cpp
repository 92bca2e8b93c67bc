// `qx2qx1 --backup`: replaced files kept as cp and mv keep them.
#include <gtest/gtest.h>

#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

// Each test gets its own scratch folder, and run starts qx2qx1 with that folder as its working
// directory, so the relative paths in the arguments name files inside it.
class BackupTest : public ::testing::Test {
protected:
    // On POSIX the program is started through env. The -u options drop VERSION_CONTROL and
    // SIMPLE_BACKUP_SUFFIX as the test inherited them, and the case's "NAME=value" pairs are then
    // set. On Windows the environment is ignored, and the tests that need it skip first.
    ProcessResult run(const std::vector<std::string>& arguments, std::vector<std::string> environment = {}) {
        ProcessOptions options{.workingDirectory = folder.path()};
#ifndef _WIN32
        // Whatever the test's own environment holds, only the case's settings count.
        options.launcher = {"env", "-u", "VERSION_CONTROL", "-u", "SIMPLE_BACKUP_SUFFIX"};
        // The pairs come after the -u options, so env unsets first and sets second. A case with
        // VERSION_CONTROL=numbered therefore sees exactly that value, whatever the test process
        // had.
        options.launcher.insert(options.launcher.end(), environment.begin(), environment.end());
#else
        (void)environment;  // the cases that need it are skipped
#endif
        return runQx2qx1(arguments, options);
    }

    ScratchDirectory folder;
};

// A second content that differs from ladderExample at byte 30. A backup made by the second run can
// then be told apart from the one made by the first.
Bytes editedAgain() {
    Bytes bytes = ladderExample();
    bytes[30] = 0x42;
    return bytes;
}

// Both runs convert in place, because -o names the maps' own folder. The first run keeps a.map and
// b.map as ~1~. Then a.map is overwritten and converted again, and its replaced copy takes the
// next free number, ~2~. b.map, already converted, is refused on the second run, so no b.map.~2~
// appears.
TEST_F(BackupTest, NumberedBackupsOfAFolderConvertedInPlaceTwice) {
    folder.write("maps/a.map", ladderExample());
    folder.write("maps/b.map", plainQx2Map());
    const ProcessResult first = run({"-q", "--backup=numbered", "-o", "maps", "maps/a.map", "maps/b.map"});
    ASSERT_EQ(first.status, 0) << first.err;
    // Edited again with the sequel's editor, and converted again.
    folder.write("maps/a.map", editedAgain());
    const ProcessResult second = run({"-q", "--backup=numbered", "-o", "maps", "maps/a.map", "maps/b.map"});

    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"maps/", "maps/a.map", "maps/a.map.~1~", "maps/a.map.~2~",
                                                    "maps/b.map", "maps/b.map.~1~"}));
    EXPECT_EQ(folder.read("maps/a.map.~1~"), ladderExample());
    EXPECT_EQ(folder.read("maps/a.map.~2~"), editedAgain());
    EXPECT_EQ(folder.read("maps/b.map.~1~"), plainQx2Map());
    EXPECT_EQ(folder.read("maps/b.map"), plainQx2MapConverted());
    // b.map was refused as a QX1 map the second time: nothing replaced, nothing kept.
}

// The same map is converted with -b in one folder and without it in another. The only difference
// allowed in stdout is the folder name, so making a backup adds no line to the log.
TEST_F(BackupTest, TheLogIsTheSameWithOrWithoutBackups) {
    folder.write("with/a.map", ladderExample());
    folder.write("without/a.map", ladderExample());
    const ProcessResult with = run({"-b", "-o", "with", "with/a.map"});
    const ProcessResult without = run({"-o", "without", "without/a.map"});
    ASSERT_EQ(with.status, 0) << with.err;
    ASSERT_EQ(without.status, 0) << without.err;
    std::string expected = without.out;
    // Every "without" is turned into "with"; 7 is the length of "without". For example,
    // "without/a.map" becomes "with/a.map". The search can restart from the beginning because
    // "with" never contains "without", so the loop ends.
    for (std::string::size_type at; (at = expected.find("without")) != std::string::npos;)
        expected.replace(at, 7, "with");
    EXPECT_EQ(with.out, expected);
    EXPECT_EQ(with.err, "");
}

// One row of the naming table. The options go before the fixed arguments, and the environment
// pairs go to env. The backups are written with "old" before the run, and after is the exact
// listing expected from folder.tree().
struct NamingCase {
    const char* label;
    std::vector<std::string> options;
    std::vector<std::string> environment;  // POSIX only
    std::set<std::string> before;          // backups already there
    std::set<std::string> after;           // every name in the folder after
};

// Lets gtest print a row by its label when a failure shows the parameter.
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.label; }

class BackupNames : public BackupTest, public ::testing::WithParamInterface<NamingCase> {};

// x.map is converted in place after the case's options. Any name in the listing that is neither
// x.map nor one written beforehand must be the new backup, holding the original ladderExample. For
// ExistingGoesOnNumbering, x.map.~4~ exists, so x.map.~5~ is checked and ~4~ is not.
TEST_P(BackupNames, FollowTheControlTheSuffixAndTheEnvironment) {
    const NamingCase& c = GetParam();
#ifdef _WIN32
    if (!c.environment.empty())
        GTEST_SKIP() << "the environment is set through a POSIX launcher";
#endif
    folder.write("x.map", ladderExample());
    // A name listed in before, such as x.map~ in SimpleReplacesAnOlderBackup, is skipped by the
    // content check below even when the run replaces it.
    for (const auto& name : c.before)
        folder.write(name, Bytes{'o', 'l', 'd'});
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-q", "-o", ".", "x.map"});

    const ProcessResult result = run(arguments, c.environment);

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(folder.tree(), c.after);
    for (const auto& name : c.after) {
        if (!c.before.contains(name) && name != "x.map") {
            EXPECT_EQ(folder.read(name), ladderExample()) << name;
        }
    }
}

// The rows can be traced as follows. A bare -b with no numbered backups gives "x.map~", and
// --backup with ~4~ present gives ~5~. "never" acts like simple, and "t" acts like numbered. -S
// alone turns backups on. An explicit control or -S wins over the environment, and a suffix that
// is empty or holds a "/" falls back to "~". The label becomes the test name, so labels must stay
// unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, BackupNames,
    ::testing::Values(
        NamingCase{"NoOptionReplacesAsBefore", {}, {"VERSION_CONTROL=numbered"}, {}, {"x.map"}},
        NamingCase{"BareFlagIsExisting", {"-b"}, {}, {}, {"x.map", "x.map~"}},
        NamingCase{
            "ExistingGoesOnNumbering", {"--backup"}, {}, {"x.map.~4~"}, {"x.map", "x.map.~4~", "x.map.~5~"}},
        NamingCase{"SimpleReplacesAnOlderBackup", {"--backup=simple"}, {}, {"x.map~"}, {"x.map", "x.map~"}},
        NamingCase{"NeverIsSimple", {"--backup=never"}, {}, {}, {"x.map", "x.map~"}},
        NamingCase{"TIsNumbered", {"--backup=t"}, {}, {}, {"x.map", "x.map.~1~"}},
        NamingCase{"OffMakesNone", {"--backup=off"}, {}, {}, {"x.map"}},
        NamingCase{"SuffixImpliesBackup", {"-S", ".bak"}, {}, {}, {"x.map", "x.map.bak"}},
        NamingCase{"LongSuffix", {"--backup=simple", "--suffix=.orig"}, {}, {}, {"x.map", "x.map.orig"}},
        NamingCase{
            "VersionControlForABareFlag", {"-b"}, {"VERSION_CONTROL=numbered"}, {}, {"x.map", "x.map.~1~"}},
        NamingCase{"ControlBeatsVersionControl",
                   {"--backup=simple"},
                   {"VERSION_CONTROL=numbered"},
                   {},
                   {"x.map", "x.map~"}},
        NamingCase{"SimpleBackupSuffix", {"-b"}, {"SIMPLE_BACKUP_SUFFIX=.old"}, {}, {"x.map", "x.map.old"}},
        NamingCase{"SuffixBeatsSimpleBackupSuffix",
                   {"-S", ".new"},
                   {"SIMPLE_BACKUP_SUFFIX=.old"},
                   {},
                   {"x.map", "x.map.new"}},
        // As cp --backup -S takes a suffix that is no name of its own.
        NamingCase{"SuffixWithADirectoryFallsBack", {"-S", "a/b"}, {}, {}, {"x.map", "x.map~"}},
        NamingCase{
            "EmptySuffixFallsBack", {"-S", ""}, {"SIMPLE_BACKUP_SUFFIX=.old"}, {}, {"x.map", "x.map~"}},
        NamingCase{"SimpleBackupSuffixWithASlashIsIgnored",
                   {"-b"},
                   {"SIMPLE_BACKUP_SUFFIX=a/b"},
                   {},
                   {"x.map", "x.map~"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The arguments are the whole command line, and the message is a fragment that stderr must
// contain.
struct UsageCase {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // POSIX only
    const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.label; }

class BackupUsage : public BackupTest, public ::testing::WithParamInterface<UsageCase> {};

// A usage error must exit with status 2, name the problem, and leave the folder as it was: only
// x.map, with its bytes unchanged.
TEST_P(BackupUsage, IsRefusedBeforeAnythingIsWritten) {
    const UsageCase& c = GetParam();
#ifdef _WIN32
    if (!c.environment.empty())
        GTEST_SKIP() << "the environment is set through a POSIX launcher";
#endif
    folder.write("x.map", ladderExample());
    const ProcessResult result = run(c.arguments, c.environment);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(folder.tree(), std::set<std::string>{"x.map"});
    EXPECT_EQ(folder.read("x.map"), ladderExample());
}

// "n" begins both "never" and "numbered", so it is ambiguous; "all" begins no control.
INSTANTIATE_TEST_SUITE_P(
    Table, BackupUsage,
    ::testing::Values(UsageCase{"UnknownControl",
                                {"--backup=all", "-o", ".", "x.map"},
                                {},
                                "invalid argument 'all' for --backup"},
                      UsageCase{"AmbiguousControl",
                                {"--backup=n", "-o", ".", "x.map"},
                                {},
                                "ambiguous argument 'n' for --backup"},
                      UsageCase{"UnknownVersionControl",
                                {"-b", "-o", ".", "x.map"},
                                {"VERSION_CONTROL=all"},
                                "invalid argument 'all' for $VERSION_CONTROL"},
                      UsageCase{"NotWithCheck", {"--check", "-b", "x.map"}, {}, "--check excludes --backup"}),
    [](const auto& info) { return std::string(info.param.label); });

// A directory occupies a.map~, so a.map's backup cannot be made. a.map fails and stays untouched,
// and the error names a.map~. With -k, b.map is still converted and backed up. The run exits 1,
// with the summary counting 1 converted and 1 failed.
TEST_F(BackupTest, ABackupThatCannotBeMadeFailsItsMapAndTheRunGoesOn) {
    folder.write("a.map", ladderExample());
    folder.write("b.map", plainQx2Map());
    // A directory stands under a.map's backup name.
    folder.write("a.map~/keep", Bytes{'k'});

    const ProcessResult result = run({"-q", "-k", "--backup=simple", "-o", ".", "a.map", "b.map"});

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("a.map~"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("1 map(s) converted, 0 refused, 1 failed"), std::string::npos) << result.err;
    EXPECT_EQ(folder.read("a.map"), ladderExample());
    EXPECT_EQ(folder.read("b.map"), plainQx2MapConverted());
    EXPECT_EQ(folder.read("b.map~"), plainQx2Map());
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"a.map", "a.map~/", "a.map~/keep", "b.map", "b.map~"}));
}

#ifndef _WIN32
// A 254-byte name has no room for ".~1~" where names end at 255 bytes: as
// cp does, the backup is the name with its last byte turned into "~".
TEST_F(BackupTest, ANumberedNameTooLongForTheFolderIsShortenedAsCpDoes) {
    // 250 'm' plus ".map" gives 254 bytes. Adding ".~1~" would make 258 bytes, over the 255-byte
    // limit.
    const std::string name = std::string(250, 'm') + ".map";
    folder.write(name, ladderExample());
    folder.write("new/" + name, plainQx2Map());

    // new/NAME is converted into ".", where a map of that name already holds ladderExample. That
    // existing map is the one backed up.
    const ProcessResult result = run({"-q", "--backup=numbered", "-o", ".", "new/" + name});

    EXPECT_EQ(result.status, 0) << result.err;
    // The first 253 bytes plus "~" give 254 bytes: the final 'p' of ".map" becomes '~'.
    const std::string backup = name.substr(0, 253) + "~";
    EXPECT_EQ(folder.read(backup), ladderExample());
    EXPECT_EQ(folder.read(name), plainQx2MapConverted());
    EXPECT_EQ(folder.tree(), (std::set<std::string>{name, backup, "new/", "new/" + name}));
}
#endif

}  // namespace
}  // namespace qx::testing
