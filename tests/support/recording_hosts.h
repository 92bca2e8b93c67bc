#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/cancel_source.h"
#include "conversion/conversion_run.h"
#include "conversion/stream_pass.h"

namespace qx::testing {

// A pass host that writes down every call in order: "log:<line>",
// "gauge:<offset>", "look", "drop:<offset>". Its `cancelAtLook`-th look
// (1-based; 0 = never) asks to cancel, and so does every look after it.
class RecordingPassHost : public conversion::PassHost {
public:
    explicit RecordingPassHost(std::uint64_t cancelAtLook = 0) : cancelAtLook_(cancelAtLook) {}

    void log(const std::string& line) override;
    void setGaugePosition(conversion::Offset position) override;
    bool cancelRequested() override;
    void dropMade(conversion::Offset offset) override;
    // Both written down as log lines, worded as the run's hosts word them.
    void dropPlanned(conversion::Offset offset) override;
    void warning(conversion::PassWarning kind, conversion::Offset offset) override;

    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<std::string>& logLines() const { return logLines_; }
    const std::vector<conversion::Offset>& drops() const { return drops_; }
    const std::vector<conversion::Offset>& gaugePositions() const { return gauges_; }
    std::uint64_t looks() const { return looks_; }

private:
    std::uint64_t cancelAtLook_;
    std::uint64_t looks_ = 0;
    std::vector<std::string> calls_;
    std::vector<std::string> logLines_;
    std::vector<conversion::Offset> drops_;
    std::vector<conversion::Offset> gauges_;
};

// A run host that writes down what the run shows, in order: "log:<line>"
// (the pass's drops planned and warnings worded as its hosts word them), the
// displays' fields that each progress changed, in the order "runPos:<n>",
// "runMax:<n>", "gaugeMin:<n>", "gaugeMax:<n>", "gauge:<n>", "counter:<text>",
// "status:<text>" (the first progress gives every bar; a text is written down
// once the run names it), "placed" (a map converted and put into place),
// "refused" (a QX1 map), "refused:clash" (an output whose name is taken), and
// for a skipped map "failed:<entry> (<path the error names>): <error text>".
// With a RecordingCancelSource, "look" marks each look at the cancel request
// (unless `recordLooks` is off). `destDir()` answers `destination` and is not
// recorded.
class RecordingRunHost : public conversion::RunHost {
public:
    explicit RecordingRunHost(std::string destination) : destination(std::move(destination)) {}

    std::string destDir() override { return destination; }
    void appendLog(const std::string& line) override;
    void showProgress(const conversion::RunProgress& progress) override;
    void dropPlanned(conversion::Offset offset) override;
    void warning(conversion::PassWarning kind, conversion::Offset offset) override;
    void mapConverted(const conversion::ConvertedMap& map) override;
    void mapRefused(conversion::Refusal reason) override;
    void mapFailed(const std::string& path, const conversion::IoError& error) override;
    // The run looked at the cancel request.
    void look();

    const std::vector<std::string>& calls() const { return calls_; }
    // Only the log lines, in order.
    std::vector<std::string> logLines() const;
    int looks() const { return looks_; }
    // Each map placed, with the size the run gave.
    const std::vector<conversion::ConvertedMap>& converted() const { return converted_; }

    std::string destination;
    bool recordLooks = true;
    // Called after every record with it ("look" too, even when it is not
    // recorded): the place to set the cancel flag as a click would, or to
    // change the destination.
    std::function<void(const std::string&)> onCall;

private:
    void record(std::string call);

    std::vector<std::string> calls_;
    std::optional<conversion::RunProgress> shown_;
    std::vector<conversion::ConvertedMap> converted_;
    int looks_ = 0;
};

// The window's cancel flag, cleared when the run starts, whose every look
// the host writes down.
class RecordingCancelSource final : public conversion::CancelSource {
public:
    RecordingCancelSource(RecordingRunHost& host, std::atomic<std::uint8_t>& flag)
        : host_(host), flag_(flag) {}
    void runStarted() override { flag_.store(0); }
    bool requested() const override {
        host_.look();
        return flag_.load() == 1;
    }

private:
    RecordingRunHost& host_;
    std::atomic<std::uint8_t>& flag_;
};

}  // namespace qx::testing
