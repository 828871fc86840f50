#pragma once
// What an animation draws on: the drawing state the animation sets (matrices, fog, colour, flags,
// second texture) and textured triangle lists. The renderer's adapter (animation/render) puts the
// calls on a Sexy::Graphics; tests record them.
#include "animation/Matrix.h"
#include "sexy/Color.h"

#include <cstdint>

namespace Sexy {
class Image;
}

namespace tovak::popcap::a3d {

// The renderer's vertex of textured triangle lists, field for field (36 bytes).
struct DrawVertex {
    float x = 0, y = 0, z = 0;
    float w = 1.0f; // written as 1.0, not read
    float u = 0, v = 0;
    float u2 = 0, v2 = 0;
    uint32_t color = 0; // A8R8G8B8; 0 means the call's colour
};
static_assert(sizeof(DrawVertex) == 36);

struct DrawState {
    Sexy::Color color{255, 255, 255, 255};
    int draw_mode = 0;
    bool colorize = false;
    bool two_sided = true;
    bool wrap_u0 = false, wrap_v0 = false, wrap_u1 = false, wrap_v1 = false;
    bool fog_enabled = false;
    float fog_density = 0;
    Sexy::Color fog_color{0, 0, 0, 255};
    Sexy::Image* second_texture = nullptr;
    g::Matrix4 world = g::Matrix4::identity();
    g::Matrix4 view = g::Matrix4::identity();
    g::Matrix4 projection = g::Matrix4::identity();
    g::Matrix4 texture0 = g::Matrix4::identity();
    g::Matrix4 texture1 = g::Matrix4::identity();
    float viewport[4] = {0, 0, 0, 0}; // left, top, right, bottom
};

class DrawSink {
public:
    virtual ~DrawSink() = default;
    // The state is read and written in place; draw_triangles_tex draws with the state as it is.
    DrawState state;
    virtual void draw_triangles_tex(Sexy::Image* texture, const DrawVertex* vertices, int triangles) = 0;
};

} // namespace tovak::popcap::a3d
