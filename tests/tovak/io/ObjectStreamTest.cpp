/*
 * Checks the object stream format byte by byte and then loads the bytes back, whole, cut and
 * damaged. Writers number the objects they save, so a repeated pointer becomes a short
 * back-reference, and sharing and cycles survive the round trip. Readers turn stored class names
 * into objects through the registered factories. With mask 0 failures end up in the stream's
 * state, with usual_mask they raise Failure, so several tests load the same data both ways. Others
 * count live objects or held memory blocks once the stream is gone, which makes the order of
 * scopes matter.
 */
#include "StreamTestSupport.h"

#include "support/AllocationWatch.h"
#include "tovak/Allocator.h"
#include "tovak/Exception.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "tovak/io/Registry1.h"

#include <gtest/gtest.h>

#include <functional>

using namespace streamtest;
using tovak::io::IStream;
using tovak::io::OStream;
using tovak::io::Stream;

namespace {

const uint32_t out_mode = tovak::file_write | tovak::file_create;

// Twelve bytes in front of a record: a marker, the object's key and a zero. In these tests tracked
// objects get keys from 2 upwards, while key 1 marks a record written without tracking.
std::string record_header(uint32_t key) { return u32(0xFFFFFF01u) + u32(key) + u32(0); }

// An input stream over bytes, header read under the mask.
struct MemIn {
    // The buffer is declared before the stream that reads from it, so it is built first and
    // destroyed last.
    std::stringbuf buf;
    IStream in;
    explicit MemIn(const std::string& bytes, uint32_t mask = Stream::usual_mask, bool header = true)
        : buf(bytes), in(&buf)
    {
        // The mask is set before the header is read, so a bad header can already raise from the
        // constructor.
        in.set_exception_mask(mask);
        if (header)
            in.read_header();
    }
};

TEST(ObjectStream, SharedObjectFileBytesAndReadBack)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("one.stream");
    T a, b;
    {
        tovak::io::OFStream out(path, out_mode, Stream::usual_mask);
        out.save_object(&a);
        // After the stream header and its option word 2 (lengths stored): key 2 for the first
        // object, factory id 0 for a name not seen yet, the name with its length, then the data
        // length 8 and the data.
        const std::string first =
            header + u32(2) + record_header(2) + u32(0) + u32(7) + "class T" + u32(8) + bytes({1, 2, 3, 4, 5, 6, 7, 8});
        out.file_buffer().pubsync();
        EXPECT_EQ(testsupport::read_file(path), first);
        // The same address again writes its twelve-byte header with key 2 and nothing more; b gets
        // key 3, names its class by id 1 and stores its data in full.
        out.save_object(&a);
        out.save_object(&b);
        out.close();
        EXPECT_EQ(testsupport::read_file(path),
                  first + record_header(2) + record_header(3) + u32(1) + u32(8) + bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    }
    tovak::io::IFStream in(path, 0, Stream::usual_mask);
    std::unique_ptr<tovak::io::Object> x(in.load_object());
    // A back-reference returns the pointer already handed out, so it is held raw; a second owner
    // would delete the object twice.
    tovak::io::Object* again = in.load_object();
    std::unique_ptr<tovak::io::Object> y(in.load_object());
    ASSERT_NE(dynamic_cast<T*>(x.get()), nullptr);
    EXPECT_EQ(again, x.get());
    ASSERT_NE(dynamic_cast<T*>(y.get()), nullptr);
    EXPECT_NE(y.get(), x.get());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(static_cast<T*>(y.get())->bytes), 8),
              bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(in.state(), 0u);
}

TEST(ObjectStream, ReferencePointersShareOneCountBlock)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("refs.stream");
    {
        tovak::RefsPtr<T> h1(new T), h2 = h1, h3(new T);
        tovak::io::OFStream out(path, out_mode, Stream::usual_mask);
        tovak::io::save_refs_ptr(out, h1);
        tovak::io::save_refs_ptr(out, h2);
        tovak::io::save_refs_ptr(out, h3);
        tovak::io::save_refs_ptr(out, tovak::RefsPtr<T>());
        EXPECT_EQ(h1.use_count(), 2); // the stored zero is put back
    }
    // l4 starts out full to show that loading a null handle empties it.
    tovak::RefsPtr<T> l1, l2, l3, l4(new T);
    {
        tovak::io::IFStream in(path, 0, Stream::usual_mask);
        tovak::io::load_refs_ptr(in, l1);
        tovak::io::load_refs_ptr(in, l2);
        tovak::io::load_refs_ptr(in, l3);
        tovak::io::load_refs_ptr(in, l4);
    }
    ASSERT_TRUE(l1);
    EXPECT_EQ(l1.get(), l2.get());
    EXPECT_EQ(l1.refs(), l2.refs());
    EXPECT_EQ(l1.use_count(), 2);
    EXPECT_EQ(l1.refs()->weak, 2);
    ASSERT_TRUE(l3);
    EXPECT_NE(l3.get(), l1.get());
    EXPECT_EQ(l3.use_count(), 1);
    EXPECT_FALSE(l4);
}

// Damaged streams: a count block after a null object, a second count block after a
// back-reference to an object that has one, a new object without a count block, an object of
// another class. Loading fails or gives nothing and keeps no memory once the stream is gone.
TEST(ObjectStream, StrayCountBlocksAndOrphanObjectsAreFreed)
{
    // Saves no data under Node's name, so the factory makes a Node on loading where the handle
    // expects a T.
    struct Other : tovak::io::Object {
        void save(OStream&) const override {}
        void load(IStream&) override {}
        const char* class_name() const override { return "class tovak::test::Node"; }
    };
    // Two zeros because the writer tells blocks apart by address: &zero written twice becomes a
    // back-reference, &other_zero a new block.
    const int32_t zero = 0, other_zero = 0;
    struct Case {
        const char* what;
        std::function<void(OStream&)> write;
        bool first_loads; // the first handle comes back
    } cases[] = {
        {"block after a null object",
         [&](OStream& out) {
             // A handle is stored as two records, the object and then its "long" count block; the
             // cases write the pair by hand to break it. The false keeps tracking on, so repeated
             // pointers turn into back-references.
             out.save_object(nullptr, "", false);
             out.save_raw_object(&zero, 4, "long", false);
         },
         false},
        {"second block for one object",
         [&](OStream& out) {
             tovak::RefsPtr<T> h(new T);
             tovak::io::save_refs_ptr(out, h);
             out.save_object(h.get(), h->class_name(), false);
             out.save_raw_object(&other_zero, 4, "long", false);
         },
         true},
        {"object without a block",
         [&](OStream& out) {
             T t;
             out.save_object(&t, t.class_name(), false);
             out.save_raw_object(nullptr, 0, "long", false);
             out.save_object(&t, t.class_name(), false); // a back-reference to it, now with a block
             out.save_raw_object(&zero, 4, "long", false);
         },
         false},
        {"back-reference to a block no handle took",
         [&](OStream& out) {
             out.save_object(nullptr, "", false);
             out.save_raw_object(&zero, 4, "long", false);
             T t;
             out.save_object(&t, t.class_name(), false);
             out.save_raw_object(&zero, 4, "long", false); // the same block again, by reference
         },
         false},
        {"object of another class",
         [&](OStream& out) {
             Other o;
             out.save_object(&o, o.class_name(), false);
             out.save_raw_object(&zero, 4, "long", false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringbuf buf;
        {
            OStream out(&buf);
            out.write_header();
            c.write(out);
        }
        const std::string data = buf.str();
        auto load = [&] {
            tovak::RefsPtr<T> first, second;
            // Declared after the handles and so destroyed before them: the stream goes first while
            // the handles may still hold objects.
            MemIn m(data, 0);
            tovak::io::load_refs_ptr(m.in, first);
            EXPECT_EQ(bool(first), c.first_loads);
            tovak::io::load_refs_ptr(m.in, second);
            // If both handles hold something, they must use the same count block, or the object
            // would be deleted twice.
            EXPECT_FALSE(second && first && second.refs() != first.refs());
        };
        load(); // the first load sets up what lives for the whole program (logs, tables)
        testsupport::AllocationWatch watch;
        load();
        EXPECT_EQ(watch.blocks_held(), 0);
    }

    // A stream that raises while the count block of a new object is read loses nothing either.
    std::stringbuf buf;
    {
        OStream out(&buf);
        out.write_header();
        tovak::io::save_refs_ptr(out, tovak::RefsPtr<T>(new T));
    }
    // Without the last two bytes the four-byte count is incomplete, while the object before it can
    // be read in full.
    const std::string cut = buf.str().substr(0, buf.str().size() - 2);
    auto load_cut = [&] {
        MemIn m(cut);
        tovak::RefsPtr<T> h;
        EXPECT_THROW(tovak::io::load_refs_ptr(m.in, h), tovak::io::Failure);
    };
    load_cut();
    testsupport::AllocationWatch watch;
    load_cut();
    EXPECT_EQ(watch.blocks_held(), 0);
}

TEST(ObjectStream, SharedAndWeakPointersComeBackShared)
{
    std::stringbuf buf;
    auto n = std::make_shared<Node>();
    n->value = 42;
    {
        OStream out(&buf);
        out.write_header();
        tovak::io::save_shared_ptr(out, n);
        // Saved twice as shared; below, the second record is read into a weak pointer, so both
        // kinds have to use the same form of record.
        tovak::io::save_shared_ptr(out, n);
        tovak::io::save_shared_ptr(out, std::shared_ptr<Node>());
    }
    EXPECT_EQ(n.use_count(), 1);
    const int alive = Node::alive;
    std::weak_ptr<Node> w;
    {
        MemIn m(buf.str());
        std::shared_ptr<Node> a, b, c;
        tovak::io::load_shared_ptr(m.in, a);
        tovak::io::read_weak_ptr(m.in, w);
        tovak::io::load_shared_ptr(m.in, c);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->value, 42);
        EXPECT_EQ(w.lock(), a);
        EXPECT_FALSE(c);
        a.reset();
        EXPECT_FALSE(w.expired()); // the stream keeps it alive
    }
    EXPECT_TRUE(w.expired());
    EXPECT_EQ(Node::alive, alive);
}

// An object whose shared member refers back to it weakly, as a movie and its input handler do.
struct CycleOwner;
struct CycleBack : tovak::io::Object {
    std::weak_ptr<CycleOwner> owner;
    void save(OStream& out) const override;
    void load(IStream& in) override;
    const char* class_name() const override { return "class tovak::test::CycleBack"; }
};
struct CycleOwner : tovak::io::Object {
    static int alive;
    int32_t value = 0;
    std::shared_ptr<CycleBack> back;
    CycleOwner() { ++alive; }
    ~CycleOwner() override { --alive; }
    void save(OStream& out) const override
    {
        out.write_i32_le(value);
        tovak::io::save_shared_ptr(out, back);
    }
    void load(IStream& in) override
    {
        in.read_i32_le(value);
        tovak::io::load_shared_ptr(in, back);
    }
    const char* class_name() const override { return "class tovak::test::CycleOwner"; }
};
int CycleOwner::alive = 0;
// Defined here because the pointer helpers are given a complete CycleOwner, which was merely
// declared when the class above was written.
void CycleBack::save(OStream& out) const { tovak::io::write_weak_ptr(out, owner); }
void CycleBack::load(IStream& in) { tovak::io::read_weak_ptr(in, owner); }
// File-scope objects, so both classes are registered before the tests run and stay so until the
// program ends.
tovak::Factory<CycleOwner, 3> cycle_owner_factory("class tovak::test::CycleOwner");
tovak::Factory<CycleBack, 3> cycle_back_factory("class tovak::test::CycleBack");

TEST(ObjectStream, AnObjectReferredBackToFromInsideItsOwnRecordOutlivesTheStream)
{
    std::stringbuf buf;
    {
        auto owner = std::make_shared<CycleOwner>();
        owner->value = 5;
        owner->back = std::make_shared<CycleBack>();
        owner->back->owner = owner;
        OStream out(&buf);
        out.write_header();
        // The owner's record contains back's record, which in turn refers to the owner by key. On
        // loading, that reference arrives before the owner has finished its own load and before
        // the caller has a pointer to it.
        tovak::io::save_shared_ptr(out, owner);
        tovak::io::save_shared_ptr(out, owner->back);
        owner->back.reset(); // no cycle left to leak
    }
    const int alive = CycleOwner::alive;
    std::shared_ptr<CycleOwner> owner;
    std::shared_ptr<CycleBack> back;
    {
        MemIn m(buf.str());
        tovak::io::load_shared_ptr(m.in, owner);
        tovak::io::load_shared_ptr(m.in, back);
        ASSERT_TRUE(m.in.good());
    }
    ASSERT_TRUE(owner && back);
    // The stream, the weak reference and the caller's pointer must share one ownership: with a
    // second one the owner would be deleted when the stream goes.
    EXPECT_EQ(CycleOwner::alive, alive + 1); // not deleted with the stream
    EXPECT_EQ(owner->value, 5);
    EXPECT_EQ(owner->back, back);
    EXPECT_EQ(back->owner.lock(), owner);
    owner->back.reset();
    back.reset();
    owner.reset();
    EXPECT_EQ(CycleOwner::alive, alive);
}

TEST(ObjectStream, ACutAfterABackReferenceFromInsideTheRecordDeletesTheObjectOnce)
{
    std::stringbuf buf;
    {
        auto owner = std::make_shared<CycleOwner>();
        owner->back = std::make_shared<CycleBack>();
        owner->back->owner = owner;
        OStream out(&buf);
        out.write_header();
        tovak::io::save_shared_ptr(out, owner);
        owner->back.reset();
    }
    const std::string whole = buf.str();
    const int alive = CycleOwner::alive;
    // Every cut, the streams failing quietly or raising: what the stream made goes with it once.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        for (const uint32_t mask : {0u, uint32_t(Stream::usual_mask)}) {
            SCOPED_TRACE(cut);
            try {
                MemIn m(whole.substr(0, cut), mask);
                std::shared_ptr<CycleOwner> owner;
                tovak::io::load_shared_ptr(m.in, owner);
                if (owner)
                    owner->back.reset();
            } catch (const tovak::Exception&) {
            }
            // Too high a count would mean a leak, too low a second deletion. ASSERT stops at the
            // first bad cut.
            ASSERT_EQ(CycleOwner::alive, alive);
        }
}

TEST(ObjectStream, UnknownClassIsSkippedOrRaises)
{
    std::stringbuf buf;
    {
        OStream out(&buf);
        out.write_header();
        Unknown u;
        Node n;
        n.value = 5;
        out.save_object(&u);
        out.save_object(&n);
        out.save_object(&u);
    }
    const std::string data = buf.str();

    // Checks inside the lambda throw, and the search for "<child failed>" in the log text picks
    // that up.
    const std::string log = log_of([&] {
        MemIn m(data, 0);
        // The stored length lets the reader jump over the unknown object; no bit but the warning
        // is set, so the stream stays usable and the Node behind it loads.
        if (m.in.load_object() != nullptr || m.in.state() != Stream::object_warning)
            throw 1;
        // The third record refers back to the skipped object and so gives null as well.
        std::unique_ptr<tovak::io::Object> n(m.in.load_object());
        if (!n || static_cast<Node*>(n.get())->value != 5 || m.in.load_object() != nullptr)
            throw 2;
    });
    EXPECT_NE(log.find("`class tovak::test::Unknown' factory not found."), std::string::npos) << log;
    EXPECT_NE(log.find("Object skipped."), std::string::npos) << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;

    MemIn strict(data);
    EXPECT_THROW(strict.in.load_object(), tovak::io::Failure);
}

TEST(ObjectStream, NewerBlockVersionRaisesWithItsText)
{
    std::stringbuf buf;
    OStream out(&buf);
    out.write_i32_le(5);
    out.write_i32_le(4);
    MemIn m(buf.str(), Stream::usual_mask, false);
    try {
        tovak::io::read_block_version(m.in, "grm_version", 4);
        FAIL() << "no exception";
    } catch (const tovak::io::IOVersionException& e) {
        EXPECT_STREQ(e.what(), "Attempt to load a newer version (5) of io-block grm_version. The maximum "
                               "supported loadable version: 4");
    }
    // The refused version has been consumed and the stream's state is untouched, so the next read
    // gets the 4, which is just within the limit.
    EXPECT_EQ(m.in.state(), 0u);
    EXPECT_EQ(tovak::io::read_block_version(m.in, "grm_version", 4), 4);
}

TEST(ObjectStream, HeaderAndLegacyFallback)
{
    struct Case {
        const char* what;
        std::string data;
        uint32_t mask;
        bool legacy;
        std::string first4; // what the first data read gives; empty: it fails
    };
    // A missing or damaged header turns the stream into a legacy one: the position returns to 0,
    // the lengths option stays off and the bytes of the failed header are read as data, hence
    // "tova".
    const Case cases[] = {
        {"empty", "", Stream::usual_mask, true, ""},
        {"broken header", "tovaXYZWkkkkkkkkkkkk", Stream::usual_mask, true, "tova"},
        {"short after header, mask 0", header + "ab", 0, true, "tova"},
        {"full header", header + u32(2) + "data", Stream::usual_mask, false, "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemIn m(c.data, c.mask);
        EXPECT_EQ(m.in.state(), 0u);
        EXPECT_EQ(m.in.header_size(), c.legacy ? 0 : 21);
        EXPECT_EQ((m.in.options() & Stream::option_lengths) != 0, !c.legacy);
        char b[4] = {};
        m.in.set_exception_mask(0);
        const size_t got = m.in.read(b, 4);
        if (c.first4.empty())
            EXPECT_EQ(m.in.state(), Stream::end | Stream::fail);
        else
            EXPECT_EQ(std::string(b, got), c.first4);
    }
    // Under the usual mask a header that breaks off raises, here two bytes into the option word
    // and in the next line after four bytes. The empty stream above, in contrast, is accepted.
    EXPECT_THROW(MemIn(header + "ab"), tovak::io::Failure);
    EXPECT_THROW(MemIn(header.substr(0, 4)), tovak::io::Failure);
}

TEST(ObjectStream, UnseekableWriterStoresNoLengths)
{
    PipeBuf pipe;
    {
        OStream out(&pipe);
        out.write_header();
        EXPECT_EQ(out.options() & Stream::option_lengths, 0u);
        Node n;
        n.value = 9;
        out.save_object(&n);
    }
    const std::string name = "class tovak::test::Node";
    // Without seeking back a length cannot be filled in later, so the option word is 0 and the
    // name is followed directly by the Node's data: value 9, an empty label and no links.
    EXPECT_EQ(pipe.data,
              header + u32(0) + record_header(2) + u32(0) + u32(name.size()) + name + u32(9) + u32(0) + u32(0));
    MemIn m(pipe.data);
    EXPECT_EQ(m.in.options() & Stream::option_lengths, 0u);
    std::unique_ptr<tovak::io::Object> n(m.in.load_object());
    ASSERT_TRUE(n);
    EXPECT_EQ(static_cast<Node*>(n.get())->value, 9);

    // Without lengths an unknown object cannot be skipped.
    PipeBuf pipe2;
    OStream out2(&pipe2);
    out2.write_header();
    Unknown u;
    out2.save_object(&u);
    const std::string log = log_of([&] {
        MemIn m2(pipe2.data, 0);
        if (m2.in.load_object() != nullptr || m2.in.good())
            throw 1;
    });
    EXPECT_NE(log.find("Failed to skip object."), std::string::npos) << log;
}

TEST(ObjectStream, StringsAndValues)
{
    std::stringbuf buf;
    {
        OStream out(&buf);
        out.write_string("abc");
        // As a string length, 0xFFFFFFFF reads back as an empty string; it is not taken for a huge
        // count.
        out.write_u32_le(0xFFFFFFFFu);
        out.write_wstring(std::wstring(L"z\u00e9\U0001F600"));
        out.write_f32_le(1.5f);
        out.write_bool(true);
        out.write_string("");
    }
    // The wide length counts UTF-16 units: z, U+00E9 and the pair D83D DE00 for U+1F600 make 4,
    // stored low byte first. 1.5f has the bits 3FC00000.
    EXPECT_EQ(buf.str(), u32(3) + "abc" + u32(0xFFFFFFFFu) + u32(4) + bytes({'z', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}) +
                             u32(0x3FC00000u) + bytes({1}) + u32(0));
    MemIn m(buf.str(), Stream::usual_mask, false);
    std::string s = "x", none = "x", empty = "x";
    std::wstring w;
    float f = 0;
    bool b = false;
    m.in.read_string(s);
    m.in.read_string(none);
    m.in.read_wstring(w);
    m.in.read_f32_le(f);
    m.in.read_bool(b);
    m.in.read_string(empty);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(none, "");
    EXPECT_EQ(w, std::wstring(L"z\u00e9\U0001F600"));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(m.in.state(), 0u);
}

// Every fixed-width value is stored lowest byte first; a short read fails and leaves the value.
TEST(ObjectStream, FixedWidthValuesAreLittleEndian)
{
    std::stringbuf buf;
    {
        OStream out(&buf);
        out.write_u8(0xAB);
        out.write_i32_le(-2);
        out.write_u64_le(0x0102030405060708ull);
        out.write_u32_le(0x11223344u);
    }
    EXPECT_EQ(buf.str(), bytes({0xAB, 0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 0x44, 0x33, 0x22, 0x11}));
    MemIn m(buf.str(), Stream::usual_mask, false);
    uint8_t b = 0;
    int32_t i = 0;
    uint64_t q = 0;
    uint32_t u = 0;
    m.in.read_u8(b);
    m.in.read_i32_le(i);
    m.in.read_u64_le(q);
    m.in.read_u32_le(u);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(q, 0x0102030405060708ull);
    EXPECT_EQ(u, 0x11223344u);
    EXPECT_EQ(m.in.state(), 0u);

    MemIn short_in(bytes({1, 2, 3, 4, 5}), 0, false);
    uint64_t kept = 7;
    short_in.in.read_u64_le(kept);
    EXPECT_EQ(kept, 7u);
    EXPECT_FALSE(short_in.in.good());
}

// A reader that cannot tell how much is left (no seeking).
class TrickleBuf : public std::streambuf {
public:
    explicit TrickleBuf(std::string d) : data_(std::move(d))
    {
        // The get area points into data_, the object's own copy. Seeking is not overridden, so the
        // base class refuses it and remaining() cannot find the end.
        setg(data_.data(), data_.data(), data_.data() + data_.size());
    }

private:
    std::string data_;
};

TEST(ObjectStream, OversizedCountsFailWithoutAllocating)
{
    const std::string tail = u32(0xFFFFFFF0u) + "abcd";
    {
        MemIn m(tail, Stream::usual_mask, false);
        std::string s;
        EXPECT_THROW(m.in.read_string(s), tovak::io::Failure);
        // Reserving room for the claimed 0xFFFFFFF0 characters up front would show here; four
        // bytes follow.
        EXPECT_EQ(s.capacity() < 4096, true);
    }
    {
        TrickleBuf t(tail);
        IStream in(&t);
        EXPECT_EQ(in.remaining(), -1);
        // With no size to check the count against, the read has to fail by running out of data,
        // and it leaves the string empty.
        std::u16string s;
        in.read_wstring(s);
        EXPECT_FALSE(in.good());
        EXPECT_TRUE(s.empty());
    }
    {
        // A raw record claiming 4 GB.
        MemIn m(header + u32(2) + record_header(2) + u32(0) + u32(4) + "long" + u32(0xFFFFFF00u) + "ab");
        EXPECT_THROW(m.in.load_object_ptr(), tovak::io::Failure);
    }
}

TEST(ObjectStream, FactoryReferencesOfBothRegistries)
{
    const std::string name = "class tovak::test::Node";
    Node n;
    const std::string data = u32(0) + u32(0) + u32(0);
    {
        std::stringbuf buf;
        OStream out(&buf);
        // The true turns tracking off: both saves carry key 1 and the whole data, twelve bytes for
        // value, label length and link count. The class name is still stored once and then called
        // by id 1.
        out.save_object(&n, n.class_name(), true);
        out.save_object(&n, n.class_name(), true);
        EXPECT_EQ(buf.str(), record_header(1) + u32(0) + u32(name.size()) + name + u32(12) + data + record_header(1) +
                                 u32(1) + u32(12) + data);
    }
    {
        std::stringbuf buf;
        tovak::io::Registry1 r1;
        OStream out(&buf, &r1);
        out.save_object(&n, n.class_name(), true);
        out.save_object(&n, n.class_name(), true);
        // Registry1 writes the length and name at once with no leading 0; a known class is marked
        // by a name length of 0 followed by its id.
        EXPECT_EQ(buf.str(), record_header(1) + u32(name.size()) + name + u32(12) + data + record_header(1) + u32(0) +
                                 u32(1) + u32(12) + data);
    }
    std::stringbuf buf;
    OStream out(&buf);
    try {
        // The default registry raises Exception itself; its subclass Failure is caught first
        // because the other handler would take it too.
        out.save_object(&n, "", false);
        FAIL();
    } catch (const tovak::io::Failure&) {
        FAIL() << "Registry2 raises the base exception";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid attempt to store empty factory name.");
    }
    tovak::io::Registry1 r1;
    OStream out1(&buf, &r1);
    EXPECT_THROW(out1.save_object(&n, "", false), tovak::io::Failure);
}

TEST(ObjectStream, DamagedFactoryReferences)
{
    const std::string name4096(4096, 'a');
    struct Case {
        const char* what;
        std::string data;
        bool fails;
        std::string text; // of the failure under mask 13
    };
    // Name lengths from 1 to 4096 are accepted. The 4096 case names an unknown class with a data
    // length of 0, so it can be skipped and the stream stays good. Ids count from 1 upwards, so id
    // 1 before a name has been read points at nothing.
    const Case cases[] = {
        {"length 0", record_header(2) + u32(0) + u32(0), true, "Invalid factory name length (0)."},
        {"length 4097", record_header(2) + u32(0) + u32(4097) + name4096 + "a", true,
         "Invalid factory name length (4097)."},
        {"length 4096", record_header(2) + u32(0) + u32(4096) + name4096 + u32(0), false, ""},
        {"id above names read", record_header(2) + u32(1), true,
         "Invalid factory id (1) while loading object. There are 0 factories loaded at this time."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = header + u32(2) + c.data;
        MemIn lax(data, 0);
        lax.in.load_object();
        EXPECT_EQ(lax.in.good(), !c.fails);
        if (!c.fails)
            continue;
        MemIn strict(data);
        try {
            strict.in.load_object();
            FAIL();
        } catch (const tovak::io::Failure& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.text, 0), 0u) << e.what();
        }
    }
}

TEST(ObjectStream, ShortHeadersAndBackReferences)
{
    // An unknown name keeps its id: the later reference by id resolves to the same unknown class.
    Node n;
    n.value = 3;
    std::stringbuf buf;
    {
        OStream out(&buf);
        out.write_header();
        Unknown u1, u2;
        out.save_object(&u1);
        // u2 is a different object and gets key 3, but its class is named by id 1; n is then the
        // object with key 4.
        out.save_object(&u2);
        out.save_object(&n);
    }
    // The node's record rewritten with an 8-byte header, then a back-reference as a bare key.
    std::string data = buf.str();
    const size_t at = data.rfind(record_header(4));
    ASSERT_NE(at, std::string::npos);
    // Lengths in the records count the data alone, so the header can shrink from twelve to eight
    // bytes without touching them. The marker FFFFFF00 tells the reader that no third word
    // follows.
    data.replace(at, 12, u32(0xFFFFFF00u) + u32(4));
    data += u32(4);
    MemIn m(data, 0);
    EXPECT_EQ(m.in.load_object(), nullptr);
    EXPECT_EQ(m.in.load_object(), nullptr);
    std::unique_ptr<tovak::io::Object> a(m.in.load_object());
    ASSERT_TRUE(a);
    EXPECT_EQ(static_cast<Node*>(a.get())->value, 3);
    EXPECT_EQ(m.in.load_object(), a.get());
    EXPECT_EQ(m.in.state(), Stream::object_warning);
}

TEST(ObjectStream, NullCyclesAndNesting)
{
    std::stringbuf buf;
    {
        OStream out(&buf);
        out.write_header();
        out.save_object(nullptr);
        // A null object is its twelve-byte header without class name or data, so the next record
        // starts at 33.
        EXPECT_EQ(buf.str().size(), 21u + 12u);
        Node a, b;
        a.label = "a";
        b.label = "b";
        // a points at itself and twice at b, b points back to a: b's record is nested inside a's,
        // and its link to a arrives while a is still loading.
        a.links = {&a, &b, &b};
        b.links = {&a};
        out.save_object(&a);
    }
    MemIn m(buf.str());
    EXPECT_EQ(m.in.load_object(), nullptr);
    EXPECT_EQ(m.in.tellg(), 33);
    auto* a = static_cast<Node*>(m.in.load_object());
    ASSERT_TRUE(a);
    ASSERT_EQ(a->links.size(), 3u);
    Node* b = a->links[1];
    EXPECT_EQ(a->links[0], a);
    EXPECT_EQ(a->links[2], b);
    EXPECT_EQ(b->label, "b");
    ASSERT_EQ(b->links.size(), 1u);
    EXPECT_EQ(b->links[0], a);
    // Both loaded objects belong to the caller, so each is deleted once; the links do not delete
    // what they point at.
    delete b;
    delete a;
}

TEST(ObjectStream, LengthMismatchFailsTheStream)
{
    for (int mode : {-1, 1}) {
        SCOPED_TRACE(mode);
        std::stringbuf buf;
        {
            OStream out(&buf);
            out.write_header();
            Sloppy s;
            s.mode = mode;
            out.save_object(&s);
            // Bytes behind the object let the over-reading case read on without meeting the end,
            // so the length check alone finds the mismatch.
            out.write_i32_le(99);
        }
        const std::string log = log_of([&] {
            MemIn m(buf.str(), 0);
            delete m.in.load_object();
            if (m.in.state() != (Stream::bad | Stream::fail))
                throw 1;
        });
        EXPECT_NE(log.find(mode < 0 ? "Object: class tovak::test::Sloppy - loaded less than must"
                                    : "Object: class tovak::test::Sloppy - loaded more than must"),
                  std::string::npos)
            << log;
        MemIn strict(buf.str());
        try {
            strict.in.load_object();
            FAIL();
        } catch (const tovak::io::Failure& e) {
            EXPECT_EQ(std::string(e.what()).rfind("i/o error", 0), 0u);
        }
    }
}

TEST(ObjectStream, RawRecordsAndThrowingSave)
{
    std::stringbuf buf;
    {
        OStream out(&buf);
        out.write_header();
        char empty = 0;
        const char four[4] = {'w', 'x', 'y', 'z'};
        // Even with no bytes to store the record counts as an object: loading gives a pointer that
        // is not null and has to be freed.
        out.save_raw_object(&empty, 0, "blob");
        out.save_raw_object(four, 4, "blob");
        // Same address, so a back-reference: loading gives the pointer returned before, which is
        // freed once.
        out.save_raw_object(four, 4, "blob");
    }
    MemIn m(buf.str());
    void* empty = m.in.load_object_ptr();
    void* four = m.in.load_object_ptr();
    EXPECT_NE(empty, nullptr);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(four), 4), "wxyz");
    EXPECT_EQ(m.in.load_object_ptr(), four);
    tovak::Allocator::free(empty);
    tovak::Allocator::free(four);

    struct Throws : tovak::io::Object {
        void save(OStream&) const override { throw std::runtime_error("boom"); }
        void load(IStream&) override {}
        const char* class_name() const override { return "class tovak::test::Throws"; }
    } t;
    std::stringbuf buf2;
    OStream out(&buf2);
    // The exception passes through unchanged, but the record has been left half-written, so the
    // stream is marked bad and failed.
    EXPECT_THROW(out.save_object(&t), std::runtime_error);
    EXPECT_EQ(out.state(), Stream::bad | Stream::fail);
}

TEST(ObjectStream, FailureTextsNameTheStream)
{
    std::stringbuf buf;
    IStream over_stringbuf(&buf);
    over_stringbuf.set_exception_mask(Stream::usual_mask);
    int32_t v;
    try {
        // With no name set, the text names the type of the stream's buffer.
        over_stringbuf.read_i32_le(v);
        FAIL();
    } catch (const tovak::io::Failure& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("i/o error ('class std::", 0), 0u) << text;
        EXPECT_NE(text.find("basic_stringbuf"), std::string::npos) << text;
    }
    IStream unbound;
    unbound.set_name("profile");
    try {
        // A stream without a buffer is already in a failed state, so setting the mask raises at
        // once.
        unbound.set_exception_mask(Stream::usual_mask);
        FAIL();
    } catch (const tovak::io::Failure& e) {
        EXPECT_STREQ(e.what(), "i/o error ('profile')");
    }
}

} // namespace
