/*
 * Runs a conversion the way the window does, with a recording host and no cancellation, and hands
 * back any IoError instead of letting it escape.
 */
#include "tests/faults/window_style_run.h"

#include <atomic>
#include <cstdint>

#include "conversion/conversion_run.h"
#include "tests/support/recording_hosts.h"

namespace qx::testing {

std::optional<conversion::IoError> runWindowStyle(const std::vector<std::string>& queue,
                                                  const std::string& work, const std::string& destination,
                                                  conversion::FileSystem& fs) {
    RecordingRunHost host(destination + "/");
    std::atomic<std::uint8_t> cancelFlag{0};
    conversion::RunOptions options;
    options.tempDirectory = work;
    // Only an IoError is caught, so any other exception still reaches the test.
    try {
        runConversion(queue, host, fs, cancelFlag, options);
    } catch (const conversion::IoError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace qx::testing
