// The panel of names as a row: where the titles start, glide and settle as the list changes, the
// delimiters between them, the hover and the hint asked by a click, and the cheat keys.
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"

#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"
#include "game/engine/objects/FindableItems.h"
#include "game/logic/ActionNames.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include "support/GlobalGuard.h"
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
    explicit Row(const std::string& panel = "", const std::string& lang = "small_font=\"\"", bool pictures = false)
        : h("<root><scenes><s1><objects><key task_context=\"later\"/></objects></s1></scenes></root>", "s1",
            "<root><common><params task_list_size=\"3\"/></common><gui><necessary_objects_by_name " + panel +
                "/></gui></root>")
    {
        testsupport::write_file(h.dir.file("lang.xml"), "<root><gui><necessary_objects_by_name font=\"fixed\" "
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
        NecessaryObjectsByNameSceneObject::set_random_source(
            [picks, i = size_t(0)]() mutable { return i < picks.size() ? picks[i++] : 0; });
        h.scene->resources->images["delim"] = opaque_image(4, 6);
        if (pictures)
            for (const char* name : {"cup", "lamp", "bottle"})
                h.scene->resources->images[name] = opaque_image(30, 20);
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

// A click on a multi-piece title asks a hint on a live piece; with none alive it asks nothing.
TEST(ObjectsByNamePanel, AMultiPieceTitleWithoutLivePiecesAsksNothing)
{
    Row r;
    auto vase = std::make_shared<MultiItemByNameSceneObject>("vase", 0);
    r.skin.values["root/object_names/s1@vase"] = "Vase";
    r.h.add_and_start(vase);
    r.custom("push_item_in_task", "vase");
    r.custom("take_object", "bottle");
    r.h.scene->update(0);
    r.draw();
    r.panel().update_slots(1.0f);
    ASSERT_EQ(r.panel().slot_index_of(*vase), 2);
    int hints = 0;
    logic::PacketActionRegistrator listener(&r.h.dispatcher());
    listener.add(ids::want_hint, [&](const logic::BaseAction&) { ++hints; });
    const math::Point2<int> at = r.panel().absolute_position();
    const math::Point2<int> p = r.panel().slot_at(2)->position();
    r.input.set_cursor_position({at.x() + p.x() + 2, at.y() + 70});
    EXPECT_TRUE(r.panel().process_event(popcap::PositionEvent(r.input, 0, 0)).handled);
    EXPECT_FALSE(r.panel().process_event(popcap::SelectPressEvent(r.input, false, -1)).handled);
    EXPECT_EQ(hints, 0);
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

namespace {

// The grid of the ferrowick_3 list over six objects to find (all listed): four cells a row of 200 by
// 25, 10 and 5 px apart, from (20, 30).
struct Grid {
    explicit Grid(const std::string& extra = "", const std::string& lang = "", bool strike_animation = false)
        : h("<root/>", "s1",
            "<root><common><params task_list_size=\"6\"/></common><gui><necessary_objects_by_name " + extra +
                " max_in_row=\"4\" col_width=\"200\" slot_offset=\"10; 5\" row_height=\"25\" "
                "first_pos_offset=\"20; 30\"/></gui></root>")
    {
        testsupport::write_file(h.dir.file("lang.xml"),
                                "<root><gui><necessary_objects_by_name font=\"fixed\" hidden_font=\"fixed\" " + lang +
                                    "/></gui></root>");
        h.selecter->add(popcap::lang_property_manager_id, h.dir.file("lang.xml"));
        NecessaryObjectsByNameControl::set_font_source([this](const std::string& id) -> std::shared_ptr<Sexy::Font> {
            return id == "fixed" ? fixed : id == "small" ? small : nullptr;
        });
        std::vector<int> picks{0, 1, 2, 2, 1, 0}; // the objects in order
        NecessaryObjectsByNameSceneObject::set_random_source(
            [picks, i = size_t(0)]() mutable { return i < picks.size() ? picks[i++] : 0; });
        const char* titles[] = {"Cup", "Lamp", "Bottle", "Key", "Coin", "A name of twenty-six chars"};
        for (int i = 0; i < 6; ++i) {
            const std::string name = "o" + std::to_string(i);
            skin.values["root/object_names/s1@" + name] = titles[i];
            objects.push_back(std::make_shared<ItemByNameSceneObject>(name, 0));
        }
        popcap::SkinAccess::install(&skin, &skin);
        if (strike_animation)
            h.scene->resources->animations["game/name_strike_out"] = square_animation(0.4f, false);
        for (const auto& o : objects)
            h.add_and_start(o);
        h.add_and_start(list);
        h.scene->update(0);
        draw();
    }
    ~Grid()
    {
        NecessaryObjectsByNameControl::set_font_source(nullptr);
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
        popcap::SkinAccess::install(nullptr, nullptr);
    }
    Ferrowick3NecessaryObjectsByNameControl& panel()
    {
        return static_cast<Ferrowick3NecessaryObjectsByNameControl&>(*list->panel());
    }
    Ferrowick3NecessaryObjectByNameSlot& slot_of(size_t i)
    {
        return static_cast<Ferrowick3NecessaryObjectByNameSlot&>(
            *panel().slot_at(size_t(panel().slot_index_of(*objects[i]))));
    }
    void draw()
    {
        Sexy::Graphics g(&canvas);
        panel().draw(g);
    }

    Harness h;
    guitest::TableSkin skin;
    std::shared_ptr<guitest::TestFont> fixed = std::make_shared<guitest::TestFont>(10, 20);
    std::shared_ptr<guitest::TestFont> small = std::make_shared<guitest::TestFont>(7, 20);
    std::vector<std::shared_ptr<ItemByNameSceneObject>> objects;
    std::shared_ptr<Ferrowick3NecessaryObjectsByNameSceneObject> list =
        std::make_shared<Ferrowick3NecessaryObjectsByNameSceneObject>();
    Sexy::MemoryImage canvas{1024, 150};
    popcap::Input input;
};

} // namespace

TEST(ObjectsByNameGrid, NamesKeepTheirCellsAndLongOnesFitTheColumn)
{
    for (const bool with_small : {true, false}) {
        Grid g("", with_small ? "small_font=\"small\"" : "small_font=\"\"");
        ASSERT_EQ(g.list->entry_count(), 6u);
        ASSERT_EQ(g.list->slot_count(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            const auto& slot = g.slot_of(i);
            EXPECT_EQ(g.list->assign_slot(slot), i); // the list's entries follow the list's order
            const int w = slot.size().width();
            const auto expected = i < 4 ? math::Point2<int>(20 + int(i) * 210 + (200 - w) / 2, 30)
                                        : math::Point2<int>(20 + int(i - 4) * 210 + (200 - w) / 2, 60);
            EXPECT_EQ(slot.position(), expected) << i; // appeared in its cell, nothing glides
            EXPECT_EQ(g.panel().target_at(size_t(g.panel().slot_index_of(*g.objects[i]))).x, expected.x());
            EXPECT_EQ(slot.size().height(), 25);
        }
        // Entry 5: 260 px in the font; the small font's 182 are kept, else it is drawn scaled to 200.
        EXPECT_EQ(g.slot_of(5).size().width(), with_small ? 182 : 200) << with_small;
        EXPECT_EQ(g.slot_of(5).image_size().width(), with_small ? 182 : 260);
        EXPECT_EQ(g.slot_of(5).position(), math::Point2<int>(230 + (200 - (with_small ? 182 : 200)) / 2, 60));
    }
}

TEST(ObjectsByNameGrid, StrikeOutOutOfSightAndTakenNames)
{
    Grid g;
    // Without "game/name_strike_out": half a second of a red line while the name fades to half.
    auto& cup = g.slot_of(0);
    int called = 0;
    cup.strike_out([&] { ++called; });
    for (int i = 0; i < 4; ++i)
        cup.update(0.1f);
    EXPECT_FLOAT_EQ(cup.progress(), 0.8f);
    EXPECT_EQ(called, 0);
    cup.update(0.1f);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(cup.struck());
    EXPECT_FLOAT_EQ(cup.alpha(), 0.5f);
    EXPECT_EQ(cup.color(), Sexy::Color(155, 155, 155));
    cup.update(0.1f);
    EXPECT_EQ(called, 1);

    // A listed object out of sight shows in the out-of-sight colour from the next update, and back.
    auto& lamp = g.slot_of(1);
    g.objects[1]->hide();
    EXPECT_FALSE(lamp.out_of_sight());
    lamp.update(0);
    EXPECT_TRUE(lamp.out_of_sight());
    g.draw();
    g.objects[1]->set_visible(true);
    lamp.update(0);
    EXPECT_FALSE(lamp.out_of_sight());

    // A click asks nothing.
    int hints = 0;
    logic::PacketActionRegistrator listener(&g.h.dispatcher());
    listener.add(ids::want_hint, [&](const logic::BaseAction&) { ++hints; });
    const math::Point2<int> at = g.panel().absolute_position();
    g.input.set_cursor_position({at.x() + lamp.position().x() + 2, at.y() + lamp.position().y() + 2});
    g.panel().process_event(popcap::PositionEvent(g.input, 0, 0));
    EXPECT_FALSE(g.panel().process_event(popcap::SelectPressEvent(g.input, false, -1)).handled);
    EXPECT_EQ(hints, 0);

    // Taken, the bottle leaves the list; its name stays in its cell in the taken colour.
    NamedProperties take{tovak::BasicStrDup("take_object")};
    take.set_text(tovak::BasicStrDup("name"), "o2");
    take.set_text(tovak::BasicStrDup("instantly"), "true");
    g.h.dispatcher().dispatch(logic::CustomActionEvent(take));
    g.h.scene->update(0);
    g.draw();
    EXPECT_EQ(g.list->entry_count(), 5u);
    EXPECT_FALSE(g.list->slot_record(2).occupied);
    ASSERT_EQ(g.panel().taken_slots().count("o2"), 1u);
    const auto& taken = *g.panel().taken_slots().at("o2");
    EXPECT_EQ(taken.color(), Sexy::Color(155, 155, 155));
    EXPECT_EQ(taken.position(), math::Point2<int>(20 + 2 * 210 + (200 - 60) / 2, 30));
    EXPECT_EQ(taken.text(), L"Bottle");
}

// With "game/name_strike_out" the strike plays it over the name's centre for its length.
TEST(ObjectsByNameGrid, TheStrikeAnimationPlaysOverTheNameForItsLength)
{
    Grid g("", "", true);
    auto& cup = g.slot_of(0);
    int called = 0;
    cup.strike_out([&] { ++called; });
    cup.update(0.1f);
    EXPECT_FLOAT_EQ(cup.progress(), 0.25f);
    EXPECT_FLOAT_EQ(cup.alpha(), 1.0f); // no fading with the animation
    for (int i = 0; i < 2; ++i)
        cup.update(0.1f);
    EXPECT_EQ(called, 0);
    cup.update(0.11f);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(cup.struck());
    EXPECT_EQ(cup.color(), Sexy::Color(155, 155, 155));
}

// "max_in_row" 0 would leave every cell undefined (a modulo by 0): it counts as 1.
TEST(ObjectsByNameGrid, NoCellsInARowCountAsOne)
{
    Grid g("max_in_row=\"0\"");
    EXPECT_EQ(g.panel().max_in_row(), 1u);
    EXPECT_EQ(g.panel().cell_position(3, 100), math::Point2<int>(20 + 50, 30 + 3 * 30));
}

// In design mode each title gets an editable text spot on its name key, placed on its slot.
TEST(ObjectsByNamePanel, InDesignModeEachTitleHasAnEditorOnItsKey)
{
    override_design_mode(1);
    testsupport::OnScopeExit off{[] { override_design_mode(-1); }};
    Row r;
    r.draw();
    ASSERT_EQ(r.panel().edit_spots().size(), 3u);
    const char* names[] = {"cup", "lamp", "bottle"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& spot = *r.panel().edit_spots()[i];
        EXPECT_EQ(spot.text_key(), std::string("root/object_names/s1/@") + names[i]);
        EXPECT_EQ(spot.spot()->rect().left, r.panel().target_at(i).x);
        EXPECT_EQ(spot.spot()->rect().right - spot.spot()->rect().left, r.panel().slot_size_at(i).width());
    }
}

// With cheats on, a secondary click on a title takes its object at once ("take_object" with
// "instantly"); with Ctrl, every object of its group still needed. Without a picture nothing is taken.
TEST(ObjectsByNamePanel, ASecondaryClickWithCheatsTakesTheObjectUnderTheCursor)
{
    Row r("", "small_font=\"\"", true);
    for (const char* name : {"cup", "lamp", "bottle"})
        r.items[name]->set_dimensions({30, 20});
    r.draw();
    r.panel().update_slots(1.0f);
    const math::Point2<int> at = r.panel().absolute_position();
    r.input.set_cursor_position({at.x() + 460, at.y() + 70}); // over the cup
    r.panel().process_event(popcap::PositionEvent(r.input, 0, 0));
    EXPECT_TRUE(r.panel().process_event(popcap::ContextPressEvent(r.input, false)).handled);
    EXPECT_TRUE(r.h.scene->ran.empty()); // cheats off
    set_cheats(true);
    EXPECT_TRUE(r.panel().process_event(popcap::ContextPressEvent(r.input, false)).handled);
    ASSERT_EQ(r.h.scene->ran.size(), 1u);
    std::string name, instantly;
    r.h.scene->ran[0].get_text(tovak::BasicStrDup("name"), name);
    r.h.scene->ran[0].get_text(tovak::BasicStrDup("instantly"), instantly);
    EXPECT_EQ(r.h.scene->ran[0].name.str(), "take_object");
    EXPECT_EQ(name, "cup");
    EXPECT_EQ(instantly, "true");
    r.h.scene->ran.clear();
    r.input.set_key(17, true); // Ctrl: the whole (default) group, the listed ones from the last
    EXPECT_TRUE(r.panel().process_event(popcap::ContextPressEvent(r.input, false)).handled);
    std::vector<std::string> names;
    for (const auto& record : r.h.scene->ran) {
        std::string n;
        record.get_text(tovak::BasicStrDup("name"), n);
        names.push_back(n);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"bottle", "lamp", "cup"})); // the key shows no picture
}

// The take cheat on a title whose name is a kind of objects collected by kind clicks one visible,
// takeable object of that kind (with Ctrl every one), as the player would; no "take_object" runs.
TEST(ObjectsByNamePanel, TheTakeCheatOnAKindClicksItsObjects)
{
    Row r("", "small_font=\"\"", true);
    std::vector<std::shared_ptr<ItemByTypeSceneObject>> cups;
    for (const char* name : {"cup_a", "cup_b", "cup_c"}) {
        cups.push_back(std::make_shared<ItemByTypeSceneObject>(name, 0));
        r.h.add_and_start(cups.back());
    }
    r.draw();
    r.panel().update_slots(1.0f);
    const math::Point2<int> at = r.panel().absolute_position();
    r.input.set_cursor_position({at.x() + 460, at.y() + 70}); // over the cup
    r.panel().process_event(popcap::PositionEvent(r.input, 0, 0));
    std::vector<std::string> clicked;
    logic::PacketActionRegistrator listener(&r.h.dispatcher());
    listener.add(ids::click_takeable_object, [&](const logic::BaseAction& a) {
        clicked.push_back(static_cast<const logic::GameEvent&>(a).as<ItemByTypeSceneObject>()->name());
    });
    set_cheats(true);
    EXPECT_EQ(pick_object_of_kind(*r.h.scene, "cup"), nullptr); // no kind yet
    for (const auto& cup : cups)
        cup->set_type_name("cup");
    cups[1]->set_takeable(false);
    cups[2]->set_visible(false);
    EXPECT_EQ(pick_object_of_kind(*r.h.scene, "cup"), cups[0]); // the only one open to a take
    EXPECT_TRUE(r.panel().process_event(popcap::ContextPressEvent(r.input, false)).handled);
    EXPECT_EQ(clicked, std::vector<std::string>{"cup_a"});
    cups[1]->set_takeable(true);
    clicked.clear();
    r.input.set_key(17, true); // Ctrl: every visible, takeable one of the kind
    EXPECT_TRUE(r.panel().process_event(popcap::ContextPressEvent(r.input, false)).handled);
    EXPECT_EQ(clicked, (std::vector<std::string>{"cup_a", "cup_b"}));
    EXPECT_TRUE(r.h.scene->ran.empty());
}

// A found object's cell is free but keeps its text until the next new object takes it; an object
// with a cell keeps it.
TEST(ObjectsByNameGrid, AFoundObjectsCellKeepsItsTextUntilTheNextNewObjectTakesIt)
{
    Grid g;
    ASSERT_EQ(g.list->slot_count(), 6u);
    NamedProperties take{tovak::BasicStrDup("take_object")};
    take.set_text(tovak::BasicStrDup("name"), "o1");
    take.set_text(tovak::BasicStrDup("instantly"), "true");
    g.h.dispatcher().dispatch(logic::CustomActionEvent(take));
    g.h.scene->update(0);
    using Record = Ferrowick3NecessaryObjectsByNameSceneObject::SlotRecord;
    EXPECT_EQ(g.list->slot_record(1), (Record{"", "o1", L"Lamp", false}));
    EXPECT_EQ(g.list->assign_slot(NecessaryObjectByNameSlot("", "o1", L"Lamp")), 1u);
    EXPECT_FALSE(g.list->slot_record(1).occupied) << "asking again leaves the record as it is";
    EXPECT_EQ(g.list->assign_slot(NecessaryObjectByNameSlot("", "d", L"D")), 1u);
    EXPECT_EQ(g.list->slot_record(1), (Record{"", "d", L"D", true}));
    EXPECT_EQ(g.list->assign_slot(NecessaryObjectByNameSlot("", "o0", L"Cup")), 0u);
    EXPECT_EQ(g.list->assign_slot(NecessaryObjectByNameSlot("", "e", L"E")), 6u) << "no cell free: a new one";
}

TEST(ObjectsByNameGrid, EachTaskContextHasItsOwnRow)
{
    Grid g;
    EXPECT_EQ(g.list->assign_slot(NecessaryObjectByNameSlot("k", "x", L"X")), 0u);
    EXPECT_EQ(g.list->slot_count(), 6u);
    EXPECT_THROW(g.list->slot_record(6), std::out_of_range);
    const auto set_context = [&](const std::string& name) {
        NamedProperties context{tovak::BasicStrDup("set_task_context")};
        context.set_text(tovak::BasicStrDup("name"), name);
        g.h.dispatcher().dispatch(logic::CustomActionEvent(context));
    };
    set_context("k");
    EXPECT_EQ(g.list->slot_count(), 1u);
    EXPECT_EQ(g.list->slot_record(0).name, "x");
    set_context("z");
    EXPECT_EQ(g.list->slot_count(), 0u);
    EXPECT_EQ(g.list->slot_table().count("z"), 0u) << "none made";
    const auto& empty = g.list->slot_record(0);
    EXPECT_EQ(&empty, &g.list->slot_record(5)) << "one shared empty record";
    EXPECT_TRUE(empty.name.empty() && empty.text.empty() && !empty.occupied);
}

TEST(ObjectsByNameGrid, ShowingOrHidingAListedObjectRebuildsThePanelOnce)
{
    Grid g;
    const unsigned before = g.panel().relayout_requests();
    const auto custom = [&](const std::string& type, const std::string& names) {
        NamedProperties action{tovak::BasicStrDup(type)};
        action.set_text(tovak::BasicStrDup("name"), names);
        g.h.dispatcher().dispatch(logic::CustomActionEvent(action));
    };
    custom("hide_object", "x; o3");
    EXPECT_EQ(g.panel().relayout_requests(), before + 1);
    custom("show_object", "o3; o4");
    EXPECT_EQ(g.panel().relayout_requests(), before + 2) << "the first listed name stops the walk";
    custom("hide_object", "x; y");
    custom("move_object", "o3");
    custom("hide_object", "");
    EXPECT_EQ(g.panel().relayout_requests(), before + 2);
}

TEST(ObjectsByNameGrid, APieceOfAListedObjectRebuildsThePanelItsOwnNameDoesNotAndWithoutAPanelNothing)
{
    Harness h;
    NecessaryObjectsByNameSceneObject::set_random_source([] { return 0; });
    auto set = std::make_shared<MultiItemByNameSceneObject>("set", 0);
    auto piece = std::make_shared<ItemByNameSceneObject>("piece", 0);
    piece->set_takeable(false);
    set->add_part(piece);
    h.add_and_start(piece);
    h.add_and_start(set);
    auto list = std::make_shared<Ferrowick3NecessaryObjectsByNameSceneObject>();
    NamedProperties hide{tovak::BasicStrDup("hide_object")};
    hide.set_text(tovak::BasicStrDup("name"), "piece");
    list->on_custom_action(hide); // no panel yet
    h.add_and_start(list);
    h.scene->update(0);
    NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
    ASSERT_EQ(list->entry_count(), 1u);
    ASSERT_TRUE(list->panel());
    EXPECT_TRUE(list->is_listed("piece"));
    EXPECT_FALSE(list->is_listed("set"));
    const unsigned before = list->panel()->relayout_requests();
    h.dispatcher().dispatch(logic::CustomActionEvent(hide));
    EXPECT_EQ(list->panel()->relayout_requests(), before + 1);
    hide.set_text(tovak::BasicStrDup("name"), "set");
    h.dispatcher().dispatch(logic::CustomActionEvent(hide));
    EXPECT_EQ(list->panel()->relayout_requests(), before + 1);
}
