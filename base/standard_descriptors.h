#pragma once

namespace qx::base {

// Opens the null device on each of standard input, output and error that is
// closed, so that the first file the program opens cannot become one of them
// and receive its log. Call it first thing in main().
void reserveStandardDescriptors();

}  // namespace qx::base
