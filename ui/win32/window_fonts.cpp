#include "window_fonts.h"

#include <initializer_list>

namespace qx::win32 {
namespace {

// A negative height asks for the character height in pixels, as the
// window's design gives it.
HFONT makeFont(const wchar_t* face, int pixels, int weight, BYTE charset) {
    return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

WindowFonts::WindowFonts()
    : window_(makeFont(L"MS Sans Serif", 11, FW_NORMAL, DEFAULT_CHARSET)),
      windowBold_(makeFont(L"MS Sans Serif", 11, FW_BOLD, DEFAULT_CHARSET)),
      windowCentralEuropean_(makeFont(L"MS Sans Serif", 11, FW_NORMAL, EASTEUROPE_CHARSET)),
      tahoma16_(makeFont(L"Tahoma", 16, FW_NORMAL, EASTEUROPE_CHARSET)),
      tahoma13_(makeFont(L"Tahoma", 13, FW_NORMAL, EASTEUROPE_CHARSET)) {}

WindowFonts::~WindowFonts() {
    for (HFONT font : {window_, windowBold_, windowCentralEuropean_, tahoma16_, tahoma13_})
        DeleteObject(font);
}

}  // namespace qx::win32
