// The manifest both programs carry, read back from the built executables as
// Windows reads it before it starts them: themed controls, no elevation,
// the Windows versions the programs were written for, long paths, and
// scaling of their own on every monitor's DPI.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "unicode/utf16_text.h"

namespace qx::testing {
namespace {

// The programs lie next to the test program.
std::filesystem::path besideThisProgram(const wchar_t* name) {
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    return std::filesystem::path(std::wstring(own, length)).parent_path() / name;
}

// The process manifest (RT_MANIFEST 1) of an executable, or nothing.
std::string manifestOf(const std::filesystem::path& program) {
    const HMODULE image =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image)
        return {};
    std::string text;
    if (const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)))
        if (const HGLOBAL loaded = LoadResource(image, found))
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(image, found));
    FreeLibrary(image);
    return text;
}

TEST(ProgramManifest, BothProgramsCarryOneThatAsksForWhatTheyNeed) {
    const struct {
        const char* setting;
        const char* text;
    } kAsked[] = {
        {"common controls 6", R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"},
        {"common controls' key", R"(publicKeyToken="6595b64144ccf1df")"},
        {"no elevation", R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"},
        {"Windows Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
        {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
        {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
        {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
        {"long paths",
         R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true<)"},
        {"per-monitor DPI from Windows 10 1703",
         R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2,)"},
        {"per-monitor DPI on Windows 8.1, system DPI before",
         R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm<)"},
        {"the program's version", R"(name="Vorlin.QX2QX1MapConverter" version=")" QX_EXPECTED_VERSION R"(")"},
    };
    for (const wchar_t* program : {L"QX2QX1_map_converter.exe", L"qx2qx1.exe"}) {
        SCOPED_TRACE(unicode::narrow(program));
        const std::string manifest = manifestOf(besideThisProgram(program));
        ASSERT_FALSE(manifest.empty()) << "no manifest";
        EXPECT_EQ(manifest.rfind("<?xml", 0), 0u) << manifest.substr(0, 40);
        for (const auto& asked : kAsked)
            EXPECT_NE(manifest.find(asked.text), std::string::npos) << asked.setting;
    }
}

}  // namespace
}  // namespace qx::testing
