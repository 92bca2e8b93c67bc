#pragma once

#include <QString>

namespace qx::ui {

// The file version of the named executable as four decimal numbers joined by
// "." (a relative name is taken against the working directory). On Windows it
// comes from the file's version record; elsewhere executables carry none and
// the version compiled into this program is given.
QString readFileVersionText(const QString& fileName);

}  // namespace qx::ui
