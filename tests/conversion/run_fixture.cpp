/*
 * Builds the expected sequences of host calls that a conversion run records, and sets up and
 * drives the runs that tests compare with them. The expect functions each return the slice of one
 * phase: opening, entry start, conversion, refusal, not-converted, cancellation, closing; tests
 * join them in run order. ConversionRunTest makes maps/ and work/ under scratch, sends output to
 * out/ and temporary files to work/. A test adds maps, sets options, calls run or
 * runExpectingError, then checks host.calls() with expectTranscript, which drops "look" lines
 * unless recordLooks is on.
 */
#include "tests/conversion/run_fixture.h"

#include <algorithm>

#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "conversion/path_names.h"

namespace qx::testing {

namespace fs = std::filesystem;

namespace expect {

// Resets run and gauge to zero and logs the starting line and a blank line before runMax is set to
// the number of entries.
Transcript opening(int entries) {
    return {"runPos:0",   "runMax:0",
            "gaugeMin:0", "gaugeMax:0",
            "gauge:0",    "log:" + std::string(conversion::text::kStarting),
            "log:",       "runMax:" + std::to_string(entries)};
}

// The same reset as opening, but the run logs kNoFileSelected and never sets runMax.
Transcript emptyQueue() {
    return {"runPos:0",   "runMax:0", "gaugeMin:0",
            "gaugeMax:0", "gauge:0",  "log:" + std::string(conversion::text::kNoFileSelected)};
}

Transcript entryOpened(int i, int n, const std::string& name) {
    return {"runPos:" + std::to_string(i), "look", "counter:" + conversion::text::fileCounter(i, n),
            "log:" + conversion::text::fileOpened(name), "status:" + conversion::text::processing(name)};
}

// The gauge's maximum is the last offset, size - 1: for a 56-byte map the lines are gaugeMax:55,
// gauge:3 and gauge:55. Casting to a signed 64-bit value first makes a zero size give -1.
Transcript entryStart(int i, int n, const std::string& name, conversion::Offset size, unsigned mapBit) {
    const std::string maximum = std::to_string(static_cast<std::int64_t>(size) - 1);
    return join({entryOpened(i, n, name),
                 {"gaugeMax:" + maximum, "gauge:3", "gauge:" + maximum,
                  "log:" + conversion::text::mapBitBefore(mapBit)}});
}

Transcript sameSizeEntryStart(int i, int n, const std::string& name, conversion::Offset size,
                              unsigned mapBit) {
    // entryStart always adds exactly one gaugeMax line, so std::find finds it and erase removes
    // it.
    Transcript t = entryStart(i, n, name, size, mapBit);
    t.erase(std::find(t.begin(), t.end(), "gaugeMax:" + std::to_string(static_cast<std::int64_t>(size) - 1)));
    return t;
}

Transcript refusal(const std::string& name) {
    return {"log:" + std::string(conversion::text::kMapFormatQx1),
            "log:" + conversion::text::alreadyQx1(name),
            "log:" + std::string(conversion::text::kChooseAnother),
            "log:",
            "gauge:0",
            "status:" + conversion::text::processingFinished(name),
            "refused"};
}

Transcript clashRefusal(const std::string& name, const std::string& reason) {
    return {"log:" + std::string(conversion::text::kMapFormatQx2),
            "log:" + reason,
            "log:" + std::string(conversion::text::kNothingWritten),
            "log:",
            "gauge:0",
            "status:" + conversion::text::processingFinished(name),
            "refused:clash"};
}

Transcript conversion(const std::string& name, const std::vector<std::string>& passLines,
                      conversion::Offset lastStep, const std::string& savedPath,
                      const std::string& replacedLine) {
    // A conversion logs the QX2 format line, one line per pass line and the gauge at lastStep. It
    // then logs the success and saved-to lines, replacedLine only when non-empty, a blank line and
    // the finished status, and ends with "placed".
    Transcript t{"log:" + std::string(conversion::text::kMapFormatQx2), "look", "gauge:0"};
    for (const auto& line : passLines)
        t.push_back("log:" + line);
    t.push_back("gauge:" + std::to_string(lastStep));
    t.push_back("look");
    t.push_back("log:" + std::string(conversion::text::kConvertedOk));
    t.push_back("log:" + conversion::text::savedTo(savedPath));
    if (!replacedLine.empty())
        t.push_back("log:" + replacedLine);
    t.push_back("log:");
    t.push_back("status:" + conversion::text::processingFinished(name));
    t.push_back("placed");
    return t;
}

Transcript notConverted(const std::string& name) {
    return {"log:", "log:" + conversion::text::hyphenRule(), "log:" + conversion::text::notConverted(name),
            "log:" + conversion::text::hyphenRule(),
            "status:" + conversion::text::processingInterrupted(name)};
}

Transcript cancelledAtEntry(int i) {
    return {"runPos:" + std::to_string(i), "look", "log:" + std::string(conversion::text::kCancelledByUser),
            "log:" + std::string(conversion::text::kSingleSpace)};
}

Transcript closing() {
    return {"log:", "log:" + conversion::text::doneRule(),
            "status:" + std::string(conversion::text::kAllFinished)};
}

Transcript join(std::initializer_list<Transcript> parts) {
    Transcript all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Drops every "look" line, for runs where the host does not record them.
Transcript withoutLooks(const Transcript& transcript) {
    Transcript t;
    std::copy_if(transcript.begin(), transcript.end(), std::back_inserter(t),
                 [](const std::string& call) { return call != "look"; });
    return t;
}

}  // namespace expect

// out/ is not created here, so tests that need it make it first; the host's destination is out/
// with a trailing separator.
ConversionRunTest::ConversionRunTest()
    : maps(scratch / "maps"), out(scratch / "out"), work(scratch / "work"), host(asDestDir(out)) {
    makeDirectories(maps);
    makeDirectories(work);
    options.tempDirectory = work.string();
    // Most tests look at what the run shows; the cancel tests switch this on.
    host.recordLooks = false;
}

std::string ConversionRunTest::addMap(const std::string& relativePath, const Bytes& bytes) {
    const fs::path path = maps / relativePath;
    makeDirectories(path.parent_path());
    writeFile(path, bytes);
    return path.string();
}

void ConversionRunTest::run(const std::vector<std::string>& queue) {
    // A new cancel source is made for each run from host and cancelFlag.
    RecordingCancelSource cancel(host, cancelFlag);
    runConversion(queue, host, *fileSystem, cancel, options);
}

// Only an IoError is caught, and its message returned; other exceptions propagate. A run that ends
// normally adds a failure and returns an empty string.
std::string ConversionRunTest::runExpectingError(const std::vector<std::string>& queue) {
    try {
        run(queue);
    } catch (const conversion::IoError& e) {
        return e.what();
    }
    ADD_FAILURE() << "the run ended without an error";
    return {};
}

void ConversionRunTest::expectTranscript(const Transcript& wanted) const {
    const Transcript expected = host.recordLooks ? wanted : expect::withoutLooks(wanted);
    const Transcript& actual = host.calls();
    // i stops at the first line where the two differ, or at the end of the shorter one.
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    if (i == expected.size() && i == actual.size())
        return;
    std::string context;
    for (std::size_t j = i >= 3 ? i - 3 : 0; j < i; ++j)
        context += "\n      " + actual[j];
    ADD_FAILURE() << "transcripts part at line " << i + 1 << " (after" << context
                  << ")\n  expected: " << (i < expected.size() ? expected[i] : "<end>")
                  << "\n  actual:   " << (i < actual.size() ? actual[i] : "<end>") << "\n  ("
                  << expected.size() << " lines expected, " << actual.size() << " recorded)";
}

// Destination folders are passed as a path string ending in the separator.
std::string ConversionRunTest::asDestDir(const fs::path& directory) {
    return directory.string() + conversion::kPathSeparator;
}

bool ConversionRunTest::temporaryFileLeft() const { return pathExists(work / conversion::kTempFileName); }

}  // namespace qx::testing
