/*
 * Copies the source bytes into a memory input, runs the real convertStream into a memory output,
 * and gathers output, log lines, drops, the last gauge position and the look count from the host
 * into one ScanOutcome.
 */
#include "tests/support/pass_runner.h"

#include <stdexcept>

#include "conversion/io_error.h"

namespace qx::testing {

ScanOutcome runConvertStream(std::span<const std::uint8_t> source, const conversion::PassTuning& tuning,
                             RecordingPassHost& host, bool offerDirectCopy) {
    MemoryInputFile input(std::vector<std::uint8_t>(source.begin(), source.end()), offerDirectCopy);
    MemoryOutputFile output;
    ScanOutcome outcome;
    try {
        // An IoError is caught and kept as its message, so an outcome with an error still carries
        // the partial output and log; any other exception propagates.
        outcome.cancelled = convertStream(input, output, host, tuning) == conversion::PassResult::Cancelled;
    } catch (const conversion::IoError& e) {
        outcome.error = e.what();
    }
    // Misuse throws instead of becoming a field, so no comparison can pass while it happened.
    if (output.misused())
        throw std::logic_error("the pass wrote after close or copied past the source's end");
    outcome.output = output.bytes();
    outcome.log = host.logLines();
    outcome.drops.assign(host.drops().begin(), host.drops().end());
    // finalGauge keeps its default when no gauge position was ever set.
    if (!host.gaugePositions().empty())
        outcome.finalGauge = host.gaugePositions().back();
    outcome.looks = host.looks();
    return outcome;
}

}  // namespace qx::testing
