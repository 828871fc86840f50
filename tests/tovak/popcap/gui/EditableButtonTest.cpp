// The 3-D animation button whose look is its property node's, and the border link that keeps a
// control near a side of a window smaller than the layout.
#include "PropertyManagers.h"

#include "animation/Model.h"
#include "properties/Properties.h"
#include "properties/PropertyViewHolder.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

using namespace tovak::popcap;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

struct Animations : AnimationLoader {
    std::shared_ptr<a3d::Animation> load(const std::string& name) override
    {
        auto it = known.find(name);
        return it == known.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<a3d::Animation>> known = {{"spin", std::make_shared<a3d::Animation>()},
                                                                    {"glow", std::make_shared<a3d::Animation>()}};
};

struct Images : ImageLoader {
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        names.push_back(name);
        return std::make_shared<Sexy::MemoryImage>(4, 4);
    }
    std::vector<std::string> names;
};

// A window of 1024 by 600 showing screens laid out for 1280 by 768.
struct SmallWindow : GuiHost {
    int width() const override { return w; }
    int height() const override { return h; }
    Dimensions2<int> layout_size() const override { return {1280, 768}; }
    int w = 1024, h = 600;
};

class EditableButton : public guitest::PropertyFilesTest {
protected:
    void SetUp() override
    {
        install("<root><btn animation_normal=\"spin\" animation_active=\"unknown\" reset_time_on_state_change=\"true\""
                " input_mask=\"mask\" position=\"5; 6\" dimensions=\"40; 30\"/>"
                "<linked border_link_enabled=\"true\" side_h=\"left\" side_v=\"bottom\" position=\"10; 200\"/>"
                "<unlinked side_h=\"left\" side_v=\"top\" position=\"10; 200\"/></root>");
        GuiHost::install(&host_);
    }
    void TearDown() override
    {
        GuiHost::install(nullptr);
        tovak::properties::destroy_selecter_registry();
        PropertyFilesTest::TearDown();
    }
    SmallWindow host_;
};

TEST_F(EditableButton, StateAnimationsTheResetAndTheRectangleComeFromTheNode)
{
    auto animations = std::make_shared<Animations>();
    Animation3dButtonProp button("root/btn", animations, lang_property_manager_id);
    EXPECT_EQ(button.animation(0), animations->known["spin"]);
    EXPECT_EQ(button.animation(1), nullptr); // a name the loader does not know
    EXPECT_EQ(button.animation(2), nullptr);
    EXPECT_EQ(button.position(), Point2<int>(5, 6));
    EXPECT_EQ(button.dimensions(), Dimensions2<int>(40, 30));
    button.set_playing(true);
    button.update(0.5f);
    button.on_selected();
    EXPECT_EQ(button.time(), 0.0f); // reset on state change

    guitest::edit_property("root/btn", "animation_active", "glow");
    EXPECT_EQ(button.animation(1), animations->known["glow"]);
    guitest::edit_property("root/btn", "animation_normal", "");
    EXPECT_EQ(button.animation(0), nullptr);
    guitest::edit_property("root/btn", "reset_time_on_state_change", "false");
    button.update(0.5f);
    button.on_deselected();
    EXPECT_EQ(button.time(), 0.5f);
    ASSERT_NE(button.property_holder(), nullptr);
    EXPECT_EQ(button.property_holder()->value("animation_active", ""), "glow");
}

TEST_F(EditableButton, TheInputMaskIsRegisteredOnceAnImageLoaderComes)
{
    Animation3dButtonProp button("root/btn", nullptr, lang_property_manager_id);
    EXPECT_EQ(button.animation_count(), 4u); // every state named, none loaded without a loader
    EXPECT_EQ(button.animation(0), nullptr);
    button.set_image_loader(nullptr);
    auto images = std::make_shared<Images>();
    button.set_image_loader(images);
    button.set_image_loader(images);
    EXPECT_EQ(images->names, std::vector<std::string>{"mask"});
    guitest::edit_property("root/btn", "input_mask", "other");
    EXPECT_EQ(images->names, (std::vector<std::string>{"mask", "other"}));
}

TEST_F(EditableButton, TheBorderLinkShiftsByHalfTheMissingSize)
{
    // 1280 - 1024 = 256 and 768 - 600 = 168 missing: halves of 128 and 84.
    const struct {
        const char *h, *v;
        Point2<int> expected;
    } cases[] = {{"left", "top", {138, 284}},
                 {"right", "bottom", {-118, 116}},
                 {"center", "none", {10, 200}},
                 {"Left", "TOP", {10, 200}},
                 {"none", "bottom", {10, 116}}};
    for (const auto& c : cases)
        EXPECT_EQ(Tooltip::shift_for_border_link({10, 200}, c.h, c.v), c.expected) << c.h << " " << c.v;
    const tovak::math::Box2<int> box =
        Tooltip::shift_box_for_border_link({Point2<int>(10, 200), Dimensions2<int>(30, 40)}, "right", "top");
    EXPECT_EQ(box.position(), Point2<int>(-118, 284));
    EXPECT_EQ(box.dimensions(), Dimensions2<int>(30, 40));

    tovak::properties::create_selecter_registry();
    Control linked("root/linked"), unlinked("root/unlinked");
    Tooltip::register_border_link_properties(&linked, "root/linked", lang_property_manager_id);
    Tooltip::register_border_link_properties(&unlinked, "root/unlinked", lang_property_manager_id);
    EXPECT_EQ(linked.position(), Point2<int>(138, 116));
    EXPECT_EQ(unlinked.position(), Point2<int>(10, 200));
    const auto& registry = *tovak::properties::selecter_registry();
    auto sides = std::dynamic_pointer_cast<tovak::properties::StringListPropertyValueSelecter>(
        tovak::properties::find_value_selecter(registry, "root/linked", "side_h"));
    ASSERT_NE(sides, nullptr);
    EXPECT_EQ(sides->count(), 4);
    EXPECT_STREQ(sides->item(3), "none");
    EXPECT_EQ(tovak::properties::find_value_selecter(registry, "root/unlinked", "side_h"), nullptr);

    // At the full layout size nothing moves.
    host_.w = 1280;
    host_.h = 768;
    EXPECT_EQ(Tooltip::shift_for_border_link({10, 200}, "left", "top"), Point2<int>(10, 200));
}

TEST_F(EditableButton, TheBorderLinkShiftStopsAtTheLimitsOfAnInt)
{
    // Stored phrase anchors and background corners may lie anywhere an int reaches.
    constexpr int most = INT_MAX, least = INT_MIN;
    const struct {
        Point2<int> p;
        const char *h, *v;
        Point2<int> expected;
    } cases[] = {{{most - 100, most - 50}, "left", "top", {most, most}},
                 {{least + 100, least + 50}, "right", "bottom", {least, least}},
                 {{most, least}, "right", "top", {most - 128, least + 84}},
                 {{most - 128, least + 84}, "left", "bottom", {most, least}}};
    for (const auto& c : cases)
        EXPECT_EQ(Tooltip::shift_for_border_link(c.p, c.h, c.v), c.expected) << c.h << " " << c.v;
    const tovak::math::Box2<int> box =
        Tooltip::shift_box_for_border_link({Point2<int>(most, least), Dimensions2<int>(30, 40)}, "left", "bottom");
    EXPECT_EQ(box.position(), Point2<int>(most, least));
    EXPECT_EQ(box.dimensions(), Dimensions2<int>(30, 40));
}

} // namespace
