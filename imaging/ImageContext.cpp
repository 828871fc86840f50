/*
 * Creates pixel operations on the heap, sets the values specific to their kind and destroys them
 * again. The rectangle and image pointers stay null, so a caller such as Image::fill sets them,
 * applies the operation and then calls release. The context holds no data of its own, so the
 * shared instance carries nothing from one operation to the next.
 */
#include "imaging/ImageContext.h"

#include "imaging/BOpAlphaK.h"
#include "imaging/OpAssignStd.h"
#include "imaging/OpDrawStd.h"
#include "imaging/UOpFillStd.h"
#include "imaging/UOpHLineStd.h"
#include "imaging/UOpLineStd.h"
#include "imaging/UOpVLineStd.h"

namespace tovak::g {

namespace {

// A new horizontal or vertical line op (UOpHLineStd, UOpVLineStd) of the given fields.
template <class Op>
Op* make_axis_line(uint32_t colour, Point start, int32_t length, uint32_t pattern)
{
    // Op is the template parameter here and hides the base class of the same name, so this creates
    // the concrete line type.
    auto* op = new Op;
    op->colour = colour;
    op->start = start;
    op->length = length;
    op->pattern = pattern;
    return op;
}

} // namespace

UOpFillStd* ImageContext::make_fill(uint32_t colour)
{
    auto* op = new UOpFillStd;
    op->colour = colour;
    return op;
}

UOpHLineStd* ImageContext::make_hline(uint32_t colour, Point start, int32_t length, uint32_t pattern)
{
    return make_axis_line<UOpHLineStd>(colour, start, length, pattern);
}

UOpVLineStd* ImageContext::make_vline(uint32_t colour, Point start, int32_t length, uint32_t pattern)
{
    return make_axis_line<UOpVLineStd>(colour, start, length, pattern);
}

UOpLineStd* ImageContext::make_line(uint32_t colour, Segment segment, uint32_t pattern)
{
    auto* op = new UOpLineStd;
    op->colour = colour;
    op->segment = segment;
    op->pattern = pattern;
    return op;
}

OpAssignStd* ImageContext::make_assign() { return new OpAssignStd; }
OpDrawStd* ImageContext::make_draw() { return new OpDrawStd; }

BOpAlphaK* ImageContext::make_alpha_k(uint32_t alpha)
{
    auto* op = new BOpAlphaK;
    // The value is stored as given, without a range check.
    op->alpha = alpha;
    return op;
}

// The virtual destructor of Op lets this one call destroy every kind of operation made above.
void ImageContext::release(Op* op) { delete op; }

ImageContext& ImageContext::instance()
{
    // Constructed on the first call; C++ makes that initialisation happen once even when threads
    // race to it.
    static ImageContext context;
    return context;
}

} // namespace tovak::g
