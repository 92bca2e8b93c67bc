#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/cancel_source.h"
#include "conversion/file_system.h"
#include "conversion/replaced_originals.h"
#include "conversion/stream_pass.h"

namespace qx::conversion {

class IoError;

// Why a run refused a map.
enum class Refusal {
    AlreadyQx1,   // the map is in QX1 format already
    OutputClash,  // its output would replace another map of the run, or its conversion
};

// What a run's displays show, whole: the status line, the file counter, the
// bar over the entries of the run and the gauge over the current file's bytes.
struct RunProgress {
    // Empty until the run names one; the front end keeps what it showed.
    std::string status;
    std::string counter;
    std::int64_t runMaximum = 0;
    std::int64_t runPosition = 0;
    std::int64_t gaugeMinimum = 0;
    std::int64_t gaugeMaximum = 0;
    std::int64_t gaugePosition = 0;

    bool operator==(const RunProgress&) const = default;
};

// A map whose conversion is complete.
struct ConvertedMap {
    // Where it was put; empty when the run's outputs are discarded.
    std::string outputPath;
    Offset outputSize = 0;
};

// What a front end hears of a conversion run, in the order the user is meant
// to see it: the lines of its log, its progress, and what happened to each
// map, each event in its place among the lines. A host leaves what it has
// no use for; the destination is the one question the run asks.
class RunHost {
public:
    virtual ~RunHost() = default;

    // The destination directory followed by one separator, as in force now.
    // Not asked when the run's outputs are discarded.
    virtual std::string destDir() = 0;

    // False when the log is thrown away, so that the pass need not build it:
    // the run then reports no drop planned and no warning either.
    virtual bool keepsLog() const { return true; }

    // One line of the log (an empty line is a line too).
    virtual void appendLog(const std::string& /*line*/) {}
    // The displays changed; this is what they show now.
    virtual void showProgress(const RunProgress& /*progress*/) {}

    // The pass's findings, each a line of the log that the host words:
    // text::dropPosition for a drop planned, text::passWarning for a warning.
    virtual void dropPlanned(Offset /*offset*/) {}
    virtual void warning(PassWarning /*kind*/, Offset /*offset*/) {}
    // Four bytes at this source offset were left out of the output.
    virtual void dropMade(Offset /*offset*/) {}

    // Entry `path` of the queue is next (after the look at a cancel before it).
    virtual void mapStarted(const std::string& /*path*/) {}
    // Its map bit, read before anything is written, and whether the run goes
    // on to convert the map (false: it refuses it as QX1).
    virtual void mapBitRead(unsigned /*mapBit*/, bool /*converting*/) {}
    // How the entry ended, one of these unless an error ends the run with it.
    virtual void mapConverted(const ConvertedMap& /*map*/) {}
    virtual void mapRefused(Refusal /*reason*/) {}  // nothing was written for it
    // Just before mapRefused(OutputClash): the entry whose map, or whose
    // conversion, stands where this map's output would go, and the size of
    // this map's conversion when its pass ran (with Outputs::Discarded).
    virtual void outputClashed(const std::string& /*otherMapPath*/, std::optional<Offset> /*outputSize*/) {}
    // The user cancelled during its pass; nothing was placed for it.
    virtual void mapCancelled() {}
    // Only with MapErrors::SkipMap: the entry `path` failed with `error`
    // (which names the path it happened on). Its temporary file is gone and
    // nothing was placed for it; the run goes on with the next entry.
    virtual void mapFailed(const std::string& /*path*/, const IoError& /*error*/) {}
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

// What becomes of the converted maps.
enum class Outputs {
    // Each goes through the temporary file into the destination.
    Placed,
    // Each pass writes into nothing but a count of its bytes: no temporary
    // file, no destination, nothing written anywhere. A check of what a run
    // would do: each output is judged against the maps of the run and the
    // outputs it would have placed in the host's destDir, as a placing run's
    // are, once its pass is done.
    Discarded,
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
    Outputs outputs = Outputs::Placed;
    // What becomes of a file an output replaces.
    ReplacedFilePolicy replacedFiles;
    PassTuning tuning;
    // With Outputs::Discarded and no destination folder to ask: how the
    // outputs' names compare, as in a folder of this rule.
    std::optional<NameRule> assumedNameRule;
};

// The temporary file's name.
inline constexpr const char* kTempFileName = "tymcz.$$$";

// Works through the queue from first entry to last: refuses QX1 maps,
// converts the others through the temporary file and puts each result into
// the destination directory under the source's file name. `cancel` is told
// that the run starts and asked before each entry, at each checkpoint of a
// pass and once after it.
// An I/O error ends the run: the temporary file is removed, sources and
// earlier outputs stay as they are, and the IoError is rethrown, naming the
// path it happened on (unless options.mapErrors skips the map instead).
// Each destination directory that took a map over an older file is flushed
// to disk once, after the run's last map and before its closing lines, also
// when an error or a cancel ends it; a flush that fails ends the run with
// its error (in either MapErrors mode: it belongs to no one map), the maps
// being in place but perhaps not on disk.
void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs, CancelSource& cancel,
                   const RunOptions& options = {});

// The same with the window's cancel flag, cleared when the run starts.
void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs,
                   std::atomic<std::uint8_t>& cancelFlag, const RunOptions& options = {});

}  // namespace qx::conversion
