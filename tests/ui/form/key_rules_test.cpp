// What each key does on each kind of control, outside and during a run: the
// one table that both windows consult.
#include <gtest/gtest.h>

#include "ui/form/key_rules.h"

namespace qx::testing {
namespace {

using qx::form::ControlKind;
using qx::form::Key;
using qx::form::KeyAction;
using qx::form::keyAction;

constexpr ControlKind kKinds[] = {
    ControlKind::Button,      ControlKind::DriveSelector,    ControlKind::DirectoryTree,
    ControlKind::SourceFiles, ControlKind::DestinationFiles, ControlKind::Queue,
    ControlKind::Log};
constexpr Key kKeys[] = {Key::Enter, Key::Escape, Key::Tab, Key::ShiftTab, Key::Delete, Key::SelectAll};

int indexOf(ControlKind kind) { return static_cast<int>(kind); }
int indexOf(Key key) { return static_cast<int>(key); }

TEST(KeyRules, EscapeNeverActsAndTabLeavesEveryControlTheLogIncluded) {
    for (const bool runGoing : {false, true})
        for (const ControlKind kind : kKinds) {
            SCOPED_TRACE(::testing::Message()
                         << "kind " << indexOf(kind) << (runGoing ? ", during a run" : ""));
            EXPECT_EQ(keyAction(kind, Key::Escape, runGoing), KeyAction::Nothing);
            EXPECT_EQ(keyAction(kind, Key::Tab, runGoing), KeyAction::FocusNext);
            EXPECT_EQ(keyAction(kind, Key::ShiftTab, runGoing), KeyAction::FocusPrevious);
        }
}

TEST(KeyRules, NoKeyChangesTheQueueOrStartsARunWhileOneGoes) {
    for (const ControlKind kind : kKinds)
        for (const Key key : kKeys) {
            SCOPED_TRACE(::testing::Message() << "kind " << indexOf(kind) << ", key " << indexOf(key));
            const KeyAction action = keyAction(kind, key, true);
            EXPECT_NE(action, KeyAction::PressConvert);
            EXPECT_NE(action, KeyAction::AddSelectedSourceFile);
            EXPECT_NE(action, KeyAction::RemoveSelectedRows);
        }
    // Only the queue's rows keep their selection: the log can still be copied.
    EXPECT_EQ(keyAction(ControlKind::Queue, Key::SelectAll, true), KeyAction::Nothing);
    EXPECT_EQ(keyAction(ControlKind::Log, Key::SelectAll, true), KeyAction::SelectAll);
    // "Cancel operation" is the focused button then.
    EXPECT_EQ(keyAction(ControlKind::Button, Key::Enter, true), KeyAction::PressFocusedButton);
}

TEST(KeyRules, EachControlsKeysOutsideARun) {
    struct Case {
        ControlKind kind;
        Key key;
        KeyAction action;
    };
    const Case cases[] = {
        // Enter presses the focused button, never "Convert" in its place.
        {ControlKind::Button, Key::Enter, KeyAction::PressFocusedButton},
        {ControlKind::DirectoryTree, Key::Enter, KeyAction::OpenDirectory},
        {ControlKind::SourceFiles, Key::Enter, KeyAction::AddSelectedSourceFile},
        // Elsewhere it presses "Convert", the destination files too.
        {ControlKind::DestinationFiles, Key::Enter, KeyAction::PressConvert},
        {ControlKind::Queue, Key::Enter, KeyAction::PressConvert},
        {ControlKind::DriveSelector, Key::Enter, KeyAction::PressConvert},
        // The log takes it as a new line.
        {ControlKind::Log, Key::Enter, KeyAction::LeaveToControl},
        {ControlKind::Queue, Key::Delete, KeyAction::RemoveSelectedRows},
        // Delete never deletes a file, and in the log it is the log's.
        {ControlKind::DestinationFiles, Key::Delete, KeyAction::LeaveToControl},
        {ControlKind::Log, Key::Delete, KeyAction::LeaveToControl},
        {ControlKind::Queue, Key::SelectAll, KeyAction::SelectAll},
        {ControlKind::DestinationFiles, Key::SelectAll, KeyAction::SelectAll},
        {ControlKind::Log, Key::SelectAll, KeyAction::SelectAll},
        // The source files take one file at a time.
        {ControlKind::SourceFiles, Key::SelectAll, KeyAction::LeaveToControl},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyAction(c.kind, c.key, false), c.action) << indexOf(c.kind) << " " << indexOf(c.key);
}

}  // namespace
}  // namespace qx::testing
