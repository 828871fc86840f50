// Layered image export: the document's sections and layer records byte for byte, the merged
// image, groups, names, failures to write, and a run of ImageMagick over the result when installed.
#include "tovak/popcap/gui/PSDExport.h"

#include "support/TestSupport.h"

#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <stdexcept>

using namespace tovak::popcap;
using testsupport::TempDir;

namespace {

using Roots = std::vector<std::shared_ptr<BasePSDLayer>>;

// Pixels are given row by row as 0xAARRGGBB words, so 0x80C80000 is red 200 at alpha 128. The list
// must hold no more than w * h entries, because the loop runs over the list and not over the
// image.
std::shared_ptr<Sexy::MemoryImage> image(int w, int h, std::vector<uint32_t> pixels)
{
    auto m = std::make_shared<Sexy::MemoryImage>(w, h);
    for (size_t i = 0; i < pixels.size(); ++i)
        m->GetBits()[i] = pixels[i];
    return m;
}

// Builds one visible record. A null img is allowed and gives a layer without pixels, which the
// name and group tests use to keep the channel data down to the bare compression words.
std::shared_ptr<PSDLayer> layer(const std::string& name, std::shared_ptr<Sexy::MemoryImage> img, int x = 0, int y = 0)
{
    auto l = std::make_shared<PSDLayer>();
    l->set_name(name);
    l->set_image(std::move(img));
    l->set_position({x, y});
    return l;
}

// A written document read back through the lengths it stores.
struct Document {
    // One layer record. The fixed part takes 58 bytes, and the variable part after it takes
    // `extra` bytes, so the next record starts 58 + extra bytes further on.
    struct Record {
        int32_t top = 0, left = 0, bottom = 0, right = 0;
        uint32_t channel_length[4] = {};
        int opacity = 0, flags = 0;
        uint32_t extra = 0;
        // The bytes the name takes in the file, with its length byte and padding, and not the
        // length of the name itself.
        size_t name_field = 0;
        std::string name;
        int section = -1; // the lsct type, -1 without one
    };

    explicit Document(const std::string& path) : bytes(testsupport::read_file(path)) {}

    // Reads n bytes, at most 4, with the most significant first. The cast to uint8_t stops a char
    // of 0x80 or more from being sign-extended over the bytes already gathered, and at() throws
    // when a stored length leads past the end of the file.
    uint32_t be(size_t at, int n) const
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | uint8_t(bytes.at(at + size_t(i)));
        return v;
    }
    // Header 26 bytes, colour mode length 4, resource length 4 and 28 bytes of resources make 62.
    // The length word of the whole layer section sits there, and the layer information's own
    // length word follows at 66.
    size_t layer_info() const { return 66; } // after header, colour mode data and the resolution resource
    // The count is a signed 16-bit number that the export writes negated, so one layer reads as
    // 0xFFFF, that is -1. The conversion to int16_t brings the sign back.
    int layer_count() const { return int16_t(be(layer_info() + 4, 2)); }

    // Walks the records by their stored lengths, so a wrong `extra` shifts every later record and
    // shows up as failed signature checks. The checks are EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    std::vector<Record> records() const
    {
        std::vector<Record> out;
        size_t at = layer_info() + 6;
        // The negated count gives the number of records. A positive count would end the loop at
        // once and return an empty list.
        for (int i = 0; i < -layer_count(); ++i) {
            Record r;
            r.top = int32_t(be(at, 4));
            r.left = int32_t(be(at + 4, 4));
            r.bottom = int32_t(be(at + 8, 4));
            r.right = int32_t(be(at + 12, 4));
            EXPECT_EQ(be(at + 16, 2), 4u);
            for (int c = 0; c < 4; ++c) {
                // Channel ids run -1, 0, 1, 2 for alpha, red, green and blue. Each entry is 6
                // bytes, a 2-byte id and a 4-byte length.
                EXPECT_EQ(int16_t(be(at + 18 + 6 * size_t(c), 2)), c - 1);
                r.channel_length[c] = be(at + 20 + 6 * size_t(c), 4);
            }
            EXPECT_EQ(bytes.substr(at + 42, 8), "8BIMnorm");
            r.opacity = int(be(at + 50, 1));
            r.flags = int(be(at + 52, 1));
            r.extra = be(at + 54, 4);
            const size_t extra = at + 58;
            // The variable part opens with an empty layer mask (length 0) and 40 bytes of blending
            // ranges: 4 + 4 + 40 = 48 bytes before the name.
            EXPECT_EQ(be(extra, 4), 0u);
            EXPECT_EQ(be(extra + 4, 4), 40u);
            const size_t name_at = extra + 48;
            const size_t n = be(name_at, 1);
            r.name = bytes.substr(name_at + 1, n);
            // Rounds the length byte plus n characters up to a multiple of 4: n = 2 gives 4, n = 4
            // gives 8, n = 14 gives 16.
            r.name_field = (n + 4) / 4 * 4;
            const size_t after_name = name_at + r.name_field;
            // An lsct block takes 16 bytes: signature and key 8, length 4, type 4. The bound keeps
            // a plain layer, whose extra data ends at the name, from being read on into the next
            // record.
            if (after_name + 16 <= extra + r.extra && bytes.substr(after_name, 8) == "8BIMlsct")
                r.section = int(be(after_name + 12, 4));
            at = extra + r.extra;
            out.push_back(r);
        }
        return out;
    }

    // The merged image's planes (red, green, blue, alpha) at the end of the file.
    std::vector<uint8_t> merged(int plane, int pixels) const
    {
        // Counted back from the end of the file, one byte per pixel and four planes, so it does
        // not depend on the layer section. The caller must pass the canvas's full pixel count.
        const size_t start = bytes.size() - size_t(4 * pixels) + size_t(plane * pixels);
        return std::vector<uint8_t>(bytes.begin() + long(start), bytes.begin() + long(start) + pixels);
    }

    std::string bytes;
};

TEST(PSDExport, OneLayerDocumentByteForByte)
{
    TempDir dir;
    // Transparent pixels with distinct colours: the channel planes show their order, the merged
    // image stays white.
    const auto img = image(2, 3, {0x00010203, 0x00111213, 0x00212223, 0x00313233, 0x00414243, 0x00515253});
    ASSERT_TRUE(write_psd(4, 4, {layer("ab", img, 10, 20)}, dir.file("a.psd")));
    const Document doc(dir.file("a.psd"));
    ASSERT_EQ(doc.bytes.size(), 284u);
    // The length is passed explicitly because the text holds a zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(doc.bytes.substr(0, 6), std::string("8BPS\0\1", 6));
    EXPECT_EQ(doc.be(12, 2), 4u); // channels
    EXPECT_EQ(doc.be(14, 4), 4u); // height
    EXPECT_EQ(doc.be(18, 4), 4u); // width
    EXPECT_EQ(doc.be(22, 2), 8u);
    EXPECT_EQ(doc.be(24, 2), 3u);
    EXPECT_EQ(doc.be(26, 4), 0u);
    // One resource: signature 4, id 2, empty name 2, length 4 and 16 bytes of data make 28.
    EXPECT_EQ(doc.be(30, 4), 28u);
    EXPECT_EQ(doc.bytes.substr(34, 4), "8BIM");
    EXPECT_EQ(doc.be(38, 2), 1005u);
    EXPECT_EQ(doc.be(42, 4), 16u);
    EXPECT_EQ(doc.be(46, 4), 0x0047FFB8u);
    EXPECT_EQ(doc.be(62, 4), 152u); // the layer information's 144 bytes and the two length words
    EXPECT_EQ(doc.be(66, 4), 144u);
    EXPECT_EQ(doc.layer_count(), -1);

    const auto records = doc.records();
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records[0];
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 23);
    EXPECT_EQ(r.right, 12);
    // A 2-byte compression word and 2 x 3 pixels of one byte each.
    for (uint32_t length : r.channel_length)
        EXPECT_EQ(length, 8u);
    EXPECT_EQ(r.opacity, 255);
    EXPECT_EQ(r.flags, 8);
    EXPECT_EQ(r.extra, 52u);
    EXPECT_EQ(r.name, "ab");
    EXPECT_EQ(r.name_field, 4u);
    EXPECT_EQ(r.section, -1);

    // Channel data: alpha, red, green, blue, each behind its compression word, row by row.
    const size_t data = 72 + 110; // after the one record of 110 bytes
    EXPECT_EQ(doc.bytes.substr(data, 8), std::string("\0\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(doc.bytes.substr(data + 8, 8), std::string("\0\0\x01\x11\x21\x31\x41\x51", 8));
    EXPECT_EQ(doc.bytes.substr(data + 24, 8), std::string("\0\0\x03\x13\x23\x33\x43\x53", 8));
    EXPECT_EQ(doc.be(data + 32, 4), 0u); // global layer mask
    EXPECT_EQ(doc.be(data + 36, 2), 0u); // merged image, raw
    for (int plane = 0; plane < 4; ++plane)
        EXPECT_EQ(doc.merged(plane, 16), std::vector<uint8_t>(16, 255)) << plane;
}

TEST(PSDExport, MergedImageBlendsVisibleRecordsOverWhite)
{
    struct Case {
        const char* what;
        Roots roots;
        std::vector<uint8_t> red, green, blue;
    };
    // Opaque black would turn the white canvas to 0, so a result of 255 proves the layer was left
    // out.
    auto hidden = layer("h", image(1, 1, {0xFF000000}));
    hidden->set_visible(false);
    auto closed = std::make_shared<PSDLayersGroup>("g");
    closed->set_visible(false);
    closed->add_child(layer("in", image(1, 1, {0xFF0000FF})));
    // Over white, red 200 at alpha 128 gives (200 * 128 + 255 * 127) / 255 = 227, and green and
    // blue give 127. In the last case the half-transparent red lies over green: red 128, green
    // 127, blue 0. In the opposite order the opaque green would hide the red.
    const Case cases[] = {
        {"half-transparent red", {layer("a", image(1, 1, {0x80C80000}))}, {227}, {127}, {127}},
        {"an invisible layer is left out", {hidden}, {255}, {255}, {255}},
        {"a layer in an invisible group still counts", {closed}, {0}, {0}, {255}},
        {"layers blend in order",
         {layer("a", image(1, 1, {0xFF00FF00})), layer("b", image(1, 1, {0x80FF0000}))},
         {128},
         {127},
         {0}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(write_psd(1, 1, c.roots, dir.file("m.psd"))) << c.what;
        const Document doc(dir.file("m.psd"));
        EXPECT_EQ(doc.merged(0, 1), c.red) << c.what;
        EXPECT_EQ(doc.merged(1, 1), c.green) << c.what;
        EXPECT_EQ(doc.merged(2, 1), c.blue) << c.what;
        EXPECT_EQ(doc.merged(3, 1), std::vector<uint8_t>{255}) << c.what;
    }
    ASSERT_TRUE(write_psd(1, 1, {hidden}, dir.file("h.psd")));
    // Bit value 2 marks a hidden record and comes on top of the 8 that visible ones carry too.
    EXPECT_EQ(Document(dir.file("h.psd")).records().at(0).flags, 10);
}

TEST(PSDExport, LayerOverTheCanvasEdgeKeepsItsRectangle)
{
    TempDir dir;
    // 3 x 2 opaque black at (-2, 1) on a 2 x 2 canvas: only its right column lands, at (0, 1).
    ASSERT_TRUE(
        write_psd(2, 2, {layer("edge", image(3, 2, std::vector<uint32_t>(6, 0xFF000000)), -2, 1)}, dir.file("e.psd")));
    const Document doc(dir.file("e.psd"));
    const auto r = doc.records().at(0);
    // Right is -2 + 3 = 1 and bottom is 1 + 2 = 3. The record keeps the part outside the canvas,
    // and clipping applies to the merged image alone.
    EXPECT_EQ((std::vector<int32_t>{r.top, r.left, r.bottom, r.right}), (std::vector<int32_t>{1, -2, 3, 1}));
    EXPECT_EQ(doc.merged(0, 4), (std::vector<uint8_t>{255, 255, 0, 255}));
}

TEST(PSDExport, GroupsBecomeDividerChildrenFolder)
{
    TempDir dir;
    // Even a group without children takes two records. Each has four channels of 2 bytes, so the
    // layer information is 2 + 138 + 126 + 16 = 282 bytes and the file 70 + 282 + 4 + 2 + 64 =
    // 422.
    auto empty = std::make_shared<PSDLayersGroup>("g");
    ASSERT_TRUE(write_psd(4, 4, {empty}, dir.file("g.psd")));
    const Document doc(dir.file("g.psd"));
    EXPECT_EQ(doc.bytes.size(), 422u);
    const auto records = doc.records();
    ASSERT_EQ(records.size(), 2u);
    // The divider comes first because records run from the bottom layer to the top one: type 3
    // closes the group below its children, and the type 2 record above them carries its name.
    EXPECT_EQ(records[0].name, "</Layer group>");
    EXPECT_EQ(records[0].section, 3);
    EXPECT_EQ(records[0].extra, 48u + 16 + 16);
    EXPECT_EQ(records[1].name, "g");
    EXPECT_EQ(records[1].section, 2);
    EXPECT_EQ(records[1].extra, 48u + 4 + 16);
    for (const auto& r : records)
        EXPECT_EQ(r.channel_length[0], 2u);

    auto group = std::make_shared<PSDLayersGroup>("");
    group->add_child(layer("top", nullptr));
    // Added second but placed in front, so it is written before "top".
    group->add_child_first(layer("bottom", nullptr));
    group->set_visible(false);
    EXPECT_EQ(group->count(), 2u);
    EXPECT_THROW(group->child(2), std::out_of_range);
    ASSERT_TRUE(write_psd(4, 4, {group}, dir.file("h.psd")));
    std::vector<std::string> names;
    std::vector<int> flags;
    for (const auto& r : Document(dir.file("h.psd")).records()) {
        names.push_back(r.name);
        flags.push_back(r.flags);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"</Layer group>", "bottom", "top", "Unnamed"}));
    // Hiding the group marks its folder record alone. The divider and the children keep their own
    // flags.
    EXPECT_EQ(flags, (std::vector<int>{8, 8, 8, 10}));
}

TEST(PSDExport, NameFieldsAreLengthPrefixedAndPadded)
{
    struct Case {
        std::string name, stored;
        size_t field;
    };
    // The length is a single byte, so 300 characters are cut to 255, which with that byte fill 256
    // exactly. An empty name is replaced before the length is taken, and a zero byte inside a name
    // is kept.
    const Case cases[] = {
        {"abc", "abc", 4},
        {"abcd", "abcd", 8},
        {"", "Unnamed", 8},
        {std::string(300, 'n'), std::string(255, 'n'), 256},
        {std::string("a\0b", 3), std::string("a\0b", 3), 4},
    };
    TempDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(write_psd(1, 1, {layer(c.name, nullptr)}, dir.file("n.psd")));
        const Document doc(dir.file("n.psd"));
        const auto r = doc.records().at(0);
        EXPECT_EQ(r.name, c.stored);
        EXPECT_EQ(r.name_field, c.field);
        EXPECT_EQ(r.extra, 48 + c.field);
        // The stored lengths add up to the file: records, compression words, mask, merged image.
        EXPECT_EQ(doc.be(66, 4), 2 + 106 + c.field + 8);
        EXPECT_EQ(doc.bytes.size(), 70 + doc.be(66, 4) + 4 + 2 + 4);
    }
}

TEST(PSDExport, FailuresToWriteAreReported)
{
    TempDir dir;
    const Roots one = {layer("a", image(1, 1, {0xFFFFFFFF}))};
    EXPECT_FALSE(write_psd(1, 1, one, dir.file("missing/folder/a.psd")));
    EXPECT_FALSE(testsupport::exists(dir.file("missing/folder/a.psd")));
    // A write that fails part way (the file-size limit stops it after 64 bytes) reports the
    // failure and keeps the previous export whole; before, the export was cut where the write
    // stopped.
    testsupport::write_file(dir.file("kept.psd"), "the previous export");
    // The size limit and the signal setting hold for the whole process, so they are changed in a
    // child and the other tests are not affected.
    const int rc = testsupport::run_in_child([&] {
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write return an error that write_psd can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{64, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Turned round for the exit code: 0 means that write_psd reported the failure.
        return write_psd(4, 4, {layer("a", image(4, 4, std::vector<uint32_t>(16, 0xFF0000FF)))}, dir.file("kept.psd"))
                   ? 1
                   : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(testsupport::read_file(dir.file("kept.psd")), "the previous export");
    // The listing also shows that no partly written temporary file stays behind.
    EXPECT_EQ(testsupport::list_folder(dir.path()), std::vector<std::string>{"kept.psd"});
    // An empty tree is not a failure: there is nothing to write.
    EXPECT_TRUE(write_psd(4, 4, {}, dir.file("none.psd")));
    EXPECT_FALSE(testsupport::exists(dir.file("none.psd")));
}

TEST(PSDExport, TreesTheFormatCannotHoldAreRefusedBeforeTheFileIsTouched)
{
    TempDir dir;
    // The record count is stored negated in 16 bits: 32767 records is the most.
    Roots many(32767);
    // The vector starts out with null pointers, so each entry is given a layer of its own. Without
    // images the records stay small.
    for (auto& r : many)
        r = std::make_shared<PSDLayer>();
    ASSERT_TRUE(write_psd(1, 1, many, dir.file("most.psd")));
    many.push_back(std::make_shared<PSDLayer>());
    EXPECT_FALSE(write_psd(1, 1, many, dir.file("many.psd")));
    EXPECT_FALSE(testsupport::exists(dir.file("many.psd")));

    const Roots one = {layer("a", image(1, 1, {0xFFFFFFFF}))};
    // Each side is tried negative on its own, with the other one valid.
    for (auto [w, h] : {std::pair{-1, 4}, std::pair{4, -1}}) {
        EXPECT_FALSE(write_psd(w, h, one, dir.file("negative.psd"))) << w << "x" << h;
        EXPECT_FALSE(testsupport::exists(dir.file("negative.psd")));
    }
}

TEST(PSDExport, ImageMagickListsTheLayers)
{
    const std::string identify = "/usr/bin/identify";
    if (!testsupport::exists(identify))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    TempDir dir;
    auto group = std::make_shared<PSDLayersGroup>("group");
    group->add_child(layer("inner", image(2, 2, std::vector<uint32_t>(4, 0xFF00FF00)), 1, 1));
    ASSERT_TRUE(write_psd(4, 4, {layer("back", image(4, 4, std::vector<uint32_t>(16, 0xFF0000FF))), group},
                          dir.file("scene.psd")));
    // Errors of identify go into the same file through 2>&1, so the failure message can show them.
    const std::string out = dir.file("identify.txt");
    // Label, size and offset of each image: the merged image first, then each layer with pixels
    // (the group's records have none and are not listed).
    ASSERT_EQ(testsupport::run_program("/bin/sh", {"-c", identify + " -format '%l %wx%h%X%Y\\n' '" +
                                                             dir.file("scene.psd") + "' > '" + out + "' 2>&1"}),
              0)
        << testsupport::read_file(out);
    // The first line starts with a space because the merged image has no label. "inner" is
    // reported at its place on the canvas, as its group adds no offset.
    EXPECT_EQ(testsupport::read_file(out), " 4x4+0+0\nback 4x4+0+0\ninner 2x2+1+1\n");
}

} // namespace
