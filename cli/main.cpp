// qx2qx1: converts QX2 maps into the QX1 format from the command line.
#include <exception>
#include <iostream>

#include "check_command.h"
#include "command_line.h"
#include "convert_command.h"
#include "error_output.h"
#include "exit_status.h"
#include "interrupt.h"
#include "standard_descriptors.h"

int main(int argc, char** argv) {
    using namespace qx::cli;
    // Before anything is opened: a closed standard output must not become a map.
    qx::reserveStandardDescriptors();
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, std::cout, std::cerr);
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
