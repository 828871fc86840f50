#pragma once
// The factory of pixel operations; one static instance serves every image. Every operation it makes
// has null rectangle and image pointers for the caller to fill, and goes back through release.
#include <cstdint>

#include "imaging/Point.h"
#include "imaging/Segment.h"

namespace tovak::g {

class BOpAlphaK;
class Op;
class OpAssignStd;
class OpDrawStd;
class UOpFillStd;
class UOpHLineStd;
class UOpLineStd;
class UOpVLineStd;

class ImageContext {
public:
    virtual ~ImageContext() = default;

    virtual uint32_t identity(uint32_t value) { return value; }
    virtual void ignore(uint32_t, uint32_t) {}
    // Each returns a new heap operation that the caller hands to release after applying it.
    virtual UOpFillStd* make_fill(uint32_t colour);
    virtual UOpHLineStd* make_hline(uint32_t colour, Point start, int32_t length, uint32_t pattern);
    virtual UOpVLineStd* make_vline(uint32_t colour, Point start, int32_t length, uint32_t pattern);
    virtual UOpLineStd* make_line(uint32_t colour, Segment segment, uint32_t pattern);
    virtual OpAssignStd* make_assign();
    virtual OpDrawStd* make_draw();
    virtual BOpAlphaK* make_alpha_k(uint32_t alpha);

    // Destroys an operation made here; null is ignored.
    void release(Op* op);

    UOpFillStd* new_fill(uint32_t colour) { return make_fill(colour); }
    UOpHLineStd* new_hline(uint32_t colour, Point start, int32_t length, uint32_t pattern)
    {
        return make_hline(colour, start, length, pattern);
    }
    UOpVLineStd* new_vline(uint32_t colour, Point start, int32_t length, uint32_t pattern)
    {
        return make_vline(colour, start, length, pattern);
    }
    UOpLineStd* new_line(uint32_t colour, Segment segment, uint32_t pattern)
    {
        return make_line(colour, segment, pattern);
    }
    OpAssignStd* new_assign() { return make_assign(); }
    OpDrawStd* new_draw() { return make_draw(); }
    BOpAlphaK* new_alpha_k(uint32_t alpha) { return make_alpha_k(alpha); }

    // The one instance.
    static ImageContext& instance();
};

} // namespace tovak::g
