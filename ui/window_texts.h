#pragma once

#include <QString>

namespace qx::ui {

// The main window's own texts; the run's come from the core.

// The caption, followed by the version text.
inline constexpr const char* kCaptionPrefix = "QX2 to QX1 map converter by vorlin  ver.";

// The log line for a dropped file that is not queued: not a map, not a
// folder, or not a local file at all.
inline QString notAddedToQueue(const QString& name) {
    return QLatin1Char('"') + name +
           QStringLiteral("\" was not added to the list: only .map files and folders can be added.");
}

}  // namespace qx::ui
