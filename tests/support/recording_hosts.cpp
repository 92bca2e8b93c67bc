/*
 * Test hosts that record each callback, in call order, as a short tagged string such as "log:",
 * "gauge:", "drop:", "look" or "placed", beside typed lists of the values. Planned drops and
 * warnings are turned into log lines through the program's own text functions, so they appear as
 * the real log would show them. RecordingRunHost also passes each recorded call to an optional
 * onCall hook and leaves "look" out of its record unless recordLooks is set.
 */
#include "tests/support/recording_hosts.h"

#include <utility>

#include "conversion/io_error.h"
#include "conversion/log_texts.h"

namespace qx::testing {

void RecordingPassHost::log(const std::string& line) {
    calls_.push_back("log:" + line);
    logLines_.push_back(line);
}

void RecordingPassHost::setGaugePosition(conversion::Offset position) {
    calls_.push_back("gauge:" + std::to_string(position));
    gauges_.push_back(position);
}

bool RecordingPassHost::cancelRequested() {
    calls_.push_back("look");
    ++looks_;
    // With cancelAtLook_ at 0 no look ever cancels; with 3, looks 1 and 2 return false and the
    // third and every later one true.
    return cancelAtLook_ != 0 && looks_ >= cancelAtLook_;
}

void RecordingPassHost::dropMade(conversion::Offset offset) {
    calls_.push_back("drop:" + std::to_string(offset));
    drops_.push_back(offset);
}

void RecordingPassHost::dropPlanned(conversion::Offset offset) {
    log(conversion::text::dropPosition(offset));
}
void RecordingPassHost::warning(conversion::PassWarning kind, conversion::Offset offset) {
    log(conversion::text::passWarning(kind, offset));
}

void RecordingRunHost::record(std::string call) {
    // A look left out of the record still reaches onCall.
    if (call != "look" || recordLooks)
        calls_.push_back(call);
    if (onCall)
        onCall(call);
}

void RecordingRunHost::appendLog(const std::string& line) { record("log:" + line); }
void RecordingRunHost::dropPlanned(conversion::Offset offset) {
    appendLog(conversion::text::dropPosition(offset));
}
void RecordingRunHost::warning(conversion::PassWarning kind, conversion::Offset offset) {
    appendLog(conversion::text::passWarning(kind, offset));
}

void RecordingRunHost::showProgress(const conversion::RunProgress& progress) {
    // Kept first: a record's onCall may run anything.
    const std::optional<conversion::RunProgress> previous = std::exchange(shown_, progress);
    const conversion::RunProgress* const before = previous ? &*previous : nullptr;
    // On the first call every number is recorded; after that only those that changed.
    const auto number = [&](const char* name, std::int64_t conversion::RunProgress::*field) {
        if (!before || before->*field != progress.*field)
            record(name + std::to_string(progress.*field));
    };
    const auto text = [&](const char* name, std::string conversion::RunProgress::*field) {
        // With nothing shown before, a text compares against the empty string, so an empty counter
        // or status is not recorded even on the first call.
        if ((before ? before->*field : std::string()) != progress.*field)
            record(name + progress.*field);
    };
    number("runPos:", &conversion::RunProgress::runPosition);
    number("runMax:", &conversion::RunProgress::runMaximum);
    number("gaugeMin:", &conversion::RunProgress::gaugeMinimum);
    number("gaugeMax:", &conversion::RunProgress::gaugeMaximum);
    number("gauge:", &conversion::RunProgress::gaugePosition);
    text("counter:", &conversion::RunProgress::counter);
    text("status:", &conversion::RunProgress::status);
}

void RecordingRunHost::look() {
    ++looks_;
    record("look");
}

void RecordingRunHost::mapConverted(const conversion::ConvertedMap& map) {
    // The map is stored before the record, so an onCall hook already sees it in converted_.
    converted_.push_back(map);
    record("placed");
}

void RecordingRunHost::mapRefused(conversion::Refusal reason) {
    // Every refusal other than AlreadyQx1 is recorded as "refused:clash".
    record(reason == conversion::Refusal::AlreadyQx1 ? "refused" : "refused:clash");
}

void RecordingRunHost::mapFailed(const std::string& path, const conversion::IoError& error) {
    std::string call = "failed:";
    call.append(path).append(" (").append(error.path()).append("): ").append(error.what());
    record(std::move(call));
}

// Log lines are recovered from the call record by their "log:" prefix, keeping their order among
// the other calls.
std::vector<std::string> RecordingRunHost::logLines() const {
    std::vector<std::string> lines;
    for (const auto& call : calls_)
        if (call.rfind("log:", 0) == 0)
            lines.push_back(call.substr(4));
    return lines;
}

}  // namespace qx::testing
