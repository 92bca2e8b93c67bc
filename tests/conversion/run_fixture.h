#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "tests/conversion/pass_test_helpers.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {

using Transcript = std::vector<std::string>;

// The calls a run makes, piece by piece, in the order the run makes them.
// "look" marks a look at the cancel request; drop it with withoutLooks() when
// the host does not record it.
namespace expect {
Transcript opening(int entries);
Transcript emptyQueue();
Transcript entryStart(int i, int n, const std::string& name, conversion::Offset size, unsigned mapBit);
// The same after an entry of the same size: the gauge's range shows no change.
Transcript sameSizeEntryStart(int i, int n, const std::string& name, conversion::Offset size,
                              unsigned mapBit);
// The calls of an entry up to its status line: what comes before the map is opened.
Transcript entryOpened(int i, int n, const std::string& name);
Transcript refusal(const std::string& name);
// A map whose output name is taken, refused before its pass; `reason` is the
// line that says why.
Transcript clashRefusal(const std::string& name, const std::string& reason);
// The conversion of a map smaller than one checkpoint interval: one look at
// the first step, the pass's lines, the gauge at the last step.
// `replacedLine`: the log's line on the file it replaced, if any.
Transcript conversion(const std::string& name, const std::vector<std::string>& passLines,
                      conversion::Offset lastStep, const std::string& savedPath,
                      const std::string& replacedLine = {});
Transcript notConverted(const std::string& name);
Transcript cancelledAtEntry(int i);
Transcript closing();
Transcript join(std::initializer_list<Transcript> parts);
Transcript withoutLooks(const Transcript& transcript);
}  // namespace expect

// A fresh directory with maps/ (sources), out/ (the destination, not made
// yet) and work/ (where the shared temporary file goes), and a recording host.
class ConversionRunTest : public ::testing::Test {
protected:
    ConversionRunTest();

    // Writes a map under maps/ and returns its full path.
    std::string addMap(const std::string& relativePath, const Bytes& bytes);
    // Runs the queue through `fileSystem`; `host.destination` is out/ unless
    // a test changes it.
    void run(const std::vector<std::string>& queue);
    // Runs the queue and returns the text of the IoError it must end with.
    std::string runExpectingError(const std::vector<std::string>& queue);

    // Compares the host's calls line by line with `expected` ("look" left
    // out when the host does not record them).
    void expectTranscript(const Transcript& expected) const;

    // Directory path with its trailing separator, as DestDir holds it.
    static std::string asDestDir(const std::filesystem::path& directory);
    bool temporaryFileLeft() const;

    ScratchDirectory scratch;
    const std::filesystem::path maps;
    const std::filesystem::path out;
    const std::filesystem::path work;
    RecordingRunHost host;
    std::atomic<std::uint8_t> cancelFlag{0};
    conversion::RunOptions options;
    conversion::FileSystem* fileSystem = &conversion::systemFileSystem();
};

}  // namespace qx::testing
