#include "conversion/conversion_run.h"

#include <memory>

#include "conversion/internal/counting_output.h"
#include "conversion/internal/directory_flushes.h"
#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "conversion/internal/map_bit.h"
#include "conversion/map_format.h"
#include "conversion/internal/output_placement.h"
#include "conversion/path_names.h"
#include "conversion/internal/run_outputs.h"

namespace qx::conversion {
namespace {

using map_format::kMapBitOffset;
using map_format::kQx1MapBit;

// Hands the pass's reports to the run's host.
class RunPassHost final : public PassHost {
public:
    RunPassHost(RunHost& host, CancelSource& cancel, RunProgress& progress)
        : host_(host), cancel_(cancel), progress_(progress) {}

    void log(const std::string& line) override { host_.appendLog(line); }
    void dropPlanned(Offset offset) override { host_.dropPlanned(offset); }
    void dropMade(Offset offset) override { host_.dropMade(offset); }
    void warning(PassWarning kind, Offset offset) override { host_.warning(kind, offset); }
    void setGaugePosition(Offset position) override {
        progress_.gaugePosition = static_cast<std::int64_t>(position);
        host_.showProgress(progress_);
    }
    bool keepsLog() const override { return host_.keepsLog(); }
    bool cancelRequested() override { return cancel_.requested(); }

private:
    RunHost& host_;
    CancelSource& cancel_;
    RunProgress& progress_;
};

class Run {
public:
    Run(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs, CancelSource& cancel,
        const RunOptions& options)
        : queue_(queue),
          host_(host),
          fs_(fs),
          cancel_(cancel),
          options_(options),
          sharedTempPath_(joinPath(options.tempDirectory, kTempFileName)),
          outputs_(fs, queue, options.outputs == Outputs::Placed, options.assumedNameRule) {}

    void execute() {
        // The bars start from nothing; the status and counter stay as they
        // are until the first entry.
        showProgress();
        cancel_.runStarted();

        if (queue_.empty()) {
            host_.appendLog(std::string(text::kNoFileSelected));
            return;
        }
        host_.appendLog(std::string(text::kStarting));
        host_.appendLog("");
        const auto count = static_cast<std::int64_t>(queue_.size());
        progress_.runMaximum = count;
        showProgress();

        try {
            processQueue(count);
        } catch (...) {
            flushes_.flushAfterFailure(fs_);
            throw;
        }
        // Before the run says it is done: a failure here is the run's error,
        // whatever its maps did.
        flushes_.flush(fs_);

        host_.appendLog("");
        host_.appendLog(text::doneRule());
        showStatus(std::string(text::kAllFinished));
    }

private:
    void processQueue(std::int64_t count) {
        for (std::int64_t i = 1; i <= count; ++i) {
            progress_.runPosition = i;
            showProgress();
            if (cancel_.requested()) {
                host_.appendLog(std::string(text::kCancelledByUser));
                host_.appendLog(std::string(text::kSingleSpace));
                return;
            }
            progress_.counter =
                text::fileCounter(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(count));
            showProgress();
            const auto index = static_cast<std::size_t>(i - 1);
            host_.mapStarted(queue_[index]);
            processEntry(index);
        }
    }

    void processEntry(std::size_t index) {
        const std::string& path = queue_[index];
        try {
            convertEntry(index, path);
        } catch (IoError& e) {
            // What fails without naming a path (a map that ends too soon) failed
            // on the map itself.
            e.locate(operation::kReadMap, path);
            if (options_.mapErrors == MapErrors::EndRun)
                throw;
            // The entry's temporary file went with convertEntry's frame, before
            // anything was placed.
            host_.mapFailed(path, e);
            // Its block of the log ends as every entry's does.
            host_.appendLog("");
        }
    }

    void convertEntry(std::size_t index, const std::string& path) {
        const std::string name(fileNameOf(path));
        host_.appendLog(text::fileOpened(name));
        showStatus(text::processing(name));

        // One open for the whole entry: the map bit is read from the file the
        // pass then converts, and its opening stamp covers both.
        auto source = fs_.openRead(path);
        const unsigned mapBit = readMapBit(*source);
        host_.appendLog(text::mapBitBefore(mapBit));
        host_.mapBitRead(mapBit, mapBit != kQx1MapBit);

        if (mapBit == kQx1MapBit) {
            host_.appendLog(std::string(text::kMapFormatQx1));
            host_.appendLog(text::alreadyQx1(name));
            host_.appendLog(std::string(text::kChooseAnother));
            host_.appendLog("");
            progress_.gaugePosition = 0;
            showStatus(text::processingFinished(name));
            host_.mapRefused(Refusal::AlreadyQx1);
            return;
        }

        host_.appendLog(std::string(text::kMapFormatQx2));
        const auto sourceIdentity = source->identity();
        // Looked at before the pass, so that a map whose output is taken costs
        // no pass, and again at the move if the destination changed meanwhile.
        const std::string destDirBefore = placing() ? host_.destDir() : std::string();
        if (placing() && refusedForClash(index, sourceIdentity, destDirBefore, name))
            return;

        // Discarded by its destructor unless it is placed.
        const std::unique_ptr<TemporaryFile> temporary = placing() ? createTemporary(*source, name) : nullptr;
        CountingOutput output(temporary.get());
        RunPassHost passHost(host_, cancel_, progress_);
        PassResult result = PassResult::Complete;
        try {
            result = convertStream(*source, output, passHost, options_.tuning);
            output.close();
        } catch (const IoError&) {
            // A map cut short while it was read ends too soon: say why.
            if (changedSinceOpening(*source))
                throw IoError::mapChanged(path);
            throw;
        }

        // A cancel that came after the pass's last look counts too.
        if (result == PassResult::Cancelled || cancel_.requested()) {
            if (temporary)
                temporary->discard();
            host_.appendLog("");
            host_.appendLog(text::hyphenRule());
            host_.appendLog(text::notConverted(name));
            host_.appendLog(text::hyphenRule());
            showStatus(text::processingInterrupted(name));
            host_.mapCancelled();
            return;
        }

        // The temporary file holds what was read; a map written to meanwhile
        // may be part one map, part another, or cut at its old size.
        if (changedSinceOpening(*source))
            throw IoError::mapChanged(path);
        if (!placing()) {
            const std::string destDir = host_.destDir();
            if (refusedForClash(index, sourceIdentity, destDir, name, output.size()))
                return;
            outputs_.placed(index, sourceIdentity, destDir, name);
            host_.appendLog(std::string(text::kConvertedOk));
            host_.appendLog("");
            showStatus(text::processingFinished(name));
            host_.mapConverted({{}, output.size()});
            return;
        }
        const FileRights sourceRights = source->rights();
        // Closed before the move: in place, the output replaces this very file.
        source.reset();

        const std::string destDir = host_.destDir();
        if (destDir != destDirBefore && refusedForClash(index, sourceIdentity, destDir, name)) {
            temporary->discard();
            return;
        }
        placeOutput(fs_, *temporary, sourceRights, destDir, name, flushes_, options_.replacedFiles);
        outputs_.placed(index, sourceIdentity, destDir, name);
        host_.appendLog(std::string(text::kConvertedOk));
        host_.appendLog(text::savedTo(destDir + name));
        host_.appendLog("");
        showStatus(text::processingFinished(name));
        host_.mapConverted({destDir + name, output.size()});
    }

    bool placing() const { return options_.outputs == Outputs::Placed; }

    void showProgress() { host_.showProgress(progress_); }
    void showStatus(std::string status) {
        progress_.status = std::move(status);
        showProgress();
    }

    static bool changedSinceOpening(InputFile& source) {
        return source.currentStamp() != source.openingStamp();
    }

    // Refuses the entry when its output would replace another map of the
    // run or the conversion of one.
    bool refusedForClash(std::size_t index, const std::optional<FileIdentity>& source,
                         const std::string& destDir, const std::string& name,
                         std::optional<Offset> outputSize = std::nullopt) {
        const std::string outputPath = destDir + name;
        const ClashFound found = outputs_.clashOf(index, source, destDir, name);
        if (found.clash == OutputClash::None)
            return false;
        host_.outputClashed(queue_[found.otherEntry], outputSize);
        host_.appendLog(found.clash == OutputClash::OtherConversion
                            ? text::outputHoldsOtherConversion(name, outputPath)
                            : text::outputIsLaterMap(name, outputPath));
        host_.appendLog(std::string(text::kNothingWritten));
        host_.appendLog("");
        progress_.gaugePosition = 0;
        showStatus(text::processingFinished(name));
        host_.mapRefused(Refusal::OutputClash);
        return true;
    }

    // The pre-check: the byte at offset 3, with the gauge over the map.
    unsigned readMapBit(InputFile& source) {
        const std::int64_t maximum = gaugeMaximumOf(source);
        progress_.gaugeMaximum = maximum;
        progress_.gaugePosition = static_cast<std::int64_t>(kMapBitOffset);
        showProgress();
        const unsigned mapBit = qx::conversion::readMapBit(source);
        progress_.gaugePosition = maximum;
        showProgress();
        return mapBit;
    }

    std::unique_ptr<TemporaryFile> createTemporary(const InputFile& source, const std::string& name) {
        if (options_.temporary == TemporaryKind::Shared)
            return openSharedTemporary(source);
        const std::string& directory = options_.tempDirectory;
        const std::string forPath = host_.destDir() + name;
        try {
            return fs_.createPrivateTemporary(directory, forPath);
        } catch (const IoError& e) {
            // Made only when it turns out to be missing, rather than looked
            // at before every map.
            const bool missing =
                e.reason() == IoError::Reason::NotFound || e.reason() == IoError::Reason::NotADirectory;
            if (directory.empty() || !missing)
                throw;
        }
        fs_.createDirectories(directory);
        return fs_.createPrivateTemporary(directory, forPath);
    }

    std::unique_ptr<TemporaryFile> openSharedTemporary(const InputFile& source) {
        try {
            return fs_.openSharedTemporary(sharedTempPath_, source);
        } catch (const IoError& e) {
            if (!options_.temporaryInDestinationWhenRefused || !e.refusesWriting())
                throw;
            const std::string destDir = host_.destDir();
            const std::string inDestination = destDir + kTempFileName;
            if (inDestination == sharedTempPath_)
                throw;
            // The destination is made now rather than at the placing.
            if (!fs_.isDirectory(destDir))
                fs_.createDirectories(destDir);
            return fs_.openSharedTemporary(inDestination, source);
        }
    }

    const std::vector<std::string>& queue_;
    RunHost& host_;
    FileSystem& fs_;
    CancelSource& cancel_;
    const RunOptions& options_;
    const std::string sharedTempPath_;
    RunOutputs outputs_;
    DirectoryFlushes flushes_;
    RunProgress progress_;
};

}  // namespace

void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs, CancelSource& cancel,
                   const RunOptions& options) {
    Run(queue, host, fs, cancel, options).execute();
}

void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs,
                   std::atomic<std::uint8_t>& cancelFlag, const RunOptions& options) {
    FlagCancelSource cancel(cancelFlag);
    runConversion(queue, host, fs, cancel, options);
}

}  // namespace qx::conversion
