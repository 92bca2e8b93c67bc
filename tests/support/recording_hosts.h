#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "conversion_run.h"
#include "stream_pass.h"

namespace qx::testing {

// A pass host that writes down every call in order: "log:<line>",
// "gauge:<offset>", "look", "drop:<offset>". Its `cancelAtLook`-th look
// (1-based; 0 = never) asks to cancel, and so does every look after it.
class RecordingPassHost : public PassHost {
public:
    explicit RecordingPassHost(std::uint64_t cancelAtLook = 0) : cancelAtLook_(cancelAtLook) {}

    void log(const std::string& line) override;
    void setGaugePosition(Offset position) override;
    bool cancelRequested() override;
    void dropMade(Offset offset) override;
    // Written down as a log line, worded as the run words it.
    void warning(PassWarning kind, Offset offset) override;

    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<std::string>& logLines() const { return logLines_; }
    const std::vector<Offset>& drops() const { return drops_; }
    const std::vector<Offset>& gaugePositions() const { return gauges_; }
    std::uint64_t looks() const { return looks_; }

private:
    std::uint64_t cancelAtLook_;
    std::uint64_t looks_ = 0;
    std::vector<std::string> calls_;
    std::vector<std::string> logLines_;
    std::vector<Offset> drops_;
    std::vector<Offset> gauges_;
};

// A run host that writes down every call in order: "clearLog", "log:<line>",
// "status:<text>", "counter:<text>", "runMax:<n>", "runPos:<n>",
// "gaugeMin:<n>", "gaugeMax:<n>", "gauge:<n>", "events" (unless
// `recordEvents` is off), "relist", "refused" (a QX1 map), "refused:clash"
// (an output whose name is taken), and for a skipped map
// "failed:<entry> (<path the error names>): <error text>". `destDir()`
// answers `destination` and is not recorded.
class RecordingRunHost : public RunHost {
public:
    explicit RecordingRunHost(std::string destination) : destination(std::move(destination)) {}

    void clearLog() override;
    void appendLog(const std::string& line) override;
    void setStatus(const std::string& text) override;
    void setCounter(const std::string& text) override;
    void setRunProgressMaximum(std::int64_t maximum) override;
    void setRunProgressPosition(std::int64_t position) override;
    void setGaugeMinimum(std::int64_t minimum) override;
    void setGaugeMaximum(std::int64_t maximum) override;
    void setGaugePosition(std::int64_t position) override;
    void processEvents() override;
    void relistDestination() override;
    void mapRefused(Refusal reason) override;
    void mapFailed(const std::string& path, const IoError& error) override;
    std::string destDir() override { return destination; }

    const std::vector<std::string>& calls() const { return calls_; }
    // Only the log lines, in order.
    std::vector<std::string> logLines() const;
    int processEventsCount() const { return eventsCount_; }

    std::string destination;
    bool recordEvents = true;
    // Called after every call with its record ("events" too, even when it is
    // not recorded): the place to set the cancel flag as a click would, or to
    // change the destination.
    std::function<void(const std::string&)> onCall;

private:
    void record(std::string call);

    std::vector<std::string> calls_;
    int eventsCount_ = 0;
};

}  // namespace qx::testing
