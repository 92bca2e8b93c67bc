/*
 * Returns the version string; on Windows an unreadable version record yields a placeholder text
 * instead.
 */
#include "cli/program_version.h"

#include "version/file_version_text.h"

namespace qx::cli {

std::string programVersion() {
#ifdef _WIN32
    return qx::version::ownFileVersionText().value_or("(version record unreadable)");
#else
    return QX2QX1_VERSION;
#endif
}

}  // namespace qx::cli
