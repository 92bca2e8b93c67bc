#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qx::cli {

// A text as a terminal is to show it: every byte a terminal would act on
// rather than show is written as a C-style escape, as `ls -b`
// (--quoting-style=escape) writes names:
// - \a \b \t \n \v \f \r for those control characters, every other control
//   character (C0, DEL, and the C1 controls U+0080 ... U+009F) as the octal
//   escape of each of its bytes ("\033" for an escape);
// - every byte outside a well-formed UTF-8 sequence as its octal escape;
// - a backslash as "\\", so that what reads as an escape is one (not on
//   Windows, where it is the path separator and names cannot hold control
//   characters).
// Everything else, letters of any script included, is left as it is.
std::string escapedForTerminal(std::string_view text);

// Writes `text` and a line break to `out`, escaped when `out` is a terminal
// (a file or a pipe gets the bytes as they are).
void writeLine(std::FILE* out, std::string_view text);

// The same for a text of whole lines, each ending in a line break: each
// line as writeLine writes it.
void writeLines(std::FILE* out, std::string_view text);

}  // namespace qx::cli
