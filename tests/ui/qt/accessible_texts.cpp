// Prints what a screen reader should hear of the main window's controls, one
// control a line: its accessible name (empty where the control's caption
// names it) and its description, tab-separated.
#include <iostream>
#include <string_view>

#include "ui/form/accessible_names.h"
#include "ui/form/tool_tips.h"

int main() {
    for (const qx::form::ToolTip& tip : qx::form::kMainWindowToolTips) {
        std::string_view name;
        for (const qx::form::AccessibleName& named : qx::form::kMainWindowAccessibleNames)
            if (named.control == tip.control)
                name = named.name;
        std::cout << name << '\t' << tip.text << '\n';
    }
}
