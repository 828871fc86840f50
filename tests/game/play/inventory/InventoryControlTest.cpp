// The inventory panel: its slots laid out from the property tree, the pictures and counts of its
// slots' items (and the reference picture tests/data/golden/inventory_panel.png), the pointer
// turning into takes and selections, the panel closing after the pointer left it, and the files
// design mode may write.
#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/play/inventory/InventoryControl.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"
#include "game/play/inventory/InventorySlotRenderables.h"

#include "app/Configuration.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace playtest;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// Language texts of the tests.
class Texts : public tovak::popcap::SkinAccess {
public:
    // The object registers itself as the global source of language texts and withdraws in its
    // destructor. Tests therefore declare it before the Panel, so that it is destroyed after
    // everything that may still ask it for a text.
    Texts() { install(this, nullptr); }
    ~Texts() override { install(nullptr, nullptr); }
    std::string language_text(const std::string& path) const override
    {
        // An unknown path gives an empty text, not an error.
        auto found = texts.find(path);
        return found == texts.end() ? std::string() : found->second;
    }
    // The patterns behind the counts: three coins in a slot read "x3", three of five items by type
    // read "3/5". The map is public so that a test can replace a pattern.
    std::map<std::string, std::string> texts{{"root/inventory_multi_slot/@default", "x%count%"},
                                             {"root/tasks/by_type/@counter", "%current%/%total%"}};
};

// The attributes are pasted unescaped into the open inventory tag. A caller can therefore also
// close the tag itself and add child nodes, as long as its text ends inside another open tag that
// takes the closing "/>".
std::string panel_xml(const std::string& inventory_attributes)
{
    return "<root><gui><interface><inventory " + inventory_attributes + "/></interface></gui></root>";
}

// The hall's items take themselves with the click action "take_from_inventory".
const std::string hall_xml = R"(<root><scenes><hall><objects>
  <key><states><normal actions="take_from_inventory"><take_from_inventory/></normal></states></key>
  <medal><states><normal actions="take_from_inventory"><take_from_inventory action_delay="2"/></normal></states></medal>
  <oil_can><states><normal actions="take_from_inventory"><take_from_inventory/></normal></states></oil_can>
  <coin slot_name="coin"/>
  <circles><circles items="key"/></circles>
</objects></hall></scenes></root>)";

// An image of one colour, given as alpha, red, green, blue from the high byte down. The pixels are
// written straight into the buffer, so BitsChanged has to follow to tell the image about it.
std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + size_t(w) * h, argb);
    image->BitsChanged();
    return image;
}

// The panel of an inventory in the hall, the hall's input handler carrying what the click actions
// take, and the records of the actions the panel ran.
struct Panel : Play {
    // Play gets the hall and the panel's node first; then the language tree is written to a file
    // and registered under the id by which the count's layout is looked up, and the listeners are
    // added. A test that wants other panel attributes passes them here, as the text that goes into
    // the inventory tag.
    explicit Panel(const std::string& attributes = "slots_count=\"3\"", const std::string& lang_xml = "<root/>")
        : Play(hall_xml, panel_xml(attributes))
    {
        testsupport::write_file(dir.file("lang.xml"), lang_xml);
        selecter->add("lang_property_manager_id", dir.file("lang.xml"));
        scene->input_handler = handler;
        listener.add(ids::custom_action, [this](const logic::BaseAction& a) {
            const auto& record = static_cast<const logic::CustomActionEvent&>(a).properties;
            // Custom actions of every name arrive under this one id, so the others have to be
            // passed over by name.
            if (record.name.str() != "take_from_inventory")
                return;
            // The preset values tell an absent property from a written one: the bools stay false,
            // the texts stay "-". "drag" is read twice for that reason, once as the bool to act on
            // and once as text, so that a record without it shows "-" and not "false".
            bool select = false, drag = false;
            record.get_bool(tovak::BasicStrDup(std::string("just_select")), select);
            record.get_bool(tovak::BasicStrDup(std::string("drag")), drag);
            std::string delay = "-";
            record.get_text(tovak::BasicStrDup(std::string("action_delay")), delay);
            std::string drag_text = "-";
            record.get_text(tovak::BasicStrDup(std::string("drag")), drag_text);
            takes.push_back((taking ? taking->item_name().str() : "-") + " " + (select ? "true" : "false") + " " +
                            drag_text + " " + delay);
            // Without an item set by the test the take is only written down and the hand stays as
            // it was.
            if (taking)
                handler->take_item_from_inventory(taking, select, drag);
        });
        listener.add(ids::deactivate_inventory, [this](const logic::BaseAction&) { ++deactivations; });
    }

    // Makes a hall object of that name, wraps it as an inventory item, and registers it with the
    // game before placing it. Coins placed one after another share a slot, so the number of calls
    // is not always the number of slots.
    std::shared_ptr<InventoryItemGameObject> add(const std::string& name)
    {
        auto item = std::make_shared<InventoryItemGameObject>(hall_item(name));
        game->add_game_object(item);
        inventory->place_item(item);
        return item;
    }
    // The cast to a reference throws if the control is of another type, so a wrong set-up fails at
    // once instead of going on with a null panel.
    InventoryControl& panel() { return dynamic_cast<InventoryControl&>(*inventory->inventory_control().lock()); }
    // Window coordinates of a point of panel slot i.
    Point2<int> on_slot(int i, int dx = 10, int dy = 10)
    {
        // Slot positions are relative to the panel while the pointer works in window coordinates,
        // hence the added origin. With three slots, slot 2 starts at 577, so the default offset
        // points 587 to the right of the panel's left edge.
        const auto at = panel().panel_slot_position(i);
        const auto origin = panel().absolute_position();
        return {origin.x() + at.x() + dx, origin.y() + at.y() + dy};
    }
    // Contact -1 stands for the mouse, any other value for a touch. The cursor is set before the
    // event is sent, because the event gets no coordinates of its own but only the input that
    // holds them. The same order holds for press and release.
    void move(const Point2<int>& to, int contact = -1)
    {
        input.set_cursor_position(to);
        panel().process_event(tovak::popcap::PositionEvent(input, 0, 0, contact));
    }
    void press(const Point2<int>& at, int contact = -1)
    {
        input.set_cursor_position(at);
        panel().process_event(tovak::popcap::SelectPressEvent(input, false, contact));
    }
    void release(const Point2<int>& at, int contact = -1)
    {
        input.set_cursor_position(at);
        panel().process_event(tovak::popcap::SelectReleaseEvent(input, contact));
    }

    std::shared_ptr<KestrelRoadSceneInputHandler> handler = std::make_shared<KestrelRoadSceneInputHandler>();
    // Set by the test before it sends an event, since the listener reads it while that event is
    // being handled.
    std::shared_ptr<InventorySlotGameObject> taking; // what a "take_from_inventory" puts into the hand
    tovak::popcap::Input input;
    int deactivations = 0;
    std::vector<std::string> takes; // "<item> <just_select> <drag> <action_delay>" of each take run
};

// Narrows character by character, which is right only for the plain ASCII texts these tests use.
std::string text(const std::shared_ptr<tovak::popcap::TextSpot>& spot)
{
    const std::wstring& w = spot->text();
    return std::string(w.begin(), w.end());
}

} // namespace

TEST(InventoryControlLayout, SlotsAreLaidOutAcrossTheWidth)
{
    // The lefts follow from slots 120 wide with gaps of 5, centred in 1024. Three slots take 3 *
    // 120 + 2 * 5 = 370, so the first starts at (1024 - 370) / 2 = 327 and the next 125 further
    // on. Eight take 995, and 14.5 is cut to 14. The top is (150 - 120) / 2 = 15. The row without
    // attributes shows the default of eight slots.
    struct Row {
        const char* attributes;
        int count;
        std::vector<int> lefts;
    };
    const Row rows[] = {
        {"slots_count=\"3\"", 3, {327, 452, 577}},
        {"", 8, {14, 139, 264, 389, 514, 639, 764, 889}},
        {"slots_count=\"0\"", 0, {}},
    };
    for (const Row& row : rows) {
        Panel p(row.attributes);
        InventoryControl& panel = p.panel();
        EXPECT_EQ(panel.dimensions(), Dimensions2<int>(1024, 150)) << row.attributes;
        ASSERT_EQ(panel.panel_slot_count(), row.count) << row.attributes;
        for (int i = 0; i < row.count; ++i) {
            EXPECT_EQ(panel.panel_slot_position(i), Point2<int>(row.lefts[size_t(i)], 15)) << row.attributes;
            EXPECT_EQ(panel.panel_slot_target(i), panel.panel_slot_position(i));
            EXPECT_EQ(panel.panel_slot_dimensions(i), Dimensions2<int>(120, 120));
        }
        // Index 4 of three slots is slot 1 again. Zero slots are left out, as there is nothing to
        // wrap around.
        if (row.count) { // the index wraps
            EXPECT_EQ(panel.panel_slot_position(row.count + 1), panel.panel_slot_position(1));
        }
    }
}

// Slot 0 covers x from 327 to 446 and slot 1 starts at 452, so 449 falls into the gap; y = 10 is
// above the row's top at 15. The result is an index among the inventory's slots and not among the
// panel's: with the first visible slot at 2, panel slot 1 answers 3.
TEST(InventoryControlLayout, SlotsUnderAPointCountFromTheFirstVisibleSlot)
{
    Panel p;
    InventoryControl& panel = p.panel();
    EXPECT_EQ(panel.inventory_slot_at({449, 50}), -1); // between slots 0 and 1
    EXPECT_EQ(panel.inventory_slot_at({460, 10}), -1); // above the row
    EXPECT_EQ(panel.inventory_slot_at({460, 50}), 1);
    for (int i = 0; i < 5; ++i)
        p.add("i" + std::to_string(i));
    p.inventory->set_first_visible(2);
    EXPECT_EQ(panel.inventory_slot_at({460, 50}), 3);
    EXPECT_EQ(panel.inventory_slot_at({327, 15}), 2);   // the corner is inside
    // The point is 327 + 120 and 15 + 120, one past the last pixel on both axes.
    EXPECT_EQ(panel.inventory_slot_at({447, 135}), -1); // the far edge is not
}

TEST(InventoryControlLayout, SlotsFollowTheirNodesAndTheCountsChanges)
{
    Panel p;
    // The nodes are numbered from one and the panel's slots from zero, so slot_2 is panel slot 1.
    tovak::popcap::PopCapPropertyHolder slot("root/gui/interface/inventory/slots/slot_2", "common_property_manager_id");
    slot.get_property("position", "", {})->set_value("500; 20");
    EXPECT_EQ(p.panel().panel_slot_position(1), Point2<int>(500, 20));
    tovak::popcap::PopCapPropertyHolder node("root/gui/interface/inventory", "common_property_manager_id");
    node.get_property("slots_count", "", {})->set_value("1");
    EXPECT_EQ(p.panel().panel_slot_count(), 1);
    // A single slot laid out afresh would be centred at (1024 - 120) / 2 = 452. Staying at 327
    // shows that a changed count does not move slots whose nodes already hold a position.
    EXPECT_EQ(p.panel().panel_slot_position(0), Point2<int>(327, 15)); // the node keeps the first layout
}

// The kind has five items, three of them taken, so the counter reads "3/5" and two are missing.
// The missing count is what the renderable compares from draw to draw.
TEST(InventorySlotPictures, AByTypeCounterIsRebuiltOnlyWhenTheMissingCountChanges)
{
    Texts texts;
    Panel p;
    auto kind = std::make_shared<ItemsByType>("coin", 5, 0);
    for (int i = 0; i < 3; ++i)
        kind->take_one();
    auto coins = std::make_shared<InventoryItemsByTypeGameObject>("hall", kind);
    p.game->add_game_object(coins);
    InventorySlotItemsByTypeRenderable renderable(coins);
    renderable.set_position({0, 0});
    renderable.set_dimensions({120, 120});
    Sexy::MemoryImage canvas(120, 120);
    Sexy::Graphics g(&canvas);
    renderable.draw(g);
    EXPECT_EQ(text(renderable.counter()), "3/5");
    EXPECT_EQ(renderable.shown_missing(), 2);
    // A marker text no rebuild would produce: if it survives the next draw, that draw left the
    // counter alone. The fourth item taken changes the missing count from 2 to 1, and the marker
    // gives way to "4/5".
    renderable.counter()->set_text(L"kept");
    renderable.draw(g);
    EXPECT_EQ(text(renderable.counter()), "kept");
    kind->take_one();
    renderable.draw(g);
    EXPECT_EQ(text(renderable.counter()), "4/5");
}

TEST(InventorySlotPictures, CountsOfASlotNeedTheirFont)
{
    Texts texts;
    Panel p("slots_count=\"3\"");
    for (int i = 0; i < 3; ++i) {
        auto coin = std::make_shared<InventoryItemGameObject>(p.hall_item("coin"));
        p.game->add_game_object(coin);
        p.inventory->place_item(coin);
    }
    auto key = p.add("key");
    // The three coins share slot 0 and the key has slot 1.
    ASSERT_EQ(p.inventory->slots_count(), 2u);
    ASSERT_EQ(p.inventory->slot_size(0), 3u);
    InventorySlotItemRenderable coins(p.inventory->slot_item(0), false);
    EXPECT_EQ(coins.count_text(), "x3");
    EXPECT_FALSE(coins.font()); // the empty default "font": the count is not drawn
    // One item alone shows no count, while the same key in a renderable made as multi-slot shows
    // "x1": the flag, not the number of items, decides whether a count of one is written.
    InventorySlotItemRenderable single(key, false);
    EXPECT_EQ(single.count_text(), "");
    InventorySlotItemRenderable multi(key, true); // a multi-slot item of the default total 2
    EXPECT_EQ(multi.total_count(), 2);
    EXPECT_EQ(multi.count_text(), "x1");
}

namespace {

// The count drawn with a font of the test, its placement written down.
class TracingFont : public Sexy::Font {
public:
    // Round figures make the placement easy to work out by hand: with 7 per character, the text
    // "x2" is 14 wide and 10 high.
    TracingFont()
    {
        mAscent = 8;
        mHeight = 10;
    }
    // The previous character is ignored, so there is no kerning and a text's width is exactly 7
    // times its length.
    int CharWidthKern(wchar_t, wchar_t) const override { return 7; }
    void DrawString(Sexy::Graphics*, int x, int y, const std::wstring& text, const Sexy::Color&,
                    const Sexy::Rect&) override
    {
        // Nothing is painted; x and y are kept as the renderable passed them, with y on the
        // baseline.
        drawn.push_back({x, y, int(text.size()) * 7});
    }
    struct Call {
        int x, y, width;
    };
    std::vector<Call> drawn;
};

// Opens the protected font to the test. Without this the count would not be drawn at all, since
// the default "font" property is empty.
class FontedRenderable : public InventorySlotItemRenderable {
public:
    using InventorySlotItemRenderable::InventorySlotItemRenderable;
    void use_font(std::shared_ptr<Sexy::Font> font) { font_ = std::move(font); }
};

} // namespace

// The box's corner (100.4, 40.6) plus the offset (10, 14) rounds to (110, 55), the point the text
// is aligned to. "left" and "top" start the text there, "right" and "bottom" end it there, and
// "center" takes off half its size, 7 and 5. An alignment written with a capital is not recognised
// and falls back to left and top.
TEST(InventorySlotPictures, TheCountIsAlignedAtItsOffset)
{
    Texts texts;
    struct Row {
        const char* h;
        const char* v;
        int x, y; // the text's corner
    };
    const Row rows[] = {
        {"left", "top", 110, 55},
        {"right", "bottom", 110 - 14, 55 - 10},
        {"center", "center", 110 - 7, 55 - 5},
        {"Right", "Top", 110, 55}, // compared exactly
    };
    for (const Row& row : rows) {
        Panel p;
        auto item = p.add("coin");
        // The second coin goes into the same slot and brings the count to 2; a single coin would
        // have no text to place.
        p.add("coin");
        FontedRenderable renderable(item, false);
        auto font = std::make_shared<TracingFont>();
        renderable.use_font(font);
        renderable.set_position({100.4f, 40.6f});
        renderable.set_dimensions({60, 60});
        // The layout as the tree gives it, through the updaters.
        tovak::popcap::PopCapPropertyHolder node("root/gui/inventory_multi_slot", "lang_property_manager_id");
        node.get_property("text_pos", "", {})->set_value("10; 14");
        node.get_property("text_h_align", "", {})->set_value(row.h);
        node.get_property("text_v_align", "", {})->set_value(row.v);
        Sexy::MemoryImage canvas(200, 200);
        Sexy::Graphics g(&canvas);
        renderable.draw(g);
        ASSERT_EQ(font->drawn.size(), 1u) << row.h;
        EXPECT_EQ(font->drawn[0].x, row.x) << row.h;
        // The expected corner is the text's top, and the font's ascent of 8 leads from there down
        // to the baseline.
        EXPECT_EQ(font->drawn[0].y, row.y + 8) << row.v; // drawn on the baseline
    }
}

namespace {

// Replaces the lookup of the state's picture, so that a test can hand in a picture of any size,
// even an empty one, without going through the resources.
class ShapedRenderable : public InventorySlotItemRenderable {
public:
    ShapedRenderable(std::weak_ptr<InventorySlotGameObject> slot, std::shared_ptr<Sexy::Image> image)
        : InventorySlotItemRenderable(std::move(slot), false), shape(std::move(image))
    {}
    std::shared_ptr<Sexy::Image> state_image() override { return shape; }
    std::shared_ptr<Sexy::Image> shape;
};

} // namespace

// The box is 120 by 120 at (10, 10), and the smaller of the two scales wins. 240 by 120 is scaled
// by 0.5 to 120 by 60, leaving 30 above and below: from y = 40 to 100. 10 by 20 could grow 12
// times in width but only 6 times in height, and becomes 60 by 120 from x = 40 to 100.
TEST(InventorySlotPictures, PicturesAreFittedIntoTheBox)
{
    Panel p;
    auto key = p.add("key");
    struct Row {
        std::shared_ptr<Sexy::MemoryImage> picture;
        int left, top, right, bottom; // the painted box, right and bottom excluded
    };
    const Row rows[] = {
        {filled(240, 120, 0xFF00FF00u), 10, 40, 130, 100}, // shrunk, centred vertically
        {filled(10, 20, 0xFF00FF00u), 40, 10, 100, 130},   // enlarged to the nearer sides
    };
    for (const Row& row : rows) {
        ShapedRenderable renderable(key, row.picture);
        renderable.set_position({10, 10});
        renderable.set_dimensions({120, 120});
        Sexy::MemoryImage canvas(140, 140);
        Sexy::Graphics g(&canvas);
        renderable.draw(g);
        const uint32_t* bits = canvas.GetBits();
        auto at = [&](int x, int y) { return bits[y * 140 + x]; };
        // Two opposite corners inside the painted box, then one pixel beyond its left and one
        // beyond its right side. The canvas starts transparent, so an alpha of zero means nothing
        // was drawn there.
        EXPECT_EQ(at(row.left, row.top), 0xFF00FF00u);
        EXPECT_EQ(at(row.right - 1, row.bottom - 1), 0xFF00FF00u);
        EXPECT_EQ(at(row.left - 1, row.top) >> 24, 0u);
        EXPECT_EQ(at(row.right, row.bottom - 1) >> 24, 0u);
    }
    // Without a picture of its state the item is a red square filling the box.
    InventorySlotItemRenderable missing(key, false);
    missing.set_position({10, 10});
    missing.set_dimensions({120, 120});
    Sexy::MemoryImage canvas(140, 140);
    Sexy::Graphics g(&canvas);
    missing.draw(g);
    for (int at : {11, 70, 127}) // the scaled drawing's own rounding decides the outer pixels
        EXPECT_EQ(canvas.GetBits()[at * 140 + at], 0xFFFF0000u) << at;
    // The box ends at 130, so this pixel has to stay untouched.
    EXPECT_EQ(canvas.GetBits()[131 * 140 + 131] >> 24, 0u);
}

// A picture without width or height made the fit divide by zero (an endless scale and a corner
// that is not a number).
TEST(InventorySlotPictures, APictureWithoutAreaDrawsNothing)
{
    // A zero in either direction, or in both, must leave every pixel of the canvas at its initial
    // zero. The red square is not drawn either: it stands for a missing picture, not for an empty
    // one.
    Panel p;
    auto key = p.add("key");
    for (Dimensions2<int> size : {Dimensions2<int>(0, 40), Dimensions2<int>(40, 0), Dimensions2<int>(0, 0)}) {
        ShapedRenderable renderable(key, std::make_shared<Sexy::MemoryImage>(size.width(), size.height()));
        renderable.set_position({10, 10});
        renderable.set_dimensions({120, 120});
        Sexy::MemoryImage canvas(140, 140);
        Sexy::Graphics g(&canvas);
        renderable.draw(g);
        const uint32_t* bits = canvas.GetBits();
        EXPECT_TRUE(std::all_of(bits, bits + 140 * 140, [](uint32_t pixel) { return pixel == 0; }));
    }
}

namespace {

// Gives "-" for a property the record does not have, which keeps it apart from an empty or false
// one.
std::string value_of(const NamedProperties& record, const char* key)
{
    std::string out = "-";
    record.get_text(tovak::BasicStrDup(std::string(key)), out);
    return out;
}

} // namespace

// Event scripts on a panel of three slots holding the key, the medal and the oil can: what the
// panel ran (the takes and selections as their click action records).
TEST(InventoryControlInput, PressesMovesAndReleasesTakeOrSelect)
{
    // One pointer event. The slot is an index into the panel, dx is added to the usual 10 pixels
    // from the slot's left edge, and touch sends the event as contact 1 instead of as the mouse.
    struct Step {
        char kind; // 'p' press, 'm' move, 'r' release
        int slot;
        int dx;
        bool touch;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        // The takes in order: the item and its record's "just_select", "drag" and "action_delay".
        std::vector<std::string> ran;
    };
    // With the mouse, 19 and 20 pixels of travel give the same single take. Its record says drag,
    // while a tap's says just_select and has no "drag" at all. The medal brings its own delay of
    // 2; the others, with none in their node, run with -1. A press on one slot and a release on
    // another run nothing, and a second tap on the same item adds nothing to the first.
    const Row rows[] = {
        {"a click", {{'p', 2, 0, false}, {'m', 2, 19, false}, {'r', 2, 19, false}}, {"oil_can false true -1.00"}},
        {"a drag", {{'p', 2, 0, false}, {'m', 2, 20, false}, {'r', 2, 20, false}}, {"oil_can false true -1.00"}},
        {"released elsewhere", {{'p', 1, 0, false}, {'r', 2, 0, false}}, {}},
        {"a delay kept", {{'p', 1, 0, false}, {'r', 1, 0, false}}, {"medal false true 2.00"}},
        {"a tap", {{'p', 2, 0, true}, {'r', 2, 0, true}}, {"oil_can true - -1.00"}},
        {"a second tap",
         {{'p', 2, 0, true}, {'r', 2, 0, true}, {'p', 2, 0, true}, {'r', 2, 0, true}},
         {"oil_can true - -1.00"}},
    };
    for (const Row& row : rows) {
        Panel p;
        const std::shared_ptr<InventorySlotGameObject> items[] = {p.add("key"), p.add("medal"), p.add("oil_can")};
        for (const Step& step : row.steps) {
            const Point2<int> at = p.on_slot(step.slot, 10 + step.dx);
            const int contact = step.touch ? 1 : -1;
            // Has to be set before the event goes out, because the take may run while the event is
            // still being handled.
            p.taking = items[step.slot];
            // The contact is registered before its press and taken off only after its release, so
            // the input knows it while both events are handled.
            if (step.touch && step.kind == 'p')
                p.input.touch_down(1);
            if (step.kind == 'p')
                p.press(at, contact);
            else if (step.kind == 'm')
                p.move(at, contact);
            else
                p.release(at, contact);
            if (step.touch && step.kind == 'r')
                p.input.touch_up(1);
        }
        EXPECT_EQ(p.takes, row.ran) << row.name;
    }
}

// Only the run copy gets the default delay; the slot object's own record keeps the parameters
// written into it.
TEST(InventoryControlInput, TheDefaultDelayGoesIntoACopy)
{
    // The slot object's own record is compared with the copy the scene ran. The press and release
    // write "just_select" and "drag" into the first, while the -1.00 for a missing delay appears
    // only in the second. Were it written into the own record too, the item could no longer be
    // told from one whose node sets that delay.
    Panel p;
    auto key = p.add("key");
    p.taking = key;
    p.press(p.on_slot(0));
    p.release(p.on_slot(0));
    ASSERT_EQ(p.scene->ran.size(), 1u);
    ASSERT_EQ(key->click_actions().size(), 1u);
    const NamedProperties& own = *key->click_actions()[0];
    EXPECT_EQ(value_of(own, "just_select"), "false");
    EXPECT_EQ(value_of(own, "drag"), "true");
    EXPECT_EQ(value_of(own, "action_delay"), "0.00"); // as the reader gave it
    EXPECT_EQ(value_of(p.scene->ran[0], "action_delay"), "-1.00");
    EXPECT_EQ(p.handler->item_in_hand(), key);
    // With the item in hand a release over a slot takes nothing more.
    p.press(p.on_slot(0));
    p.release(p.on_slot(0));
    EXPECT_EQ(p.scene->ran.size(), 1u);
}

// With items in the panel, leaving starts a delay of 0.5 seconds, which two updates of 0.25 use
// up. With an empty inventory the panel closes at once. In both cases one leave counts once: the
// later updates must not send the event again.
TEST(InventoryControlInput, LeavingThePanelClosesItAfterTheDelay)
{
    struct Row {
        int items;
        int at_once;    // deactivations right after leaving
        int after_half; // and after half a second more
    };
    const Row rows[] = {{3, 0, 1}, {0, 1, 1}};
    for (const Row& row : rows) {
        Panel p("slots_count=\"3\"");
        tovak::popcap::PopCapPropertyHolder node("root/gui/interface/inventory", "common_property_manager_id");
        // Written after the panel was made, so the panel has to follow the changed property and
        // not just read it at the start.
        node.get_property("deactivate_on_cursor_leave_delay", "", {})->set_value("0.5");
        for (int i = 0; i < row.items; ++i)
            p.add("i" + std::to_string(i));
        p.move(p.on_slot(0));
        EXPECT_TRUE(p.panel().cursor_inside());
        auto shower = std::dynamic_pointer_cast<KRInventoryShowController>(p.inventory->show_controller().lock());
        ASSERT_TRUE(shower);
        // The show and hide pair is balanced and would normally let the panel close.
        shower->show(1, 0);
        shower->hide(); // the pointer over the panel keeps it open
        EXPECT_EQ(shower->state(), InventoryShowController::opening);
        p.move({5, 5}); // far above the panel
        EXPECT_FALSE(p.panel().cursor_inside());
        EXPECT_EQ(p.deactivations, row.at_once) << row.items;
        p.panel().update(0.25f);
        EXPECT_EQ(p.deactivations, row.at_once) << row.items;
        p.panel().update(0.25f);
        EXPECT_EQ(p.deactivations, row.after_half) << row.items;
        p.panel().update(1.0f);
        EXPECT_EQ(p.deactivations, row.after_half) << row.items;
    }
}

// The circles object wants the key, as its node in the hall says, so a click on the key bypasses
// the take action and moves the item over. The medal is not wanted and goes the usual way, which
// is why only the medal appears among the takes.
TEST(InventoryControlInput, AnActiveCirclesObjectTakesTheItemOutOfTheInventory)
{
    Panel p;
    auto circles = std::make_shared<CirclesSceneObject>("circles", 0);
    p.scene->add_object(circles);
    ASSERT_TRUE(circles->has_item("key"));
    p.add("key");
    p.add("medal");
    // Going from the higher slot to the lower one also keeps the index still to come valid when a
    // slot leaves the inventory.
    for (int slot : {1, 0}) { // the medal goes into the hand, the key into the circles
        p.taking = p.inventory->slot_item(unsigned(slot)).lock();
        // An item in hand would keep the next press and release from taking anything.
        p.handler->reset_item_in_hand(false);
        p.press(p.on_slot(slot));
        p.release(p.on_slot(slot));
    }
    // The medal's take is the only one: the key left without running its click action.
    EXPECT_EQ(p.takes, std::vector<std::string>{"medal false true 2.00"});
    p.update();
    ASSERT_EQ(p.inventory->slots_count(), 1u);
    EXPECT_EQ(p.inventory->slot_item(0).lock()->item_name().str(), "medal");
}

namespace {

// Design mode on, the working folder a new one (the data folder "data" below it).
struct DesignMode {
    // Remembers both folders before changing them and then loads the configuration anew, so that
    // the changed flag takes effect. A test makes this object before its Panel: the panel then
    // finds design mode on from the start and is destroyed before the mode is switched off.
    DesignMode()
    {
        previous = win32::current_folder();
        win32::set_current_folder(dir.path());
        previous_data = tovak::popcap::Skin::data_folder();
        tovak::popcap::Skin::set_data_folder(dir.file("data"));
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
        tovak::popcap::application_configuration().load_values();
    }
    ~DesignMode()
    {
        // Undoes the constructor's steps, the working folder last. The temporary folder is a
        // member and so is destroyed after this body, when it is no longer the working folder.
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
        tovak::popcap::Skin::set_data_folder(previous_data);
        win32::set_current_folder(previous);
    }
    testsupport::TempDir dir;
    std::string previous, previous_data;
};

} // namespace

// The placeholder of a missing background went to "gui/" + the background + ".png" whatever the
// name held, so that "../name" wrote beside the data folder's "gui".
TEST(InventoryControlDesign, ThePlaceholderBackgroundStaysInTheGuiFolder)
{
    // One name that stays below "gui", and four that must be refused: a step up at the start, a
    // step up in the middle, a backslash, and an absolute path. A refused name leaves the panel
    // without a background image and writes no file.
    struct Row {
        const char* background;
        const char* written; // below the data folder, or empty
    };
    const Row rows[] = {
        {"interface/inventory_back", "gui/interface/inventory_back.png"},
        {"../escape", ""},
        {"interface/../../escape", ""},
        {"a\\b", ""},
        {"/tmp/velmora_escape", ""},
    };
    for (const Row& row : rows) {
        // A new folder for each row, so that a file written for one name cannot pass for the
        // result of another.
        DesignMode design;
        Panel p(std::string("background=\"") + row.background + "\"");
        Sexy::MemoryImage canvas(1024, 150);
        Sexy::Graphics g(&canvas);
        // The placeholder is made on the way to drawing the background, so the panel has to be
        // drawn before the folders are looked at.
        p.panel().draw(g);
        const std::vector<std::string> top = testsupport::list_folder(design.dir.file("data"));
        if (*row.written) {
            EXPECT_TRUE(testsupport::exists(design.dir.file(std::string("data/") + row.written))) << row.background;
            ASSERT_TRUE(p.panel().background_image()) << row.background;
            EXPECT_EQ(canvas.GetBits()[75 * 1024 + 5], 0xFF6464FFu); // the placeholder's blue
        } else {
            EXPECT_FALSE(p.panel().background_image()) << row.background;
            // The places the refused names lead to: "../escape" and "interface/../../escape",
            // taken from "gui", both end directly in the data folder. The folder above it and the
            // absolute path are looked at as well.
            EXPECT_FALSE(testsupport::exists(design.dir.file("data/escape.png"))) << row.background;
            EXPECT_FALSE(testsupport::exists(design.dir.file("escape.png"))) << row.background;
            EXPECT_FALSE(testsupport::exists("/tmp/velmora_escape.png")) << row.background;
        }
    }
}

// A global item's picture missing from the game's resources was copied from the scene's objects
// to "gui/inventory/" + the item's name + ".png"; the name "../x" wrote "gui/x.png".
TEST(InventoryControlDesign, AGlobalItemsPictureIsCopiedOnlyUnderAPlainName)
{
    // "lamp" is the one plain name; the other two leave the folder or go into a subfolder of it,
    // and a subfolder is refused here too.
    for (const std::string name : {"lamp", "../x", "sub/lamp"}) {
        DesignMode design;
        Panel p;
        auto resources = std::make_shared<GameResources>("data", "data_en", "fonts", "gui", "sounds");
        p.session.set_resources(resources);
        p.scene->resources->images[name] = filled(8, 8, 0xFF00FF00u);
        // The source picture exists for every name, so a missing copy can only come from the name
        // being refused. For "../x" the source path leads to objects/x.png, which the next line
        // writes as well.
        testsupport::write_file(design.dir.file("data/objects/hall/" + name + ".png"), "picture");
        testsupport::write_file(design.dir.file("data/objects/x.png"), "picture");
        auto object = std::make_shared<GlobalInventoryItemSceneObject>(name, 0);
        p.scene->add_object(object);
        auto item = std::make_shared<GlobalInventoryItemGameObject>(object);
        p.game->add_game_object(item);
        // Making the renderable is enough to trigger the copy; nothing is drawn.
        GlobalInventorySlotItemRenderable renderable(item, false);
        const bool plain = name == "lamp";
        EXPECT_EQ(testsupport::exists(design.dir.file("data/gui/inventory/" + name + ".png")), plain) << name;
        EXPECT_FALSE(testsupport::exists(design.dir.file("data/gui/x.png"))) << name;
        p.session.set_resources(nullptr);
    }
}

// The second argument allows subfolders: "interface/back" passes only with it. Refused either way
// are the empty name, a part that is "." or "..", an empty part as in "a//b" or "a/", a leading
// slash, a backslash and a drive letter. "..a" passes, because only a whole part of two dots means
// the folder above.
TEST(InventoryControlDesign, PlainDataNames)
{
    struct Row {
        const char* name;
        bool plain, nested;
    };
    const Row rows[] = {
        {"key", true, true},      {"interface/back", false, true}, {"", false, false},     {"..", false, false},
        {"a/../b", false, false}, {"a\\b", false, false},          {"/abs", false, false}, {"C:/x", false, false},
        {"a//b", false, false},   {"./a", false, false},           {"a/", false, false},   {"..a", true, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(is_plain_data_name(row.name, false), row.plain) << row.name;
        EXPECT_EQ(is_plain_data_name(row.name, true), row.nested) << row.name;
    }
}

namespace {

// Pictures drawn by the test: a key, a medal, a coin and the panel's strip.
std::shared_ptr<Sexy::MemoryImage> drawn(int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    // Calls the function once per pixel, row by row, with x counted from the left and y from the
    // top. Zero leaves the pixel transparent.
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->GetBits()[y * w + x] = pixel(x, y);
    image->BitsChanged();
    return image;
}

// Compares squared distances, so no root is needed. The rim is 4 pixels wide: for the coin, with a
// radius of 19, squares up to 15 * 15 = 225 are inside, those up to 361 are rim, and the rest is
// transparent. The radius must be at least 4, or the square of r - 4 would grow again.
uint32_t disc(int x, int y, int cx, int cy, int r, uint32_t inside, uint32_t rim)
{
    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d <= (r - 4) * (r - 4) ? inside : d <= r * r ? rim : 0;
}

// The bow is a disc with a transparent inside, which makes it a ring. Zero means "not on the ring"
// and lets the later tests go on. The hole reaches to x = 34 and the shank starts at 36, so the
// shank does not fill it. The return type is written out because the plain 0 at the end is an int,
// and a deduced type would not compile.
std::shared_ptr<Sexy::MemoryImage> key_picture()
{
    return drawn(96, 48, [](int x, int y) -> uint32_t {
        if (uint32_t bow = disc(x, y, 20, 24, 18, 0, 0xFFD9A520u))
            return bow;
        if (x >= 36 && x < 92 && y >= 20 && y < 28)
            return 0xFFD9A520u; // the shank
        if ((x >= 70 && x < 76 && y >= 28 && y < 40) || (x >= 82 && x < 88 && y >= 28 && y < 36))
            return 0xFFB8860Bu; // the bit
        return 0;
    });
}

// The ribbon narrows in steps of 8 rows, as y / 8 is a whole number: 19 pixels wide at the top and
// 11 at y = 39. The disc begins at y = 34, and since the ribbon is tested first, it lies over the
// disc's upper edge.
std::shared_ptr<Sexy::MemoryImage> medal_picture()
{
    return drawn(64, 96, [](int x, int y) -> uint32_t {
        if (y < 40 && std::abs(x - 32) < 10 - y / 8)
            return x < 32 ? 0xFF2050C0u : 0xFFC02020u; // the ribbon
        return disc(x, y, 32, 64, 30, 0xFFE0C040u, 0xFF906010u);
    });
}

// Drawn for two items of the reference picture, the coins sharing a slot and the silver collected
// by type.
std::shared_ptr<Sexy::MemoryImage> coin_picture()
{
    return drawn(40, 40, [](int x, int y) { return disc(x, y, 20, 20, 19, 0xFFC0C0C8u, 0xFF707078u); });
}

// The image's own pixels are wrapped, not copied. They still belong to the image, so the wrapper
// is pointed at nothing before it is destroyed.
void write_png(const std::string& path, const std::shared_ptr<Sexy::MemoryImage>& image)
{
    testsupport::write_file(path, "");
    ImageLib::Image file;
    file.Wrap(image->GetBits(), image->mWidth, image->mHeight);
    ImageLib::write_png(path, file);
    file.Wrap(nullptr, 0, 0);
}

} // namespace

// The panel of the reference picture: its background strip from the game's resources, the key, a
// slot of three coins counted in the demo's font, the medal, an oil can without a picture (red)
// and the coins to collect by type with their counter.
TEST(InventoryControlPicture, ThePanelWithItsItems)
{
    testsupport::TempDir dir;
    const std::string previous = win32::current_folder();
    // The resources below are given relative folder names such as "data", which are found only
    // while the temporary folder is the working folder.
    win32::set_current_folder(dir.path());
    write_png(dir.file("data/gui/interface/inventory_back.png"), drawn(1024, 150, [](int x, int y) -> uint32_t {
                  if (y < 6 || y >= 144)
                      return 0xFF3A2414u;
                  // The strip gets lighter downwards and has stripes 7 pixels wide in three
                  // shades. At x = 7, y = 75 the shade is 96 + 20 + 4 = 120, which gives red 120,
                  // green 80 and blue 40.
                  const uint32_t shade = uint32_t(0x60 + (y * 40) / 150 + ((x / 7) % 3) * 4);
                  return 0xFF000000u | (shade << 16) | ((shade * 2 / 3) << 8) | (shade / 3);
              }));
    // The font comes from the demo packages in the build folder, so those must have been built
    // before this test runs.
    for (const char* file : {"main.txt", "main_0.png"})
        testsupport::write_file(
            dir.file(std::string("data/fonts/") + file),
            testsupport::read_file(std::string(VELMORA_BUILD_DIR) + "/demo/packages/data/data/fonts/" + file));
    tovak::resources::GroupResourceManager manager;
    manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    manager.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
    manager.set_thread_count(0);
    manager.start("", "", 2);
    // The manager is installed for the whole process. The block that follows ends the life of the
    // panel, its resources and the texts before the manager is withdrawn and releases what it
    // loaded.
    tovak::popcap::set_group_resource_manager(&manager);
    {
        Texts texts;
        texts.texts["root/tasks/by_type/@counter"] = "%current% OF %total%";
        // The count's corner at (112, 112) with right and bottom alignment ends the text 8 pixels
        // from the right and lower sides of a slot 120 wide and high.
        Panel p("slots_count=\"6\" background=\"interface/inventory_back\"", R"(<root><gui>
  <inventory_multi_slot font="main" color="255; 255; 240" text_pos="112; 112" text_h_align="right" text_v_align="bottom"/>
  <necessary_objects_by_type font="main" color="40; 30; 20" back_color="240; 220; 160"/>
</gui></root>)");
        auto resources = std::make_shared<GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        p.session.set_resources(resources);
        ASSERT_TRUE(resources->font("main")) << "the demo's font";
        // Slot pictures are looked up as "inventory/" and the item's name. None is given for the
        // oil can, which is how it comes to be the red square.
        p.scene->resources->images["inventory/key"] = key_picture();
        p.scene->resources->images["inventory/medal"] = medal_picture();
        p.scene->resources->images["inventory/coin"] = coin_picture();
        p.scene->resources->images["inventory/silver"] = coin_picture();
        p.add("key");
        for (int i = 0; i < 3; ++i)
            p.add("coin");
        p.add("medal");
        p.add("oil_can");
        auto kind = std::make_shared<ItemsByType>("silver", 5, 0);
        for (int i = 0; i < 3; ++i)
            kind->take_one();
        p.inventory->add_items_by_type("hall", kind);
        // Key, coins, medal, oil can and silver: the three coins count as one slot, and so does
        // the kind collected by type. The sixth place of the panel stays empty.
        ASSERT_EQ(p.inventory->slots_count(), 5u);

        Sexy::MemoryImage canvas(1024, 150);
        {
            // The inner block ends the drawing before the pixels are read.
            Sexy::Graphics g(&canvas);
            p.panel().draw(g);
        }
        EXPECT_EQ(p.panel().renderables().size(), 5u);
        testsupport::expect_opaque_matches_reference(canvas.GetBits(), 1024, 150, "inventory_panel");
        p.session.set_resources(nullptr);
    }
    tovak::popcap::set_group_resource_manager(nullptr);
    manager.release_all();
    win32::set_current_folder(previous);
}

TEST(InventoryControlLock, TheLockHoldsThePanelOpenAndTouchModeKeepsItLocked)
{
    // The text closes the inventory tag itself to give it a lock node, then opens an element x
    // that takes the "/>" added by panel_xml.
    Panel p(R"(slots_count="3"><lock enabled="true" position="990; 4" dimensions="30; 30"/></inventory><x a="")");
    InventoryControl& panel = p.panel();
    ASSERT_TRUE(panel.lock_button());
    EXPECT_EQ(panel.lock_button()->parent(), &panel);
    EXPECT_FALSE(panel.lock_button()->toggled());
    // Locking counts as one more reason for the panel to be open, and unlocking takes exactly that
    // one back, so the count returns to 0.
    panel.on_lock_click();
    EXPECT_TRUE(panel.lock_button()->toggled());
    EXPECT_EQ(p.inventory->open_count(), 1);
    panel.on_lock_click();
    EXPECT_EQ(p.inventory->open_count(), 0);
    // Touch mode is global and is switched off right after the one update that must see it. That
    // update locks the panel and hides the button; the next one, outside touch mode, shows the
    // button again.
    set_touch_mode(true);
    panel.update(0.01f);
    set_touch_mode(false);
    EXPECT_TRUE(panel.lock_button()->toggled());
    EXPECT_FALSE(static_cast<tovak::popcap::Control&>(*panel.lock_button()).is_visible());
    EXPECT_EQ(p.inventory->open_count(), 1);
    panel.update(0.01f);
    EXPECT_TRUE(static_cast<tovak::popcap::Control&>(*panel.lock_button()).is_visible());
    // Without "enabled" there is no lock.
    Panel plain;
    EXPECT_FALSE(plain.panel().lock_button());
}

// Slot 0 covers x from 327 to 446 and slot 1 from 452 to 571, so the points at 380 and 500 lie
// well inside them. Hiding the key must not move the medal into its place, and the hidden slot
// keeps its renderable, which is why there are still two.
TEST(InventoryControlDraw, AHiddenSlotKeepsItsPlace)
{
    Panel p;
    p.scene->resources->images["inventory/key"] = filled(10, 10, 0xFF00FF00u);
    p.scene->resources->images["inventory/medal"] = filled(10, 10, 0xFF0000FFu);
    p.add("key");
    p.add("medal");
    p.panel().set_item_slot_shown("key", false);
    Sexy::MemoryImage canvas(1024, 150);
    {
        Sexy::Graphics g(&canvas);
        p.panel().draw(g);
    }
    EXPECT_EQ(p.panel().renderables().size(), 2u);
    EXPECT_EQ(canvas.GetBits()[70 * 1024 + 380], 0u);          // slot 0: hidden
    EXPECT_EQ(canvas.GetBits()[70 * 1024 + 500], 0xFF0000FFu); // slot 1: the medal
    // Taken as a copy before the second draw, so that the comparison below is against the earlier
    // list and not against itself.
    const auto kept = p.panel().renderables();
    p.panel().set_item_slot_shown("key", true);
    {
        Sexy::Graphics g(&canvas);
        p.panel().draw(g);
    }
    EXPECT_EQ(canvas.GetBits()[70 * 1024 + 380], 0xFF00FF00u);
    EXPECT_EQ(p.panel().renderables(), kept); // kept from one draw to the next
    // A first visible slot past the items draws none.
    p.inventory->set_first_visible(5);
    Sexy::Graphics g(&canvas);
    p.panel().draw(g);
    EXPECT_TRUE(p.panel().renderables().empty());
}

// An open close-up holds the panel open; it closes 0.01 seconds after the close-up went.
TEST(InventoryControlUpdate, AContainerFaderKeepsThePanelActive)
{
    // Every update with the close-up visible asks for the panel again and sets the timer back to
    // 0.01, so even frames of half a second do not run it down. Once the close-up is hidden, two
    // updates of 0.005 use the time up, and the second one sends the deactivation.
    Panel p;
    int activations = 0;
    p.listener.add(ids::activate_inventory, [&](const logic::BaseAction&) { ++activations; });
    auto fader = std::make_shared<ContainerFaderSceneObject>("chest", false);
    p.scene->add_object(fader);
    fader->set_visible(true);
    // Without this the test could pass its later checks for the wrong reason, as a fader that is
    // not visible would not hold the panel.
    ASSERT_TRUE(fader->own_visible());
    for (int frame = 0; frame < 3; ++frame)
        p.panel().update(0.5f);
    EXPECT_EQ(activations, 3); // the panel is not opened yet
    EXPECT_FLOAT_EQ(p.panel().deactivate_timer(), 0.01f);
    EXPECT_EQ(p.deactivations, 0);
    fader->hide();
    p.panel().update(0.005f);
    EXPECT_EQ(p.deactivations, 0);
    p.panel().update(0.005f);
    EXPECT_EQ(p.deactivations, 1);
    // The timer rests at exactly zero after it has run out.
    EXPECT_EQ(p.panel().deactivate_timer(), 0.0f);
}
