#pragma once

namespace qx::form {

// A log's view in lines, as a toolkit's vertical scroll bar gives it: the
// first line shown, how many lines the view has room for, and how many the
// log holds.
struct LogView {
    long long first = 0;
    long long shown = 0;
    long long total = 0;
};

// Whether the view shows the log's last line.
bool showsLastLine(const LogView& view);

// The rule of both windows' logs: the newest line stays in view as lines
// arrive, unless the user has scrolled away from the bottom; the view then
// stays where the user put it, until the user is back at the bottom. What
// counts is where the view stood when it last moved, not where the log ends
// now: lines that arrive move the end away from a view that stood on it.
class LogFollowing {
public:
    // The log was emptied: its next lines are followed.
    void restart() { following_ = true; }
    // The view moved: by the user, or to follow the log.
    void viewMoved(const LogView& view) { following_ = showsLastLine(view); }
    bool following() const { return following_; }
    // Lines were appended: the first line the view shows from now on.
    long long firstLineAfterAppend(const LogView& grown) const;

private:
    bool following_ = true;
};

}  // namespace qx::form
