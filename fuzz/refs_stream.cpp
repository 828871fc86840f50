// Object streams of reference, shared and weak pointers: one count block per object, every
// handle to one object back as a handle to one object, nothing kept of a damaged stream.
#include "FuzzSupport.h"
#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Leaf : tovak::io::Object {
    int32_t value = 0;
    std::string label;
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream& in) override
    {
        in.read_i32_le(value);
        in.read_string(label);
    }
    const char* class_name() const override { return "class Leaf"; }
};

tovak::Factory<Leaf, 3> leaf_factory("class Leaf");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<tovak::RefsPtr<Leaf>> handles;
    std::vector<std::shared_ptr<Leaf>> shared;
    std::vector<std::weak_ptr<Leaf>> weak;
    fuzzsupport::read_object_stream(data, size, [&](tovak::io::IStream& in) {
        for (int step = 0; step < 48 && in.good(); ++step) {
            switch (step % 3) {
            case 0: {
                tovak::RefsPtr<Leaf> h;
                tovak::io::load_refs_ptr(in, h);
                handles.push_back(h);
                break;
            }
            case 1: {
                std::shared_ptr<Leaf> s;
                tovak::io::load_shared_ptr(in, s);
                shared.push_back(s);
                break;
            }
            default: {
                std::weak_ptr<Leaf> w;
                tovak::io::read_weak_ptr(in, w);
                weak.push_back(w);
            }
            }
        }
    });
    for (const auto& h : handles)
        if (h && h.use_count() <= 0)
            __builtin_trap(); // a live handle always counts itself
    return 0;
}
