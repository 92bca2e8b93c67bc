// qx2qx1 converting a map in its own folder, killed on entering each of its
// system calls in turn, then run once more as the user would: whatever the
// moment, the folder holds the map, old or new, the backup that was asked
// for, and nothing else, with nothing left for a later run to clear.
#include <signal.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/killed_at_call.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

const Bytes kOlderBackup = {'o', 'l', 'd', 19};

// AddressSanitizer's runtime makes thousands of calls of its own before
// main(), each of which the table would kill in turn: minutes of runs that
// test the sanitizer's start. Kills are a matter of processes and files,
// which the plain build's run of the table covers.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

struct InPlaceCase {
    std::string name;
    std::vector<std::string> options;
    std::string backupName;  // empty: no backup asked for
    bool olderBackup;        // the backup's name holds an older backup at the start
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class KilledInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(KilledInPlace, AtAnyCallLeavesTheMapOldOrNewAndTheNextRunClearsEverythingElse) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "a kill at each system call of a sanitized qx2qx1 kills its sanitizer's start";
    const InPlaceCase& row = GetParam();
    const Bytes map = qx2Map(3000, {100, 2000});
    const Bytes converted = expectedConversion(map);
    std::vector<std::string> expectedNames = {"x.map"};
    if (!row.backupName.empty())
        expectedNames.push_back(row.backupName);
    std::sort(expectedNames.begin(), expectedNames.end());

    std::size_t kills = 0;
    for (std::size_t call = 1;; ++call) {
        ScratchDirectory dir;
        writeFile(dir / "x.map", map);
        if (row.olderBackup)
            writeFile(dir / row.backupName, kOlderBackup);
        std::vector<std::string> arguments = {"-q"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        arguments.insert(arguments.end(), {"-o", dir.path(), dir / "x.map"});

        ProcessOptions options;
        options.launcher = stoppedLauncher();
        Qx2qx1Process process(arguments, options);
        const KillAtCall kill = killAtCallNumber(process.pid(), call);
        if (kill == KillAtCall::NotTraceable)
            GTEST_SKIP() << "this system lets no process trace another";
        const ProcessResult killed = process.finish();
        if (kill == KillAtCall::NeverCalled) {
            // The run got to its end before this call: the table is done.
            ASSERT_TRUE(killed.exited && killed.status == 0) << killed.err;
            break;
        }
        ++kills;
        const std::string where = "killed on entering system call " + std::to_string(call);
        ASSERT_FALSE(killed.exited) << where;
        const Bytes left = readFile(dir / "x.map");
        ASSERT_TRUE(left == map || left == converted) << where << ": the map is neither old nor new";
        if (!row.backupName.empty() && left != map) {
            ASSERT_TRUE(pathExists(dir / row.backupName) && readFile(dir / row.backupName) == map)
                << where << ": the map was replaced and its original is nowhere";
        }

        const ProcessResult again = runQx2qx1(arguments);
        ASSERT_TRUE(again.exited && again.status == 0) << where << ", the next run: " << again.err;
        ASSERT_EQ(namesIn(dir.path()), expectedNames) << where << ", then run again";
        ASSERT_EQ(readFile(dir / "x.map"), converted) << where << ", then run again";
        if (!row.backupName.empty()) {
            ASSERT_EQ(readFile(dir / row.backupName), map) << where << ", then run again";
        }
    }
    EXPECT_GT(kills, 20u) << "the run was killed at too few calls to have met its placing";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KilledInPlace,
    ::testing::Values(InPlaceCase{"NoBackup", {}, "", false},
                      InPlaceCase{"SimpleBackup", {"--backup=simple"}, "x.map~", false},
                      InPlaceCase{"SimpleBackupOverAnOlderOne", {"--backup=simple"}, "x.map~", true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qx::testing
