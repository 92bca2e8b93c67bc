#pragma once

#include <string>
#include <string_view>

namespace qx::form {

// A file name or path as a window shows it on one row: the bytes are read as
// UTF-8 and every character that would move the text, break the row or
// reorder it is drawn as a visible mark instead:
// - U+0000 ... U+001F and U+007F as their control pictures (U+2400 ... U+241F,
//   U+2421), so a newline reads "␊" and an escape "␛";
// - the C1 controls U+0080 ... U+009F, the line and paragraph separators
//   U+2028 and U+2029 and the bidirectional embeddings, overrides and
//   isolates (U+202A ... U+202E, U+2066 ... U+2069) as U+FFFD;
// - every byte that does not belong to a well-formed UTF-8 sequence as one
//   U+FFFD.
// The result is UTF-8. Only the display changes: the names on disk and the
// queue's paths keep their bytes.
std::string shownName(std::string_view bytes);
// The same, appended to `shown`.
void appendShownName(std::string& shown, std::string_view bytes);

}  // namespace qx::form
