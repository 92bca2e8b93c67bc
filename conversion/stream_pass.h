#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/file_system.h"

namespace qx::conversion {

// The two things the pass does not treat, which it reports instead.
enum class PassWarning {
    // A ladder signature whose first byte an attempt before it had read.
    SignatureMissed,
    // A pending drop that fell inside an attempt: its four bytes stay.
    DropPassed,
};

// What the pass needs from whoever runs it.
class PassHost {
public:
    virtual ~PassHost() = default;

    // Appends one line to the log.
    virtual void log(const std::string& line) = 0;

    // Sets the file gauge to a source offset.
    virtual void setGaugePosition(Offset position) = 0;

    // Whether the user asked to cancel.
    virtual bool cancelRequested() = 0;

    // A ladder's four bytes at this source offset are to be left out: a line
    // of the log ("position = N"), which the host words.
    virtual void dropPlanned(Offset offset) = 0;

    // Four bytes at this source offset are left out of the output.
    virtual void dropMade(Offset /*offset*/) {}

    // Something at this source offset may need checking; the host words it.
    virtual void warning(PassWarning kind, Offset offset) = 0;

    // False when nobody reads the log (a quiet command line): the pass then
    // reports neither its lines nor its drops planned and warnings. A map of
    // nothing but ladders has a drop every eight bytes.
    virtual bool keepsLog() const { return true; }
};

enum class PassResult { Complete, Cancelled };

// The bytes a window's view carries past the window's end, for the scan
// steps that start inside it.
inline constexpr std::size_t kWindowLookahead = 64;

struct PassTuning {
    // Bytes read from the source per window: few enough that the first
    // window's new buffer costs little before the first copy can start, and
    // that the bytes read stay in the processor's cache for the scan.
    static constexpr std::size_t kDefaultWindowSize = 256 * 1024;
    std::size_t windowSize = kDefaultWindowSize;
    // Source bytes between two looks at the cancel request and the gauge.
    Offset checkpointInterval = 1024 * 1024;
    // Unchanged spans at least this long are copied by the file system
    // (possibly inside the kernel); shorter ones go through a buffer.
    std::size_t directCopyThreshold = 64 * 1024;
    // Size of the buffer for short spans and changed bytes.
    std::size_t writeBufferSize = 256 * 1024;
};

// Converts a QX2 map into QX1 format in one forward pass: the map bit at
// offset 3 goes from 20 to 19 and four bytes are left out of every ladder
// record the scan recognises. Throws IoError on a read past the end of the
// source or a failed write; `output` is neither closed nor flushed to disk.
[[nodiscard]] PassResult convertStream(InputFile& source, OutputFile& output, PassHost& host,
                                       const PassTuning& tuning = {});

}  // namespace qx::conversion
