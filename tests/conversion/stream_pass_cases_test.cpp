// The pass against the hand-made table, under every tuning, over memory
// files (with and without direct copies) and over real files.
#include <gtest/gtest.h>

#include <cerrno>

#include "conversion/file_system.h"
#include "conversion/io_error.h"
#include "tests/conversion/pass_cases.h"
#include "tests/support/pass_runner.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

void expectOutcome(const ScanOutcome& actual, const PassCase& expected) {
    EXPECT_FALSE(actual.cancelled);
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.log, expected.log);
    EXPECT_EQ(actual.drops, expected.drops);
    if (expected.error.empty()) {
        EXPECT_EQ(toHex(actual.output), toHex(expected.output));
        EXPECT_EQ(actual.finalGauge, expected.finalGauge);
    }
}

std::string caseName(const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; }

// The model is the yardstick of the differential test: it has to agree with
// the hand-made table first.
class ReferenceScanTable : public ::testing::TestWithParam<PassCase> {};

TEST_P(ReferenceScanTable, GivesTheTabledOutcome) {
    const PassCase& c = GetParam();
    SCOPED_TRACE("source: " + toHex(c.source));
    expectOutcome(referenceScan(c.source), c);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceScanTable, ::testing::ValuesIn(passCases()), caseName);

// Every tuning runs inside one test, so that a failure names the case and
// the trace names the tuning.
class StreamPassTable : public ::testing::TestWithParam<PassCase> {};

TEST_P(StreamPassTable, GivesTheTabledOutcomeUnderEveryTuning) {
    const PassCase& c = GetParam();
    SCOPED_TRACE("source: " + toHex(c.source));
    for (const auto& tuning : passTunings()) {
        for (const bool directCopy : {false, true}) {
            SCOPED_TRACE(tuning.name + (directCopy ? " with direct copies" : " buffered"));
            RecordingPassHost host;
            expectOutcome(runConvertStream(c.source, tuning.tuning, host, directCopy), c);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamPassTable, ::testing::ValuesIn(passCases()), caseName);

// The same through the system's files, whose output copies long unchanged
// spans inside the kernel on a thread of its own.
class StreamPassOnFiles : public ::testing::TestWithParam<PassCase> {};

TEST_P(StreamPassOnFiles, GivesTheTabledOutcomeUnderEveryTuning) {
    const PassCase& c = GetParam();
    SCOPED_TRACE("source: " + toHex(c.source));
    ScratchDirectory dir;
    const std::string sourcePath = dir / "source.map";
    const std::string outputPath = dir / "output.map";
    writeFile(sourcePath, c.source);
    conversion::FileSystem& fs = conversion::systemFileSystem();

    for (const auto& tuning : passTunings()) {
        SCOPED_TRACE(tuning.name);
        RecordingPassHost host;
        ScanOutcome actual;
        {
            auto source = fs.openRead(sourcePath);
            auto output = fs.createPrivateTemporary(dir.path(), outputPath);
            try {
                EXPECT_EQ(convertStream(*source, *output, host, tuning.tuning),
                          conversion::PassResult::Complete);
            } catch (const conversion::IoError& e) {
                actual.error = e.what();
            }
            // What was written up to an error is looked at too.
            output->close();
            output->moveTo(outputPath, false);
        }
        actual.output = readFile(outputPath);
        actual.log = host.logLines();
        actual.drops.assign(host.drops().begin(), host.drops().end());
        if (!host.gaugePositions().empty())
            actual.finalGauge = host.gaugePositions().back();
        expectOutcome(actual, c);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamPassOnFiles, ::testing::ValuesIn(passCases()), caseName);

// Unchanged spans from the threshold up go to OutputFile::copyFrom, shorter
// ones through the buffer; the bytes come out the same either way.
TEST(StreamPassDirectCopy, LongUnchangedSpansGoToCopyFrom) {
    const Bytes map = concat({hex("00 00 00 14 02 00 00 8B FF FF FF FF"), zeros(300)});
    for (const std::size_t threshold : {std::size_t{16}, std::size_t{1} << 20}) {
        SCOPED_TRACE("threshold " + std::to_string(threshold));
        MemoryInputFile source(map, true);
        MemoryOutputFile output;
        RecordingPassHost host;
        conversion::PassTuning tuning;
        tuning.directCopyThreshold = threshold;
        ASSERT_EQ(convertStream(source, output, host, tuning), conversion::PassResult::Complete);
        EXPECT_EQ(output.bytes().size(), map.size() - 4);
        if (threshold == 16)
            EXPECT_GT(output.directCopies(), 0);
        else
            EXPECT_EQ(output.directCopies(), 0);
    }
}

// An output that fails after a given number of bytes, as a full disk does.
class FillingOutput : public MemoryOutputFile {
public:
    explicit FillingOutput(std::size_t room) : room_(room) {}
    void write(std::span<const std::uint8_t> bytes) override {
        if (bytes.size() > room_)
            throw conversion::IoError::fromErrno(ENOSPC);
        room_ -= bytes.size();
        MemoryOutputFile::write(bytes);
    }

private:
    std::size_t room_;
};

TEST(StreamPassWriteFailure, EndsThePassWithTheWritersError) {
    const Bytes map = concat({hex("00 00 00 14 02 00 00 8B FF FF FF FF"), zeros(300)});
    for (const auto& tuning : passTunings()) {
        SCOPED_TRACE(tuning.name);
        FillingOutput output(20);
        MemoryInputFile source(map);
        RecordingPassHost host;
        try {
            static_cast<void>(convertStream(source, output, host, tuning.tuning));
            ADD_FAILURE() << "the pass ended without an error";
        } catch (const conversion::IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Disk full");
            EXPECT_EQ(e.code(), ENOSPC);
        }
    }
}

}  // namespace
}  // namespace qx::testing
