#pragma once
// The animation's draw sink on the renderer: the drawing state goes into a Sexy::Graphics3D and the
// triangle lists through its mesh path (world, view and projection matrices).
#include "animation/DrawSink.h"

namespace Sexy {
class Graphics;
class Graphics3D;
} // namespace Sexy

namespace tovak::popcap::a3d {

class GraphicsSink : public DrawSink {
public:
    // A Graphics3D is drawn on directly; any other graphics through a Graphics3D over its image.
    explicit GraphicsSink(Sexy::Graphics& g);
    ~GraphicsSink() override;
    void draw_triangles_tex(Sexy::Image* texture, const DrawVertex* vertices, int triangles) override;

private:
    Sexy::Graphics3D* g_;
    Sexy::Graphics3D* owned_ = nullptr;
};

} // namespace tovak::popcap::a3d
