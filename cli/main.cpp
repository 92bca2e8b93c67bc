// qx2qx1: converts QX2 maps into the QX1 format from the command line.
#include <algorithm>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/convert_command.h"
#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/interrupt.h"
#include "base/standard_descriptors.h"
#include "cli/terminal_text.h"
#include "cli/wildcards.h"

int main(int argc, char** argv) {
    using namespace qx::cli;
    // Before anything is opened: a closed standard output must not become a map.
    qx::base::reserveStandardDescriptors();
    useUtf8Console();
    std::vector<std::string> arguments = utf8Arguments(argc, argv);
#ifdef _WIN32
    // Windows' own way to ask for help.
    std::replace(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), std::string("/?"),
                 std::string("--help"));
#endif
    std::vector<const char*> pointers;
    for (const auto& argument : arguments)
        pointers.push_back(argument.c_str());
    // A usage error quotes the arguments: on a terminal they are shown, not obeyed.
    std::ostringstream usageError;
    const ParsedCommandLine parsed =
        parseCommandLine(static_cast<int>(pointers.size()), pointers.data(), std::cout, usageError);
    writeLines(stderr, usageError.str());
    if (!parsed.invocation)
        return parsed.exitStatus;

    Invocation invocation = *parsed.invocation;
#ifdef _WIN32
    // cmd.exe leaves wildcards to the program.
    WildcardExpansion expansion = expandWildcards(invocation.files, listWindowsDirectory);
    if (expansion.unmatched) {
        printError(*expansion.unmatched + ": no file matches this pattern");
        return kExitFailure;
    }
    invocation.files = std::move(expansion.files);
#endif

    installInterruptHandlers();
    try {
        return invocation.mode == Invocation::Mode::Check ? runCheckCommand(invocation)
                                                          : runConvertCommand(invocation);
    } catch (const std::exception& e) {
        printError(e.what());
        return kExitFailure;
    }
}
