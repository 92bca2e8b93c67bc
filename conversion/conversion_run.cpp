#include "conversion_run.h"

#include <memory>

#include "io_error.h"
#include "log_texts.h"
#include "output_placement.h"
#include "path_names.h"

namespace qx {
namespace {

constexpr std::uint8_t kQx1MapBit = 19;
constexpr Offset kMapBitOffset = 3;

// Hands the pass's reports to the run's host.
class RunPassHost final : public PassHost {
public:
    RunPassHost(RunHost& host, std::atomic<std::uint8_t>& cancelFlag)
        : host_(host), cancelFlag_(cancelFlag) {}

    void log(const std::string& line) override { host_.appendLog(line); }
    void setGaugePosition(Offset position) override {
        host_.setGaugePosition(static_cast<std::int64_t>(position));
    }
    bool keepsLog() const override { return host_.keepsLog(); }
    bool cancelRequested() override {
        host_.processEvents();
        return cancelFlag_.load() == 1;
    }

private:
    RunHost& host_;
    std::atomic<std::uint8_t>& cancelFlag_;
};

class Run {
public:
    Run(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs,
        std::atomic<std::uint8_t>& cancelFlag, const RunOptions& options)
        : queue_(queue), host_(host), fs_(fs), cancelFlag_(cancelFlag), options_(options),
          sharedTempPath_(joinPath(options.tempDirectory, kTempFileName)) {}

    void execute() {
        host_.clearLog();
        host_.setRunProgressPosition(0);
        host_.setRunProgressMaximum(0);
        host_.setGaugeMinimum(0);
        host_.setGaugeMaximum(0);
        host_.setGaugePosition(0);
        cancelFlag_.store(0);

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
            if (cancelFlag_.load() == 1) {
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
            throw;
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
            return;
        }

        host_.appendLog(std::string(text::kMapFormatQx2));
        FileRights sourceRights;
        // Discarded by its destructor unless it is placed.
        const std::unique_ptr<TemporaryFile> temporary = convertToTemporary(path, name, sourceRights);

        if (cancelFlag_.load() == 1) {
            temporary->discard();
            host_.appendLog("");
            host_.appendLog(text::hyphenRule());
            host_.appendLog(text::notConverted(name));
            host_.appendLog(text::hyphenRule());
            host_.setStatus(text::processingInterrupted(name));
            return;
        }

        const std::string destDir = host_.destDir();
        placeOutput(fs_, *temporary, sourceRights, destDir, name);
        host_.appendLog(std::string(text::kConvertedOk));
        host_.appendLog(text::savedTo(destDir + name));
        host_.appendLog("");
        host_.setStatus(text::processingFinished(name));
        host_.relistDestination();
    }

    // Opens the map just long enough to read the byte at offset 3.
    unsigned readMapBit(const std::string& path) {
        const auto source = fs_.openRead(path);
        if (source->size() == 0)
            throw IoError::gaugeRange();
        const auto maximum = static_cast<std::int64_t>(source->size() - 1);
        host_.setGaugeMaximum(maximum);
        host_.setGaugePosition(static_cast<std::int64_t>(kMapBitOffset));
        const auto byte = source->view(kMapBitOffset, 1);
        if (byte.empty())
            throw IoError::readBeyondEnd();
        host_.setGaugePosition(maximum);
        return byte[0];
    }

    // Runs the pass from the map into a new temporary file; the map is closed
    // again, the temporary file closed for writing but still the run's.
    std::unique_ptr<TemporaryFile> convertToTemporary(const std::string& path, const std::string& name,
                                                      FileRights& sourceRights) {
        const auto source = fs_.openRead(path);
        sourceRights = source->rights();
        auto temporary = createTemporary(*source, name);
        RunPassHost passHost(host_, cancelFlag_);
        convertStream(*source, *temporary, passHost, options_.tuning);
        temporary->close();
        return temporary;
    }

    std::unique_ptr<TemporaryFile> createTemporary(const InputFile& source, const std::string& name) {
        if (options_.temporary == TemporaryKind::Shared)
            return fs_.openSharedTemporary(sharedTempPath_, source);
        const std::string& directory = options_.tempDirectory;
        if (!directory.empty() && !fs_.isDirectory(directory))
            fs_.createDirectories(directory);
        return fs_.createPrivateTemporary(directory, host_.destDir() + name);
    }

    const std::vector<std::string>& queue_;
    RunHost& host_;
    FileSystem& fs_;
    std::atomic<std::uint8_t>& cancelFlag_;
    const RunOptions& options_;
    const std::string sharedTempPath_;
};

}  // namespace

void runConversion(const std::vector<std::string>& queue, RunHost& host, FileSystem& fs,
                   std::atomic<std::uint8_t>& cancelFlag, const RunOptions& options) {
    Run(queue, host, fs, cancelFlag, options).execute();
}

}  // namespace qx
