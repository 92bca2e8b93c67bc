#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What the command line needs from the console it runs in.
namespace qx::cli {

// True when standard error is a terminal (on Windows a console), where the
// progress line is drawn; false for a pipe, a file or the null device.
bool standardErrorIsTerminal();

// True when `stream` is a terminal (on Windows a console). Asked once for
// standard output and standard error, which do not change while the program runs.
bool isTerminal(std::FILE* stream);

// The program's arguments in UTF-8, as the core takes paths. On Windows they
// come from the wide command line, so that no name is lost to the ANSI code
// page; elsewhere they are argv as given.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Makes the console show the UTF-8 log as UTF-8 for as long as the program
// runs (Windows); does nothing elsewhere.
void useUtf8Console();

}  // namespace qx::cli
