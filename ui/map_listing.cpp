/*
 * Decides which directory entries are maps and lists them, keeping each name as the file system's
 * raw bytes beside a decoded text for display, so a name that isn't valid text still appears.
 */
#include "map_listing.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <system_error>

namespace qx::ui {

namespace fs = std::filesystem;

fs::path nativePath(const QString& directory) {
#ifdef _WIN32
    return fs::path(QDir::toNativeSeparators(directory).toStdWString());
#else
    return fs::path(QFile::encodeName(directory).toStdString());
#endif
}

QByteArray bytesOf(const fs::path& path) {
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return QByteArray(reinterpret_cast<const char*>(utf8.data()), static_cast<qsizetype>(utf8.size()));
#else
    return QByteArray::fromStdString(path.native());
#endif
}

bool matchesMapMask(const QByteArray& name) {
    // At least one character must precede the suffix: "a.map" (5 bytes) passes.
    return !name.startsWith('.') && name.size() > 4 && name.right(4).toLower() == ".map";
}

bool isMapFile(const fs::directory_entry& entry) {
    std::error_code typeError;
    return matchesMapMask(bytesOf(entry.path().filename())) && entry.is_regular_file(typeError);
}

std::vector<ListedMap> listMaps(const fs::path& directory) {
    std::vector<ListedMap> maps;
    std::error_code error;
    // An error opening or advancing the directory ends the loop with the maps gathered so far.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        if (isMapFile(*it)) {
            const QByteArray name = bytesOf(it->path().filename());
            maps.push_back({QFile::decodeName(name), name});
        }
    }
    std::sort(maps.begin(), maps.end(), [](const ListedMap& a, const ListedMap& b) {
        const int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
        // Names equal but for case fall back to byte order, giving a definite order.
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    return maps;
}

}  // namespace qx::ui
