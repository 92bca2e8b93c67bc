// qx2qx1: converts QX2 maps into the QX1 format from the command line.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "check_command.h"
#include "command_line.h"
#include "console.h"
#include "convert_command.h"
#include "error_output.h"
#include "exit_status.h"
#include "interrupt.h"
#include "standard_descriptors.h"

int main(int argc, char** argv) {
    using namespace qx::cli;
    // Before anything is opened: a closed standard output must not become a map.
    qx::reserveStandardDescriptors();
    useUtf8Console();
    const std::vector<std::string> arguments = utf8Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const auto& argument : arguments)
        pointers.push_back(argument.c_str());
    const ParsedCommandLine parsed =
        parseCommandLine(static_cast<int>(pointers.size()), pointers.data(), std::cout, std::cerr);
    if (!parsed.invocation)
        return parsed.exitStatus;

    installInterruptHandlers();
    try {
        return parsed.invocation->mode == Invocation::Mode::Check
                   ? runCheckCommand(*parsed.invocation)
                   : runConvertCommand(*parsed.invocation);
    } catch (const std::exception& e) {
        printError(e.what());
        return kExitFailure;
    }
}
