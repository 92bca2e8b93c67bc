#include "convert_command.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "conversion_run.h"
#include "console_run_host.h"
#include "error_output.h"
#include "exit_status.h"
#include "file_system.h"
#include "interrupt.h"
#include "io_error.h"
#include "path_names.h"
#include "progress_line.h"

namespace qx::cli {

int runConvertCommand(const Invocation& invocation, qx::FileSystem& fs) {
    std::FILE* log = invocation.quiet ? nullptr : stdout;

    std::optional<ProgressLine> progress;
    if (isatty(STDERR_FILENO))
        progress.emplace(stderr, log);

    ConsoleRunHost host(invocation.outputDirectory + qx::kPathSeparator, log,
                        progress ? &*progress : nullptr);
    // The temporary file lies in the output directory, so that directory has
    // to exist before the run, not only when it places its first output.
    qx::RunOptions options;
    options.tempDirectory = invocation.outputDirectory;

    try {
        fs.createDirectories(invocation.outputDirectory);
        qx::runConversion(invocation.files, host, fs, runCancelFlag(), options);
    } catch (const qx::IoError& e) {
        if (progress)
            progress->clear();
        flushOutput(log);
        printError(e.what());
        return kExitFailure;
    }

    if (progress)
        progress->clear();
    if (!flushOutput(log))
        return kExitFailure;
    return interruptRequested() ? kExitInterrupted : kExitSuccess;
}

}  // namespace qx::cli
