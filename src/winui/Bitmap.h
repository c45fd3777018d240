#pragma once

#include <windows.h>

// n pixels at 96 dpi, at nDpi.
inline int ScaledToDpi(int n, UINT nDpi) {
    return MulDiv(n, static_cast<int>(nDpi), USER_DEFAULT_SCREEN_DPI);
}

// A bitmap of the program's resources, deleted with its owner. Its pixels are drawn for
// 96 dpi: shown on a window, it is stretched by the window's DPI like the dialog units
// around it.
class CBitmap {
public:
    explicit CBitmap(int nResourceId);
    ~CBitmap() {
        if (m_hBitmap != nullptr)
            DeleteObject(m_hBitmap);
    }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    HBITMAP Handle() const { return m_hBitmap; }
    // Its size in pixels when drawn at nDpi.
    SIZE Size(UINT nDpi) const {
        return {ScaledToDpi(m_size.cx, nDpi), ScaledToDpi(m_size.cy, nDpi)};
    }
    // Draws it at nDpi with its top left corner at x, y of hDc.
    void Draw(HDC hDc, int x, int y, UINT nDpi) const;

private:
    HBITMAP m_hBitmap;
    SIZE m_size{}; // at 96 dpi
};

// A memory device context with a bitmap selected into it, to draw from or into; the bitmap
// is deselected and the context deleted with its owner.
class CMemoryDc {
public:
    CMemoryDc(HDC hCompatible, HBITMAP hBitmap)
        : m_hDc(CreateCompatibleDC(hCompatible)), m_hOld(SelectObject(m_hDc, hBitmap)) {}
    ~CMemoryDc() {
        SelectObject(m_hDc, m_hOld);
        DeleteDC(m_hDc);
    }
    CMemoryDc(const CMemoryDc&) = delete;
    CMemoryDc& operator=(const CMemoryDc&) = delete;

    HDC Handle() const { return m_hDc; }

private:
    HDC m_hDc;
    HGDIOBJ m_hOld;
};
