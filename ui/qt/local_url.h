#pragma once

#include <QUrl>

#include <filesystem>
#include <optional>

namespace qx::qt {

// The file a local file URL (as a file manager drops it) names, as the file
// system spells it, with no trailing separator but at a root; nothing for
// any other URL. A file manager percent-encodes the bytes of a name, which
// stay as they are, text or not.
std::optional<std::filesystem::path> localPathOf(const QUrl& url);

}  // namespace qx::qt
