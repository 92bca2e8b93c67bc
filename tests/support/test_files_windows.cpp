/*
 * Windows versions of the test file helpers, each taking UTF-8 path text and passing it to the
 * wide-character Win32 calls through windowsPath. Failures to create, write, read or make a
 * directory throw std::runtime_error with the Windows error code. pathExists, isRegularFile,
 * isDirectory and isReadOnly each answer from one GetFileAttributesW call. removeTree and namesIn
 * walk a directory through forEachName, and any reparse point is treated as a link that is never
 * followed.
 */
#include "tests/support/test_files.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "unicode/utf16_text.h"
#include "conversion/windows_handle.h"
#include "conversion/windows_paths.h"

namespace qx::testing {
namespace {

using conversion::windows::windowsPath;
using unicode::narrow;

// GetLastError is read before the message is built, so allocations made while building it cannot
// replace the code being reported.
[[noreturn]] void fail(const char* what, const std::string& path) {
    const DWORD code = GetLastError();
    std::string message(what);
    message += ' ';
    message += path;
    message += ": Windows error ";
    message += std::to_string(code);
    throw std::runtime_error(message);
}

// Gives INVALID_FILE_ATTRIBUTES when the path cannot be queried, which the callers below take to
// mean it does not exist.
DWORD attributesOf(const std::string& path) {
    return GetFileAttributesW(conversion::windows::windowsPath(path).c_str());
}

// Any reparse point counts as a link, so the callers treat it as neither a regular file nor a
// directory to descend into, whatever it points at.
bool isLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// Calls `visit` with each name in `directory`, "." and ".." left out.
template <class Visit>
void forEachName(const std::string& directory, Visit visit) {
    WIN32_FIND_DATAW found{};
    const conversion::windows::FindHandle search(
        FindFirstFileW(windowsPath(directory + "\\*").c_str(), &found));
    // A directory that is missing or cannot be searched yields no names, not an error.
    if (!search)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            visit(narrow(name));
    } while (FindNextFileW(search.get(), &found));
}

}  // namespace

PathText::PathText(const std::filesystem::path& path) : utf8_(narrow(path.wstring())) {}

std::string nameThatIsNotText() { return "bad\xED\xA0\x80 name"; }

void writeFile(const PathText& path, const Bytes& bytes) {
    // No sharing and CREATE_ALWAYS, so an existing file is truncated and replaced.
    const conversion::windows::UniqueHandle file(CreateFileW(windowsPath(path.utf8()).c_str(), GENERIC_WRITE,
                                                             0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                             nullptr));
    if (!file)
        fail("cannot create", path.utf8());
    DWORD written = 0;
    // An empty buffer skips WriteFile, which leaves written at 0 and matches the size check below.
    const BOOL ok = bytes.empty() ||
                    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (!ok || written != bytes.size())
        fail("cannot write", path.utf8());
}

Bytes readFile(const PathText& path) {
    const conversion::windows::UniqueHandle file(CreateFileW(windowsPath(path.utf8()).c_str(), GENERIC_READ,
                                                             FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        fail("cannot open", path.utf8());
    Bytes bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    BOOL ok = TRUE;
    // ReadFile reports end of file as success with got == 0, which ends the loop, while a failure
    // ends it with ok false. For example, a 70000-byte file reads 65536, then 4464, then 0.
    while ((ok = ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    if (!ok)
        fail("cannot read", path.utf8());
    return bytes;
}

bool pathExists(const PathText& path) { return attributesOf(path.utf8()) != INVALID_FILE_ATTRIBUTES; }

bool isRegularFile(const PathText& path) {
    const DWORD attributes = attributesOf(path.utf8());
    return attributes != INVALID_FILE_ATTRIBUTES && !isLink(attributes) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isDirectory(const PathText& path) {
    const DWORD attributes = attributesOf(path.utf8());
    return attributes != INVALID_FILE_ATTRIBUTES && !isLink(attributes) &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void makeReadOnly(const PathText& path) {
    // The attribute set is replaced by READONLY alone, not added to the attributes already there.
    if (!SetFileAttributesW(windowsPath(path.utf8()).c_str(), FILE_ATTRIBUTE_READONLY))
        throw std::runtime_error("cannot make " + path.utf8() + " read-only");
}

bool isReadOnly(const PathText& path) {
    const DWORD attributes = attributesOf(path.utf8());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Makes each directory on the way, from the first separator on; a drive or a
// share the path starts with simply fails to be made.
void makeDirectories(const PathText& path) {
    const std::string& text = path.utf8();
    // Searching from index 1 skips a separator in the first position. For example, C:\a\b tries
    // C:, then C:\a, and the last call makes the whole path. Failures along the way are ignored,
    // and only the isDirectory check decides.
    for (std::size_t end = text.find_first_of("\\/", 1); end != std::string::npos;
         end = text.find_first_of("\\/", end + 1))
        CreateDirectoryW(conversion::windows::windowsPath(text.substr(0, end)).c_str(), nullptr);
    CreateDirectoryW(conversion::windows::windowsPath(text).c_str(), nullptr);
    if (!isDirectory(text))
        fail("cannot make the directory", text);
}

void removeTree(const PathText& path) {
    const std::string& target = path.utf8();
    const DWORD attributes = attributesOf(target);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A link to a directory goes by itself, without what it points to.
        if (!isLink(attributes))
            forEachName(target, [&](const std::string& name) { removeTree(target + "\\" + name); });
        // Failures of RemoveDirectoryW and DeleteFileW are ignored, so removal is best effort and
        // leaves behind what it cannot delete.
        RemoveDirectoryW(conversion::windows::windowsPath(target).c_str());
    } else {
        // A read-only file cannot be deleted as it is.
        SetFileAttributesW(conversion::windows::windowsPath(target).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(windowsPath(target).c_str());
    }
}

std::vector<std::string> namesIn(const PathText& directory) {
    std::vector<std::string> names;
    forEachName(directory.utf8(), [&](const std::string& name) { names.push_back(name); });
    // Sorting compares the bytes of the UTF-8 text, so the order is case-sensitive and does not
    // depend on the order the search returned.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qx::testing
