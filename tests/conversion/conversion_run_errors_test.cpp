// An I/O error ends the run where it happens: no closing lines, no
// temporary file left, earlier outputs kept.
#include <gtest/gtest.h>

#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace expect;

TEST_F(ConversionRunTest, MissingMapEndsTheRunWithFileNotFound) {
    const std::string missing = (maps / "gone.map").string();
    EXPECT_EQ(runExpectingError({missing}), "File not found");
    expectTranscript(join({opening(1), entryOpened(1, 1, "gone.map")}));
    EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(ConversionRunTest, MapsShorterThanFourBytesEndTheRunWhenTheMapBitIsRead) {
    for (std::size_t size = 1; size <= 3; ++size) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        const auto map = addMap("short" + std::to_string(size) + ".map", Bytes(size, 0x14));
        EXPECT_EQ(runExpectingError({map}), "Read beyond end of file");
        // A map of one byte has the gauge's range the run started with.
        const Transcript preCheck =
            size == 1 ? Transcript{"gauge:3"} : Transcript{"gaugeMax:" + std::to_string(size - 1), "gauge:3"};
        expectTranscript(join({opening(1), entryOpened(1, 1, fs::path(map).filename().string()), preCheck}));
        EXPECT_FALSE(temporaryFileLeft());
        host = RecordingRunHost(host.destination);
        host.recordLooks = false;
    }
}

TEST_F(ConversionRunTest, EmptyMapIsRefusedByTheGauge) {
    const auto map = addMap("empty.map", {});
    const std::string text = runExpectingError({map});
    EXPECT_EQ(text, "Value must be between 1 and 2147483647");
    EXPECT_EQ(conversion::errorBoxText(text), "Value must be between 1 and 2147483647.");
    expectTranscript(join({opening(1), entryOpened(1, 1, "empty.map")}));
}

TEST_F(ConversionRunTest, ErrorAfterAConversionKeepsItsOutput) {
    const auto good = addMap("good.map", markedLadderExample());
    const std::string missing = (maps / "gone.map").string();
    EXPECT_EQ(runExpectingError({good, missing}), "File not found");

    expectTranscript(join({opening(2), entryStart(1, 2, "good.map", 56, 20),
                           conversion("good.map", ladderExamplePassLines(), kLadderExampleLastStep,
                                      (out / "good.map").string()),
                           entryOpened(2, 2, "gone.map")}));
    EXPECT_EQ(readFile(out / "good.map"), markedLadderExampleConverted());
    EXPECT_FALSE(temporaryFileLeft());
}

// The map ends right after a byte 02: the pass fails with its output half
// written, and that partial temporary file goes.
TEST_F(ConversionRunTest, ReadPastTheEndInThePassRemovesThePartialTemporaryFile) {
    const auto good = addMap("good.map", markedLadderExample());
    Bytes cut = markedLadderExample();
    cut.resize(5);
    const auto broken = addMap("broken.map", cut);
    const auto never = addMap("never.map", markedLadderExample());
    EXPECT_EQ(runExpectingError({good, broken, never}), "Read beyond end of file");

    expectTranscript(join({opening(3),
                           entryStart(1, 3, "good.map", 56, 20),
                           conversion("good.map", ladderExamplePassLines(), kLadderExampleLastStep,
                                      (out / "good.map").string()),
                           entryStart(2, 3, "broken.map", 5, 20),
                           {"log:" + std::string(conversion::text::kMapFormatQx2), "gauge:0",
                            "log:" + conversion::text::mapBitChanged(19),
                            "log:" + std::string(conversion::text::kSearchingForLadders)}}));
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"good.map"});
    EXPECT_EQ(readFile(broken), cut);
    EXPECT_FALSE(temporaryFileLeft());
}

// The destination cannot be made (a file stands where its directory
// should be): the error ends the run, the converted bytes are not left
// behind in the temporary file and the source is untouched.
TEST_F(ConversionRunTest, UnplaceableOutputEndsTheRunAndRemovesTheTemporaryFile) {
    const auto map = addMap("level.map", markedLadderExample());
    writeFile(scratch / "blocker", hex("00"));
    host.destination = asDestDir(fs::path(scratch / "blocker") / "sub");
    EXPECT_NE(runExpectingError({map}), "");
    EXPECT_FALSE(temporaryFileLeft());
    EXPECT_EQ(readFile(map), markedLadderExample());
    for (const auto& call : host.calls())
        EXPECT_NE(call, "log:" + std::string(conversion::text::kConvertedOk));
}

}  // namespace
}  // namespace qx::testing
