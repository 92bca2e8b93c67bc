#include "check_command.h"

#include <cstdio>
#include <optional>

#include "check_report.h"
#include "error_output.h"
#include "exit_status.h"
#include "interrupt.h"
#include "map_check.h"

namespace qx::cli {

int runCheckCommand(const Invocation& invocation, qx::FileSystem& fs) {
    const std::function<bool()> cancelRequested = [] { return interruptRequested(); };
    std::optional<CheckReportPrinter> printer;
    if (!invocation.quiet)
        printer.emplace(stdout);
    CheckListener silent;
    CheckListener& listener = printer ? static_cast<CheckListener&>(*printer) : silent;

    std::size_t checked = 0;
    std::size_t failing = 0;
    for (const auto& path : invocation.files) {
        if (interruptRequested())
            break;
        if (printer)
            printer->mapStarted(path);
        const MapCheck check = checkMap(path, fs, cancelRequested, listener);
        if (printer)
            printer->mapFinished(check);
        if (check.interrupted)
            break;
        ++checked;
        if (check.error)
            ++failing;
    }
    if (printer)
        printer->summary(checked, failing);
    if (const auto failure = flushFailure(invocation.quiet ? nullptr : stdout)) {
        printOutputFailure(*failure);
        return kExitFailure;
    }
    if (interruptRequested())
        return interruptedExitStatus();
    return failing > 0 ? kExitFailure : kExitSuccess;
}

}  // namespace qx::cli
