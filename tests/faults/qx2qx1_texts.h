#pragma once

#include <map>
#include <string>

namespace qx::testing {

// What qx2qx1 says after the path where the error box's text is a riddle:
// the number gets the system's words and an empty map is called empty.
// Any other text is the box's.
inline std::string qx2qx1TextFor(const std::string& boxText) {
    static const std::map<std::string, std::string> plainer = {
        {"I/O error 5.", "I/O error 5 (Input/output error)"},
        {"I/O error 20.", "I/O error 20 (Not a directory)"},
        {"I/O error 21.", "I/O error 21 (Is a directory)"},
        {"Value must be between 1 and 2147483647.", "The map is empty: it has no map bit."},
    };
    const auto found = plainer.find(boxText);
    return found == plainer.end() ? boxText : found->second;
}

}  // namespace qx::testing
