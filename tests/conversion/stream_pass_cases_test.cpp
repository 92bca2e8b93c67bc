// The pass against the hand-made table, under every tuning, over memory
// files (with and without direct copies) and over real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "conversion/file_system.h"
#ifndef _WIN32
#include "conversion/internal/posix_file_system.h"
#endif
#include "conversion/io_error.h"
#include "tests/conversion/pass_cases.h"
#include "tests/support/pass_runner.h"
#include "tests/support/sample_maps.h"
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

// The system's file systems the pass runs over. A POSIX temporary file copies
// long unchanged spans inside the kernel, on its copier thread for a long map
// and on the caller's thread for a short one: both ways for every map here.
struct FilesUnderTest {
    std::string name;
    conversion::FileSystem* fs;
};

std::vector<FilesUnderTest> filesUnderTest() {
#ifdef _WIN32
    return {{"system files", &conversion::systemFileSystem()}};
#else
    static const auto threaded = conversion::makePosixFileSystem(true, conversion::CopierUse::Always);
    static const auto unthreaded = conversion::makePosixFileSystem(true, conversion::CopierUse::Never);
    return {{"copier thread", threaded.get()}, {"copies on the caller's thread", unthreaded.get()}};
#endif
}

// The same through the system's files.
class StreamPassOnFiles : public ::testing::TestWithParam<PassCase> {};

TEST_P(StreamPassOnFiles, GivesTheTabledOutcomeUnderEveryTuning) {
    const PassCase& c = GetParam();
    SCOPED_TRACE("source: " + toHex(c.source));
    ScratchDirectory dir;
    const std::string sourcePath = dir / "source.map";
    const std::string outputPath = dir / "output.map";
    writeFile(sourcePath, c.source);

    for (const auto& [filesName, fsPointer] : filesUnderTest())
        for (const auto& tuning : passTunings()) {
            conversion::FileSystem& fs = *fsPointer;
            SCOPED_TRACE(filesName + ", " + tuning.name);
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

#ifndef _WIN32
// A map long enough for the copier thread, with the default tuning: runs of
// unchanged bytes longer than one copy call, cut by windows' and checkpoints'
// ends, between ladders (one across the first window's end, two close
// together) whose drops must land at their offsets all the same.
TEST(CopierThread, ConvertsALongMapWithItsDropsInPlace) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const std::vector<std::uint64_t> signatures = {100, 256 * 1024 - 3, 16 * kMiB - 30, 16 * kMiB + 20,
                                                   24 * kMiB - 60};
    Bytes map = blankMap(20, 24 * kMiB - 4);
    for (const std::uint64_t at : signatures)
        std::copy(kLadderSignature.begin(), kLadderSignature.end(),
                  map.begin() + static_cast<std::ptrdiff_t>(at));
    Bytes expected;
    expected.reserve(map.size());
    std::uint64_t kept = 0;
    for (const std::uint64_t at : signatures) {
        const std::uint64_t drop = at + kDropAfterSignature;
        expected.insert(expected.end(), map.begin() + static_cast<std::ptrdiff_t>(kept),
                        map.begin() + static_cast<std::ptrdiff_t>(drop));
        kept = drop + 4;
    }
    expected.insert(expected.end(), map.begin() + static_cast<std::ptrdiff_t>(kept), map.end());
    expected[3] = 19;
    ScratchDirectory dir;
    const std::string sourcePath = dir / "source.map";
    const std::string outputPath = dir / "output.map";
    writeFile(sourcePath, map);
    const auto fs = conversion::makePosixFileSystem(true, conversion::CopierUse::LongMaps);
    RecordingPassHost host;
    {
        const auto source = fs->openRead(sourcePath);
        const auto output = fs->createPrivateTemporary(dir.path(), outputPath);
        ASSERT_EQ(convertStream(*source, *output, host), conversion::PassResult::Complete);
        output->close();
        output->moveTo(outputPath, false);
    }
    const Bytes actual = readFile(outputPath);
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected) << "the output differs from the map with its drops left out";
    EXPECT_EQ(host.drops().size(), signatures.size());
}
#endif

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
