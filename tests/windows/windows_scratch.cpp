/*
 * Test helpers over the wide Win32 file API: each takes a UTF-8 path, turns it into a long-path
 * wide one with windowsPath, and on failure throws runtime_error carrying GetLastError's code.
 * WindowsScratch makes a unique folder on construction and removes it with removeTree on
 * destruction, so files written inside go with it. removeTree and namesIn enumerate with
 * FindFirstFileW/FindNextFileW, skipping "." and "..". The two map builders give a source map and
 * the bytes expected after conversion.
 */
#include "windows_scratch.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "unique_directory.h"
#include "windows_paths.h"

namespace qx::windows_test {
namespace {

using windows::narrow;
using windows::windowsPath;

// The code in the message is GetLastError at the moment fail is called.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": Windows error " + std::to_string(GetLastError()));
}

}  // namespace

void removeTree(const std::string& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(windowsPath(folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::string child = folder + "\\" + narrow(name);
            // Subfolders are emptied first, so RemoveDirectoryW at the end finds this folder
            // empty.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                // Read-only files would make DeleteFileW fail, so their attributes are reset
                // first.
                SetFileAttributesW(windowsPath(child).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(windowsPath(child).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Failures are ignored; a folder that cannot be removed stays without an error.
    RemoveDirectoryW(windowsPath(folder).c_str());
}

WindowsScratch::WindowsScratch()
    : root_(narrow(test_common::makeUniqueDirectory("qx_windows_tests.").wstring())) {}

WindowsScratch::~WindowsScratch() { removeTree(root_); }

void writeBytes(const std::string& path, const Bytes& bytes) {
    const HANDLE file = CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("cannot create", path);
    DWORD written = 0;
    // Empty data skips WriteFile; written stays 0, which matches a size of 0.
    const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size())
        fail("cannot write", path);
}

Bytes readBytes(const std::string& path) {
    const HANDLE file = CreateFileW(windowsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("cannot open", path);
    // One ReadFile of up to 1 << 20 = 1,048,576 bytes, then the vector is shrunk to the count
    // read.
    Bytes bytes(1 << 20);
    DWORD got = 0;
    const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    if (!ok)
        fail("cannot read", path);
    bytes.resize(got);
    return bytes;
}

bool fileExists(const std::string& path) {
    return GetFileAttributesW(windowsPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

unsigned long attributesOf(const std::string& path) { return GetFileAttributesW(windowsPath(path).c_str()); }

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(windowsPath(folder + "\\*").c_str(), &found);
    // A missing folder gives an empty list rather than an exception.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(narrow(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Sorted so comparisons do not depend on the enumeration order.
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ladderMap() {
    constexpr std::uint8_t head[] = {0x00, 0x00, 0x00, 0x14, 0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
    // 56 zero bytes with the 12-byte head copied over the start.
    Bytes map(56, 0x00);
    std::copy(std::begin(head), std::end(head), map.begin());
    return map;
}

Bytes convertedLadderMap() {
    Bytes map = ladderMap();
    // Byte 3 becomes 0x13 and bytes 48 to 51 are removed, so the converted map is 52 bytes.
    map[3] = 0x13;
    map.erase(map.begin() + 48, map.begin() + 52);
    return map;
}

}  // namespace qx::windows_test
