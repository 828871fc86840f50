#pragma once
// The window messages the application's message hook sees, with Windows' numbers and parameter
// layouts: mouse positions are client coordinates packed as (y << 16) | (x & 0xFFFF) in lParam;
// key messages carry the key code in wParam and the repeat bit (1 << 30) in lParam.
#include <cstdint>

namespace Sexy {

enum : uint32_t {
    WM_SIZE = 0x0005, // wParam SIZE_RESTORED or SIZE_MINIMIZED; lParam (height << 16) | width
    WM_CLOSE = 0x0010,
    WM_ACTIVATEAPP = 0x001C, // wParam 1 when activated, 0 when deactivated
    WM_NCMOUSEMOVE = 0x00A0,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102, // wParam one UTF-16 code unit
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A, // high word of wParam: signed amount, 120 per notch
    WM_MOUSELEAVE = 0x02A3,
};

enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1 };

inline intptr_t MakeMouseLParam(int x, int y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline int MouseLParamX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int MouseLParamY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

} // namespace Sexy
