#include "check_command.h"

#include <cstdio>
#include <optional>
#include <unordered_map>

#include "check_report.h"
#include "error_output.h"
#include "exit_status.h"
#include "interrupt.h"
#include "map_check.h"
#include "path_names.h"

namespace qx::cli {
namespace {

// The maps of the check that a run would convert, by file name. A check has
// no output folder, but two different maps of one name clash in any one.
class NamesTaken {
public:
    explicit NamesTaken(qx::FileSystem& fs) : fs_(fs) {}

    // The earlier map, another file, whose file name `path` has.
    std::optional<std::string> take(const std::string& path) {
        std::string name(qx::fileNameOf(path));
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
        std::optional<qx::FileIdentity> identity;
    };
    qx::FileSystem& fs_;
    std::unordered_map<std::string, Taker> taken_;
};

}  // namespace

int runCheckCommand(const Invocation& invocation, qx::FileSystem& fs) {
    const std::function<bool()> cancelRequested = [] { return interruptRequested(); };
    std::optional<CheckReportPrinter> printer;
    if (!invocation.quiet)
        printer.emplace(stdout);
    CheckListener silent;
    CheckListener& listener = printer ? static_cast<CheckListener&>(*printer) : silent;

    NamesTaken names(fs);
    std::size_t checked = 0;
    std::size_t failing = 0;
    for (const auto& path : invocation.files) {
        if (interruptRequested())
            break;
        if (printer)
            printer->mapStarted(path);
        MapCheck check = checkMap(path, fs, cancelRequested, listener);
        if (check.action == MapCheck::Action::Convert)
            check.sameNameAs = names.take(path);
        if (printer)
            printer->mapFinished(check);
        if (check.interrupted)
            break;
        ++checked;
        // A clash fails the run as an error does.
        if (check.error || check.sameNameAs)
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
