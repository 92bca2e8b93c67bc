#include "check_command.h"

#include <cstdio>

#include "check_report.h"
#include "error_output.h"
#include "exit_status.h"
#include "file_system.h"
#include "interrupt.h"
#include "map_check.h"

namespace qx::cli {

int runCheckCommand(const Invocation& invocation) {
    std::FILE* out = invocation.quiet ? nullptr : stdout;
    const std::function<bool()> cancelRequested = [] { return interruptRequested(); };

    std::size_t checked = 0;
    std::size_t failing = 0;
    for (const auto& path : invocation.files) {
        if (interruptRequested())
            break;
        const MapCheck check = checkMap(path, qx::systemFileSystem(), cancelRequested);
        if (out)
            printMapCheck(check, out);
        if (check.interrupted)
            break;
        ++checked;
        if (check.error)
            ++failing;
    }
    if (out)
        printCheckSummary(checked, failing, out);
    if (!flushOutput(out))
        return kExitFailure;
    if (interruptRequested())
        return kExitInterrupted;
    return failing > 0 ? kExitFailure : kExitSuccess;
}

}  // namespace qx::cli
