#pragma once
// The toolkit's view of a 3-D animation render (a player of an animation at a time). The 3-D
// animation subsystem gives the real one; until it is in the program this least form has no
// animation, so hit tests and backgrounds that use it fall back to their plain forms.
#include <cstdint>

namespace Sexy {
class Graphics;
}

namespace tovak::popcap::a3d {

struct Bounds {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class AnimationRender {
public:
    virtual ~AnimationRender() = default;
    virtual bool has_animation() const { return false; }
    virtual Bounds bounds() const { return {}; }  // at the render's current time
    virtual uint32_t pixel_at(int x, int y) const // ARGB drawn at a point relative to the position
    {
        (void)x;
        (void)y;
        return 0;
    }
    virtual void update(float seconds) { (void)seconds; }
    virtual void draw(Sexy::Graphics& g) { (void)g; }
};

} // namespace tovak::popcap::a3d
