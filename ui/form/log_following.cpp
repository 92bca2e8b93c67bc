/*
 * Decides where a log view scrolls after lines arrive.
 */
#include "ui/form/log_following.h"

#include <algorithm>

namespace qx::form {

bool showsLastLine(const LogView& view) { return view.first + view.shown >= view.total; }

long long LogFollowing::firstLineAfterAppend(const LogView& grown) const {
    if (!following_)
        return grown.first;
    return std::max(0LL, grown.total - grown.shown);
}

}  // namespace qx::form
