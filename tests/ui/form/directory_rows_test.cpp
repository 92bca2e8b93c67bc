// The directory tree's rows, which both windows draw: the path from its
// root, the subfolders, names of any bytes, and a folder that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/form/directory_rows.h"
#include "ui/form/form_texts.h"
#include "ui/form/map_listing.h"
#include "ui/form/shown_name.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include "tests/support/unreadable_folder.h"
#endif

#include "tests/ui/form/form_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using qx::form::DirectoryRow;
using Kind = DirectoryRow::Kind;

// The drawn part of a row. It compares with ==, so a whole expected list can be checked at once,
// and operator<< below prints it as kind/level/text in failure messages.
struct ShownRow {
    Kind kind;
    int level;
    std::string text;
    bool operator==(const ShownRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownRow& row) {
    return out << static_cast<int>(row.kind) << "/" << row.level << "/" << row.text;
}

// The rows from the one of `directory`'s parent on, as shown.
std::vector<ShownRow> lastRows(const qx::form::DirectoryRows& tree, std::size_t from) {
    std::vector<ShownRow> shown;
    for (std::size_t i = from; i < tree.rows.size(); ++i)
        shown.push_back({tree.rows[i].kind, tree.rows[i].level, tree.rows[i].text});
    return shown;
}

// Wine has no names that are not valid UTF-16: there, such a folder cannot
// be made and the cases that need one are left out.
bool madeFolderNotText(const fs::path& path) {
    try {
        // makeDirectories throws when its final isDirectory check fails, and that is how a refused
        // name shows up here.
        makeDirectories(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

class DirectoryRows : public FormFixture {
protected:
    fs::path at(const std::string& relative) const { return qx::form::pathOfBytes(pathOf(relative)); }
    // The level of the scratch directory's own row.
    int scratchLevel() const { return static_cast<int>(qx::form::directoryRows(at("")).current); }
};

TEST_F(DirectoryRows, ShowThePathFromTheRootThenTheSubfoldersSortedWithoutRegardToCase) {
    const std::string odd = nameThatIsNotText();
    for (const char* name : {"a/b/Zeta", "a/b/alpha", "a/b/.hidden", "a/b/Beta"})
        makeDirectories(at(name));
    const bool withOdd = madeFolderNotText(at("a/b/" + odd));
    // x.map is a file and must not appear among the subfolder rows.
    scratch.write("a/b/x.map", {0, 0, 0, 20});

    // The "./" and the trailing separator must not add rows: the current row is still b, two
    // levels under the scratch row.
    const qx::form::DirectoryRows tree = qx::form::directoryRows(at("a/b/./"));
    const int s = scratchLevel();
    ASSERT_EQ(tree.current, static_cast<std::size_t>(s + 2));
    EXPECT_EQ(tree.rows[tree.current].path, at("a/b"));
    std::vector<ShownRow> expected = {
        {Kind::Step, s, qx::form::bytesOf(qx::form::pathOfBytes(scratch.path()).filename())},
        {Kind::Step, s + 1, "a"},
        {Kind::Step, s + 2, "b"},
        {Kind::Subfolder, s + 3, ".hidden"},
        {Kind::Subfolder, s + 3, "alpha"},
        {Kind::Subfolder, s + 3, "Beta"},
        {Kind::Subfolder, s + 3, "Zeta"},
    };
    // Ordering without regard to case puts the odd name after "alpha" and before "Beta", hence
    // position 5.
    if (withOdd)
        expected.insert(expected.begin() + 5, {Kind::Subfolder, s + 3, qx::form::shownName(odd)});
    // Comparing from index s makes expected[5] the tree row at s + 5, which is where the odd
    // folder's path is checked below.
    EXPECT_EQ(lastRows(tree, static_cast<std::size_t>(s)), expected);
    // Every row opens the folder by its real name.
    for (const DirectoryRow& row : tree.rows)
        EXPECT_TRUE(fs::is_directory(row.path)) << row.text;
    if (withOdd) {
        EXPECT_EQ(tree.rows.at(static_cast<std::size_t>(s + 5)).path, at("a/b/" + odd));
    }
}

TEST_F(DirectoryRows, StartAtTheRootWhichIsShownByItsPath) {
    const fs::path root = at("").root_path();
    const qx::form::DirectoryRows tree = qx::form::directoryRows(root);
    // With the root as the start there are no step rows above it, so it is both row 0 and the
    // current row, and every other row is a subfolder one level in.
    EXPECT_EQ(tree.current, 0u);
    EXPECT_EQ(tree.rows.at(0).text, qx::form::bytesOf(root));
    EXPECT_EQ(tree.rows.at(0).path, root);
    for (std::size_t i = 1; i < tree.rows.size(); ++i)
        EXPECT_EQ(tree.rows[i].level, 1) << tree.rows[i].text;

    // An empty path stands for a start folder that cannot be found, which gives a single note row
    // and nothing else.
    const qx::form::DirectoryRows nowhere = qx::form::directoryRows({});
    ASSERT_EQ(nowhere.rows.size(), 1u) << "a start folder that is gone";
    EXPECT_EQ(nowhere.rows[0].kind, Kind::Note);
    EXPECT_EQ(nowhere.rows[0].text, qx::form::workingFolderUnknown());
}

#ifndef _WIN32
TEST_F(DirectoryRows, SayWhyAFolderShowsNoSubfolders) {
    makeDirectories(at("locked/inside"));
    // Lives to the end of the test, so the folder stays unlistable while rows are built, and its
    // mode is restored before the fixture removes the scratch directory.
    const UnreadableFolder locked(pathOf("locked"));
    const qx::form::DirectoryRows tree = qx::form::directoryRows(at("locked"));
    const int s = scratchLevel();
    ASSERT_EQ(tree.current, static_cast<std::size_t>(s + 1));
    const std::vector<ShownRow> expected = {
        {Kind::Step, s + 1, "locked"},
        {Kind::Note, s + 2,
         qx::form::folderNotListed(std::make_error_code(std::errc::permission_denied).message())},
    };
    // The note sits one level below the folder it explains and carries the message text of
    // permission_denied.
    EXPECT_EQ(lastRows(tree, static_cast<std::size_t>(s + 1)), expected);
    EXPECT_TRUE(tree.rows.back().path.empty()) << "a note opens nothing";
}
#endif

TEST_F(DirectoryRows, AFolderThatIsGoneGivesWayToItsNearestParent) {
    makeDirectories(at("kept/gone/deeper"));
    const fs::path deeper = at("kept/gone/deeper");
    // This also removes deeper, so the search must climb past two missing levels to reach kept.
    removeTree(at("kept/gone"));
    EXPECT_EQ(qx::form::nearestExistingDirectory(deeper), at("kept"));
    EXPECT_EQ(qx::form::nearestExistingDirectory(at("kept")), at("kept"));
}

TEST_F(DirectoryRows, StartInTheWorkingDirectoryWhateverItsName) {
    if (!madeFolderNotText(at(nameThatIsNotText())))
        GTEST_SKIP() << "this system has no names that are not text";
    // The fixture's destructor restores the previous working directory, so this change does not
    // outlast the test.
    fs::current_path(at(nameThatIsNotText()));
    EXPECT_EQ(qx::form::startDirectory(), at(nameThatIsNotText()));
}

}  // namespace
}  // namespace qx::testing
