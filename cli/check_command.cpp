#include "cli/check_command.h"

#include <cstdio>
#include <optional>
#include <unordered_map>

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

// The maps of the check that a run would convert, by file name. A check has
// no output folder, but two different maps of one name clash in any one.
class NamesTaken {
public:
    explicit NamesTaken(qx::conversion::FileSystem& fs) : fs_(fs) {}

    // The earlier map, another file, whose file name `path` has.
    std::optional<std::string> take(const std::string& path) {
        std::string name(qx::conversion::fileNameOf(path));
#ifdef _WIN32
        // One name there, whatever the case of its letters.
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
#endif
        const auto identity = fs_.identityAt(path);
        const auto [it, added] = taken_.try_emplace(name, Taker{path, identity});
        if (added || (identity && it->second.identity == identity))
            return std::nullopt;
        return it->second.path;
    }

private:
    struct Taker {
        std::string path;
        std::optional<qx::conversion::FileIdentity> identity;
    };
    qx::conversion::FileSystem& fs_;
    std::unordered_map<std::string, Taker> taken_;
};

// The check's host: hears the run, whose outputs are discarded, and tells
// the printer (none when quiet) what each map would come to.
class CheckHost final : public qx::conversion::RunHost {
public:
    CheckHost(qx::conversion::FileSystem& fs, std::FILE* out) : names_(fs) {
        if (out)
            printer_.emplace(out);
    }

    std::string destDir() override { return {}; }  // nothing is placed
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
        if (converting)
            check_.sameNameAs = names_.take(check_.path);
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

    std::optional<CheckReportPrinter> printer_;
    NamesTaken names_;
    MapCheck check_;
    std::size_t checked_ = 0;
    std::size_t failing_ = 0;
};

}  // namespace

int runCheckCommand(const Invocation& invocation, qx::conversion::FileSystem& fs) {
    CheckHost host(fs, invocation.quiet ? nullptr : stdout);
    // The ordinary run with its outputs switched off: each map's every error
    // is its own, as with --keep-going.
    qx::conversion::RunOptions options;
    options.outputs = qx::conversion::Outputs::Discarded;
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
