// "Add", "Add All", "Remove" and "Remove All": the queue they build, what the
// list is told, the displays they reset, and that a run's queue is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/holding_file_system.h"

#include "tests/ui/form/form_fixture.h"

namespace qx::testing {
namespace {

using Paths = std::vector<std::string>;
using QueueRules = FormFixture;

// The gauge, the bar and the status line as the last run left them.
void showAfterARun(RecordingView& view) {
    // Leaves every display in a state a reset would change, with non-zero positions and a
    // non-empty status, so that expectDisplaysReset can tell a reset from an untouched display;
    // the counter is set by the tests that check it.
    view.gauge = {0, 55, 55};
    view.runProgress = {0, 1, 1};
    view.status = "Processing all files finished.";
}

// Only the two positions and the status are checked; the maxima and the counter are not, so a test
// that cares about the counter checks it itself.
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
    // A directory without a trailing separator gets one, a directory with one gets no second, and
    // a root alone gives a single separator before the name.
    const std::vector<Case> cases{
        {sep + "maps", sep + "maps" + sep + "a.map"},
        {sep + "maps" + sep, sep + "maps" + sep + "a.map"},
        {sep, sep + "a.map"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty queue, in the form and in the view's copy alike.
        form.removeAll();
        form.add(c.directory, std::string("a.map"));
        EXPECT_EQ(form.queue(), Paths{c.expected}) << c.directory;
        // view.queue is built only from the queue notifications, so it equals the form's queue
        // only if the list was told of exactly each change.
        EXPECT_EQ(view.queue, form.queue());
    }
}

TEST_F(QueueRules, AddWithNothingSelectedOnlyResetsTheDisplays) {
    showAfterARun(view);
    view.counter = "file nr 1 of 1";
    form.add(separator() + "maps", std::nullopt);
    EXPECT_TRUE(form.queue().empty());
    // No event at all, so neither a queue notification nor a change to the run controls.
    EXPECT_TRUE(view.events.empty()) << "the list is told nothing";
    expectDisplaysReset(view);
    // The counter is not among the displays Add resets, unlike Remove All, which empties it.
    EXPECT_EQ(view.counter, "file nr 1 of 1");
}

TEST_F(QueueRules, AddTwiceQueuesTwiceInOrder) {
    const std::string dir = separator() + "m";
    form.add(dir, std::string("b.map"));
    form.add(dir, std::string("a.map"));
    form.add(dir, std::string("b.map"));
    const std::string prefix = dir + separator();
    // Duplicates are kept, and the order is that of the calls, not of the names.
    EXPECT_EQ(form.queue(), (Paths{prefix + "b.map", prefix + "a.map", prefix + "b.map"}));
    EXPECT_EQ(view.queue, form.queue());
}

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
        form.addAll(c.directory, c.names);
        EXPECT_EQ(form.queue(), c.expected) << c.directory;
        EXPECT_EQ(view.queue, form.queue());
        // This holds for the case with no names too, so Add All resets the displays even when it
        // queues nothing, unlike Add with nothing selected.
        expectDisplaysReset(view);
    }
}

TEST_F(QueueRules, RemoveTakesTheSelectedRowsWhateverTheirOrder) {
    struct Case {
        const char* what;
        std::vector<std::size_t> rows;
        Paths left;
    };
    // From a, b, c, d: rows 0 and 2 leave b, d; row 3 twice and row 1 leave a, c; row 9 is
    // ignored, leaving a, c, d once row 1 goes.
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
        // queueRemoved erases the rows from the last to the first, so this holds only if the form
        // passes them ascending, without repeats and within the queue.
        EXPECT_EQ(view.queue, form.queue()) << c.what;
    }
}

TEST_F(QueueRules, RemoveWithNothingSelectedDoesNothing) {
    form.enqueue({"a"});
    showAfterARun(view);
    // Drops the notification from enqueue so that only what remove does would show.
    view.events.clear();
    form.remove({});
    EXPECT_EQ(form.queue(), Paths{"a"});
    EXPECT_TRUE(view.events.empty());
    // An unchanged status shows that removing no rows skips the reset that Add and Add All do.
    EXPECT_EQ(view.status, "Processing all files finished.") << "no display is reset";
}

TEST_F(QueueRules, RemoveAllEmptiesQueueLogAndDisplays) {
    form.enqueue({"a", "b"});
    view.log = {"earlier line"};
    showAfterARun(view);
    view.counter = "file nr 1 of 1";
    form.removeAll();
    EXPECT_TRUE(form.queue().empty());
    EXPECT_TRUE(view.queue.empty());
    EXPECT_TRUE(view.log.empty());
    expectDisplaysReset(view);
    EXPECT_EQ(view.counter, "");
}

// A run held at the opening of its only map, until released.
class QueueDuringARun : public FormFixture {
protected:
    // The gate is told to hold the run when it opens held.map, and becomes the run's file system,
    // so a started run waits there with the queue still holding that one path.
    QueueDuringARun() {
        scratch.write("held.map", {0, 0, 0, 20});
        form.create("1", scratch.path());
        form.enqueue({pathOf("held.map")});
        gate.holdAtOpen(pathOf("held.map"));
        form.setRunFileSystem(gate);
    }
    ~QueueDuringARun() override { form.endRunNow(); }  // before the gate goes

    // Polls every 5 ms for up to 30 s; false means the run never reached the held open.
    bool startHeldRun() {
        form.convert();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!gate.hasHeld() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return gate.hasHeld();
    }

    // A member is built before the constructor body and destroyed after the destructor body, so
    // both bodies may use it.
    HoldingFileSystem gate{CancelFlag};
};

TEST_F(QueueDuringARun, NoQueueActionChangesAnythingUntilTheRunEnds) {
    scratch.write("other.map", {0, 0, 0, 20});
    struct Case {
        const char* what;
        std::function<void(qx::form::MainForm&)> act;
    };
    const std::string dir = scratch.path();
    const Case cases[] = {
        {"Add", [&](qx::form::MainForm& f) { f.add(dir, std::string("other.map")); }},
        {"Add All", [&](qx::form::MainForm& f) { f.addAll(dir, {"other.map"}); }},
        {"a drop",
         [&](qx::form::MainForm& f) {
             f.drop({{fsPathOf("other.map"), "other.map"}});
         }},
        {"appending", [&](qx::form::MainForm& f) { f.enqueue({pathOf("other.map")}); }},
        {"Remove", [](qx::form::MainForm& f) { f.remove({0}); }},
        {"Remove All", [](qx::form::MainForm& f) { f.removeAll(); }},
    };
    // The log, status and events are set after the run has started, so any change an action makes
    // shows against them.
    ASSERT_TRUE(startHeldRun());
    EXPECT_FALSE(form.queueTakesChanges());
    view.log = {"a line of the run"};
    view.status = "Processing file: \"held.map\"";
    view.events.clear();
    for (const Case& c : cases) {
        c.act(form);
        EXPECT_EQ(form.queue(), Paths{pathOf("held.map")}) << c.what;
        EXPECT_TRUE(view.events.empty()) << c.what << ": the list is told nothing";
        EXPECT_EQ(view.log, Paths{"a line of the run"}) << c.what;
        EXPECT_EQ(view.status, "Processing file: \"held.map\"") << c.what << ": no display is reset";
    }
    // serveUntilEnded fails if the run has not ended within 60 s of being released.
    gate.release();
    ASSERT_TRUE(view.serveUntilEnded(form));

    // After the run the queue takes them again.
    EXPECT_TRUE(form.queueTakesChanges());
    for (const Case& c : cases)
        c.act(form);
    EXPECT_TRUE(form.queue().empty()) << "Remove All came last";
    // Events were cleared before the loop, and each of the six actions sends one queue
    // notification.
    EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "queue"), 6);
}

}  // namespace
}  // namespace qx::testing
