#include "winui/Bitmap.h"

CBitmap::CBitmap(int nResourceId)
    : m_hBitmap(
          static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nResourceId),
                                          IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR))) {
    BITMAP info{};
    if (GetObjectW(m_hBitmap, sizeof(info), &info) != 0)
        m_size = {info.bmWidth, info.bmHeight};
}

void CBitmap::Draw(HDC hDc, int x, int y, UINT nDpi) const {
    const CMemoryDc source(hDc, m_hBitmap);
    const SIZE size = Size(nDpi);
    // HALFTONE averages the pixels each target pixel covers, so a picture enlarged by 150 %
    // keeps even lines; it wants the brush origin set after it.
    const int nSaved = SaveDC(hDc);
    SetStretchBltMode(hDc, HALFTONE);
    SetBrushOrgEx(hDc, 0, 0, nullptr);
    StretchBlt(hDc, x, y, size.cx, size.cy, source.Handle(), 0, 0, m_size.cx, m_size.cy, SRCCOPY);
    RestoreDC(hDc, nSaved);
}
