// The panel of names as a row: where the titles start, glide and settle as the list changes, the
// delimiters between them, the hover and the hint asked by a click, and the cheat keys.
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"

#include "game/engine/objects/FindableItems.h"
#include "game/logic/ActionNames.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "support/engine/objects/ObjectsHarness.h"
#include "tests/tovak/popcap/gui/TableSkin.h"
#include "tests/tovak/popcap/gui/TestFont.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace objectstest;
namespace popcap = tovak::popcap;

namespace {

void set_cheats(bool on)
{
    popcap::application_configuration().set_string("debug/@cheat_enabled", on ? "true" : "false");
    popcap::config::cheat_enabled.load();
}

// A scene with cup, lamp and bottle to find (in that order), a key of another task context to push
// later, and a list of three; every title 10 px a character in a font 20 high. "fixed" is the font,
// "small" a font of 5 px a character.
struct Row {
    explicit Row(const std::string& panel = "", const std::string& lang = "small_font=\"\"")
        : h("<root><scenes><s1><objects><key task_context=\"later\"/></objects></s1></scenes></root>", "s1",
            "<root><common><params task_list_size=\"3\"/></common><gui><necessary_objects_by_name " + panel +
                "/></gui></root>")
    {
        testsupport::write_file(h.dir.file("lang.xml"),
                                "<root><gui><necessary_objects_by_name font=\"fixed\" "
                                "color=\"200; 200; 200\" active_color=\"255; 220; 0\" " +
                                    lang + "/></gui></root>");
        h.selecter->add(popcap::lang_property_manager_id, h.dir.file("lang.xml"));
        NecessaryObjectsByNameControl::set_font_source([this](const std::string& id) -> std::shared_ptr<Sexy::Font> {
            if (id == "fixed")
                return fixed;
            if (id == "small")
                return small;
            return nullptr;
        });
        for (const auto& [name, title] : {std::pair{"cup", "Cup"}, std::pair{"lamp", "Lamp"},
                                          std::pair{"bottle", "Bottle"}, std::pair{"key", "Key"}})
            skin.values[std::string("root/object_names/s1@") + name] = title;
        popcap::SkinAccess::install(&skin, &skin);
        std::vector<int> picks{0, 1, 1}; // cup, lamp, bottle from the scene's order
        NecessaryObjectsByNameSceneObject::set_random_source([picks, i = size_t(0)]() mutable {
            return i < picks.size() ? picks[i++] : 0;
        });
        h.scene->resources->images["delim"] = opaque_image(4, 6);
        for (const char* name : {"cup", "lamp", "bottle", "key"}) {
            items[name] = std::make_shared<ItemByNameSceneObject>(name, 0);
            h.add_and_start(items[name]);
        }
        h.add_and_start(list);
        h.scene->update(0); // the list fills
        panel_ = list->panel().get();
    }
    ~Row()
    {
        NecessaryObjectsByNameControl::set_font_source(nullptr);
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
        popcap::SkinAccess::install(nullptr, nullptr);
        set_cheats(false);
    }
    NecessaryObjectsByNameControl& panel() { return *panel_; }
    void draw()
    {
        Sexy::Graphics g(&canvas);
        panel().draw(g);
    }
    std::vector<int> xs(bool targets)
    {
        std::vector<int> out;
        for (size_t i = 0; i < panel().slot_count(); ++i)
            out.push_back(targets ? panel().target_at(i).x : panel().slot_at(i)->position().x());
        return out;
    }
    void custom(const std::string& type, const std::string& name)
    {
        NamedProperties record{tovak::BasicStrDup(type)};
        record.set_text(tovak::BasicStrDup("name"), name);
        record.set_text(tovak::BasicStrDup("instantly"), "true");
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }

    Harness h;
    guitest::TableSkin skin;
    std::shared_ptr<guitest::TestFont> fixed = std::make_shared<guitest::TestFont>(10, 20);
    std::shared_ptr<guitest::TestFont> small = std::make_shared<guitest::TestFont>(5, 20);
    std::map<std::string, std::shared_ptr<ItemByNameSceneObject>> items;
    std::shared_ptr<NecessaryObjectsByNameSceneObject> list = std::make_shared<NecessaryObjectsByNameSceneObject>();
    NecessaryObjectsByNameControl* panel_ = nullptr;
    Sexy::MemoryImage canvas{1024, 150};
    popcap::Input input;
};

} // namespace

TEST(ObjectsByNamePanel, TitlesGlideInSettleAndMakeRoomWhenOneIsFound)
{
    Row r;
    ASSERT_EQ(r.list->entry_count(), 3u);
    EXPECT_EQ(r.panel().dimensions(), math::Dimensions2<int>(1024, 150));
    r.draw();
    EXPECT_EQ(r.xs(true), (std::vector<int>{447, 477, 517}));
    EXPECT_EQ(r.xs(false), (std::vector<int>{1024, 1054, 1094})); // new titles start at the right edge
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(r.panel().slot_size_at(i), math::Dimensions2<int>(std::vector<int>{30, 40, 60}[i], 150));
    r.panel().update_slots(0.032f); // a tenth of the way
    EXPECT_EQ(r.panel().slot_at(0)->position().x(), 966);
    EXPECT_NEAR(r.panel().target_at(0).fx, 0.3f, 0.01f);
    // A frame of a whole second moves the rest of the way, not past it.
    r.panel().update_slots(1.0f);
    EXPECT_EQ(r.xs(false), (std::vector<int>{447, 477, 517}));
    EXPECT_EQ(r.panel().target_at(0).fx, 0.0f);

    // Lamp is found and the key comes in: the others glide to the re-centred row from where they are.
    r.custom("push_item_in_task", "key");
    r.custom("take_object", "lamp");
    r.h.scene->update(0);
    r.draw();
    EXPECT_EQ(r.xs(true), (std::vector<int>{452, 482, 542}));
    EXPECT_EQ(r.xs(false), (std::vector<int>{447, 517, 1024}));
    EXPECT_EQ(r.panel().slot_index_of(*r.items["lamp"]), -1);
    EXPECT_EQ(r.panel().slot_index_of(*r.items["key"]), 2);
    EXPECT_THROW(r.panel().slot_at(3), std::out_of_range);
    EXPECT_THROW(r.panel().target_at(3), std::out_of_range);

    // A retitled slot jumps to its place; the others keep gliding.
    r.skin.values["root/object_names/s1@cup"] = "Mug";
    r.panel().refresh_name("cup");
    r.draw();
    EXPECT_EQ(r.panel().slot_at(0)->text(), L"Mug");
    EXPECT_EQ(r.xs(false), (std::vector<int>{452, 517, 1024}));

    // Arrived: the cursor over the first title gives it the active colour; a press asks a hint on it.
    r.panel().update_slots(1.0f);
    std::vector<std::string> hints;
    logic::PacketActionRegistrator listener(&r.h.dispatcher());
    listener.add(ids::want_hint, [&](const logic::BaseAction& a) {
        auto o = static_cast<const logic::GameEvent&>(a).as<ItemByNameSceneObject>();
        hints.push_back(o ? o->name() : "?");
    });
    const math::Point2<int> at = r.panel().absolute_position();
    r.input.set_cursor_position({at.x() + 460, at.y() + 70});
    EXPECT_TRUE(r.panel().wants_event(popcap::PositionEvent(r.input, 0, 0)).interested);
    EXPECT_TRUE(r.panel().process_event(popcap::PositionEvent(r.input, 0, 0)).handled);
    EXPECT_EQ(r.panel().slot_at(0)->color(), Sexy::Color(255, 220, 0));
    EXPECT_EQ(r.panel().slot_at(1)->color(), Sexy::Color(200, 200, 200));
    EXPECT_TRUE(r.panel().process_event(popcap::SelectPressEvent(r.input, false, -1)).handled);
    EXPECT_EQ(hints, std::vector<std::string>{"cup"});
    // Off every title: the last one takes the colour again, and the move is not handled.
    r.input.set_cursor_position({at.x() + 5, at.y() + 70});
    EXPECT_FALSE(r.panel().process_event(popcap::PositionEvent(r.input, 0, 0)).handled);
    EXPECT_EQ(r.panel().slot_at(0)->color(), Sexy::Color(200, 200, 200));
    EXPECT_FALSE(r.panel().process_event(popcap::SelectPressEvent(r.input, false, -1)).handled);
    EXPECT_EQ(hints.size(), 1u);
}

// The delimiter stands half the slot distance past each title but the last, centred in the height;
// the panel keeps it while the game's resources let theirs go.
TEST(ObjectsByNamePanel, DelimitersStandBetweenTheTitlesAndOutliveTheResources)
{
    Row r("slot_distance=\"10\" delimeter_image=\"delim\"");
    r.draw();
    r.panel().update_slots(1.0f);
    auto delimiters = [&] {
        std::fill(r.canvas.GetBits(), r.canvas.GetBits() + 1024 * 150, 0u);
        r.canvas.BitsChanged();
        r.draw();
        std::vector<std::pair<int, int>> corners;
        const uint32_t* bits = r.canvas.GetBits();
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 1024; ++x)
                if (bits[y * 1024 + x] && (x == 0 || !bits[y * 1024 + x - 1]) && (y == 0 || !bits[(y - 1) * 1024 + x]))
                    corners.emplace_back(x, y);
        return corners;
    };
    const std::vector<std::pair<int, int>> expected{{470, 72}, {520, 72}};
    EXPECT_EQ(delimiters(), expected);
    r.h.scene->resources->images.clear(); // the resources drop the picture
    EXPECT_EQ(delimiters(), expected);
}

// A row wider than the panel takes the small font for every title when one is set; without one it
// keeps the font and starts left of the panel.
TEST(ObjectsByNamePanel, ARowWiderThanThePanelTakesTheSmallFont)
{
    for (const bool with_small : {true, false}) {
        Row r("slot_distance=\"485\"", with_small ? "small_font=\"small\"" : "small_font=\"\"");
        r.draw();
        ASSERT_EQ(r.panel().slot_count(), 3u) << with_small;
        EXPECT_EQ(r.panel().slot_at(0)->font(), with_small ? r.small : r.fixed);
        EXPECT_EQ(r.panel().target_at(0).x, with_small ? (1024 - 1035) / 2 : -38);
    }
}

// With cheats on, Enter takes one listed object and Space every one, as clicks would; the keys are
// never reported handled, and without cheats they do nothing.
TEST(ObjectsByNamePanel, CheatKeysClickListedObjects)
{
    Row r;
    r.draw();
    int clicks = 0;
    logic::PacketActionRegistrator listener(&r.h.dispatcher());
    listener.add(ids::click_takeable_object, [&](const logic::BaseAction&) { ++clicks; });
    EXPECT_TRUE(r.panel().wants_event(popcap::KeyPressEvent(r.input, 13)).interested);
    EXPECT_FALSE(r.panel().process_event(popcap::KeyPressEvent(r.input, 13)).handled);
    EXPECT_EQ(clicks, 0);
    set_cheats(true);
    EXPECT_FALSE(r.panel().process_event(popcap::KeyPressEvent(r.input, 13)).handled);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(r.panel().process_event(popcap::KeyPressEvent(r.input, 32)).handled);
    EXPECT_EQ(clicks, 1 + 3);
}
