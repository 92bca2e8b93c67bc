#include "ui/win32/window_fonts.h"

#include "ui/win32/window_dpi.h"

namespace qx::win32 {
namespace {

// A negative height asks for the character height in pixels, as the
// window's design gives it at 96 DPI.
FontObject makeFont(const wchar_t* face, int pixels, int weight, BYTE charset, UINT dpi) {
    return FontObject(CreateFontW(-scaledToDpi(pixels, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE, charset,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, face));
}

}  // namespace

namespace {

// Wine's Tahoma Bold is drawn from its thin bitmaps, small and spread apart;
// a sans-serif face with an outline bold stands in (Windows without it takes
// its own sans-serif face).
constexpr const wchar_t* kOutlineBoldFace = L"DejaVu Sans Condensed";

}  // namespace

const wchar_t* windowFaceAt(UINT dpi) { return dpi == kDesignDpi ? L"MS Sans Serif" : L"Tahoma"; }

WindowFonts::WindowFonts(UINT dpi) { setDpi(dpi); }

// Each old face is deleted as its new one takes its place.
void WindowFonts::setDpi(UINT dpi) {
    const wchar_t* const windowFace = windowFaceAt(dpi);
    window_ = makeFont(windowFace, 11, FW_NORMAL, DEFAULT_CHARSET, dpi);
    windowBold_ =
        makeFont(dpi == kDesignDpi ? windowFace : kOutlineBoldFace, 11, FW_BOLD, DEFAULT_CHARSET, dpi);
    windowCentralEuropean_ = makeFont(windowFace, 11, FW_NORMAL, EASTEUROPE_CHARSET, dpi);
    tahoma16_ = makeFont(L"Tahoma", 16, FW_NORMAL, EASTEUROPE_CHARSET, dpi);
    tahoma13_ = makeFont(L"Tahoma", 13, FW_NORMAL, EASTEUROPE_CHARSET, dpi);
}

}  // namespace qx::win32
