// The window's creation and activation, and its runs as the form logic
// drives them: the controls that feed a run, the error box, the displays
// that the queue's buttons reset after a run, and the destination in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/io_error.h"
#include "tests/support/sample_maps.h"

#include "ui/form/form_texts.h"
#include "ui/form/working_directory.h"
#include "tests/support/test_files.h"

#include "tests/ui/form/form_fixture.h"

namespace qx::testing {
namespace {

using Lines = std::vector<std::string>;
using WindowRuns = FormFixture;

// CancelFlag is set first so that its return to 0 shows create clears it. The destination is
// stored with a trailing separator added, and the caption ends with the version given.
TEST_F(WindowRuns, CreationSetsCaptionFlagDestinationAndEmptiesTheLabels) {
    CancelFlag = 1;
    form.create("2.1.3.7", pathOf("out"));
    EXPECT_EQ(view.caption, "QX2 to QX1 map converter by vorlin  ver.2.1.3.7");
    EXPECT_EQ(CancelFlag.load(), 0);
    EXPECT_EQ(DestDir, pathOf("out") + separator());
    EXPECT_EQ(view.status, "");
    EXPECT_EQ(view.counter, "");
}

TEST_F(WindowRuns, ActivationEmptiesTheLog) {
    view.log = {"Memo3"};
    form.activate();
    EXPECT_TRUE(view.log.empty());
}

// The run starts on an empty log; the status line, which it never names,
// keeps what the last run left there.
TEST_F(WindowRuns, EmptyQueueWritesOneLineWithTheControlsOffMeanwhile) {
    form.create("1", scratch.path());
    // Clearing the events after create leaves only those of the run itself.
    view.events.clear();
    view.log = {"a line of the last run"};
    view.status = "Processing all files finished.";
    form.convert();
    // convert returns with the controls already off, before the run has ended. ASSERT, not EXPECT,
    // because every check after it reads the ended run.
    EXPECT_FALSE(view.controlsEnabled);
    ASSERT_TRUE(view.serveUntilEnded(form));
    EXPECT_EQ(view.log, Lines{"No file selected to conversion."});
    EXPECT_EQ(view.status, "Processing all files finished.");
    EXPECT_EQ(view.events, (Lines{"controls off", "controls on", "ended"}));
    EXPECT_FALSE(form.runGoing());
}

TEST_F(WindowRuns, ConvertsIntoTheDestinationInForceAndKeepsTheRangesForTheNextReset) {
    // The destination set after create is the one used: the output lands in second and none in
    // first, and the temporary file tymcz.$$$ is gone from the scratch folder once the run ends.
    scratch.write("a.map", ladderExample());
    makeDirectories(scratch / "first");
    makeDirectories(scratch / "second");
    form.create("1", pathOf("first"));
    form.setDestination(pathOf("second"));
    form.addAll(scratch.path(), {"a.map"});

    form.convert();
    ASSERT_TRUE(view.serveUntilEnded(form));

    EXPECT_EQ(scratch.read("second/a.map"), ladderExampleConverted());
    EXPECT_FALSE(scratch.exists("first/a.map"));
    EXPECT_FALSE(scratch.exists("tymcz.$$$"));
    EXPECT_TRUE(view.errors.empty());
    EXPECT_GE(view.relists, 1);
    EXPECT_EQ(view.status, "Processing all files finished.");
    // The gauge runs over byte offsets, so for the sample map its range and final position are its
    // size less one. The run bar counts files, one of one.
    const std::int64_t lastOffset = static_cast<std::int64_t>(ladderExample().size()) - 1;
    EXPECT_EQ(view.gauge, (RecordingView::Bar{0, lastOffset, lastOffset}));
    EXPECT_EQ(view.runProgress, (RecordingView::Bar{0, 1, 1}));

    // "Add" sets the gauge and the bar back to 0 within the ranges the run left.
    form.add(scratch.path(), std::nullopt);
    // Only the positions drop to 0; the maxima keep the last run's values, and the status line
    // empties.
    EXPECT_EQ(view.gauge, (RecordingView::Bar{0, lastOffset, 0}));
    EXPECT_EQ(view.runProgress, (RecordingView::Bar{0, 1, 0}));
    EXPECT_EQ(view.status, "");
}

#ifndef _WIN32
// The folder the views listed last was deleted under the program (Windows
// refuses to delete a working directory): the box still names the temporary
// file by its full path.
TEST_F(WindowRuns, ADeletedWorkingFolderIsNamedInFullInTheErrorBox) {
    scratch.write("a.map", ladderExample());
    makeDirectories(scratch / "gone");
    makeDirectories(scratch / "out");
    // The views' working folder is entered and then deleted, so the run's temporary file, expected
    // under that folder's path, cannot be opened.
    qx::form::enterWorkingDirectory(fsPathOf("gone"));
    removeTree(scratch / "gone");
    form.create("1", pathOf("out"));
    form.addAll(scratch.path(), {"a.map"});

    form.convert();
    ASSERT_TRUE(view.serveUntilEnded(form));

    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].text, "File not found.");
    const std::string temporary = pathOf("gone") + separator() + "tymcz.$$$";
    // The details begin with a File line naming the temporary file by its full path, and nothing
    // reaches the output folder.
    EXPECT_TRUE(view.errors[0].details.starts_with("File: " + temporary + "\n")) << view.errors[0].details;
    EXPECT_FALSE(scratch.exists("out/a.map"));
}
#endif

TEST_F(WindowRuns, AnErrorEndsTheRunWithItsBoxAfterTheControlsComeBack) {
    const std::string missing = pathOf("missing.map");
    form.create("1", scratch.path());
    // The queued path does not exist, so the run's open of it fails.
    form.enqueue({missing});
    view.events.clear();

    form.convert();
    ASSERT_TRUE(view.serveUntilEnded(form));

    // The box comes after the controls are back on and before ended. Its details hold File, While
    // and a system error line, in that order.
    EXPECT_EQ(view.events, (Lines{"controls off", "controls on", "error", "ended"}));
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].text, "File not found.");
    EXPECT_TRUE(view.errors[0].details.starts_with("File: " + missing + "\nWhile: "))
        << view.errors[0].details;
    EXPECT_NE(view.errors[0].details.find("\nSystem error "), std::string::npos);

    // The next run starts afresh.
    form.remove({0});
    form.convert();
    ASSERT_TRUE(view.serveUntilEnded(form));
    EXPECT_EQ(view.errors.size(), 1u);
}

// The queue [extra/x.map, maps/x.map] into maps: the first would replace the
// second before it is read. It is refused in the log, no box, and the run goes on.
TEST_F(WindowRuns, AMapWhoseOutputWouldReplaceALaterOneIsRefusedAndTheRunGoesOn) {
    scratch.write("maps/x.map", ladderExample());
    scratch.write("extra/x.map", plainQx2Map());
    form.create("1", pathOf("maps"));
    // Both maps are named x.map and the destination is maps, so the first output would overwrite
    // maps/x.map before it is read. That map is refused with a log line, the second is converted
    // in place, and extra/x.map is left unchanged.
    form.enqueue({pathOf("extra/x.map"), pathOf("maps/x.map")});

    form.convert();
    ASSERT_TRUE(view.serveUntilEnded(form));

    EXPECT_TRUE(view.errors.empty());
    const std::string output = pathOf("maps") + separator() + "x.map";
    EXPECT_NE(std::find(view.log.begin(), view.log.end(),
                        "The map \"x.map\" is not saved: " + output +
                            " is another map still to be converted in this run!"),
              view.log.end());
    EXPECT_EQ(scratch.read("maps/x.map"), ladderExampleConverted());
    EXPECT_EQ(scratch.read("extra/x.map"), plainQx2Map());
    EXPECT_EQ(view.status, "Processing all files finished.");
}

TEST(RunErrorReport, TextFollowsTheFullStopRuleAndDetailsSayWhere) {
    struct Case {
        const char* what;
        std::exception_ptr error;
        std::string text;
        std::string details;
    };
    // locate attaches what the run was doing and the file's path, which become the While and File
    // lines of the details.
    qx::conversion::IoError located = qx::conversion::IoError::readBeyondEnd();
    located.locate("reading the map", "/maps/a.map");
    qx::conversion::IoError oddName = qx::conversion::IoError::readBeyondEnd();
    oddName.locate("reading the map", "/maps/two\nrows\x1b.map");
    qx::conversion::IoError empty = qx::conversion::IoError::gaugeRange();
    empty.locate("reading the map", "/maps/empty.map");
    // Messages already ending in a full stop or ! pass through as the text, with empty details.
    // IoError details are a File line, then a While line, with control characters in names shown
    // as visible marks on one row. The gauge-range error keeps its own text but gains a plain
    // first line about the empty map. A thrown value that is not an exception, such as an int,
    // gives Unknown error.
    const Case cases[] = {
        {"an empty map says so in plain words under the gauge's text", std::make_exception_ptr(empty),
         "Value must be between 1 and 2147483647.",
         "The map is empty: it has no map bit.\nFile: /maps/empty.map\nWhile: reading the map"},
        {"located, no system error", std::make_exception_ptr(located), "Read beyond end of file.",
         "File: /maps/a.map\nWhile: reading the map"},
        {"a name's control characters as marks, on its row", std::make_exception_ptr(oddName),
         "Read beyond end of file.", "File: /maps/two\u240Arows\u241B.map\nWhile: reading the map"},
        {"a text that names a file",
         std::make_exception_ptr(qx::conversion::IoError::temporaryInUse("/w/a\tb")),
         "The temporary file /w/a\u2409b is in use by another conversion.",
         "File: /w/a\u2409b\nWhile: locking the temporary file"},
        {"ends in a full stop", std::make_exception_ptr(std::runtime_error("Stop.")), "Stop.", ""},
        {"ends in !", std::make_exception_ptr(std::runtime_error("Stop!")), "Stop!", ""},
        {"not an exception", std::make_exception_ptr(42), "Unknown error.", ""},
    };
    for (const Case& c : cases) {
        const qx::form::RunErrorReport report = qx::form::describeRunError(c.error);
        EXPECT_EQ(report.text, c.text) << c.what;
        EXPECT_EQ(report.details, c.details) << c.what;
    }
}

}  // namespace
}  // namespace qx::testing
