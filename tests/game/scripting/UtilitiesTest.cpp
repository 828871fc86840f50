// The small text, image and property-tree helpers kept with the scripting code.
#include "game/scripting/ImageUtilities.h"
#include "game/scripting/PropertyCopy.h"
#include "game/scripting/TextUtilities.h"

#include "media/ExtendedMemoryImage.h"
#include "properties/Properties.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/ResourceImage.h"

#include "sexy/FileReader.h"
#include "sexy/ImageLib.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tovak;

TEST(TextUtilities, RoundPointHalvesAwayFromZero)
{
    // The negative halves are the telling cases: floor(v + 0.5) would turn -2.5 into -2 and -1.5
    // into -1, where -3 and -2 are wanted.
    struct Case {
        float x, y;
        int rx, ry;
    } cases[] = {{2.5f, -2.5f, 3, -3}, {0.49f, -0.49f, 0, 0}, {-1.5f, 1.51f, -2, 2}, {7.0f, -0.0f, 7, 0}};
    for (const Case& c : cases) {
        const math::Point2<int> p = math::round_point({c.x, c.y});
        EXPECT_EQ(p.x(), c.rx) << c.x;
        EXPECT_EQ(p.y(), c.ry) << c.y;
    }
}

TEST(TextUtilities, PrefixAndSuffixTests)
{
    // The first row has a part longer than the text, which must answer false and not read before
    // the start. The last row shows that case matters.
    struct Case {
        const char* text;
        const char* part;
        bool starts, ends;
    } cases[] = {{"png", ".png", false, false},
                 {"a.png", ".png", false, true},
                 {"a.png.png", ".png", false, true},
                 {".png.a", ".png", true, false},
                 {"abab", "ab", true, true},
                 {"xab", "ab", false, true},
                 {"", "", true, true},
                 {"key", "", true, true},
                 {"", "k", false, false},
                 {"Key", "key", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(starts_with(c.text, c.part), c.starts) << c.text << " " << c.part;
        EXPECT_EQ(ends_with(c.text, c.part), c.ends) << c.text << " " << c.part;
        // remove_suffix edits its argument, so it works on a copy, and it reports whether it cut
        // something.
        std::string edited = c.text;
        EXPECT_EQ(remove_suffix(edited, c.part), c.ends);
        const std::string text = c.text;
        // One suffix is cut and no more: "a.png.png" becomes "a.png".
        EXPECT_EQ(edited, c.ends ? text.substr(0, text.size() - std::string(c.part).size()) : text);
    }
}

TEST(TextUtilities, NumbersEndingNames)
{
    // A number counts when something stands before its digits, so "12" has none while "_5" has 5.
    // One underscore goes with the digits: "a__07" leaves "a_". A number too large for an int
    // stops at INT_MAX.
    struct Case {
        const char* text;
        bool found;
        int number;
        const char* stripped;
    } cases[] = {{"item12", true, 12, "item"},
                 {"key_3", true, 3, "key"},
                 {"key3", true, 3, "key"},
                 {"12", false, -1, "12"},
                 {"123", false, -1, "123"},
                 {"key", false, -1, "key"},
                 {"", false, -1, ""},
                 {"a__07", true, 7, "a_"},
                 {"_5", true, 5, ""},
                 {"k9x", false, -1, "k9x"},
                 {"x99999999999999999999", true, INT_MAX, "x"}};
    for (const Case& c : cases) {
        // Starting from -1 shows that the output is left alone when no number is found.
        int number = -1;
        EXPECT_EQ(trailing_number(c.text, &number), c.found) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        // The output pointer may be left out when just the answer matters.
        EXPECT_EQ(trailing_number(c.text), c.found) << c.text;
        std::string text = c.text;
        // Without a trailing number the text must stay as it was, which is why those rows repeat
        // their input.
        strip_number_suffix(text);
        EXPECT_EQ(text, c.stripped) << c.text;
    }
}

namespace {

// A 4 x 2 picture: opaque, half transparent, almost opaque and transparent pixels.
std::unique_ptr<Sexy::ExtendedMemoryImage> test_image()
{
    auto image = std::make_unique<Sexy::ExtendedMemoryImage>();
    image->Create(4, 2);
    uint32_t* bits = image->get_bits();
    const uint32_t pixels[8] = {0xFF102030, 0x80102030, 0xFE102030, 0x00000000,
                                0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF};
    std::copy(pixels, pixels + 8, bits);
    // The pixels were written through the raw pointer, past the image's own methods, so the image
    // has to be told afterwards.
    image->bits_changed();
    return image;
}

} // namespace

TEST(ImageUtilities, PixelTestsInsideOutsideAndThroughAnAtlas)
{
    auto image = test_image();
    // Any alpha above 0 is a hit, but only 0xFF is opaque: the 0xFE pixel at (2, 0) is hit and
    // still not opaque. Points outside the picture are no hit and not opaque.
    struct Case {
        int x, y;
        bool hit, not_opaque;
    } cases[] = {{0, 0, true, false}, {1, 0, true, true},   {2, 0, true, true},  {3, 0, false, true},
                 {1, 1, true, false}, {-1, 0, false, true}, {4, 0, false, true}, {0, 2, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(popcap::image_hit_test(image.get(), {c.x, c.y}), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(popcap::is_pixel_not_opaque(image.get(), {c.x, c.y}), c.not_opaque) << c.x << "," << c.y;
    }
    // A 2 x 1 sub-image over the parent's second row from column 1: its pixels are the parent's.
    Sexy::Image sub;
    sub.mWidth = 2;
    sub.mHeight = 1;
    // The sub-image keeps a bare pointer to its parent; image is declared earlier and so outlives
    // it.
    sub.mParent = image.get();
    sub.mOffsetX = 1;
    sub.mOffsetY = 1;
    sub.mRegionWidth = 2;
    sub.mRegionHeight = 1;
    // With offset (1, 1), the point (0, 0) is the parent's (1, 1), the sixth pixel of the array,
    // which is opaque. The point (1, 0) is its right neighbour, opaque too.
    EXPECT_TRUE(popcap::image_hit_test(&sub, {0, 0}));
    EXPECT_FALSE(popcap::is_pixel_not_opaque(&sub, {1, 0}));
    EXPECT_FALSE(popcap::image_hit_test(&sub, {2, 0})); // outside the sub-image, inside the parent
    EXPECT_TRUE(popcap::is_pixel_not_opaque(&sub, {2, 0}));
    // A null image answers like a point outside a picture.
    EXPECT_FALSE(popcap::image_hit_test(nullptr, {0, 0}));
    EXPECT_TRUE(popcap::is_pixel_not_opaque(nullptr, {0, 0}));
}

TEST(ImageUtilities, LoadsAPictureThroughTheFrameworksReaderAndPacksWhenAsked)
{
    testsupport::TempDir dir;
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Create(64, 32));
    std::fill_n(picture.GetBits(), 64 * 32, 0xFF336699u);
    // One pixel with partial alpha shows below that transparency survives both the file and the
    // packing.
    picture.GetBits()[1] = 0x40000000;
    ASSERT_TRUE(ImageLib::write_png(dir.file("chest.png"), picture));
    // The file comes from the reader the layer above installs (the packages), not from the disk.
    const std::string bytes = testsupport::read_file(dir.file("chest.png"));
    // The reader is global, so the previous one is kept and put back at the end. The lambda holds
    // bytes by reference and must not stay installed after this test.
    const Sexy::FileReader previous = Sexy::SetFileReader([&](const std::string& path, std::vector<uint8_t>& out) {
        if (path != "Images/Chest.png")
            return false;
        out.assign(bytes.begin(), bytes.end());
        return true;
    });
    // The packing switch is global too. Both settings must give the same size, path and pixels;
    // what differs is whether packed bits exist and whether mPurge is set.
    for (bool packing : {false, true}) {
        Sexy::set_image_packing(packing);
        const std::shared_ptr<Sexy::MemoryImage> image = popcap::load_memory_image("Images/Chest.png");
        ASSERT_NE(image, nullptr);
        auto* extended = dynamic_cast<Sexy::ExtendedMemoryImage*>(image.get());
        ASSERT_NE(extended, nullptr);
        EXPECT_EQ(image->mWidth, 64);
        EXPECT_EQ(image->mHeight, 32);
        EXPECT_EQ(image->mFilePath, "Images/Chest.png");
        EXPECT_EQ(extended->has_packed_bits(), packing);
        EXPECT_EQ(extended->mPurge, packing);
        // Pixels are read through get_pixel, which has to give the same colours when the image
        // holds packed bits.
        EXPECT_EQ(image->get_pixel(0, 0).ToInt(), 0xFF336699u);
        EXPECT_EQ(image->get_pixel(1, 0).mAlpha, 0x40);
    }
    // Put back to off, because the loop ends with packing on.
    Sexy::set_image_packing(false);
    EXPECT_EQ(popcap::load_memory_image("images/missing.png"), nullptr);
    EXPECT_EQ(popcap::load_memory_image(dir.file("chest.png")), nullptr); // not through the reader
    Sexy::SetFileReader(previous);
}

namespace {

// Gives each test two property files opened as managers under the ids that copy_properties takes.
// Those ids are looked up through the global selecter instance, so it is set before a test and
// cleared after it. In the source, "ab" shares its first letter with "a" and "b" lies below "a",
// which lets the tests tell a child from a mere namesake.
class PropertyCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::write_file(dir.file("source.xml"),
                                "<root><a x=\"1\" y=\"2\"><b z=\"3\"/></a><ab w=\"4\"/><base q=\"5\"/></root>");
        testsupport::write_file(dir.file("target.xml"), "<root><t x=\"old\"/><t2 base=\"root/base\"/></root>");
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add("source_id", dir.file("source.xml")));
        ASSERT_TRUE(selecter->add("target_id", dir.file("target.xml")));
        popcap::PropertyManagerSelecter::set_instance(selecter);
        source = selecter->manager("source_id");
        target = selecter->manager("target_id");
    }
    void TearDown() override { popcap::PropertyManagerSelecter::set_instance(nullptr); }

    std::string text(properties::PropertyManager* manager, const std::string& path, const std::string& name)
    {
        const auto node = manager->find(path);
        const auto attribute = node ? node->find_property(name) : nullptr;
        return attribute ? attribute->value().str() : "<none>";
    }

    // Members are destroyed in reverse order, so the directory goes last, after the selecter that
    // was given files in it.
    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    properties::PropertyManager* source = nullptr;
    properties::PropertyManager* target = nullptr;
};

} // namespace

TEST_F(PropertyCopy, OneNodeIntoAnExistingAndANewOne)
{
    // The target's attribute takes the value and tells its updaters.
    properties::PropertyHolder follower(*target, "root/t");
    std::string heard;
    // The updater stores what it is told in heard, so the check below sees whether copying over an
    // existing attribute notifies its followers.
    follower.value("x", "", properties::make_property_value_updater([&](const std::string& v) { heard = v; }));
    // The fifth argument decides whether child nodes are copied, so with false "root/t/b" must not
    // appear. With the last one false the source stays unmodified; the call below passes true and
    // the source then counts as modified.
    properties::copy_properties("root/a", "source_id", "root/t", "target_id", false, false);
    EXPECT_EQ(text(target, "root/t", "x"), "1");
    EXPECT_EQ(text(target, "root/t", "y"), "2");
    EXPECT_EQ(heard, "1");
    EXPECT_EQ(target->find("root/t/b"), nullptr);
    EXPECT_FALSE(source->is_modified());
    properties::copy_properties("root/a", "source_id", "root/new", "target_id", false, true);
    EXPECT_EQ(text(target, "root/new", "y"), "2");
    EXPECT_TRUE(source->is_modified());
}

TEST_F(PropertyCopy, ASubtreeWithoutItsNamesakes)
{
    properties::copy_properties("root/a", "source_id", "root/c", "target_id", true, false);
    EXPECT_EQ(text(target, "root/c", "x"), "1");
    EXPECT_EQ(text(target, "root/c/b", "z"), "3");
    // "root/ab" begins with the text "root/a", so replacing that text as a plain prefix would
    // create "root/cb". A path belongs to the subtree only when a slash follows.
    EXPECT_EQ(target->find("root/cb"), nullptr);
    // The attribute "w" exists on "ab" alone, so finding it on no target node proves that "ab" was
    // not copied under another path either.
    for (const auto& node : target->nodes())
        EXPECT_EQ(node->find_property("w"), nullptr) << node->path().c_str();
    // Within one manager, below the source itself.
    properties::copy_properties("root/a", "source_id", "root/a/copy", "source_id", true, false);
    EXPECT_EQ(text(source, "root/a/copy", "x"), "1");
    EXPECT_EQ(text(source, "root/a/copy/b", "z"), "3");
    // The new nodes lie inside the subtree being copied; had they been copied in turn,
    // "root/a/copy/copy" would exist.
    EXPECT_EQ(source->find("root/a/copy/copy"), nullptr);
}

TEST_F(PropertyCopy, InheritedAttributesAreNotCopiedAndUnknownManagersDoNothing)
{
    // "q" of t2 comes from its base: it is not the node's own, so it is not copied.
    properties::PropertyHolder base(*target, "root/base");
    base.value("q", "inherited");
    properties::PropertyHolder t2(*target, "root/t2");
    ASSERT_NE(t2.read_base("base", ""), nullptr);
    // A lookup on t2 finds the inherited value too, so the copy has to tell a node's own
    // attributes from those of its base.
    ASSERT_EQ(text(target, "root/t2", "q"), "inherited");
    properties::copy_properties("root/t2", "target_id", "root/t3", "target_id", false, false);
    // The "base" attribute is t2's own and is copied as text. Nothing has called read_base for t3,
    // so "q" is not reachable there.
    EXPECT_EQ(text(target, "root/t3", "base"), "root/base");
    EXPECT_EQ(text(target, "root/t3", "q"), "<none>");

    // The calls below name an unknown source manager, an unknown target manager and a missing
    // source node. None may add a node on the way, and the source must stay unmodified although
    // the last argument is true.
    const size_t nodes = target->node_count();
    properties::copy_properties("root/a", "nope", "root/z", "target_id", true, true);
    properties::copy_properties("root/a", "source_id", "root/z", "nope", true, true);
    properties::copy_properties("root/missing", "source_id", "root/z", "target_id", false, true);
    EXPECT_EQ(target->node_count(), nodes);
    EXPECT_FALSE(source->is_modified());
}
