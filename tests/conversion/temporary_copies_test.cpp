// Spans of a source handed to a temporary file's copyFrom, between writes of
// its own bytes, come out whole and in their order: joined into one long copy
// while they wait for the copier thread, cut into several calls when that is
// longer than one call takes, or copied at once on the caller's thread. The
// POSIX temporary file's copies: ThreadSanitizer runs these with the core.
#ifndef _WIN32
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/internal/posix_file_system.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

constexpr conversion::Offset kMiB = 1024 * 1024;

struct CopiesRow {
    const char* description;
    conversion::CopierUse copier;
};

void PrintTo(const CopiesRow& row, std::ostream* out) { *out << row.description; }

class TemporaryCopies : public ::testing::TestWithParam<CopiesRow> {};

TEST_P(TemporaryCopies, KeepTheSpansInTheirOrderBetweenWrites) {
    ScratchDirectory dir;
    // Bytes that differ from their neighbours, so that a span copied from
    // the wrong offset shows.
    Bytes map(24 * kMiB);
    fillWithoutSignatures(map, 7);
    const std::string mapPath = dir.write("map.map", map);
    const std::string target = dir / "out.map";
    const auto fs = conversion::makePosixFileSystem(true, GetParam().copier);
    const auto source = fs->openRead(mapPath);
    const auto file = fs->createPrivateTemporary(dir.path(), target);
    // The expected bytes are gathered after the calls, so that nothing slow
    // comes between them: they reach the file as a pass hands them over.
    std::vector<std::pair<conversion::Offset, conversion::Offset>> spans;
    const auto copy = [&](conversion::Offset offset, conversion::Offset length) {
        ASSERT_TRUE(file->copyFrom(*source, offset, length));
        spans.emplace_back(offset, length);
    };

    file->write(Bytes{'Q', 'X', '2', 19});
    copy(4, 20 * kMiB);  // longer than one copy call: cut into several
    // After four bytes left out, while the long one still waits: no join.
    copy(20 * kMiB + 8, kMiB);
    copy(21 * kMiB + 8, kMiB);  // goes on from the last: joins it
    // A queue shorter than the copier waits for, which the write must see done.
    copy(22 * kMiB + 12, kMiB / 2);
    copy(22 * kMiB + 12 + kMiB / 2, 100);
    const std::size_t beforeWrite = spans.size();
    file->write(Bytes{0xAB});
    copy(22 * kMiB + 112 + kMiB / 2, kMiB + kMiB / 2 - 112);
    file->close();
    file->moveTo(target, false);

    Bytes expected = {'Q', 'X', '2', 19};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (i == beforeWrite)
            expected.push_back(0xAB);
        const auto [offset, length] = spans[i];
        expected.insert(expected.end(), map.begin() + static_cast<std::ptrdiff_t>(offset),
                        map.begin() + static_cast<std::ptrdiff_t>(offset + length));
    }
    const Bytes output = readFile(target);
    ASSERT_EQ(output.size(), expected.size());
    EXPECT_TRUE(output == expected) << "the output differs from the spans and writes in their order";
}

INSTANTIATE_TEST_SUITE_P(Copiers, TemporaryCopies,
                         ::testing::Values(CopiesRow{"copier thread", conversion::CopierUse::Always},
                                           CopiesRow{"copier thread once it runs",
                                                     conversion::CopierUse::LongMaps},
                                           CopiesRow{"caller's thread", conversion::CopierUse::Never}),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

}  // namespace
}  // namespace qx::testing
#endif
