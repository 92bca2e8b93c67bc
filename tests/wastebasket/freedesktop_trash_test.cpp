// Originals sent to the Linux Trash as the windows and qx2qx1 --trash send
// them (set aside as NAME.~1~, recorded as NAME), read back by trash-cli:
// trash-list finds each under the map's own path, and trash-restore puts it
// back there, refusing to overwrite. In the home trash (this test's own
// XDG_DATA_HOME) and in a top directory's trash on a small tmpfs of its own.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "conversion/log_texts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"
#include "tests/wastebasket/outside_program.h"
#include "wastebasket/freedesktop_trash.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

enum class Place {
    HomeTrash,
    TopDirectoryTrash,  // $topdir/.Trash-$uid
    AdminTrash,         // $topdir/.Trash/$uid, an administrator's sticky .Trash
    UnstickyAdminTrash  // a .Trash without the sticky bit, which no one uses
};

struct FolderCase {
    const char* label;
    std::string folder;  // the maps' folder, its name as the system spells it
    // trash-cli decodes a Path as UTF-8 (undecodable bytes become U+FFFD),
    // so it cannot put such a map back where it was: there the entry is
    // read with Python's own percent-decoding instead.
    bool textName = true;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.label; }

const FolderCase kFolders[] = {
    {"Plain", "maps"},
    {"PercentAndSpaces", "100%25 maps %41"},
    {"LineBreak", "two\nlines"},
    {"NotUtf8", "caf\xe9 maps", false},
};

// A tmpfs of its own, unmounted when it goes; none where the test may not mount.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=4m,mode=0755") == 0;
        error_ = errno;
    }
    ~SmallTmpfs() {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string why() const { return std::strerror(error_); }

private:
    std::string at_;
    bool mounted_ = false;
    int error_ = 0;
};

// HOME and XDG_DATA_HOME inside the scratch folder while the test runs: the
// user's own Trash is never touched.
class ScratchHome {
public:
    explicit ScratchHome(const std::string& home) {
        save("HOME", home);
        save("XDG_DATA_HOME", home + "/data");
    }
    ~ScratchHome() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void save(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

Bytes originalWith(std::uint8_t mark) {
    Bytes bytes = ladderExample();
    bytes[20] = mark;  // two originals of one map, told apart
    return bytes;
}

class TrashEntries : public ::testing::TestWithParam<std::tuple<Place, FolderCase>> {};

TEST_P(TrashEntries, AreFoundAndRestoredUnderTheMapsOwnName) {
    const auto& [place, folderCase] = GetParam();
    ScratchDirectory scratch;
    const ScratchHome home(scratch / "home");
    std::optional<SmallTmpfs> tmpfs;
    std::string root = scratch.path();
    if (place != Place::HomeTrash) {
        tmpfs.emplace(scratch / "stick");
        if (!tmpfs->mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs->why();
        root = scratch / "stick";
        if (place != Place::TopDirectoryTrash) {
            fs::create_directory(root + "/.Trash");
            ::chmod((root + "/.Trash").c_str(), place == Place::AdminTrash ? 01777 : 0777);
        }
    }
    const std::string folder = root + "/" + folderCase.folder;
    fs::create_directories(folder);
    const std::string map = folder + "/lvl%41.map";
    const std::string aside = map + ".~1~";
    wastebasket::FreedesktopTrash trash;

    // Two originals of one map trashed in turn, each set aside first while
    // its conversion takes the map's name.
    for (const std::uint8_t mark : {0x51, 0x52}) {
        writeFile(aside, originalWith(mark));
        writeFile(map, ladderExampleConverted());
        const conversion::Binning binning = trash.sendToWastebasket(aside, map);
        ASSERT_TRUE(binning.taken) << binning.refusal;
        EXPECT_FALSE(pathExists(aside));
    }
    const std::string uid = std::to_string(::getuid());
    const std::string trashDir = place == Place::HomeTrash    ? scratch / "home/data/Trash"
                                 : place == Place::AdminTrash ? root + "/.Trash/" + uid
                                                              : root + "/.Trash-" + uid;
    EXPECT_EQ(
        occurrences(runOutsideProgram({"find", trashDir, "-name", "lvl%41.map*", "-path", "*/files/*"}).out,
                    "\n"),
        2u);

    if (!folderCase.textName) {
        // trash-list finds both, under the folder as it decodes it.
        const std::string shown = root + "/caf\xef\xbf\xbd maps/lvl%41.map\n";
        EXPECT_EQ(occurrences(runOutsideProgram({"trash-list"}).out, shown), 2u);
        for (const char* name : {"lvl%41.map.trashinfo", "lvl%41.map.2.trashinfo"}) {
            const OutsideResult decoded = runOutsideProgram(
                {"python3", "-c",
                 "import sys, urllib.parse; line = [l for l in open(sys.argv[1]) if "
                 "l.startswith('Path=')][0]; "
                 "sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(line[5:].rstrip('\\n')))",
                 trashDir + "/info/" + name});
            const std::string expected = place == Place::HomeTrash ? map : map.substr(root.size() + 1);
            EXPECT_EQ(decoded.out, expected) << name;
        }
        return;
    }

    const OutsideResult listed = runOutsideProgram({"trash-list"});
    EXPECT_EQ(occurrences(listed.out, " " + map + "\n"), 2u) << listed.out;

    // The conversion holds the name: trash-restore refuses to overwrite it.
    EXPECT_NE(runOutsideProgram({"trash-restore", folder}, "0\n").status, 0);
    EXPECT_EQ(readFile(map), ladderExampleConverted());

    fs::rename(map, root + "/conversion.map");
    EXPECT_EQ(runOutsideProgram({"trash-restore", folder}, "0\n").status, 0);
    const Bytes restored = readFile(map);
    EXPECT_TRUE(restored == originalWith(0x51) || restored == originalWith(0x52));
    // The other one is still there, and does not replace the first.
    EXPECT_EQ(occurrences(runOutsideProgram({"trash-list"}).out, " " + map + "\n"), 1u);
    EXPECT_NE(runOutsideProgram({"trash-restore", folder}, "0\n").status, 0);
    EXPECT_EQ(readFile(map), restored);
    EXPECT_EQ(runOutsideProgram({"ls", "-A", folder}).out, "lvl%41.map\n");
    if (place == Place::UnstickyAdminTrash) {
        EXPECT_EQ(runOutsideProgram({"ls", "-A", root + "/.Trash"}).out, "") << "a .Trash anyone may replace";
    }
}

// A home named relative to nowhere is none: the file stays where it is,
// rather than going to the trash of its file system's top directory, which
// may be the root's. (On a tmpfs of its own, so that a fault here cannot
// reach the machine's.)
TEST(TrashWithoutAHome, TakesNothing) {
    ScratchDirectory scratch;
    const ScratchHome home("relative/home");
    const SmallTmpfs tmpfs(scratch / "stick");
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.why();
    const std::string aside = scratch / "stick/lvl.map.~1~";
    writeFile(aside, originalWith(0x51));
    const conversion::Binning binning =
        wastebasket::FreedesktopTrash().sendToWastebasket(aside, scratch / "stick/lvl.map");
    EXPECT_FALSE(binning.taken);
    EXPECT_EQ(binning.refusal, conversion::text::noWastebasketFor(conversion::WastebasketKind::Trash));
    EXPECT_EQ(readFile(aside), originalWith(0x51));
    EXPECT_FALSE(pathExists(scratch / ("stick/.Trash-" + std::to_string(::getuid()))));
}

constexpr const char* kPlaceLabels[] = {"Home", "TopDir", "AdminTrash", "UnstickyAdminTrash"};

INSTANTIATE_TEST_SUITE_P(Table, TrashEntries,
                         ::testing::Combine(::testing::Values(Place::HomeTrash, Place::TopDirectoryTrash,
                                                              Place::AdminTrash, Place::UnstickyAdminTrash),
                                            ::testing::ValuesIn(kFolders)),
                         [](const auto& info) {
                             return kPlaceLabels[static_cast<int>(std::get<0>(info.param))] +
                                    std::string(std::get<1>(info.param).label);
                         });

}  // namespace
}  // namespace qx::testing
