// The frame compositor: every repaint composes one 800 x 600 frame in a back buffer and
// copies it to the game window in one blit. Its operations are declared in core/host.h.
#pragma once
#include "w32.h"

inline constexpr COLORREF KEY_COLOR = RGB(255, 0, 0);
inline constexpr COLORREF HUD_TEXT_COLOR = RGB(255, 255, 255);
inline constexpr COLORREF HUD_BK_COLOR = RGB(42, 46, 115);
inline constexpr int FRAME_WIDTH = 800;
inline constexpr int FRAME_HEIGHT = 600;

// One per repaint, made by beginFrame and finished by endFrame; nothing survives the frame.
struct FrameCanvas {
    PAINTSTRUCT paint;
    HDC windowDc;
    HDC backDc;
    HDC imageDc;
    HBITMAP backBitmap;
    HBITMAP oldBackBitmap;
};
