// The private names every platform makes and sweeps: one pattern, read back
// whatever the host is called, and a name is taken for dead only when no
// run can still own its file.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "conversion/internal/private_names.h"

namespace qx::testing {
namespace {

using namespace std::chrono_literals;

// Each row pairs a host name as a platform reports it with the part hostPartOf must make of it.
struct HostRow {
    const char* hostName;
    std::string part;
};

class HostPart : public ::testing::TestWithParam<HostRow> {};

// Windows and Wine give the host name in capitals where Linux gives it in
// small letters: both must come to the same part.
TEST_P(HostPart, IsTheHostNameInSmallLettersWithNothingThatBreaksAName) {
    EXPECT_EQ(conversion::hostPartOf(GetParam().hostName), GetParam().part);
}

// Capitals fold to small letters, while '-' and '.' stay. Space, '/' and '\' each become '_', and
// an empty name becomes a single '_'. Each of the two bytes outside the kept set becomes its own
// '_', giving "__x". The 70-digit name is cut to its first 63 characters.
INSTANTIATE_TEST_SUITE_P(
    Names, HostPart,
    ::testing::Values(HostRow{"mybox", "mybox"}, HostRow{"MYBOX", "mybox"},
                      HostRow{"build-7.lan", "build-7.lan"}, HostRow{"a b/c\\d", "a_b_c_d"}, HostRow{"", "_"},
                      HostRow{"\xC5\xBC"
                              "x",
                              "__x"},
                      HostRow{"0123456789012345678901234567890123456789012345678901234567890123456789",
                              "012345678901234567890123456789012345678901234567890123456789012"}));

// parts is nullopt where the file name must not be taken for one of these names at all.
struct ParseRow {
    std::string fileName;
    std::optional<conversion::PrivateName> parts;
};

class ParsedName : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParsedName, GivesTheHostAndProcessOfOurNamesOnly) {
    const auto parsed = conversion::parsePrivateName(GetParam().fileName);
    // Checking presence first keeps the field checks below from reading an empty optional.
    ASSERT_EQ(parsed.has_value(), GetParam().parts.has_value()) << GetParam().fileName;
    if (parsed) {
        EXPECT_EQ(parsed->host, GetParam().parts->host);
        EXPECT_EQ(parsed->process, GetParam().parts->process);
    }
}

// The first two rows round-trip names built by privateName, including a host with '-', so the host
// cannot end at its first dash; the last argument is not read back. A name with no host field
// parses with an empty host. A non-numeric or missing field, an empty host between dashes, a
// missing body, text after ".tmp", a missing leading dot or a process number too large for 64 bits
// is rejected.
INSTANTIATE_TEST_SUITE_P(
    Names, ParsedName,
    ::testing::Values(
        ParseRow{conversion::privateName("mybox", 4242, 7), conversion::PrivateName{"mybox", 4242}},
        ParseRow{conversion::privateName("build-7.lan", 12, 0),
                 conversion::PrivateName{"build-7.lan", 12}},            // "-" in the host
        ParseRow{".tymcz-311-2.tmp", conversion::PrivateName{"", 311}},  // an older version's name
        ParseRow{".tymcz-box-x-2.tmp", std::nullopt}, ParseRow{".tymcz-box-1-.tmp", std::nullopt},
        ParseRow{".tymcz--1-2.tmp", std::nullopt}, ParseRow{".tymcz-.tmp", std::nullopt},
        ParseRow{".tymcz-box-1-2.tmp.bak", std::nullopt}, ParseRow{"tymcz-box-1-2.tmp", std::nullopt},
        ParseRow{".tymcz-box-99999999999999999999999-2.tmp", std::nullopt}));

struct StaleRow {
    const char* description;
    std::string host;
    bool processRunning;
    conversion::FileClock::duration unchangedFor;
    bool stale;
};

class StaleName : public ::testing::TestWithParam<StaleRow> {};

TEST_P(StaleName, OnlyWhenNoRunCanStillOwnTheFile) {
    const StaleRow& row = GetParam();
    // The process number is fixed so the lookup can check that it is handed the name's own number.
    const conversion::PrivateName name{row.host, 77};
    bool asked = false;
    const bool stale =
        conversion::isStalePrivateName(name, "mybox", row.unchangedFor, [&](std::uint64_t process) {
            asked = true;
            EXPECT_EQ(process, 77u);
            return row.processRunning;
        });
    EXPECT_EQ(stale, row.stale) << row.description;
    // Rows with an empty host also reach this check, so the lookup must never be consulted for
    // them either.
    if (row.host != "mybox") {
        EXPECT_FALSE(asked) << "another host's process number was looked up here";
    }
}

// On this host only the lookup decides, so a name is stale at 0s if its process is gone and live
// at 48h if it runs. Any other host, or none, needs kForeignStaleAfter unchanged. Rows are named
// by index since the descriptions hold characters gtest names cannot.
INSTANTIATE_TEST_SUITE_P(
    Rules, StaleName,
    ::testing::Values(
        StaleRow{"this host, process gone, just left", "mybox", false, 0s, true},
        StaleRow{"this host, process running, still for long (a stopped run)", "mybox", true, 48h, false},
        StaleRow{"another host, still for a while", "otherbox", false, 23h, false},
        StaleRow{"another host, still for a day", "otherbox", false, conversion::kForeignStaleAfter, true},
        StaleRow{"an older version's name, still for a while", "", false, 1h, false},
        StaleRow{"an older version's name, still for a day", "", false, conversion::kForeignStaleAfter,
                 true}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

}  // namespace
}  // namespace qx::testing
