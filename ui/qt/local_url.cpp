#include "ui/qt/local_url.h"

#include <QByteArray>

namespace qx::qt {

std::optional<std::filesystem::path> localPathOf(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
#ifdef _WIN32
    // A drive or a share; the file system takes the name as text.
    std::filesystem::path path(url.toLocalFile().toStdWString());
#else
    // A file URL that names another machine is no file here.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty())
        return std::nullopt;
    std::filesystem::path path(bytes.toStdString());
#endif
    // A folder is named as the directory views name it.
    if (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    return path;
}

}  // namespace qx::qt
