// Every stream fixture, cut at each byte, must raise and never crash.
#include "StreamTestSupport.h"

#include "tovak/Allocator.h"
#include "tovak/Exception.h"
#include "tovak/NameIdRegistry.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/NameIdIo.h"
#include "tovak/io/OFStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace streamtest;
using tovak::io::IStream;
using tovak::io::OStream;
using tovak::io::Stream;

namespace {

std::string fixture_path(const std::string& name) { return std::string(VELMORA_TEST_DATA) + "/streams/" + name; }

// objects.stream: a graph of nodes with shared and cyclic links, plain values, a raw record and a
// name id.
void write_objects(OStream& out)
{
    // The nodes live on the stack and point at each other: a links to b twice, to c and to null,
    // while c links back to a and to itself. Saving a alone therefore reaches all three.
    Node a, b, c;
    a.value = 1;
    a.label = "root";
    b.value = -2;
    b.label = "shared";
    c.value = 3;
    a.links = {&b, &c, &b, nullptr};
    c.links = {&a, &c};
    out.save_object(&a);
    out.write_wstring(std::u16string(u"wide"));
    out.write_f32_le(0.25f);
    out.write_bool(true);
    const unsigned char raw[6] = {9, 8, 7, 6, 5, 4};
    out.save_raw_object(raw, 6, "class tovak::test::Raw");
    T t;
    out.save_object(&t, t.class_name(), true);
    out.write_i32_le(2); // block version
    write_name_id(out, intern_name_id("fixture_name"));
}

// Reads must follow the order of write_objects exactly and go on to its last value. If the tail
// were left unread, a cut inside it would raise nothing and EveryTruncationRaises would fail.
void read_objects(IStream& in)
{
    auto* a = static_cast<Node*>(in.load_object());
    std::unique_ptr<Node> own_a(a);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->links.size(), 4u);
    // Node never deletes its links, so each distinct node needs one owner here. links[2] is b
    // again and c's links lead back to a and c, so owning those too would delete twice.
    std::unique_ptr<Node> own_b(a->links[0]), own_c(a->links[1]);
    EXPECT_EQ(a->label, "root");
    EXPECT_EQ(a->links[0], a->links[2]);
    EXPECT_EQ(a->links[0]->value, -2);
    EXPECT_EQ(a->links[3], nullptr);
    ASSERT_EQ(a->links[1]->links.size(), 2u);
    EXPECT_EQ(a->links[1]->links[0], a);
    EXPECT_EQ(a->links[1]->links[1], a->links[1]);
    std::u16string w;
    in.read_wstring(w);
    EXPECT_EQ(w, u"wide");
    float f = 0;
    bool b = false;
    in.read_f32_le(f);
    in.read_bool(b);
    EXPECT_EQ(f, 0.25f);
    EXPECT_TRUE(b);
    // A raw record has no class to destroy it; the caller gets plain memory and returns it through
    // the Allocator.
    void* raw = in.load_object_ptr();
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::string(static_cast<char*>(raw), 6), bytes({9, 8, 7, 6, 5, 4}));
    tovak::Allocator::free(raw);
    std::unique_ptr<tovak::io::Object> t(in.load_object());
    EXPECT_TRUE(dynamic_cast<T*>(t.get()));
    EXPECT_EQ(tovak::io::read_block_version(in, "fixture_block", 2), 2);
    uint32_t id = 0xFFFFFFFFu;
    read_name_id(in, id);
    EXPECT_EQ(name_of_id(id), "fixture_name");
}

// refs.stream: reference and shared pointers to one object, and a weak pointer.
void write_refs(OStream& out)
{
    tovak::RefsPtr<Node> r(new Node), r2 = r;
    r->value = 11;
    tovak::io::save_refs_ptr(out, r);
    tovak::io::save_refs_ptr(out, r2);
    auto s = std::make_shared<Node>();
    s->label = "s";
    tovak::io::save_shared_ptr(out, s);
    tovak::io::save_shared_ptr(out, std::shared_ptr<Node>());
    tovak::io::save_shared_ptr(out, s);
}

void read_refs(IStream& in)
{
    tovak::RefsPtr<Node> r, r2;
    tovak::io::load_refs_ptr(in, r);
    tovak::io::load_refs_ptr(in, r2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, 11);
    // Equal refs() shows that both pointers share one count, not just equal values.
    EXPECT_EQ(r.refs(), r2.refs());
    std::shared_ptr<Node> s, none;
    std::weak_ptr<Node> w;
    tovak::io::load_shared_ptr(in, s);
    tovak::io::load_shared_ptr(in, none);
    // The third shared record was saved from a shared_ptr but is read as a weak one. It can lock
    // only because s still holds the object.
    tovak::io::read_weak_ptr(in, w);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->label, "s");
    EXPECT_FALSE(none);
    EXPECT_EQ(w.lock(), s);
}

// legacy.stream, as older builds wrote it: no header, no lengths, Registry1 references, short headers.
std::string legacy_bytes()
{
    const std::string name = "class tovak::test::Node";
    // The first node holds value 5, label "old" and one link, which read_legacy expects to lead
    // back to the node itself. The second holds 6, an empty label and no links. The closing length
    // 3 and "end" show that the reader stopped at the right byte after both.
    return u32(2) + u32(name.size()) + name + u32(5) + u32(3) + "old" + u32(1) + u32(0xFFFFFF00u) + u32(2) +
           u32(0xFFFFFF02u) + u32(3) + u32(0) + u32(1) + u32(6) + u32(0) + u32(0) + u32(3) + "end";
}

void read_legacy(IStream& in)
{
    EXPECT_EQ(in.header_size(), 0);
    std::unique_ptr<tovak::io::Object> a(in.load_object());
    auto* n = dynamic_cast<Node*>(a.get());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->value, 5);
    EXPECT_EQ(n->label, "old");
    ASSERT_EQ(n->links.size(), 1u);
    EXPECT_EQ(n->links[0], n);
    std::unique_ptr<tovak::io::Object> b(in.load_object());
    ASSERT_TRUE(dynamic_cast<Node*>(b.get()));
    EXPECT_EQ(static_cast<Node*>(b.get())->value, 6);
    std::string s;
    in.read_string(s);
    EXPECT_EQ(s, "end");
}

// Either write or bytes must be set, since produce calls bytes whenever write is null. The file
// name also serves as the trace label.
struct Fixture {
    const char* file;
    void (*write)(OStream&); // null: the bytes come from `bytes`
    std::string (*bytes)();
    void (*read)(IStream&);
};

const Fixture fixtures[] = {
    {"objects.stream", write_objects, nullptr, read_objects},
    {"refs.stream", write_refs, nullptr, read_refs},
    {"legacy.stream", nullptr, legacy_bytes, read_legacy},
};

std::string produce(const Fixture& f)
{
    if (!f.write)
        return f.bytes();
    // The inner scope destroys the output stream before the file is read back, so buffered bytes
    // have reached it. The directory outlives the read because the return value is built first.
    testsupport::TempDir dir;
    {
        tovak::io::OFStream out(dir.file("f"), tovak::file_write | tovak::file_create, Stream::usual_mask);
        f.write(out);
    }
    return testsupport::read_file(dir.file("f"));
}

TEST(StreamFixtures, MatchTheWriterAndReadBack)
{
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.file);
        const std::string bytes = produce(f);
        // With the variable set, the stored file is replaced before the comparison, which then
        // checks only that the write reached the disk. A new fixture needs such a run to create
        // its file.
        if (std::getenv("VELMORA_UPDATE_FIXTURES"))
            testsupport::write_file(fixture_path(f.file), bytes);
        ASSERT_EQ(testsupport::read_file(fixture_path(f.file)), bytes);
        tovak::io::IFStream in(fixture_path(f.file), 0, Stream::usual_mask);
        f.read(in);
        EXPECT_EQ(in.state(), 0u);
    }
}

// Cuts run from 0, the empty file, to one byte short of the whole, which would read normally. The
// legacy bytes number 89, so the last cut keeps 88 and leaves "end" with two of its three letters.
TEST(StreamFixtures, EveryTruncationRaises)
{
    testsupport::TempDir dir;
    const std::string cut_path = dir.file("cut.stream");
    for (const Fixture& f : fixtures) {
        const std::string bytes = testsupport::read_file(fixture_path(f.file));
        // An empty fixture would give no cuts at all and pass unnoticed.
        ASSERT_FALSE(bytes.empty()) << f.file;
        for (size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(std::string(f.file) + " cut at " + std::to_string(n));
            testsupport::write_file(cut_path, bytes.substr(0, n));
            // Opening the stream is part of the checked statement, so an exception from the
            // constructor counts as well as one from a later read.
            EXPECT_THROW(
                {
                    tovak::io::IFStream in(cut_path, 0, Stream::usual_mask);
                    f.read(in);
                },
                tovak::Exception);
        }
    }
}

// Damaged streams whose every byte is present: each must fail the stream, not crash.
TEST(StreamFixtures, DamagedRecordsFail)
{
    const std::string node = "class tovak::test::Node";
    // The leading 12 is the byte length of the three zeros after it: value, label length and link
    // count, as Node::load reads them.
    const std::string empty_node = u32(12) + u32(0) + u32(0) + u32(0);
    auto rec = [](uint32_t key) { return u32(0xFFFFFF01u) + u32(key) + u32(0); };
    const std::string first_node = rec(2) + u32(0) + u32(node.size()) + node + empty_node;
    const std::string block = u32(0) + u32(4) + "long";
    struct Case {
        const char* what;
        std::string data;
    };
    const Case cases[] = {
        {"count block of 8 bytes", first_node + rec(3) + block + u32(8) + u32(0) + u32(0)},
        {"count block with a stored count", first_node + rec(3) + block + u32(4) + u32(0x7FFFFFFF)},
        {"second block for one object",
         first_node + rec(3) + block + u32(4) + u32(0) + rec(2) + rec(4) + u32(2) + u32(4) + u32(0)},
        {"block of another object",
         first_node + rec(3) + block + u32(4) + u32(0) + rec(5) + u32(1) + empty_node + rec(3)},
        {"object key used as a block", first_node + rec(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringbuf buf(header + u32(2) + c.data);
        IStream in(&buf);
        in.read_header();
        const int alive = Node::alive;
        {
            tovak::RefsPtr<Node> a, b;
            tovak::io::load_refs_ptr(in, a);
            // The case is picked by its text, so renaming it in the table must be matched here. It
            // loads one pointer successfully and leaves the loop body before the failure checks.
            if (std::string(c.what) == "count block with a stored count") {
                EXPECT_TRUE(in.good());
                EXPECT_EQ(a.use_count(), 1); // the stored count is not trusted
                continue;
            }
            // Either load may be the one that fails; only the state after both is checked, so
            // loading from an already failed stream must be harmless too.
            tovak::io::load_refs_ptr(in, b);
            EXPECT_FALSE(in.good());
        }
        // Both pointers are gone by now, and a failed load may leave at most one node behind.
        EXPECT_LE(Node::alive, alive + 1);
    }
}

} // namespace
