/*
 * The frame is drawn first, then the picture over it, then the focus rectangle inside it, so each
 * layer paints over the one before.
 */
#include "winui/PictureButton.h"

#include "winui/Bitmap.h"

void DrawPictureButton(const DRAWITEMSTRUCT& item, const CBitmap& picture,
                       const CBitmap& greyPicture) {
    const bool bPressed = (item.itemState & ODS_SELECTED) != 0;
    const bool bDisabled = (item.itemState & ODS_DISABLED) != 0;
    RECT rect = item.rcItem;
    DrawFrameControl(item.hDC, &rect, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (bPressed ? DFCS_PUSHED : 0) |
                         (bDisabled ? DFCS_INACTIVE : 0));
    const CBitmap& shown = bDisabled ? greyPicture : picture;
    const UINT nDpi = GetDpiForWindow(item.hwndItem);
    const SIZE size = shown.Size(nDpi);
    // A pressed picture moves one pixel right and down; a 24-pixel picture in a 40-pixel button
    // starts at (0 + 40 - 24) / 2 = 8, or 9 pressed.
    const int nShift = bPressed ? 1 : 0;
    shown.Draw(item.hDC, (rect.left + rect.right - size.cx) / 2 + nShift,
               (rect.top + rect.bottom - size.cy) / 2 + nShift, nDpi);
    if ((item.itemState & ODS_FOCUS) != 0) {
        // Three pixels in, the focus rectangle stays inside the frame's edge.
        InflateRect(&rect, -3, -3);
        DrawFocusRect(item.hDC, &rect);
    }
}
