#include "recording_hosts.h"

#include "io_error.h"
#include "log_texts.h"

namespace qx::testing {

void RecordingPassHost::log(const std::string& line) {
    calls_.push_back("log:" + line);
    logLines_.push_back(line);
}

void RecordingPassHost::setGaugePosition(Offset position) {
    calls_.push_back("gauge:" + std::to_string(position));
    gauges_.push_back(position);
}

bool RecordingPassHost::cancelRequested() {
    calls_.push_back("look");
    ++looks_;
    return cancelAtLook_ != 0 && looks_ >= cancelAtLook_;
}

void RecordingPassHost::dropMade(Offset offset) {
    calls_.push_back("drop:" + std::to_string(offset));
    drops_.push_back(offset);
}

void RecordingPassHost::warning(PassWarning kind, Offset offset) { log(text::passWarning(kind, offset)); }

void RecordingRunHost::record(std::string call) {
    if (call != "events" || recordEvents)
        calls_.push_back(call);
    if (onCall)
        onCall(call);
}

void RecordingRunHost::clearLog() { record("clearLog"); }
void RecordingRunHost::appendLog(const std::string& line) { record("log:" + line); }
void RecordingRunHost::setStatus(const std::string& text) { record("status:" + text); }
void RecordingRunHost::setCounter(const std::string& text) { record("counter:" + text); }

void RecordingRunHost::setRunProgressMaximum(std::int64_t maximum) {
    record("runMax:" + std::to_string(maximum));
}
void RecordingRunHost::setRunProgressPosition(std::int64_t position) {
    record("runPos:" + std::to_string(position));
}
void RecordingRunHost::setGaugeMinimum(std::int64_t minimum) {
    record("gaugeMin:" + std::to_string(minimum));
}
void RecordingRunHost::setGaugeMaximum(std::int64_t maximum) {
    record("gaugeMax:" + std::to_string(maximum));
}
void RecordingRunHost::setGaugePosition(std::int64_t position) {
    record("gauge:" + std::to_string(position));
}

void RecordingRunHost::processEvents() {
    ++eventsCount_;
    record("events");
}

void RecordingRunHost::relistDestination() { record("relist"); }
void RecordingRunHost::mapRefused(Refusal reason) {
    record(reason == Refusal::AlreadyQx1 ? "refused" : "refused:clash");
}

void RecordingRunHost::mapFailed(const std::string& path, const IoError& error) {
    std::string call = "failed:";
    call.append(path).append(" (").append(error.path()).append("): ").append(error.what());
    record(std::move(call));
}

std::vector<std::string> RecordingRunHost::logLines() const {
    std::vector<std::string> lines;
    for (const auto& call : calls_)
        if (call.rfind("log:", 0) == 0)
            lines.push_back(call.substr(4));
    return lines;
}

}  // namespace qx::testing
