// Object streams: the header with its legacy fallback, object records with nested and shared
// objects, raw records and plain values, as the files built on them (the last player's file: a
// string after the header) read them.
#include "FuzzSupport.h"
#include "tovak/Allocator.h"
#include "tovak/Factory.h"
#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every node alive, so that the objects a stream made (owned by the caller, nested ones too) are
// all deleted once whatever their records referred to.
std::set<struct Node*>& alive()
{
    static std::set<Node*> nodes;
    return nodes;
}

struct Node : tovak::io::Object {
    int32_t value = 0;
    std::string label;
    std::vector<tovak::io::Object*> links;
    Node() { alive().insert(this); }
    ~Node() override { alive().erase(this); }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream& in) override
    {
        in.read_i32_le(value);
        in.read_string(label);
        int32_t count = 0;
        in.read_i32_le(count);
        for (int32_t i = 0; i < count && in.good(); ++i)
            links.push_back(in.load_object());
    }
    const char* class_name() const override { return "class Node"; }
};

tovak::Factory<Node, 3> node_factory("class Node");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::set<void*> raw;
    fuzzsupport::read_object_stream(data, size, [&](tovak::io::IStream& in) {
        std::string text;
        in.read_string(text); // the last player's file
        for (int step = 0; step < 64 && in.good(); ++step) {
            switch (step % 4) {
            case 0: in.load_object(); break;
            case 1:
                if (void* p = in.load_object_ptr())
                    raw.insert(p);
                break;
            case 2: {
                std::wstring w;
                in.read_wstring(w);
                break;
            }
            default: {
                float f = 0;
                in.read_f32_le(f);
                bool b = false;
                in.read_bool(b);
            }
            }
        }
    });
    for (void* p : raw)
        tovak::Allocator::free(p);
    while (!alive().empty())
        delete *alive().begin();
    return 0;
}
