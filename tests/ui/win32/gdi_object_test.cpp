// The GDI holders give back what they hold and leave a device context with
// the objects it had, so that a font or bitmap can be deleted after use.
#include <gtest/gtest.h>

#include "ui/win32/gdi_object.h"

namespace qx::testing {
namespace {

win32::FontObject someFont() {
    return win32::FontObject(CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                         DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
}

TEST(GdiObject, IsDeletedWhenItGoesOrAnotherTakesItsPlace) {
    HFONT first = nullptr;
    HFONT second = nullptr;
    {
        win32::FontObject font = someFont();
        first = font.get();
        ASSERT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_FONT));
        font = someFont();
        second = font.get();
        EXPECT_EQ(GetObjectType(first), 0u) << "the replaced font was not deleted";
        const win32::FontObject moved(std::move(font));
        EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_FONT)) << "a moved font was deleted";
    }
    EXPECT_EQ(GetObjectType(second), 0u) << "the font outlived its holder";
}

TEST(Selection, PutsBackWhatTheContextHadBefore) {
    const win32::MemoryDC dc(nullptr);
    ASSERT_NE(dc.get(), nullptr);
    const HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_FONT);
    const win32::FontObject font = someFont();
    {
        const win32::Selection selected(dc.get(), font.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), before);
    {
        // A control in the system font answers WM_GETFONT with none.
        const win32::Selection none(dc.get(), nullptr);
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), before);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), before);
}

}  // namespace
}  // namespace qx::testing
