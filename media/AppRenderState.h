#pragma once
// What the renderer reads from and writes to the application shell beyond the framework's
// application base: the shell keeps these in the renderer's record and changes them there.
namespace Sexy {

struct AppRenderState {
    bool stretch_full_screen = false; // the screen image fills the client area in full screen too
    bool wireframe = false;           // mesh triangles are drawn as wire frames
    bool cursor_drawing_off = false;  // the drawn cursor is switched off
    int triangle_count = 0;           // mesh triangles drawn; the shell resets it
    int frame_draw_count = 0;         // drawing calls of the frame; reset by present
};

} // namespace Sexy
