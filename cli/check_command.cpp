#include "cli/check_command.h"

#include <cstdio>
#include <optional>

#include "cli/check_report.h"
#include "conversion/conversion_run.h"
#include "cli/error_output.h"
#include "cli/error_text.h"
#include "cli/exit_status.h"
#include "cli/interrupt.h"
#include "conversion/io_error.h"
#include "conversion/path_names.h"

namespace qx::cli {
namespace {

// The check's host: hears the run, whose outputs are discarded, and tells
// the printer (none when quiet) what each map would come to.
class CheckHost final : public qx::conversion::RunHost {
public:
    CheckHost(std::string destDir, std::FILE* out) : destDir_(std::move(destDir)) {
        if (out)
            printer_.emplace(out);
    }

    // Where the outputs would go; nothing is placed there.
    std::string destDir() override { return destDir_; }
    // The report's own lines are worded from the events; the run's log is not one of them.
    bool keepsLog() const override { return printer_.has_value(); }

    void mapStarted(const std::string& path) override {
        check_ = MapCheck{};
        check_.path = path;
        if (printer_)
            printer_->mapStarted(path);
    }
    void mapBitRead(unsigned mapBit, bool converting) override {
        check_.mapBit = mapBit;
        check_.action = converting ? MapCheck::Action::Convert : MapCheck::Action::Refuse;
        if (printer_)
            printer_->mapBitRead(check_);
    }
    void dropMade(qx::conversion::Offset offset) override {
        if (printer_)
            printer_->dropFound(offset);
    }
    void warning(qx::conversion::PassWarning kind, qx::conversion::Offset offset) override {
        if (printer_)
            printer_->warningFound(kind, offset);
    }

    void mapConverted(const qx::conversion::ConvertedMap& map) override {
        check_.outputSize = map.outputSize;
        finish();
    }
    void outputClashed(const std::string& otherMapPath,
                       std::optional<qx::conversion::Offset> outputSize) override {
        check_.sameNameAs = otherMapPath;
        check_.outputSize = outputSize;
    }
    void mapRefused(qx::conversion::Refusal) override { finish(); }
    void mapCancelled() override {
        check_.interrupted = true;
        finish();
    }
    void mapFailed(const std::string&, const qx::conversion::IoError& error) override {
        check_.error = qx::conversion::errorBoxText(explainedErrorText(error));
        finish();
    }

    // The closing line of the report.
    void summary() {
        if (printer_)
            printer_->summary(checked_, failing_);
    }
    std::size_t failing() const { return failing_; }

private:
    void finish() {
        if (printer_)
            printer_->mapFinished(check_);
        if (check_.interrupted)
            return;
        ++checked_;
        // A clash fails the run as an error does.
        if (check_.error || check_.sameNameAs)
            ++failing_;
    }

    const std::string destDir_;
    std::optional<CheckReportPrinter> printer_;
    MapCheck check_;
    std::size_t checked_ = 0;
    std::size_t failing_ = 0;
};

}  // namespace

int runCheckCommand(const Invocation& invocation, qx::conversion::FileSystem& fs) {
    const bool toFolder = !invocation.outputDirectory.empty();
    CheckHost host(toFolder ? invocation.outputDirectory + qx::conversion::kPathSeparator : std::string(),
                   invocation.quiet ? nullptr : stdout);
    // The ordinary run with its outputs switched off: each map's every error
    // is its own, as with --keep-going. Its clashes are the run's own, in the
    // folder of -o; without one, in a folder of the system's usual rule that
    // holds none of the maps.
    qx::conversion::RunOptions options;
    options.outputs = qx::conversion::Outputs::Discarded;
    if (!toFolder)
        options.assumedNameRule = qx::conversion::kSystemNameRule;
    options.mapErrors = qx::conversion::MapErrors::SkipMap;
    qx::conversion::runConversion(invocation.files, host, fs, signalCancelSource(), options);
    host.summary();
    if (const auto failure = flushFailure(invocation.quiet ? nullptr : stdout)) {
        printOutputFailure(*failure);
        return kExitFailure;
    }
    if (interruptRequested())
        return interruptedExitStatus();
    return host.failing() > 0 ? kExitFailure : kExitSuccess;
}

}  // namespace qx::cli
