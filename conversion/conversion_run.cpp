#include "conversion_run.h"

#include <memory>

#include "io_error.h"
#include "log_texts.h"
#include "map_bit.h"
#include "map_format.h"
#include "output_placement.h"
#include "path_names.h"

namespace qx {
namespace {

using map_format::kMapBitOffset;
using map_format::kQx1MapBit;

// Hands the pass's reports to the run's host.
class RunPassHost final : public PassHost {
public:
    RunPassHost(RunHost& host, CancelSource& cancel) : host_(host), cancel_(cancel) {}

    void log(const std::string& line) override { host_.appendLog(line); }
    void warning(PassWarning kind, Offset offset) override {
        host_.appendLog(text::passWarning(kind, offset));
    }
    void setGaugePosition(Offset position) override {
        host_.setGaugePosition(static_cast<std::int64_t>(position));
    }
    bool keepsLog() const override { return host_.keepsLog(); }
    bool cancelRequested() override {
        host_.processEvents();
        return cancel_.requested();
    }

private:
    RunHost& host_;
    CancelSource& cancel_;
};

class Run {
public:
    Run(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs, CancelSource& cancel,
        const RunOptions& options)
        : queue_(queue), host_(host), fs_(fs), cancel_(cancel), options_(options),
          sharedTempPath_(joinPath(options.tempDirectory, kTempFileName)) {}

    void execute() {
        host_.clearLog();
        host_.setRunProgressPosition(0);
        host_.setRunProgressMaximum(0);
        host_.setGaugeMinimum(0);
        host_.setGaugeMaximum(0);
        host_.setGaugePosition(0);
        cancel_.runStarted();

        if (queue_.empty()) {
            host_.appendLog(std::string(text::kNoFileSelected));
            return;
        }
        host_.appendLog(std::string(text::kStarting));
        host_.appendLog("");
        const auto count = static_cast<std::int64_t>(queue_.size());
        host_.setRunProgressMaximum(count);

        for (std::int64_t i = 1; i <= count; ++i) {
            host_.processEvents();
            host_.setRunProgressPosition(i);
            if (cancel_.requested()) {
                host_.appendLog(std::string(text::kCancelledByUser));
                host_.appendLog(std::string(text::kSingleSpace));
                break;
            }
            host_.setCounter(text::fileCounter(static_cast<std::uint64_t>(i),
                                               static_cast<std::uint64_t>(count)));
            processEntry(queue_[static_cast<std::size_t>(i - 1)]);
        }

        host_.appendLog("");
        host_.appendLog(text::doneRule());
        host_.setStatus(std::string(text::kAllFinished));
    }

private:
    void processEntry(const std::string& path) {
        try {
            convertEntry(path);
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

    void convertEntry(const std::string& path) {
        const std::string name(fileNameOf(path));
        host_.appendLog(text::fileOpened(name));
        host_.setStatus(text::processing(name));

        const unsigned mapBit = readMapBit(path);
        host_.appendLog(text::mapBitBefore(mapBit));

        if (mapBit == kQx1MapBit) {
            host_.appendLog(std::string(text::kMapFormatQx1));
            host_.appendLog(text::alreadyQx1(name));
            host_.appendLog(std::string(text::kChooseAnother));
            host_.appendLog("");
            host_.setGaugePosition(0);
            host_.setStatus(text::processingFinished(name));
            host_.mapRefused();
            return;
        }

        host_.appendLog(std::string(text::kMapFormatQx2));
        FileRights sourceRights;
        // Discarded by its destructor unless it is placed.
        std::unique_ptr<TemporaryFile> temporary;
        const PassResult result = convertToTemporary(path, name, temporary, sourceRights);

        // A cancel that came after the pass's last look counts too.
        if (result == PassResult::Cancelled || cancel_.requested()) {
            temporary->discard();
            host_.appendLog("");
            host_.appendLog(text::hyphenRule());
            host_.appendLog(text::notConverted(name));
            host_.appendLog(text::hyphenRule());
            host_.setStatus(text::processingInterrupted(name));
            return;
        }

        const std::string destDir = host_.destDir();
        placeOutput(fs_, *temporary, sourceRights, destDir, name, options_.replacedFiles);
        host_.appendLog(std::string(text::kConvertedOk));
        host_.appendLog(text::savedTo(destDir + name));
        host_.appendLog("");
        host_.setStatus(text::processingFinished(name));
        host_.relistDestination();
    }

    // Opens the map just long enough to read the byte at offset 3.
    unsigned readMapBit(const std::string& path) {
        const auto source = fs_.openRead(path);
        const std::int64_t maximum = gaugeMaximumOf(*source);
        host_.setGaugeMaximum(maximum);
        host_.setGaugePosition(static_cast<std::int64_t>(kMapBitOffset));
        const unsigned mapBit = qx::readMapBit(*source);
        host_.setGaugePosition(maximum);
        return mapBit;
    }

    // Runs the pass from the map into a new temporary file; the map is closed
    // again, the temporary file closed for writing but still the run's.
    PassResult convertToTemporary(const std::string& path, const std::string& name,
                                  std::unique_ptr<TemporaryFile>& temporary, FileRights& sourceRights) {
        const auto source = fs_.openRead(path);
        sourceRights = source->rights();
        temporary = createTemporary(*source, name);
        RunPassHost passHost(host_, cancel_);
        const PassResult result = convertStream(*source, *temporary, passHost, options_.tuning);
        temporary->close();
        return result;
    }

    std::unique_ptr<TemporaryFile> createTemporary(const InputFile& source, const std::string& name) {
        if (options_.temporary == TemporaryKind::Shared)
            return openSharedTemporary(source);
        const std::string& directory = options_.tempDirectory;
        if (!directory.empty() && !fs_.isDirectory(directory))
            fs_.createDirectories(directory);
        return fs_.createPrivateTemporary(directory, host_.destDir() + name);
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
};

}  // namespace

void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs,
                   CancelSource& cancel, const RunOptions& options) {
    Run(queue, host, fs, cancel, options).execute();
}

void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs,
                   std::atomic<std::uint8_t>& cancelFlag, const RunOptions& options) {
    FlagCancelSource cancel(cancelFlag);
    runConversion(queue, host, fs, cancel, options);
}

}  // namespace qx
