#include "window_fonts.h"

#include <initializer_list>

#include "window_dpi.h"

namespace qx::win32 {
namespace {

// A negative height asks for the character height in pixels, as the
// window's design gives it at 96 DPI.
HFONT makeFont(const wchar_t* face, int pixels, int weight, BYTE charset, UINT dpi) {
    return CreateFontW(-scaledToDpi(pixels, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

WindowFonts::WindowFonts(UINT dpi) { make(dpi); }

WindowFonts::~WindowFonts() { release(); }

void WindowFonts::setDpi(UINT dpi) {
    release();
    make(dpi);
}

void WindowFonts::make(UINT dpi) {
    window_ = makeFont(L"MS Sans Serif", 11, FW_NORMAL, DEFAULT_CHARSET, dpi);
    windowBold_ = makeFont(L"MS Sans Serif", 11, FW_BOLD, DEFAULT_CHARSET, dpi);
    windowCentralEuropean_ = makeFont(L"MS Sans Serif", 11, FW_NORMAL, EASTEUROPE_CHARSET, dpi);
    tahoma16_ = makeFont(L"Tahoma", 16, FW_NORMAL, EASTEUROPE_CHARSET, dpi);
    tahoma13_ = makeFont(L"Tahoma", 13, FW_NORMAL, EASTEUROPE_CHARSET, dpi);
}

void WindowFonts::release() {
    for (HFONT font : {window_, windowBold_, windowCentralEuropean_, tahoma16_, tahoma13_})
        DeleteObject(font);
}

}  // namespace qx::win32
