#pragma once
// Saved test classes and helpers shared by the object stream tests.
#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include "support/TestSupport.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace streamtest {

// Saves the eight bytes 01..08.
struct T : tovak::io::Object {
    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    void save(tovak::io::OStream& out) const override { out.write(bytes, 8); }
    void load(tovak::io::IStream& in) override { in.read(bytes, 8); }
    const char* class_name() const override { return "class T"; }
};

// A value, a name and references to other nodes (possibly itself), saved as shared records.
struct Node : tovak::io::Object {
    int32_t value = 0;
    std::string label;
    std::vector<Node*> links;
    static int alive;
    Node() { ++alive; }
    Node(const Node& o) : tovak::io::Object(o), value(o.value), label(o.label) { ++alive; }
    ~Node() override { --alive; }
    void save(tovak::io::OStream& out) const override
    {
        out.write_i32_le(value);
        out.write_string(label);
        out.write_i32_le(static_cast<int32_t>(links.size()));
        for (const Node* n : links)
            out.save_object(n);
    }
    void load(tovak::io::IStream& in) override
    {
        in.read_i32_le(value);
        in.read_string(label);
        int32_t count = 0;
        in.read_i32_le(count);
        for (int32_t i = 0; i < count && in.good(); ++i)
            links.push_back(static_cast<Node*>(in.load_object()));
    }
    const char* class_name() const override { return "class tovak::test::Node"; }
};

// Reads back fewer or more bytes than it saved, as its mode says.
struct Sloppy : tovak::io::Object {
    int mode = 0; // -1 reads one byte too few, +1 one too many
    void save(tovak::io::OStream& out) const override
    {
        out.write_i32_le(mode);
        out.write_i32_le(7);
    }
    void load(tovak::io::IStream& in) override
    {
        in.read_i32_le(mode);
        unsigned char b[5];
        in.read(b, mode < 0 ? 3 : mode > 0 ? 5 : 4);
    }
    const char* class_name() const override { return "class tovak::test::Sloppy"; }
};

// A class no factory knows.
struct Unknown : tovak::io::Object {
    void save(tovak::io::OStream& out) const override { out.write_string("unknown data"); }
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class tovak::test::Unknown"; }
};

inline std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

inline std::string u32(uint32_t v)
{
    return bytes({int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255), int(v >> 24)});
}

inline const std::string header = "tovak::io::Stream";

// An output buffer that cannot tell its position.
class PipeBuf : public std::streambuf {
public:
    std::string data;

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            data.push_back(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        data.append(s, static_cast<size_t>(n));
        return n;
    }
};

using testsupport::log_of;

} // namespace streamtest
