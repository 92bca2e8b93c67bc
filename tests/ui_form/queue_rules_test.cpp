// "Add", "Add All", "Remove" and "Remove All": the queue they build, what the
// list is told, and the displays they reset.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace qx::testing {
namespace {

using Paths = std::vector<std::string>;
using QueueRules = FormFixture;

// The gauge, the bar and the status line as the last run left them.
void showAfterARun(RecordingView& view) {
    // Readings and a status text that are not the reset ones, so the checks after an action can
    // tell a reset apart from displays that were never set.
    view.gauge = {0, 55, 55};
    view.runProgress = {0, 1, 1};
    view.status = "Processing all files finished.";
}

// A reset puts both positions at 0 and empties the status; the counter is left out here because
// Add keeps it while Remove All clears it.
void expectDisplaysReset(const RecordingView& view) {
    EXPECT_EQ(view.gauge.position, 0);
    EXPECT_EQ(view.runProgress.position, 0);
    EXPECT_EQ(view.status, "");
}

TEST_F(QueueRules, AddPutsOneSeparatorBetweenDirectoryAndName) {
    const std::string sep = separator();
    struct Case {
        std::string directory;
        std::string expected;
    };
    // Directory without a trailing separator, with one, and the root alone: each comes out with
    // exactly one separator before "a.map".
    const std::vector<Case> cases{
        {sep + "maps", sep + "maps" + sep + "a.map"},
        {sep + "maps" + sep, sep + "maps" + sep + "a.map"},
        {sep, sep + "a.map"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty queue; without this the paths of earlier cases would stay
        // queued and the equality would fail.
        form.removeAll();
        form.add(c.directory, std::string("a.map"));
        EXPECT_EQ(form.queue(), Paths{c.expected}) << c.directory;
        // The list shown must mirror the form's queue after every change.
        EXPECT_EQ(view.queue, form.queue());
    }
}

TEST_F(QueueRules, AddWithNothingSelectedOnlyResetsTheDisplays) {
    showAfterARun(view);
    view.counter = "file nr 1 of 1";
    // No selected name (nullopt) queues nothing and tells the list nothing, yet the gauge, bar and
    // status are still reset; the counter stays as it was.
    form.add(separator() + "maps", std::nullopt);
    EXPECT_TRUE(form.queue().empty());
    EXPECT_TRUE(view.events.empty()) << "the list is told nothing";
    expectDisplaysReset(view);
    EXPECT_EQ(view.counter, "file nr 1 of 1");
}

TEST_F(QueueRules, AddTwiceQueuesTwiceInOrder) {
    const std::string dir = separator() + "m";
    // A name already queued is queued again, not merged, and the order is the order of the calls.
    form.add(dir, std::string("b.map"));
    form.add(dir, std::string("a.map"));
    form.add(dir, std::string("b.map"));
    const std::string prefix = dir + separator();
    EXPECT_EQ(form.queue(), (Paths{prefix + "b.map", prefix + "a.map", prefix + "b.map"}));
    EXPECT_EQ(view.queue, form.queue());
}

// Unlike Add, the separator is appended even when the directory already ends in one.
TEST_F(QueueRules, AddAllAlwaysInsertsTheSeparator) {
    const std::string sep = separator();
    struct Case {
        std::string directory;
        Paths names;
        Paths expected;
    };
    const std::vector<Case> cases{
        {sep + "maps", {"b.map", "a.map"}, {sep + "maps" + sep + "b.map", sep + "maps" + sep + "a.map"}},
        // At a root the path holds two separators.
        {sep, {"a.map"}, {sep + sep + "a.map"}},
        {sep + "empty", {}, {}},
    };
    for (const Case& c : cases) {
        form.removeAll();
        showAfterARun(view);
        // The displays are reset for every case, including the one with no names to add.
        form.addAll(c.directory, c.names);
        EXPECT_EQ(form.queue(), c.expected) << c.directory;
        EXPECT_EQ(view.queue, form.queue());
        expectDisplaysReset(view);
    }
}

TEST_F(QueueRules, RemoveTakesTheSelectedRowsWhateverTheirOrder) {
    struct Case {
        const char* what;
        std::vector<std::size_t> rows;
        Paths left;
    };
    // Rows name places in the queue a, b, c, d: {3, 1, 3} takes d once and b, leaving a, c; in {1,
    // 9} the 9 names no row, so only b goes.
    const std::vector<Case> cases{
        {"two rows", {0, 2}, {"b", "d"}},
        {"unsorted, repeated", {3, 1, 3}, {"a", "c"}},
        {"past the end", {1, 9}, {"a", "c", "d"}},
        {"all", {0, 1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        form.removeAll();
        form.enqueue({"a", "b", "c", "d"});
        form.remove(c.rows);
        EXPECT_EQ(form.queue(), c.left) << c.what;
        EXPECT_EQ(view.queue, form.queue()) << c.what;
    }
}

TEST_F(QueueRules, RemoveWithNothingSelectedDoesNothing) {
    form.enqueue({"a"});
    showAfterARun(view);
    // Enqueueing may already have told the list something; clearing first leaves only what Remove
    // does.
    view.events.clear();
    form.remove({});
    EXPECT_EQ(form.queue(), Paths{"a"});
    EXPECT_TRUE(view.events.empty());
    // An empty selection leaves the displays as the run left them, unlike Add with nothing
    // selected.
    EXPECT_EQ(view.status, "Processing all files finished.") << "no display is reset";
}

TEST_F(QueueRules, RemoveAllEmptiesQueueLogAndDisplays) {
    form.enqueue({"a", "b"});
    view.log = {"earlier line"};
    showAfterARun(view);
    view.counter = "file nr 1 of 1";
    // Remove All also clears the log and the counter, which Add leaves alone.
    form.removeAll();
    EXPECT_TRUE(form.queue().empty());
    EXPECT_TRUE(view.queue.empty());
    EXPECT_TRUE(view.log.empty());
    expectDisplaysReset(view);
    EXPECT_EQ(view.counter, "");
}

}  // namespace
}  // namespace qx::testing
