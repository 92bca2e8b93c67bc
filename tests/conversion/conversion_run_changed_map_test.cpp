// A map written to while it is converted is never placed: the run ends with
// an error that names it (or, skipping maps, gives up that entry only), and
// its temporary file goes. Another map renamed over it, or its removal, counts
// too: the map under that name is not the one that was converted.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "tests/support/changing_file_system.h"
#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMapSize = 4096;
constexpr conversion::Offset kChangeAt = 2048;

// Each writes to the map as another program could; false when the system
// would not let it (Windows keeps a map that is open for the run from being
// written, renamed over or cut).
using Change = bool (*)(const fs::path& map, const fs::path& scratch);

bool append(const fs::path& map, const fs::path&) {
    std::ofstream file(map, std::ios::binary | std::ios::app);
    file << std::string(100, '\x55');
    file.close();
    return !file.fail();
}

bool cutInHalf(const fs::path& map, const fs::path&) {
    std::error_code error;
    fs::resize_file(map, kMapSize / 2, error);
    return !error;
}

// The same length, other bytes, written into the same file.
bool rewriteInPlace(const fs::path& map, const fs::path&) {
    std::fstream file(map, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(0);
    file << std::string(kMapSize, '\x66');
    file.close();
    return !file.fail();
}

// As "cat other.map > level.map" does it: emptied, then filled anew.
bool replaceContents(const fs::path& map, const fs::path&) {
    std::ofstream file(map, std::ios::binary | std::ios::trunc);
    file << std::string(kMapSize * 2, '\x77');
    file.close();
    return !file.fail();
}

bool renameAnotherOver(const fs::path& map, const fs::path& scratch) {
    const fs::path other = scratch / "other.map";
    writeFile(other, qx2Map(kMapSize));
    std::error_code error;
    fs::rename(other, map, error);
    return !error;
}

bool removeTheMap(const fs::path& map, const fs::path&) {
    std::error_code error;
    return fs::remove(map, error) && !error;
}

struct ChangedMap {
    const char* label;
    Change change;
};

void PrintTo(const ChangedMap& c, std::ostream* os) { *os << c.label; }

class ConversionRunChangedMap : public ConversionRunTest, public ::testing::WithParamInterface<ChangedMap> {
protected:
    ConversionRunChangedMap() {
        // Small reads, so that the pass reads the map in many pieces.
        options.tuning.windowSize = 64;
        options.tuning.checkpointInterval = 64;
    }

    // The map, last written long ago: a write during the pass then shows in
    // its times even where the clock ticks coarsely.
    std::string addOldMap(const std::string& name, const Bytes& bytes) {
        const auto path = addMap(name, bytes);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(48));
        return path;
    }
};

TEST_P(ConversionRunChangedMap, IsNeverPlaced) {
    const ChangedMap& c = GetParam();
    const Bytes original = qx2Map(kMapSize, {1000});
    const auto map = addOldMap("level.map", original);
    bool allowed = false;
    ChangingFileSystem changing(map, kChangeAt, [&] { allowed = c.change(map, fs::path(scratch.path())); });
    fileSystem = &changing;

    std::string error;
    try {
        run({map});
    } catch (const conversion::IoError& e) {
        error = e.what();
        EXPECT_EQ(e.kind(), conversion::IoError::Kind::MapChanged);
        EXPECT_EQ(e.path(), map);
    }

    ASSERT_TRUE(changing.changed());
#ifdef _WIN32
    // The run's handle shares reading only.
    EXPECT_FALSE(allowed);
#else
    EXPECT_TRUE(allowed);
#endif
    if (allowed) {
        EXPECT_EQ(error, "The map " + map + " changed while it was converted; it was not saved.");
        EXPECT_TRUE(namesIn(out).empty());
        for (const auto& line : host.logLines())
            EXPECT_NE(line, conversion::text::kConvertedOk);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(toHex(readFile(out / "level.map")), toHex(expectedConversion(original)));
    }
    EXPECT_TRUE(namesIn(work).empty());
}

INSTANTIATE_TEST_SUITE_P(Writes, ConversionRunChangedMap,
                         ::testing::Values(ChangedMap{"Grows", append}, ChangedMap{"Shrinks", cutInHalf},
                                           ChangedMap{"RewrittenInPlace", rewriteInPlace},
                                           ChangedMap{"ContentsReplaced", replaceContents},
                                           ChangedMap{"AnotherRenamedOverIt", renameAnotherOver},
                                           ChangedMap{"Removed", removeTheMap}),
                         [](const auto& info) { return std::string(info.param.label); });

// Skipping maps, the changed one is given up with that error and the next is
// converted.
TEST_F(ConversionRunTest, AChangedMapIsSkippedWhenMapsAreSkipped) {
#ifdef _WIN32
    GTEST_SKIP() << "an open map cannot be written to on Windows";
#endif
    options.mapErrors = conversion::MapErrors::SkipMap;
    const auto changed = addMap("changed.map", qx2Map(kMapSize));
    fs::last_write_time(changed, fs::file_time_type::clock::now() - std::chrono::hours(48));
    const auto next = addMap("next.map", markedLadderExample());
    options.tuning.windowSize = 64;
    ChangingFileSystem changing(changed, kChangeAt,
                                [&] { rewriteInPlace(changed, fs::path(scratch.path())); });
    fileSystem = &changing;

    run({changed, next});

    const auto& calls = host.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "failed:" + changed + " (" + changed + "): The map " + changed +
                            " changed while it was converted; it was not saved."),
              calls.end());
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"next.map"});
    EXPECT_TRUE(namesIn(work).empty());
}

}  // namespace
}  // namespace qx::testing
