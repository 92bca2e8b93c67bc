#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/backup_names.h"

namespace qx::cli {

// What the user asked for on the command line.
struct Invocation {
    enum class Mode { Convert, Check };
    Mode mode = Mode::Convert;
    std::string outputDirectory;  // empty in Check mode
    std::vector<std::string> files;
    bool quiet = false;
    // A map that fails is given up and the run goes on with the next file.
    bool keepGoing = false;
    // What a replaced file is kept as, as cp --backup keeps it.
    conversion::BackupControl backup = conversion::BackupControl::None;
    std::string backupSuffix = "~";
    // Each replaced file goes to the desktop's wastebasket (the Trash, the
    // Recycle Bin), as the windows send them; --backup names the one that
    // stays beside the new map where it cannot.
    bool trash = false;
    bool backupGiven = false;
};

// Either an invocation to carry out, or the exit status to end with at once
// (after --help, --version or a usage error, whose texts are already written).
struct ParsedCommandLine {
    std::optional<Invocation> invocation;
    int exitStatus = 0;
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace qx::cli
