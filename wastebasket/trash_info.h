#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The text of a freedesktop.org Trash entry's info file
// (info/NAME.trashinfo): where the file was, and when it was trashed.
namespace qx::wastebasket {

// A path as the Path key holds it: every byte but letters, digits, "-",
// ".", "_", "~" and "/" as %XX, so that any name (not UTF-8, with a line
// break, with "%") reads back as it was.
std::string percentEncoded(std::string_view path);
// The reverse; nothing when the text is not a well-formed encoding.
std::optional<std::string> percentDecoded(std::string_view text);

// The whole info file: "[Trash Info]", Path= and DeletionDate= (the local
// time as YYYY-MM-DDThh:mm:ss). `path` is absolute in the home trash and
// relative to the top directory in a top directory's trash.
std::string trashInfoText(std::string_view path, std::time_t deletedAt);

// The decoded Path of an info file's text, or nothing when it has none.
std::optional<std::string> trashInfoPath(std::string_view text);

}  // namespace qx::wastebasket
