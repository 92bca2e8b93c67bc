#include "cli/convert_command.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "conversion/conversion_run.h"
#include "cli/console.h"
#include "cli/console_run_host.h"
#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "conversion/file_system.h"
#include "cli/interrupt.h"
#include "conversion/io_error.h"
#include "conversion/path_names.h"
#include "cli/progress_line.h"
#include "wastebasket/system_wastebasket.h"

namespace qx::cli {
namespace {

// The last line of a --keep-going run.
std::string tallyText(const RunTally& tally) {
    std::string text = std::to_string(tally.converted);
    text.append(" map(s) converted, ")
        .append(std::to_string(tally.refused))
        .append(" refused, ")
        .append(std::to_string(tally.failed))
        .append(" failed");
    return text;
}

}  // namespace

int runConvertCommand(const Invocation& invocation, qx::conversion::FileSystem& fs) {
    std::FILE* log = invocation.quiet ? nullptr : stdout;

    std::optional<ProgressLine> progress;
    if (standardErrorIsTerminal())
        progress.emplace(stderr, log);

    ConsoleRunHost host(invocation.outputDirectory + qx::conversion::kPathSeparator, log,
                        progress ? &*progress : nullptr);
    // Each map's temporary file is private to this process and lies in the
    // output directory, which is made when the first map is about to be
    // written there.
    qx::conversion::RunOptions options;
    options.tempDirectory = invocation.outputDirectory;
    options.temporary = qx::conversion::TemporaryKind::Private;
    if (invocation.keepGoing)
        options.mapErrors = qx::conversion::MapErrors::SkipMap;
    // As cp --backup keeps them: every replaced file, whatever it holds.
    using Keep = qx::conversion::ReplacedFilePolicy::Keep;
    options.replacedFiles.keep = Keep::EveryFile;
    options.replacedFiles.control = invocation.backup;
    options.replacedFiles.suffix = invocation.backupSuffix;
    std::unique_ptr<qx::conversion::Wastebasket> wastebasket;
    if (invocation.trash) {
        // As the windows keep them, unless --backup asks for every file.
        wastebasket = qx::wastebasket::systemWastebasket();
        options.replacedFiles.wastebasket = wastebasket.get();
        if (!invocation.backupGiven || invocation.backup == qx::conversion::BackupControl::None) {
            options.replacedFiles.keep = invocation.backupGiven ? Keep::EveryFile : Keep::UnlessIdentical;
            options.replacedFiles.control = qx::conversion::BackupControl::Numbered;
        }
    }

    std::optional<qx::conversion::IoError> failure;
    try {
        qx::conversion::runConversion(invocation.files, host, fs, signalCancelSource(), options);
    } catch (const qx::conversion::IoError& e) {
        failure = e;
    }

    if (progress)
        progress->clear();
    const std::optional<int> logFailure = flushFailure(log);
    if (failure)
        printError(*failure);
    if (logFailure) {
        printOutputFailure(*logFailure);
        // The maps are fine; only their log went missing.
        printError("the log is incomplete; " + std::to_string(host.tally().converted) +
                   " map(s) were converted and saved.");
    }
    if (host.tally().clashed > 0)
        printError(std::to_string(host.tally().clashed) +
                   " map(s) not saved: their output would have replaced another map of the run");
    if (invocation.keepGoing)
        printError(tallyText(host.tally()));
    if (failure || logFailure)
        return kExitFailure;
    // A signal says the batch is not complete, which matters more than the
    // maps that failed in it.
    if (interruptRequested())
        return interruptedExitStatus();
    // A map refused as QX1 needs nothing; one whose output was taken is a map
    // the user wanted converted and did not get.
    return host.tally().failed > 0 || host.tally().clashed > 0 ? kExitFailure : kExitSuccess;
}

}  // namespace qx::cli
