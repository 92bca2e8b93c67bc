// What each key does on each kind of control, outside and during a run: the
// one table that both windows consult.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/form/key_rules.h"

namespace qx::testing {
namespace {

using qx::form::ControlKind;
using qx::form::Key;
using qx::form::KeyAction;
using qx::form::keyAction;
using qx::form::Press;

constexpr ControlKind kKinds[] = {
    ControlKind::Button,      ControlKind::DriveSelector,    ControlKind::DirectoryTree,
    ControlKind::SourceFiles, ControlKind::DestinationFiles, ControlKind::Queue,
    ControlKind::Log};
constexpr Key kKeys[] = {Key::Enter,     Key::Escape,  Key::Tab,         Key::ShiftTab, Key::Delete,
                         Key::SelectAll, Key::MenuBar, Key::CloseWindow, Key::AltLetter};

int indexOf(ControlKind kind) { return static_cast<int>(kind); }
int indexOf(Key key) { return static_cast<int>(key); }

TEST(KeyRules, EscapeNeverActsAndTabLeavesEveryControlTheLogIncluded) {
    for (const bool runGoing : {false, true})
        for (const ControlKind kind : kKinds) {
            SCOPED_TRACE(::testing::Message()
                         << "kind " << indexOf(kind) << (runGoing ? ", during a run" : ""));
            EXPECT_EQ(keyAction(kind, Key::Escape, runGoing, Press::First), KeyAction::Nothing);
            EXPECT_EQ(keyAction(kind, Key::Tab, runGoing, Press::First), KeyAction::FocusNext);
            EXPECT_EQ(keyAction(kind, Key::ShiftTab, runGoing, Press::First), KeyAction::FocusPrevious);
        }
}

TEST(KeyRules, NoKeyChangesTheQueueOrStartsARunWhileOneGoes) {
    for (const ControlKind kind : kKinds)
        for (const Key key : kKeys) {
            SCOPED_TRACE(::testing::Message() << "kind " << indexOf(kind) << ", key " << indexOf(key));
            const KeyAction action = keyAction(kind, key, true, Press::First);
            EXPECT_NE(action, KeyAction::PressConvert);
            EXPECT_NE(action, KeyAction::AddSelectedSourceFile);
            EXPECT_NE(action, KeyAction::RemoveSelectedRows);
        }
    // Only the queue's rows keep their selection: the log can still be copied.
    EXPECT_EQ(keyAction(ControlKind::Queue, Key::SelectAll, true, Press::First), KeyAction::Nothing);
    EXPECT_EQ(keyAction(ControlKind::Log, Key::SelectAll, true, Press::First), KeyAction::SelectAll);
    // "Cancel operation" is the focused button then.
    EXPECT_EQ(keyAction(ControlKind::Button, Key::Enter, true, Press::First), KeyAction::PressFocusedButton);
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
        EXPECT_EQ(keyAction(c.kind, c.key, false, Press::First), c.action)
            << indexOf(c.kind) << " " << indexOf(c.key);
}

TEST(KeyRules, TheMenuBarsKeysWorkFromEveryControlAndAnAltChordIsNeverTyped) {
    for (const bool runGoing : {false, true})
        for (const ControlKind kind : kKinds) {
            SCOPED_TRACE(::testing::Message()
                         << "kind " << indexOf(kind) << (runGoing ? ", during a run" : ""));
            EXPECT_EQ(keyAction(kind, Key::MenuBar, runGoing, Press::First), KeyAction::OpenMenuBar);
            EXPECT_EQ(keyAction(kind, Key::CloseWindow, runGoing, Press::First), KeyAction::CloseWindow);
            EXPECT_EQ(keyAction(kind, Key::AltLetter, runGoing, Press::First), KeyAction::Nothing);
        }
}

TEST(KeyRules, AHeldKeyActsOnceItsRepeatsPressNothing) {
    // What a key's repeats may still do: walk the focus, select, open a
    // folder, and what the control does with a held key of its own.
    const auto repeatable = [](KeyAction action) {
        return action == KeyAction::LeaveToControl || action == KeyAction::Nothing ||
               action == KeyAction::FocusNext || action == KeyAction::FocusPrevious ||
               action == KeyAction::SelectAll || action == KeyAction::OpenDirectory;
    };
    for (const bool runGoing : {false, true})
        for (const ControlKind kind : kKinds)
            for (const Key key : kKeys) {
                SCOPED_TRACE(::testing::Message() << "kind " << indexOf(kind) << ", key " << indexOf(key)
                                                  << (runGoing ? ", during a run" : ""));
                const KeyAction first = keyAction(kind, key, runGoing, Press::First);
                const KeyAction repeat = keyAction(kind, key, runGoing, Press::Repeat);
                EXPECT_EQ(repeat, repeatable(first) ? first : KeyAction::Nothing);
            }
    // The cases that hurt: held Enter started, cancelled and restarted runs.
    EXPECT_EQ(keyAction(ControlKind::Queue, Key::Enter, false, Press::Repeat), KeyAction::Nothing);
    EXPECT_EQ(keyAction(ControlKind::Button, Key::Enter, true, Press::Repeat), KeyAction::Nothing);
    // A held Enter in the log still makes new lines, a held Tab still walks.
    EXPECT_EQ(keyAction(ControlKind::Log, Key::Enter, false, Press::Repeat), KeyAction::LeaveToControl);
    EXPECT_EQ(keyAction(ControlKind::Queue, Key::Tab, false, Press::Repeat), KeyAction::FocusNext);
}

TEST(KeyRepeats, ARepeatIsMarkedOrComesTheMomentItsKeyWasLetGo) {
    struct Step {
        bool release;  // else a press
        int key;
        std::uint64_t atMs;
        bool marked;
        Press expected;  // of a press
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"a press, and one marked as a repeat",
         {{false, 1, 100, false, Press::First}, {false, 1, 600, true, Press::Repeat}}},
        // X11's repeat: a release and a press with one time stamp.
        {"a release and a press at one moment",
         {{false, 1, 100, false, Press::First},
          {true, 1, 600, false, {}},
          {false, 1, 600, false, Press::Repeat}}},
        {"pressed again after letting go", {{true, 1, 600, false, {}}, {false, 1, 640, false, Press::First}}},
        {"another key at the moment one was let go",
         {{true, 1, 600, false, {}}, {false, 2, 600, false, Press::First}}},
        {"events without a time stamp, as a program makes them",
         {{true, 1, 0, false, {}}, {false, 1, 0, false, Press::First}}},
        {"a release counts for the press after it only",
         {{true, 1, 600, false, {}},
          {false, 1, 600, false, Press::Repeat},
          {false, 1, 600, false, Press::First}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qx::form::KeyRepeats repeats;
        for (const Step& step : c.steps) {
            if (step.release)
                repeats.released(step.key, step.atMs);
            else
                EXPECT_EQ(repeats.pressed(step.key, step.marked, step.atMs), step.expected) << step.atMs;
        }
    }
}

}  // namespace
}  // namespace qx::testing
