// What counts as a map in a folder, and a drop onto the queue, which takes
// maps as "Add" does and folders as "Add All" does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/form/form_texts.h"
#include "ui/form/map_listing.h"
#include "tests/support/test_files.h"

#include "tests/ui/form/form_fixture.h"

namespace qx::testing {
namespace {

using Paths = std::vector<std::string>;

TEST(MapMask, MatchesDotMapWithoutRegardToCase) {
    struct Case {
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"a.map", true},        {"A.MAP", true},   {"b.Map", true}, {"x.y.map", true}, {".map", false},
        {".hidden.map", false}, {"a.mapx", false}, {"amap", false}, {"a.ma", false},   {"map", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::form::matchesMapMask(c.name), c.matches) << c.name;
}

using MapListing = FormFixture;

TEST_F(MapListing, ListsPlainMapFilesSortedByNameWithoutRegardToCase) {
    for (const char* name : {"b.map", "a.map", "C.Map", "B2.MAP", "notes.txt"})
        scratch.write(name, {0, 0, 0, 20});
    makeDirectories(scratch / "folder.map");
    EXPECT_EQ(qx::form::listMaps(fsPathOf("")), (Paths{"a.map", "b.map", "B2.MAP", "C.Map"}));
    EXPECT_TRUE(qx::form::listMaps(fsPathOf("gone")).empty());
    // A file view of a folder that went away says so, in a row that is no map.
    EXPECT_EQ(qx::form::mapList(fsPathOf("")), (qx::form::MapList{qx::form::listMaps(fsPathOf("")), {}}));
    EXPECT_EQ(qx::form::mapList(fsPathOf("gone")), (qx::form::MapList{{}, qx::form::folderGone("gone")}));
}

using QueueDrop = FormFixture;

TEST_F(QueueDrop, TakesMapsAndFoldersInTheOrderDroppedAndNamesTheRest) {
    for (const char* name :
         {"maps/b.map", "maps/A.MAP", "maps/notes.txt", "one.map", "readme.txt", "deeper/inner/c.map"})
        scratch.write(name, {0, 0, 0, 20});
    view.status = "Processing all files finished.";

    form.drop({
        {fsPathOf("one.map"), "one"},
        {fsPathOf("readme.txt"), "readme shown"},
        {fsPathOf("maps"), "maps"},
        {fsPathOf("deeper"), "deeper shown"},  // its maps are a level further in
        {std::nullopt, "https://example.org/x.map"},
        {fsPathOf("gone.map"), "gone shown"},
    });

    const std::string sep = separator();
    EXPECT_EQ(form.queue(),
              (Paths{pathOf("one.map"), pathOf("maps") + sep + "A.MAP", pathOf("maps") + sep + "b.map"}));
    EXPECT_EQ(view.queue, form.queue());
    EXPECT_EQ(view.log, (Paths{qx::form::notAddedToQueue("readme shown"),
                               qx::form::noMapsInDroppedFolder("deeper shown"),
                               qx::form::notAddedToQueue("https://example.org/x.map"),
                               qx::form::notAddedToQueue("gone shown")}));
    EXPECT_EQ(view.status, "") << "a drop resets the displays as Add does";
}

}  // namespace
}  // namespace qx::testing
