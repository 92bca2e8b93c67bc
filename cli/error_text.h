#pragma once

#include <string>

#include "conversion/io_error.h"

namespace qx::cli {

// An error's text as the command line words it, before the error box's "."
// rule: the window's text, made plain where the window's is a riddle:
// - an empty map says that it is empty;
// - a numbered system error ("I/O error 20") gets the system's own
//   description: "I/O error 20 (Not a directory)";
// - a dangling symbolic link on the error's path (the path itself or one of
//   the directories above it) is named as one, with where it points:
//   "a dangling symbolic link to gone (I/O error 20)", or
//   "out is a dangling symbolic link to gone (...)" for a directory above.
std::string explainedErrorText(const qx::conversion::IoError& error);

}  // namespace qx::cli
