// Runs the fast stream pass and the byte-at-a-time model side by side on the
// same map and aborts on any difference in output, log lines, drops, error
// or final gauge. The first input byte picks the pass's window and buffer
// sizes, so that small inputs reach the boundaries that real maps reach only
// at megabytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "conversion/io_error.h"
#include "tests/support/memory_files.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/reference_scan.h"
#include "conversion/stream_pass.h"

namespace {

qx::conversion::PassTuning tuningFrom(std::uint8_t choice) {
    qx::conversion::PassTuning tuning;
    if (choice & 0x80)
        return tuning;  // the sizes of real runs
    tuning.windowSize = 1 + (choice & 0x1F);
    tuning.checkpointInterval = (choice & 0x20) ? 1 : 7;
    tuning.directCopyThreshold = (choice & 0x40) ? 1 : 5;
    tuning.writeBufferSize = 1 + (choice & 0x03) * 3;
    return tuning;
}

[[noreturn]] void differ(const char* what) {
    std::fprintf(stderr, "fast pass and model differ: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const qx::conversion::PassTuning tuning = tuningFrom(data[0]);
    const bool directCopy = (data[0] & 0x10) != 0;
    const std::vector<std::uint8_t> map(data + 1, data + size);

    const qx::testing::ScanOutcome expected = qx::testing::referenceScan(map);

    qx::testing::MemoryInputFile source(map, directCopy);
    qx::testing::MemoryOutputFile output;
    qx::testing::RecordingPassHost host;
    std::string error;
    try {
        // The host never asks to cancel: a pass that says it was cancelled is wrong.
        if (qx::conversion::convertStream(source, output, host, tuning) !=
            qx::conversion::PassResult::Complete)
            __builtin_trap();
    } catch (const qx::conversion::IoError& e) {
        error = e.what();
    }

    if (error != expected.error)
        differ("error");
    if (host.logLines() != expected.log)
        differ("log lines");
    if (host.drops() != expected.drops)
        differ("drops");
    if (error.empty()) {
        if (output.bytes() != expected.output)
            differ("output");
        const bool gaugeSet = !host.gaugePositions().empty();
        if (gaugeSet != expected.finalGauge.has_value() ||
            (gaugeSet && host.gaugePositions().back() != *expected.finalGauge))
            differ("final gauge");
    }
    if (output.misused())
        differ("output written after close or copied past the source");
    return 0;
}
