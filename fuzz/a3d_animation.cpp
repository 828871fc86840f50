// 3-D animations: the .a3d reader, then evaluation, drawing, bounds and picking of what it read,
// every map given a texture (the loader would give it one) so that every object is drawn.
#include "animation/DrawSink.h"
#include "animation/Reader.h"
#include "sexy/MemoryImage.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct NullSink : tovak::popcap::a3d::DrawSink {
    size_t triangles = 0;
    void draw_triangles_tex(Sexy::Image*, const tovak::popcap::a3d::DrawVertex*, int n) override
    {
        triangles += static_cast<size_t>(n);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size));
    tovak::io::IStream in(&buf);
    in.set_exception_mask(tovak::io::Stream::usual_mask);
    tovak::popcap::a3d::Animation animation;
    try {
        in.read_header();
        tovak::popcap::a3d::read_animation(in, animation);
    } catch (const tovak::Exception&) {
        return 0;
    }
    auto texture = std::make_shared<Sexy::MemoryImage>(4, 4);
    for (const auto& object : animation.objects)
        if (object)
            for (auto& map : object->material.maps)
                map.set_image(texture);
    NullSink sink;
    sink.state.viewport[2] = 64;
    sink.state.viewport[3] = 64;
    for (float t : {0.0f, 0.5f, 3.0f}) {
        animation.draw(sink, 0, 0, t, 1, Sexy::Color(255, 255, 255, 255), -1);
        animation.bounds_at(t);
        animation.hit_test_precise(1, 1, t);
    }
    animation.length();
    return 0;
}
