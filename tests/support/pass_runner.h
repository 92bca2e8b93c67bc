#pragma once

#include <cstdint>
#include <span>

#include "tests/support/memory_files.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/reference_scan.h"
#include "conversion/stream_pass.h"

namespace qx::testing {

// Runs qx::convertStream over in-memory files and reports what it did in the
// terms of the model, so that the two can be compared field by field.
// `host` decides when to cancel and keeps the full call record.
ScanOutcome runConvertStream(std::span<const std::uint8_t> source, const conversion::PassTuning& tuning,
                             RecordingPassHost& host, bool offerDirectCopy = false);

}  // namespace qx::testing
