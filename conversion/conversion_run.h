#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "cancel_source.h"
#include "file_system.h"
#include "replaced_originals.h"
#include "stream_pass.h"

namespace qx {

class IoError;

// Why a run refused a map.
enum class Refusal {
    AlreadyQx1,   // the map is in QX1 format already
    OutputClash,  // its output would replace another map of the run, or its conversion
};

// What a conversion run needs from the front end that shows it. Calls come
// in the order the user is meant to see them.
class RunHost {
public:
    virtual ~RunHost() = default;

    virtual void clearLog() = 0;
    virtual void appendLog(const std::string& line) = 0;  // an empty line is a line too
    virtual void setStatus(const std::string& text) = 0;
    virtual void setCounter(const std::string& text) = 0;

    // The bar over the entries of the run.
    virtual void setRunProgressMaximum(std::int64_t maximum) = 0;
    virtual void setRunProgressPosition(std::int64_t position) = 0;

    // The gauge over the bytes of the current file.
    virtual void setGaugeMinimum(std::int64_t minimum) = 0;
    virtual void setGaugeMaximum(std::int64_t maximum) = 0;
    virtual void setGaugePosition(std::int64_t position) = 0;

    // Lets the front end catch up before each entry and each checkpoint of a
    // pass (repaint, take a cancel request).
    virtual void processEvents() {}

    // False when the log is thrown away, so that the pass need not build it.
    virtual bool keepsLog() const { return true; }

    // The destination was written to: show its files again.
    virtual void relistDestination() = 0;

    // The entry was refused; nothing was written for it.
    virtual void mapRefused(Refusal /*reason*/) {}

    // Only with MapErrors::SkipMap: the entry `path` failed with `error`
    // (which names the path it happened on). Its temporary file is gone and
    // nothing was placed for it (but for a failed flush of the directory
    // after a replacing move, when the new map is in place but perhaps not
    // yet on disk); the run goes on with the next entry.
    virtual void mapFailed(const std::string& /*path*/, const IoError& /*error*/) {}

    // The destination directory followed by one separator, as in force now.
    virtual std::string destDir() = 0;
};

// Which temporary file a run converts each map into.
enum class TemporaryKind {
    // "tymcz.$$$" in the temporary directory, held by this run while it
    // converts a map; another run's use of it ends this run with an error.
    Shared,
    // A file that no other program can see, in the temporary directory
    // (created when missing, once the first map is about to be written).
    Private,
};

// What an I/O error on one entry does to the run.
enum class MapErrors {
    // It ends the run (the window's way).
    EndRun,
    // The entry is given up (RunHost::mapFailed) and the run goes on with the
    // next one, for batches nobody watches. An error is the entry's whatever
    // path it names: a destination directory that cannot be made fails every
    // map that is to be written there, each trying anew.
    SkipMap,
};

struct RunOptions {
    // Where the temporary file is made; empty means the working directory.
    std::string tempDirectory;
    TemporaryKind temporary = TemporaryKind::Shared;
    // For the window's runs: where tempDirectory takes no new file (a
    // read-only file system, access denied), the shared temporary file is
    // made in the destination directory instead, under the same name.
    bool temporaryInDestinationWhenRefused = false;
    MapErrors mapErrors = MapErrors::EndRun;
    // What becomes of a file an output replaces.
    ReplacedFilePolicy replacedFiles;
    PassTuning tuning;
};

// The temporary file's name.
inline constexpr const char* kTempFileName = "tymcz.$$$";

// Works through the queue from first entry to last: refuses QX1 maps,
// converts the others through the temporary file and puts each result into
// the destination directory under the source's file name. `cancel` is told
// that the run starts and asked before each entry and each checkpoint.
// An I/O error ends the run: the temporary file is removed, sources and
// earlier outputs stay as they are, and the IoError is rethrown, naming the
// path it happened on (unless options.mapErrors skips the map instead).
void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs,
                   CancelSource& cancel, const RunOptions& options = {});

// The same with the window's cancel flag, cleared when the run starts.
void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs,
                   std::atomic<std::uint8_t>& cancelFlag, const RunOptions& options = {});

}  // namespace qx
