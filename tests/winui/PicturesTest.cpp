// The pictures (the flags, the About box's logo) grow with the window's DPI as the dialog
// units around them do. Run at 96 dpi with the other window tests and, as a ctest entry of its
// own, at 144 dpi (tests/windows/run-at-dpi.sh); KWL_TEST_DPI names the DPI the windows must
// have there, so a setting that did not take fails instead of repeating the 96 dpi run.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "WindowTest.h"
#include "dialogs/AboutDlgTemplate.h"
#include "dialogs/MainDlgTemplate.h"
#include "lang/Language.h"
#include "winui/AboutWindow.h"
#include "winui/Bitmap.h"
#include "winui/ResourceIds.h"

namespace {

// Pixels as 0xRRGGBB, row by row from the top.
class CPixels {
public:
    // A bitmap's own pixels.
    explicit CPixels(HBITMAP hBitmap) {
        BITMAP info{};
        GetObjectW(hBitmap, sizeof(info), &info);
        Resize(info.bmWidth, info.bmHeight);
        const HDC hScreen = GetDC(nullptr);
        BITMAPINFO format = Format();
        GetDIBits(hScreen, hBitmap, 0, static_cast<UINT>(m_cy), m_pixels.data(), &format,
                  DIB_RGB_COLORS);
        ReleaseDC(nullptr, hScreen);
    }
    // A window's client area as the screen shows it, once it has painted itself.
    explicit CPixels(HWND hWnd) {
        RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT client{};
        GetClientRect(hWnd, &client);
        Resize(client.right, client.bottom);
        const HDC hWindow = GetDC(hWnd);
        BITMAPINFO format = Format();
        void* pBits = nullptr;
        const HBITMAP hCopy =
            CreateDIBSection(hWindow, &format, DIB_RGB_COLORS, &pBits, nullptr, 0);
        {
            const CMemoryDc copy(hWindow, hCopy);
            BitBlt(copy.Handle(), 0, 0, m_cx, m_cy, hWindow, 0, 0, SRCCOPY);
        }
        const auto* pFirst = static_cast<const std::uint32_t*>(pBits);
        m_pixels.assign(pFirst, pFirst + m_pixels.size());
        DeleteObject(hCopy);
        ReleaseDC(hWnd, hWindow);
    }

    RECT Whole() const { return {0, 0, m_cx, m_cy}; }
    std::uint32_t At(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y * m_cx + x)] & 0xFFFFFF;
    }

    // The smallest rectangle within `area` that holds every pixel of colour nColour (or, with
    // bOther, of any other colour); empty when there is none.
    RECT Bounds(const RECT& area, std::uint32_t nColour, bool bOther = false) const {
        RECT bounds{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if ((At(x, y) == nColour) == bOther)
                    continue;
                bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                          std::max<LONG>(bounds.right, x + 1),
                          std::max<LONG>(bounds.bottom, y + 1)};
            }
        }
        return IsRectEmpty(&bounds) ? RECT{} : bounds;
    }

private:
    void Resize(int cx, int cy) {
        m_cx = cx;
        m_cy = cy;
        m_pixels.assign(static_cast<std::size_t>(cx * cy), 0);
    }
    BITMAPINFO Format() const {
        BITMAPINFO format{};
        format.bmiHeader = {sizeof(BITMAPINFOHEADER), m_cx, -m_cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        return format;
    }

    int m_cx = 0;
    int m_cy = 0;
    std::vector<std::uint32_t> m_pixels;
};

// A pixel count at 96 dpi, at nDpi: the test's own reckoning, apart from the program's.
int AtDpi(int n, UINT nDpi) {
    return MulDiv(n, static_cast<int>(nDpi), USER_DEFAULT_SCREEN_DPI);
}

// The DPI of the window, which must be the one KWL_TEST_DPI names where it is set.
UINT DpiOf(HWND hWnd) {
    const UINT nDpi = GetDpiForWindow(hWnd);
    if (const char* pszExpected = std::getenv("KWL_TEST_DPI")) {
        EXPECT_EQ(nDpi, static_cast<UINT>(std::atoi(pszExpected)));
    }
    return nDpi;
}

constexpr std::uint32_t kBlack = 0x000000;

// An enlarged picture's outermost pixels may blend with its neighbours by one pixel.
constexpr int kBlend = 1;

class PicturesTest : public WindowTest {};

// Each flag, the coloured one of the enabled button and the grey one of the disabled button,
// lies in the middle of its button at the button's DPI.
TEST_F(PicturesTest, FlagsSitCentredOnTheirButtonsAtTheirDpi) {
    std::unique_ptr<CTestMainWindow> pWindow = OpenMainWindow();
    const HWND hDlg = pWindow->Handle();
    // A new formats.def stores English: its flag is the disabled one.
    const struct {
        int nButton;
        int nPicture;
    } kFlags[] = {{IDC_FLAG_GERMAN, IDB_FLAG_DE}, {IDC_FLAG_ENGLISH, IDB_FLAG_EN_GREY}};
    for (const auto& flag : kFlags) {
        SCOPED_TRACE(flag.nButton);
        const HWND hButton = GetDlgItem(hDlg, flag.nButton);
        const UINT nDpi = DpiOf(hButton);
        const CPixels picture(CBitmap(flag.nPicture).Handle());
        const CPixels pixels(hButton);
        // The flag's own dark border, on every side, shows where it lies.
        const RECT whole = pixels.Whole();
        const RECT flagRect = pixels.Bounds(whole, picture.At(0, 0));
        EXPECT_EQ(flagRect.right - flagRect.left, AtDpi(picture.Whole().right, nDpi));
        EXPECT_EQ(flagRect.bottom - flagRect.top, AtDpi(picture.Whole().bottom, nDpi));
        EXPECT_LE(std::abs((flagRect.left - whole.left) - (whole.right - flagRect.right)), 1);
        EXPECT_LE(std::abs((flagRect.top - whole.top) - (whole.bottom - flagRect.bottom)), 1);
    }
}

// The logo lies above the panel, whole, in its place and size at the dialog's DPI.
TEST_F(PicturesTest, LogoSitsAboveThePanelAtItsScaledPlace) {
    CLanguage language(ELanguage::English);
    CAboutWindow window(language);
    const HWND hDlg = window.Create(nullptr, language, false);
    ASSERT_NE(hDlg, nullptr);
    const UINT nDpi = DpiOf(hDlg);
    const CBitmap logo(IDB_LOGO);
    const CPixels picture(logo.Handle());
    const RECT pictureInk = picture.Bounds(picture.Whole(), kBlack, true);
    const RECT place{AtDpi(kAboutLogoX, nDpi), AtDpi(kAboutLogoY, nDpi),
                     AtDpi(kAboutLogoX + picture.Whole().right, nDpi),
                     AtDpi(kAboutLogoY + picture.Whole().bottom, nDpi)};

    // The panel is the first row: a hidden control that keeps its place.
    RECT panel{};
    GetWindowRect(GetWindow(hDlg, GW_CHILD), &panel);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&panel), 2);
    const CPixels pixels(hDlg);
    EXPECT_LE(place.bottom, panel.top);
    EXPECT_LE(place.right, pixels.Whole().right);

    RECT above = pixels.Whole();
    above.bottom = panel.top;
    const RECT ink = pixels.Bounds(above, kBlack, true);
    EXPECT_NEAR(ink.left, place.left + AtDpi(pictureInk.left, nDpi), kBlend);
    EXPECT_NEAR(ink.top, place.top + AtDpi(pictureInk.top, nDpi), kBlend);
    EXPECT_NEAR(ink.right, place.left + AtDpi(pictureInk.right, nDpi), kBlend);
    EXPECT_NEAR(ink.bottom, place.top + AtDpi(pictureInk.bottom, nDpi), kBlend);
}

} // namespace
