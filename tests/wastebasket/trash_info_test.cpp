// The text of a Trash entry: a path of any bytes reads back as it was, and
// the info file holds the keys every freedesktop.org Trash client reads.
#include <gtest/gtest.h>

#include <ctime>

#include "wastebasket/trash_info.h"

namespace qx::wastebasket {
namespace {

// One row of the encoding table: the raw path, its expected encoded form, and a label that names
// the generated test and is all PrintTo prints of the row.
struct EncodingCase {
    const char* label;
    std::string path;
    std::string encoded;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.label; }

class PathEncoding : public ::testing::TestWithParam<EncodingCase> {};

// Both directions are checked, so each row also proves that decoding gives back exactly the bytes
// that were encoded.
TEST_P(PathEncoding, IsPercentEncodedAndReadsBack) {
    const EncodingCase& c = GetParam();
    EXPECT_EQ(percentEncoded(c.path), c.encoded);
    EXPECT_EQ(percentDecoded(c.encoded), c.path);
}

// In the PercentAndSpace row, the "%25" already in the path becomes "%2525", because only its
// percent sign is encoded, and the space becomes "%20"; the NotUtf8 row shows a single byte
// written as upper-case hex.
INSTANTIATE_TEST_SUITE_P(
    Table, PathEncoding,
    ::testing::Values(EncodingCase{"Plain", "/home/u/maps/level_1-a.map", "/home/u/maps/level_1-a.map"},
                      EncodingCase{"PercentAndSpace", "/m/100%25 maps/lvl%41.map",
                                   "/m/100%2525%20maps/lvl%2541.map"},
                      EncodingCase{"NotUtf8", "/m/caf\xe9.map", "/m/caf%E9.map"},
                      EncodingCase{"Utf8", "/m/\xc4\x84.map", "/m/%C4%84.map"},
                      EncodingCase{"LineBreak", "/m/two\nlines.map", "/m/two%0Alines.map"},
                      EncodingCase{"Relative", "maps/x.map", "maps/x.map"}),
    [](const auto& info) { return std::string(info.param.label); });

// A truncated escape, one with non-hex digits and a bare trailing percent each give nullopt rather
// than a partial path.
TEST(PathDecoding, RefusesAPercentWithoutTwoHexDigits) {
    EXPECT_EQ(percentDecoded("/m/a%4"), std::nullopt);
    EXPECT_EQ(percentDecoded("/m/a%zz.map"), std::nullopt);
    EXPECT_EQ(percentDecoded("/m/a%"), std::nullopt);
}

TEST(TrashInfo, HoldsTheHeaderTheEncodedPathAndTheLocalDate) {
    // The time is built from local fields with mktime, tm_year counting from 1900 and tm_mon from
    // zero, and tm_isdst -1 lets the library settle daylight saving, so the DeletionDate must
    // repeat the same wall-clock fields with no zone suffix.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 18;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    const std::time_t at = std::mktime(&local);
    const std::string text = trashInfoText("/m/two\nlines.map", at);
    EXPECT_EQ(text, "[Trash Info]\nPath=/m/two%0Alines.map\nDeletionDate=2026-12-18T05:06:07\n");
    EXPECT_EQ(trashInfoPath(text), "/m/two\nlines.map");
    // Without the "[Trash Info]" header line the text is not read as an entry, even though a Path
    // key is present.
    EXPECT_EQ(trashInfoPath("Path=/m/x.map\n"), std::nullopt) << "no header, no entry";
}

}  // namespace
}  // namespace qx::wastebasket
