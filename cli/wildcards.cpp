#include "cli/wildcards.h"

#include <algorithm>

#include "unicode/utf8_character.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "unicode/utf16_text.h"
#include "conversion/windows_handle.h"
#include "conversion/windows_paths.h"
#endif

namespace qx::cli {
namespace {

// Where the last part of an argument starts.
std::size_t lastPartStart(std::string_view argument) {
    const std::size_t separator = argument.find_last_of("\\/:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// A character in lower case: Windows' own table for the letters of every
// script; elsewhere (where only the tests use this) A to Z.
char32_t foldCase(char32_t code) {
    if (code >= U'A' && code <= U'Z')
        return code + (U'a' - U'A');
#ifdef _WIN32
    if (code >= 0x80 && code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF)) {
        wchar_t unit = static_cast<wchar_t>(code);
        CharLowerBuffW(&unit, 1);
        return unit;
    }
#endif
    return code;
}

// A stray byte of a name that is not UTF-8, kept apart from every character.
constexpr char32_t kStrayByte = 0x110000;

// The characters of a UTF-8 text, folded to lower case.
std::u32string folded(std::string_view text) {
    std::u32string characters;
    while (!text.empty()) {
        const auto character = qx::unicode::firstUtf8Character(text);
        if (!character) {
            characters.push_back(kStrayByte + static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        characters.push_back(foldCase(character->code));
        text.remove_prefix(character->length);
    }
    return characters;
}

bool matches(std::u32string_view name, std::u32string_view pattern) {
    // The classic two-pointer match: back to the last "*" on a mismatch.
    std::size_t n = 0, p = 0;
    std::size_t starAt = std::u32string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::u32string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

}  // namespace

bool hasWildcard(std::string_view argument) {
    return argument.find_first_of("*?", lastPartStart(argument)) != std::string_view::npos;
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    return matches(folded(name), folded(pattern));
}

WildcardExpansion expandWildcards(const std::vector<std::string>& arguments, const FileLister& list) {
    WildcardExpansion expansion;
    for (const std::string& argument : arguments) {
        if (!hasWildcard(argument)) {
            expansion.files.push_back(argument);
            continue;
        }
        const std::string prefix = argument.substr(0, lastPartStart(argument));
        const std::u32string pattern = folded(std::string_view(argument).substr(prefix.size()));
        std::vector<std::pair<std::u32string, std::string>> found;
        for (const std::string& name : list(prefix)) {
            std::u32string key = folded(name);
            if (matches(key, pattern))
                found.emplace_back(std::move(key), name);
        }
        if (found.empty()) {
            expansion.unmatched = argument;
            return expansion;
        }
        std::sort(found.begin(), found.end());
        for (const auto& [key, name] : found)
            expansion.files.push_back(prefix + name);
    }
    return expansion;
}

#ifdef _WIN32
std::vector<std::string> listWindowsDirectory(const std::string& directory) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    // Every name, matched here against the long names only: Windows' own
    // matching also tries the short 8.3 names ("*.map" finding "a.mapx").
    const qx::conversion::windows::FindHandle search(
        FindFirstFileW(qx::conversion::windows::windowsPath(directory + "*").c_str(), &entry));
    if (!search)
        return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(qx::unicode::narrow(entry.cFileName));
    } while (FindNextFileW(search.get(), &entry));
    return names;
}
#endif

}  // namespace qx::cli
