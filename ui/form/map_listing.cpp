/*
 * Decides which directory entries count as maps and lists them. bytesOf and pathOfBytes convert
 * between std::filesystem paths and the byte strings that queue entries and texts are made of.
 * matchesMapMask tests a name, isMapFile adds the plain-file check, and listMaps walks a directory
 * with both and sorts the names it finds. mapList wraps listMaps for a file view, turning a folder
 * that is no directory into a note row from goneFolderRow.
 */
#include "ui/form/map_listing.h"

#include <algorithm>
#include <system_error>

#include "ui/form/form_texts.h"
#include "ui/form/shown_name.h"

#ifdef _WIN32
#include "unicode/utf16_text.h"
#endif

namespace qx::form {

namespace fs = std::filesystem;

namespace {

// Only ASCII A to Z fold, so the bytes of a multi-byte UTF-8 name compare unchanged.
char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Comparing as unsigned char sorts bytes from 0x80 up after ASCII even where char is
        // signed.
        return static_cast<unsigned char>(foldCase(x)) < static_cast<unsigned char>(foldCase(y));
    });
}

}  // namespace

std::string bytesOf(const fs::path& path) {
#ifdef _WIN32
    // WTF-8, so that a name that is not valid UTF-16 keeps its real spelling.
    return unicode::narrow(path.native());
#else
    return path.native();
#endif
}

fs::path pathOfBytes(const std::string& bytes) {
#ifdef _WIN32
    return fs::path(unicode::widen(bytes));
#else
    return fs::path(bytes);
#endif
}

bool matchesMapMask(std::string_view name) {
    // At four bytes or fewer there is no name before the extension: ".map" alone is rejected,
    // "a.MAP" (five bytes) passes with ".MAP" folded to ".map".
    if (name.size() <= 4 || name.starts_with('.'))
        return false;
    std::string extension(name.substr(name.size() - 4));
    std::transform(extension.begin(), extension.end(), extension.begin(), foldCase);
    return extension == ".map";
}

bool isMapFile(const fs::directory_entry& entry) {
    std::error_code typeError;
    // The mask goes first, so only candidates cost a type query; with the error code, an entry
    // whose type cannot be read is no map rather than an exception.
    return matchesMapMask(bytesOf(entry.path().filename())) && entry.is_regular_file(typeError);
}

std::vector<std::string> listMaps(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    // An error opening or advancing ends the walk with the names found so far; a missing directory
    // gives an empty list.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        if (isMapFile(*it))
            names.push_back(bytesOf(it->path().filename()));
    // Names that differ only in case keep one order too.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        if (lessIgnoringCase(a, b))
            return true;
        // Names equal but for case fall back to byte order, "A.map" (0x41) before "a.map" (0x61),
        // so the order is strict and the same each time.
        return !lessIgnoringCase(b, a) && a < b;
    });
    return names;
}

MapList mapList(const fs::path& directory) {
    std::error_code error;
    // A path whose type cannot be read counts as gone too.
    if (!fs::is_directory(directory, error))
        return {{}, goneFolderRow(directory)};
    return {listMaps(directory), std::nullopt};
}

std::string goneFolderRow(const fs::path& folder) {
    // A root path has no filename, so the whole path is named.
    const fs::path name = folder.has_filename() ? folder.filename() : folder;
    return folderGone(shownName(bytesOf(name)));
}

}  // namespace qx::form
