// The container frame: the close button's place, its pictures by state, its sounds and close, the
// alpha byte and the fixed scale answers.
#include "game/engine/support/ContainerFrameRenderable.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"

#include "media/ExtendedMemoryImage.h"
#include "tovak/popcap/gui/Loaders.h"

#include <gtest/gtest.h>

using tovak::popcap_game::kr_engine::ContainerFrameRenderable;
namespace popcap = tovak::popcap;

namespace {

// Stands in for the game's picture loader: it notes each name it is asked for and hands out a
// fresh 40 x 40 picture for the close button names it accepts. Other names get null, so a frame
// under test must also cope with a picture that does not load.
class Images : public popcap::ImageLoader {
public:
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        // Noted before the name is judged, so refused names are in the list too. The last test
        // relies on this, since none of the pictures it asks for exists here.
        asked.push_back(name);
        // rfind with start 0 matches only at the very beginning, so this is a prefix test. With
        // all off, "buttons/container_close_active" gives null; with it on, that name loads, while
        // "buttons/chest_close_normal" gives null either way.
        if (name != "buttons/container_close_normal" && !(all && name.rfind("buttons/container_close", 0) == 0))
            return nullptr;
        auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
        image->Create(40, 40);
        // 1600 is 40 * 40, each pixel opaque black. The pixels are written straight into the
        // buffer, so BitsChanged must follow to tell the image its contents are new.
        std::fill(image->GetBits(), image->GetBits() + 1600, 0xFF000000u);
        image->GetBits()[0] = 0; // a transparent corner
        image->BitsChanged();
        return image;
    }
    bool all = false;
    std::vector<std::string> asked;
};

class ContainerFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two button styles with different gaps: "corner" has a place but no res_id, so its
        // pictures take the default names, and "chest" has a res_id but no place. A style that is
        // not listed, such as "none", falls back to the defaults for both.
        testsupport::write_file(dir.file("common.xml"),
                                "<root><common><container><close_button>"
                                "<corner hor_align=\"right\" ver_align=\"top\" offset=\"-10; 10\"/>"
                                "<chest res_id=\"buttons/chest_close\"/>"
                                "</close_button></container>"
                                "<tooltips><chest frame_image=\"frames/chest_frame\"/></tooltips></common></root>");
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add(popcap::common_property_manager_id, dir.file("common.xml")));
        // The selecter is shared by the whole process, so it must be in place before a frame reads
        // its style, and TearDown takes it away again to keep this test's properties out of the
        // next.
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override { popcap::PropertyManagerSelecter::set_instance(nullptr); }

    // Builds a frame over a 400 x 300 area whose close callback and sound player write into the
    // fixture. Both capture this, so a frame must not outlive the test that made it.
    std::unique_ptr<ContainerFrameRenderable> frame(const std::string& button_style)
    {
        auto f = std::make_unique<ContainerFrameRenderable>(
            "box", "frame", button_style, tovak::math::Point2<float>(100, 50), tovak::math::Dimensions2<int>(400, 300),
            images, 0, [this] { ++closed; });
        f->set_sound_player([this](const std::string& s) { sounds.push_back(s); });
        return f;
    }

    // Declared first and so destroyed last: the folder that holds common.xml outlives the selecter
    // that was filled from it.
    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    std::shared_ptr<Images> images = std::make_shared<Images>();
    int closed = 0;
    std::vector<std::string> sounds;
};

} // namespace

TEST_F(ContainerFrameTest, TheButtonSitsOnTheChosenCornerMovedByTheOffset)
{
    auto f = frame("corner");
    f->build_frame();
    // The button's centre goes on the area's corner and the offset is then added. Across: 400 - 40
    // / 2 - 10 = 370; down: 0 - 40 / 2 + 10 = -10. A negative place is valid, as the button may
    // stick out of the area.
    EXPECT_EQ(f->button_offset(), (tovak::math::Point2<int>(370, -10)));
    const tovak::math::Point2<int> at = f->int_position();
    // Five pixels in from the button's corner the picture is opaque, so the point hits. The next
    // check moves to pixel (0, 0), which the loader left clear, and shows that the test goes by
    // pixels and not by the button's rectangle.
    EXPECT_TRUE(f->hit_test({at.x() + 370 + 5, at.y() - 10 + 5}));
    EXPECT_FALSE(f->hit_test({at.x() + 370, at.y() - 10})); // the transparent corner
    EXPECT_FALSE(f->hit_test({at.x() + 10, at.y() + 10}));  // the area itself is not hit
    // Without a style node: the default pictures, left and top, centred on the area's corner.
    auto plain = frame("none");
    plain->build_frame();
    EXPECT_EQ(plain->button_offset(), (tovak::math::Point2<int>(-20, -20)));
}

TEST_F(ContainerFrameTest, OnlyTheNormalPictureServesEveryState)
{
    auto f = frame("corner");
    f->build_frame();
    // The loader makes a new image on each successful load, so equal pointers mean that the normal
    // picture itself was reused where the active and selected ones were missing.
    EXPECT_EQ(f->active_image(), f->normal_image());
    EXPECT_EQ(f->selected_image(), f->normal_image());
    // Affects only frames built from here on; f keeps the pictures it already has. The new frame's
    // pictures look alike, yet they differ as objects, which is what the checks compare.
    images->all = true;
    auto full = frame("corner");
    full->build_frame();
    EXPECT_NE(full->active_image(), full->normal_image());
    EXPECT_NE(full->selected_image(), full->active_image());
}

TEST_F(ContainerFrameTest, APressThenAClickCloses)
{
    auto f = frame("corner");
    // Leaving or releasing a button that was neither activated nor selected must do nothing: no
    // sound, and above all no call of the close callback.
    f->on_button_deselected(); // no press before
    f->on_button_deactivated();
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(closed, 0);
    f->on_button_activated();
    f->on_button_selected();
    // The release after a press is what closes, once. It also clears both flags, so the frame is
    // back in its idle state when it is next shown.
    f->on_button_deselected();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(f->activated());
    EXPECT_FALSE(f->selected());
    EXPECT_EQ(sounds, (std::vector<std::string>{"container_close_button_activated", "container_close_button_selected",
                                                "container_close_button_deselected"}));
}

TEST_F(ContainerFrameTest, AlphaByteAndScaleAnswers)
{
    auto f = frame("corner");
    struct Case {
        float alpha;
        int byte;
    } cases[] = {{0.99f, 252}, {0.999f, 255}, {2.0f, 255}, {-1.0f, 0}, {1.0f, 255}};
    for (const Case& c : cases) {
        f->set_alpha(c.alpha);
        EXPECT_EQ(f->color().mAlpha, c.byte) << c.alpha;
    }
    // The scale is stored, as scale() shows, but the per-axis answers stay at 1 whatever was set.
    f->set_scale(2, 2);
    EXPECT_EQ(f->scale_x(), 1.0f);
    EXPECT_EQ(f->scale_y(), 1.0f);
    EXPECT_EQ(f->scale(), 2.0f);
    // A new area drops the frame; the next use builds it again.
    f->build_frame();
    ASSERT_TRUE(f->tooltip());
    f->set_area(100, 100);
    EXPECT_FALSE(f->tooltip());
    // Called for its side effect: asking for the size builds the dropped frame again, so the
    // tooltip is back. The button follows the new width: 100 - 20 - 10 = 70.
    f->dimensions();
    EXPECT_TRUE(f->tooltip());
    EXPECT_EQ(f->button_offset(), (tovak::math::Point2<int>(70, -10)));
}

// The frame object lists every picture its frame loads as it is built, at the priority of the
// scene's visible objects, so that they load with the scene and not as the box first opens.
TEST_F(ContainerFrameTest, TheFrameObjectListsThePicturesItsFrameLoads)
{
    namespace kr = tovak::popcap_game::kr_engine;
    const auto made =
        std::make_unique<ContainerFrameRenderable>("box", "chest", "chest", tovak::math::Point2<float>(0, 0),
                                                   tovak::math::Dimensions2<int>(400, 300), images, 0, [] {});
    // With all off, each of these loads gives null, and still the frame asks for the complete set,
    // in this order.
    made->build_frame();
    EXPECT_EQ(images->asked, (std::vector<std::string>{"frames/chest_frame", "buttons/chest_close_normal",
                                                       "buttons/chest_close_active", "buttons/chest_close_selected"}));

    // This object is not given the recording loader, so the names in asked stay those of the frame
    // above and serve as the expected list.
    kr::ContainerFrameSceneObject object("box", "chest", "chest", {0, 0}, {400, 300});
    // Hidden on purpose: the pictures must be listed at the visible objects' priority even while
    // the box is closed.
    object.hide();
    kr::RenderableSceneObject::ResourceList list;
    object.collect_resources(list);
    for (const std::string& id : images->asked) {
        const auto at =
            std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first.str() == id; });
        // An assert and not an expect, because the next line reads through the iterator.
        ASSERT_NE(at, list.end()) << id;
        EXPECT_EQ(at->second, int(kr::visible_objects_resources)) << id;
    }
}
