// Image, font and opacity-map resources, image files and image links, and the look-ups by path.
#include "ResourceTestSupport.h"

#include "resources/FileWatcher.h"
#include "resources/ImageLinkFile.h"
#include "resources/LinkedImage.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "resources/ResourceOpacityMap.h"

#include "media/AlphaRunMap.h"
#include "media/ExtendedMemoryImage.h"
#include "media/OpacityMapImage.h"
#include "sexy/ImageFont.h"
#include "sexy/ImageLib.h"
#include "tovak/io/OFStream.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace restest;
using testsupport::write_file;

// Stores a pixel's own position in its colour, x in red and y in green under full alpha, so a
// pixel read through a link tells which atlas pixel it came from. Position (2, 3) gives
// 0xFF020300. Each coordinate must stay below 256 or it spills into the next channel.
uint32_t coords(int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8; }

// Fills the picture row by row from the callback. The ASSERT lines return from this helper only,
// so a failed write is recorded but the calling test carries on.
void write_png(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare file name such as "secret.png" has an empty parent path, which names no folder to
    // create.
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    ImageLib::Image image;
    ASSERT_TRUE(image.Create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.GetBits()[y * w + x] = pixel(x, y);
    ASSERT_TRUE(ImageLib::write_png(path, image));
}

// The colour is ARGB, so 0x40FF8000 is an orange with alpha 0x40.
void write_png(const std::string& path, uint32_t colour)
{
    write_png(path, 2, 2, [=](int, int) { return colour; });
}

// Unlike write_png, this makes no folders: the parent must exist already, for instance from an
// earlier write_png into it.
void write_jpeg(const std::string& path, uint32_t colour)
{
    ImageLib::Image image;
    ASSERT_TRUE(image.Create(2, 2));
    std::fill(image.GetBits(), image.GetBits() + 4, colour);
    ASSERT_TRUE(ImageLib::write_jpeg(path, image, 100));
}

// Moves a file's last-write time on, so that a watcher sees a change within the same clock tick.
void touch_later(const std::string& path)
{
    auto t = std::filesystem::last_write_time(path);
    std::filesystem::last_write_time(path, t + std::chrono::seconds(5));
}

// A temporary data folder as the current folder, and a started manager with the image, font and
// opacity-map loaders installed as the application's.
struct ImageWorld {
    testsupport::TempDir dir;
    // Initialised before the constructor body changes the current folder, so it holds the one to
    // go back to.
    std::string previous_folder = win32::current_folder();
    FakeMemory memory;
    // Reads its memory figures through memory's meter, so it is declared after memory. Members are
    // destroyed in reverse order: the manager goes first and the temporary folder last.
    GroupResourceManager grm{memory.meter()};

    ImageWorld()
    {
        // From here on, relative names such as "gui/key.png" land in the temporary folder, both
        // for the tests and for the loaders.
        win32::set_current_folder(dir.path());
        grm.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        grm.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
        grm.register_loader(Sexy::opacity_map_type_name(), std::make_shared<Sexy::ResourceOpacityMapLoader>());
        grm.set_thread_count(0);
        grm.start("", "", 2);
        // The get_*_resource look-ups take no manager argument. They reach this one through the
        // global pointer, and return nothing while it is null.
        tovak::popcap::set_group_resource_manager(&grm);
    }
    // Undoes the process-wide state, which would otherwise leak into the next test. The global
    // pointer is cleared before the resources are released, so no look-up reaches a manager being
    // emptied. The current folder is put back here, before dir is destroyed, because Windows will
    // not remove a folder that is a process's current one.
    ~ImageWorld()
    {
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.release_all();
        tovak::resources::set_resources_reload_enabled(false);
        win32::set_current_folder(previous_folder);
    }
    std::shared_ptr<Sexy::Image> image(const std::string& path, const std::string& options = "")
    {
        return Sexy::get_image_resource(path, options);
    }
};

// Gives the colour as 0xAARRGGBB, the same layout that coords and the write helpers use, so the
// values compare directly.
uint32_t pixel(Sexy::Image& image, int x, int y) { return image.get_pixel(x, y).ToInt(); }

TEST(ImageFiles, ResolvesByExtensionOrderAndFindsTheAlphaPicture)
{
    ImageWorld w;
    // The contents are not pictures: resolving goes by file names alone and opens nothing as an
    // image.
    for (const char* name : {"gui/key.png", "gui/key.jpg", "gui/_key.png", "gui/key_.webp", "gui/lock_.gif"})
        write_file(name, "x");
    // A name without an extension takes the first picture found, here png ahead of jpg. A name
    // with an extension takes that file or none. The alpha picture is looked for separately, so
    // "gui/key.bmp" and "gui/lock" get one although their colour file is missing.
    struct Case {
        const char* name;
        const char* colour;
        const char* alpha;
    } cases[] = {
        {"gui/key", "gui/key.png", "gui/_key.png"},
        {"gui/key.jpg", "gui/key.jpg", "gui/key_.webp"}, // no gui/_key.jpg: gui/key_ tries every extension
        {"gui/key.JPG", "gui/key.jpg", "gui/key_.webp"},
        {"gui/key.bmp", "", "gui/key_.webp"},
        {"gui/lock", "", "gui/lock_.gif"},
    };
    for (const Case& c : cases) {
        auto [colour, alpha] = tovak::popcap::resolve_image_files(c.name, true);
        EXPECT_EQ(colour, c.colour) << c.name;
        EXPECT_EQ(alpha, c.alpha) << c.name;
        // With the second argument false no alpha picture is looked for, even where one exists.
        EXPECT_EQ(tovak::popcap::resolve_image_files(c.name, false).second, "") << c.name;
    }
}

TEST(ImageResource, PrefersPngAndTakesAlphaFromTheCompanion)
{
    ImageWorld w;
    // Red in the png and blue in the jpeg, so the colour read back tells which file was loaded.
    write_png("gui/key.png", 0xFFFF0000u);
    write_jpeg("gui/key.jpg", 0xFF0000FFu);
    write_png("gui/_key.png", 0xFF000040u); // blue 0x40 becomes the alpha
    auto image = w.image("gui/key");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 2);
    // Alpha 0x40 from the companion's blue, red from the png. Red is still 0xFF because no option
    // asked for premultiplying.
    EXPECT_EQ(pixel(*image, 1, 1), 0x40FF0000u);
    EXPECT_FALSE(image->mPremultiplied);
    // The image keeps the name that was asked for, not the file it resolved to.
    EXPECT_EQ(image->mFilePath, "gui/key");
    EXPECT_FALSE(w.image("gui/missing"));
}

// Path and options together identify a resource: the same pair gives the same object again, and a
// different option string gives a second image of the same file.
TEST(ImageResource, OptionsMakeSeparateResourcesAndRepeatsShareOne)
{
    ImageWorld w;
    write_png("gui/key.png", 0x40FF8000u);
    auto plain = w.image("gui/key");
    auto premultiplied = w.image("gui/key", "no_premultiply_x"); // any text containing it
    ASSERT_TRUE(plain && premultiplied);
    EXPECT_NE(plain.get(), premultiplied.get());
    EXPECT_EQ(w.image("gui/key").get(), plain.get());
    EXPECT_EQ(w.image("gui/key", "no_premultiply_x").get(), premultiplied.get());
    EXPECT_EQ(pixel(*plain, 0, 0), 0x40FF8000u);
    // Alpha 0x40 is 64, so red 255 becomes 64 (0x40) and green 128 becomes 8192 / 255, rounded
    // down to 32 (0x20).
    EXPECT_EQ(pixel(*premultiplied, 0, 0), 0x40402000u); // floor(c * 64 / 255)
    EXPECT_TRUE(premultiplied->mPremultiplied);
}

TEST(ImageLink, GivesTheAtlasRegionAndWinsOverAPicture)
{
    ImageWorld w;
    write_png("gui/atlas.png", 8, 8, coords);
    // A white picture with the very name asked for. It would be loaded if the link beside it did
    // not come first.
    write_png("gui/icons/key.png", 0xFFFFFFFFu);
    // The rect is x, y, width, height, and the texture is relative to the link's own folder, so
    // "..\atlas.png" from gui/icons is gui/atlas.png.
    write_file("gui/icons/key.ilnk", "rect=2,3,4,2\r\ndimensions=4,2\r\ntexture=..\\atlas.png\r\n");
    auto image = w.image("gui/icons/key.png", "premultiply");
    ASSERT_TRUE(image);
    auto* linked = dynamic_cast<Sexy::LinkedImage*>(image.get());
    ASSERT_TRUE(linked);
    // The atlas is loaded as an ordinary resource of its own path, so a link and a direct request
    // share one copy.
    EXPECT_EQ(linked->parent().get(), w.image("gui/atlas.png").get()); // the texture's own resource
    EXPECT_EQ(image->mWidth, 4);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(pixel(*image, 0, 0), coords(2, 3));
    // Pixel (3, 1) of the region that starts at (2, 3) is atlas pixel (5, 4).
    EXPECT_EQ(pixel(*image, 3, 1), coords(5, 4)); // not premultiplied by its own options
}

// With neither a rect nor a dimensions line, the region is the full 8 by 4 texture while the
// image's own size stays 0 by 0. Code that needs an extent must read the region here, not the
// width and height.
TEST(ImageLink, TextureLineAloneMapsTheWholeTextureAtZeroSize)
{
    ImageWorld w;
    write_png("gui/atlas.png", 8, 4, coords);
    write_file("gui/key.ilnk", "texture=atlas.png");
    auto image = w.image("gui/key");
    ASSERT_TRUE(image && image->mParent);
    EXPECT_EQ(image->mWidth, 0);
    EXPECT_EQ(image->mHeight, 0);
    EXPECT_EQ(image->mRegionWidth, 8);
    EXPECT_EQ(image->mRegionHeight, 4);
}

// A link may claim any region and size; what it gets stays within its atlas, so taking its pixels
// asks for no more than the atlas holds.
TEST(ImageLink, ClaimedSizesAreBoundedByTheAtlas)
{
    ImageWorld w;
    write_png("gui/atlas.png", 8, 8, coords);
    // The offset is clamped to 0..8, then the region is cut to what remains of the 8 by 8 atlas.
    // The size comes from dimensions, or else from the rect as written, and is clamped to 0..8
    // separately. So "rect=6,7,4,4" keeps a region of 2 by 1 but a size of 4 by 4, and the last
    // case has an empty region with a size of 8 by 8.
    const struct {
        const char* link;
        int x, y, region_w, region_h, w, h;
    } cases[] = {
        {"rect=0,0,2000000000,2000000000", 0, 0, 8, 8, 8, 8},
        {"rect=0,0,4,4\r\ndimensions=65536,32768", 0, 0, 4, 4, 8, 8},
        {"rect=-5,-3,4,4\r\ndimensions=-1,2", 0, 0, 4, 4, 0, 2},
        {"rect=6,7,4,4", 6, 7, 2, 1, 4, 4},
        {"rect=2147483647,2147483647,2147483647,2147483647", 8, 8, 0, 0, 8, 8},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs a new name, since asking for the same path again would return the
        // resource already loaded.
        const std::string name = "gui/k" + std::to_string(n++);
        write_file(name + ".ilnk", std::string(c.link) + "\r\ntexture=atlas.png");
        auto image = w.image(name);
        ASSERT_TRUE(image && image->mParent) << c.link;
        EXPECT_EQ(image->mOffsetX, c.x) << c.link;
        EXPECT_EQ(image->mOffsetY, c.y) << c.link;
        EXPECT_EQ(image->mRegionWidth, c.region_w) << c.link;
        EXPECT_EQ(image->mRegionHeight, c.region_h) << c.link;
        // An ASSERT, unlike the checks above, so that GetBits below is not reached with a size
        // beyond the atlas.
        ASSERT_EQ(image->mWidth, c.w) << c.link;
        ASSERT_EQ(image->mHeight, c.h) << c.link;
        auto* own = dynamic_cast<Sexy::MemoryImage*>(image.get());
        ASSERT_TRUE(own);
        // The case with dimensions -1,2 ends up 0 wide and has no pixels to ask for. The case with
        // the empty region still must give a buffer.
        if (c.w * c.h > 0) {
            EXPECT_NE(own->GetBits(), nullptr) << c.link;
        }
    }
}

TEST(ImageLink, BackslashDotsClimbFoldersAndChainsOfLinksWork)
{
    ImageWorld w;
    write_png("gui/atlas/main.png", 8, 8, coords);
    // Two steps up from gui/menu/items reach gui. The rest of the texture line is appended with
    // its own backslash, hence the mixed separators in the parent's path below.
    write_file("gui/menu/items/key.ilnk", "texture=..\\..\\atlas\\main.png\r\nrect=1,1,2,2");
    // "key" is looked up beside this link and is itself a link, so lock is a region of key rather
    // than of the atlas.
    write_file("gui/menu/items/lock.ilnk", "texture=key\r\nrect=1,0,1,1");
    auto key = w.image("gui/menu/items/key");
    ASSERT_TRUE(key && key->mParent);
    EXPECT_EQ(key->mParent->mFilePath, "gui/atlas\\main.png");
    auto lock = w.image("gui/menu/items/lock");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->mParent, key.get());
    // Offset (1, 0) within key, which starts at (1, 1), adds up to atlas pixel (2, 1).
    EXPECT_EQ(pixel(*lock, 0, 0), coords(2, 1));
}

TEST(ImageLink, LinksLeadingBackToThemselvesAreRefused)
{
    ImageWorld w;
    // Directly: the name falls back to its picture.
    write_png("gui/self.png", 0xFF00FF00u);
    // The link for a name is found by swapping its extension, so loading the texture self.png
    // leads to gui/self.ilnk again.
    write_file("gui/self.ilnk", "texture=self.png");
    auto self = w.image("gui/self");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->mParent, nullptr);
    EXPECT_EQ(pixel(*self, 0, 0), 0xFF00FF00u);
    // Through another link, with no pictures: nothing loads, nothing recurses.
    write_file("gui/a.ilnk", "texture=b");
    // a leads to b, b to c, and c back to a.
    write_file("gui/b.ilnk", "texture=c");
    write_file("gui/c.ilnk", "texture=a");
    EXPECT_FALSE(w.image("gui/a"));
    // Entering the ring at another point must fail as well, after the first attempt has failed.
    EXPECT_FALSE(w.image("gui/b"));
}

TEST(ImageLink, TexturesOutsideTheDataFolderAreRefused)
{
    ImageWorld w;
    // A real picture one level above data, so a refusal comes from the path and not from a missing
    // file.
    write_png("secret.png", 0xFFFFFFFFu);
    write_png("data/atlas.png", 0xFF123456u);
    // From data/gui two steps up already leave data. The longer forms first go down into a folder
    // and then climb one step more: "x/../../../secret.png" passes data/gui/x, data/gui and data
    // before leaving.
    for (const char* texture : {"..\\..\\secret.png", "../../secret.png", "..\\sub\\..\\..\\secret.png", "/etc/passwd",
                                "x/../../../secret.png"}) {
        // The same link file is rewritten for each texture. That works because load_image_link is
        // called directly, with no manager resource kept under the name.
        write_file("data/gui/k.ilnk", std::string("texture=") + texture);
        EXPECT_FALSE(tovak::popcap::load_image_link("data/gui/k")) << texture;
    }
    // The counterpart: one step up stays within data and is accepted, so the refusals above are
    // not a general failure.
    write_file("data/gui/k.ilnk", "texture=..\\atlas.png");
    auto inside = tovak::popcap::load_image_link("data/gui/k");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->mParent->mFilePath, "data/atlas.png");
}

// Every prefix of a link file gives each key whole or not at all (the texture: a prefix of it).
TEST(ImageLinkFile, TruncatedFilesGiveWholeValuesOrNone)
{
    const std::string whole = "rect=1,2,3,4\r\ndimensions=5,6\r\ntexture=..\\atlas.png\r\n";
    // Runs from the empty file up to and including the whole one. Each number has a single digit,
    // so a cut cannot leave a shorter number in its place; with 34 as the last one, a cut could
    // read as 3.
    for (size_t n = 0; n <= whole.size(); ++n) {
        tovak::popcap::ImageLinkFile link;
        link.parse(whole.data(), n);
        if (link.rect_given) {
            EXPECT_EQ(std::vector<int32_t>(link.rect, link.rect + 4), (std::vector<int32_t>{1, 2, 3, 4})) << n;
        }
        if (link.dimensions_given) {
            EXPECT_EQ(link.dimensions[0], 5) << n;
            EXPECT_EQ(link.dimensions[1], 6) << n;
        }
        // rfind from position 0 tests for a prefix, which an empty texture also satisfies.
        EXPECT_EQ(std::string("..\\atlas.png").rfind(link.texture, 0), 0u) << n;
    }
}

TEST(ImageLinkFile, ReadsLinesAndKeys)
{
    // r0 and r3 check the two ends of the rect, which stays zero when no valid rect line was read.
    // Keys are matched by case, a number too large for 32 bits voids its line, and a later valid
    // line replaces an earlier one.
    struct Case {
        std::string text;
        bool rect;
        int32_t r0, r3;
        bool dims;
        std::string texture;
    } cases[] = {
        {"rect=0,128,64,32\r\n", true, 0, 32, false, ""},
        {"rect=-1;2;3;+4", true, -1, 4, false, ""},     // any separator but white space
        {"rect=1, 2, 3, 4\r\n", true, 1, 4, false, ""}, // blanks before a number
        {"rect=1 ,2,3,4\r\n", false, 0, 0, false, ""},  // a blank is no separator
        {"rect=1,2,3\r\n", false, 0, 0, false, ""},
        {"rect=1,2,3,4,5\r\n", false, 0, 0, false, ""},
        {"rect=1,2,3,4,x\r\n", true, 1, 4, false, ""}, // stops at the first non-integer
        {"rect=1,2,3,99999999999\r\n", false, 0, 0, false, ""},
        {"Rect=1,2,3,4\r\nDimensions=1,2\r\n", false, 0, 0, false, ""},
        {"rect=1,2,3,4\r\nrect=5,6,7\r\n", true, 1, 4, false, ""}, // an invalid later line is ignored
        {"dimensions=5,6\r\ntexture=a.png\r\ntexture=b.png\r\n", false, 0, 0, true, "b.png"},
        {"texture=a b.png\n", false, 0, 0, false, "a b.png"},
        {"texture=a.png", false, 0, 0, false, "a.png"},
        {"\r\n\r\ntexture=c.png\r\n", false, 0, 0, false, "c.png"},
    };
    for (const Case& c : cases) {
        tovak::popcap::ImageLinkFile link;
        link.parse(c.text.data(), c.text.size());
        EXPECT_EQ(link.rect_given, c.rect) << c.text;
        EXPECT_EQ(link.rect[0], c.r0) << c.text;
        EXPECT_EQ(link.rect[3], c.r3) << c.text;
        EXPECT_EQ(link.dimensions_given, c.dims) << c.text;
        EXPECT_EQ(link.texture, c.texture) << c.text;
    }
    const std::string long_line = "texture=" + std::string(2000, 'x');
    tovak::popcap::ImageLinkFile link;
    link.parse(long_line.data(), long_line.size());
    // A line is read up to 1024 characters, and "texture=" takes 8 of them.
    EXPECT_EQ(link.texture.size(), 1024u - 8u);
    EXPECT_EQ(tovak::popcap::image_link_path("gui/icons/key.png"), "gui/icons/key.ilnk");
    // The name is cut at the dot even when the dot belongs to a folder.
    EXPECT_EQ(tovak::popcap::image_link_path("gui.v2/key"), "gui.ilnk");
}

TEST(ImageResource, ReloadsWatchedFilesIntoTheSameImage)
{
    ImageWorld w;
    // Must be on before the resource is made: one made with the switch off has no watched paths.
    tovak::resources::set_resources_reload_enabled(true);
    write_png("gui/key.png", 0xFFFF0000u);
    write_png("gui/_key.png", 0xFF0000FFu);
    // Built directly instead of through the manager, so it is refreshed only where this test calls
    // refresh.
    Sexy::ResourceImage resource("gui/key", "");
    int notified = 0;
    resource.add_listener(&notified, [&] { ++notified; });
    EXPECT_EQ(resource.colour_watch().path(), "gui/key.png");
    EXPECT_EQ(resource.alpha_watch().path(), "gui/_key.png");
    // Held across the reloads to show that they write into this same object, which is what lets
    // users keep their pointer.
    std::shared_ptr<Sexy::Image> held = resource.image();

    write_png("gui/_key.png", 0xFF000080u); // only the alpha changes
    touch_later("gui/_key.png");
    resource.refresh();
    // The second refresh finds nothing new, so the listener count stays at one.
    resource.refresh();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(resource.image().get(), held.get());
    EXPECT_EQ(pixel(*held, 0, 0), 0x80FF0000u);

    std::filesystem::remove("gui/key.png");
    std::filesystem::remove("gui/_key.png");
    resource.refresh(); // both files are gone: each watcher reloads, and a failed reload clears the pixels
    EXPECT_EQ(notified, 3);
    // Size and object survive the failed reload, so holders still have a valid image, now fully
    // transparent.
    EXPECT_EQ(held->mWidth, 2);
    EXPECT_EQ(pixel(*held, 1, 1), 0u);
}

TEST(ImageResource, WatchesNothingWithTheSwitchOffOrForALink)
{
    ImageWorld w;
    write_png("gui/key.png", 0xFFFF0000u);
    write_png("gui/atlas.png", 0xFFFF0000u);
    write_file("gui/linked.ilnk", "texture=atlas.png");
    Sexy::ResourceImage off("gui/key", "");
    EXPECT_EQ(off.colour_watch().path(), "");
    tovak::resources::set_resources_reload_enabled(true);
    Sexy::ResourceImage linked("gui/linked", "");
    // Makes sure the link did load, so the empty watch paths below are not just the result of a
    // failed load.
    ASSERT_FALSE(linked.is_empty());
    EXPECT_EQ(linked.colour_watch().path(), "");
    EXPECT_EQ(linked.alpha_watch().path(), "");
    linked.reload(); // a sub-image never reloads
    EXPECT_NE(linked.image()->mParent, nullptr);
}

TEST(ResourceFont, ReadsTheDescriptionAndReloadsItEvenWithTheSwitchOff)
{
    ImageWorld w;
    // The description names this page picture relative to its own folder, so it has to exist
    // before the font is asked for.
    write_png("fonts/menu_0.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    write_file("fonts/menu.txt", "height 10\nascent 8\npage 0 menu_0.png\nglyph 65 0 0 0 2 2 0 0 3\n");
    auto font = Sexy::get_font_resource("fonts/menu.txt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetHeight(), 10);
    EXPECT_EQ(Sexy::get_font_resource("fonts/menu.txt").get(), font.get());
    EXPECT_FALSE(Sexy::get_font_resource("fonts/none.txt"));

    write_file("fonts/menu.txt", "height 12\nascent 8\npage 0 menu_0.png\nglyph 65 0 0 0 2 2 0 0 3\n");
    touch_later("fonts/menu.txt");
    // The fixture does not turn the reload switch on, yet the changed description is picked up
    // through the manager.
    w.grm.refresh_resources();
    // The pointer obtained earlier shows the new height: the font is reloaded in place.
    EXPECT_EQ(font->GetHeight(), 12);
    EXPECT_EQ(Sexy::get_font_resource("fonts/menu.txt").get(), font.get());
}

TEST(ResourceOpacityMap, ReadsTheMapAndStaysEmptyForBadFiles)
{
    ImageWorld w;
    {
        // The inner block ends the stream's life before the file is read back.
        Sexy::AlphaRunMap map;
        map.assign(6, 3, {{0, 4}, {7, 9}});
        tovak::io::OFStream out("hit.om", 18, 13);
        map.save(out);
    }
    auto image = Sexy::get_opacity_map_resource("hit.om");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 6);
    EXPECT_EQ(image->mHeight, 3);
    auto* map_image = dynamic_cast<Sexy::OpacityMapImage*>(image.get());
    ASSERT_TRUE(map_image);
    EXPECT_EQ(map_image->map().runs().size(), 2u);

    const std::string whole = testsupport::read_file("hit.om");
    // Drops the last three bytes. A map that cannot be read to its end gives no image, not a
    // partial one.
    write_file("cut.om", whole.substr(0, whole.size() - 3));
    EXPECT_FALSE(Sexy::get_opacity_map_resource("cut.om"));
    EXPECT_FALSE(Sexy::get_opacity_map_resource("missing.om"));
}

// No ImageWorld here, so no manager is installed. The picture does exist, which leaves the missing
// manager as the reason for the empty result.
TEST(ResourceLookup, EmptyWithoutAManager)
{
    testsupport::TempDir dir;
    write_png(dir.file("x.png"), 0xFFFFFFFFu);
    EXPECT_FALSE(Sexy::get_image_resource(dir.file("x.png"), ""));
    EXPECT_FALSE(Sexy::get_font_resource(dir.file("x.txt")));
    EXPECT_FALSE(Sexy::get_opacity_map_resource(dir.file("x.om")));
}

} // namespace
