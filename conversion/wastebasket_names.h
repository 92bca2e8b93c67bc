#pragma once

// The desktop's wastebasket by the name its users know it by, as literals so
// that the windows' tooltips can be put together from them at compile time.
#define QX_TRASH_NAME "Trash"
#define QX_RECYCLE_BIN_NAME "Recycle Bin"
