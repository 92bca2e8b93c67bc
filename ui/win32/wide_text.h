#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qx::win32 {

// The windows keep UTF-16; the form logic's texts and paths are UTF-8.
std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view utf8);

// A list box's or combo box's item, as UTF-8.
std::string listBoxItem(HWND listBox, int index);

// The size a text takes in the window's font.
SIZE textExtent(HWND window, std::wstring_view text);

}  // namespace qx::win32
