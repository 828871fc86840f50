/*
 * Drives a panel of contour pictures from the outside: custom actions put objects on a list, scene
 * updates turn them into panel entries, and presses and moves go straight to the panel. The list
 * creates the panel through a maker function that the fixture installs, so the screen size and the
 * maker must be set before the list starts. Pictures appear two updates after an object is listed,
 * which the helpers take care of. The tests then check cell geometry, drawn pixels and the life of
 * a carried picture, from pick-up to an accepted, refused or cancelled drop.
 */
#include "game/play/hud/NecessaryObjectsByContourPanel.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"

#include "game/logic/ActionNames.h"

#include "app/Configuration.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace objectstest;

namespace {

// An object by contour whose drop the test decides.
class DroppableItem : public ItemByContourSceneObject {
public:
    using ItemByContourSceneObject::ItemByContourSceneObject;
    // Records the position of the attempt before answering, so a test can check where a refused
    // drop was tried as well as an accepted one.
    bool drop_test(const math::Point2<int>& position, Sexy::Image*, logic::BaseScene&) override
    {
        drops.push_back(position);
        return accept;
    }
    bool accept = false;
    std::vector<math::Point2<int>> drops;
};

// Here "b" names its own contour picture, while "a", "c" and "x" give none and get a silhouette of
// their scene picture. The four share group "g", and "x" is also to be used on a barrel.
const char* const scene_xml =
    "<root><scenes><s1><params contour_task_list_size=\"3\"/><objects>"
    "<a contour_group=\"g\"/><b contour_group=\"g\" contour_image_id=\"b_contour\"/><c contour_group=\"g\"/>"
    "<x contour_group=\"g\"><use_on_objects objects=\"barrel\"><barrel actions=\"set_mark\"><set_mark name=\"m\"/>"
    "</barrel></use_on_objects></x></objects></s1></scenes></root>";

// Writes to the property node that the panel reads under its own path, so a panel that already
// exists can see the new value.
void set_panel_property(const char* key, const std::string& value)
{
    tovak::popcap::PopCapPropertyHolder node(NecessaryObjectsByContourPanel::path, "common_property_manager_id");
    node.get_property(key, "", {})->set_value(value);
}

// The setting belongs to the application and not to the fixture, so a test that turns it on has to
// turn it off again.
void set_design_mode(bool on)
{
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", on);
    tovak::popcap::application_configuration().load_values();
}

// Pixels are stored row by row as 0xAARRGGBB, so shifting a result right by 24 leaves its alpha.
// There is no bounds check: x and y must lie inside the image.
uint32_t pixel(Sexy::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

// Members are destroyed in reverse order, so the harness outlives the fixture's own references to
// the panel, the list and the items.
struct ContourPanelFixture : ::testing::Test {
    ContourPanelFixture() : h(scene_xml)
    {
        // The expected positions depend on this size: a 1024 wide panel centred on 1280 starts at
        // x = (1280 - 1024) / 2 = 128.
        ScreenMetrics metrics;
        metrics.screen_width = 1280;
        metrics.screen_height = 720;
        set_screen_metrics_override(&metrics);
        register_scene_object_factories();
        NecessaryObjectsByContourSceneObject::set_control_maker([](NecessaryObjectsByContourSceneObject& l) {
            return std::make_shared<NecessaryObjectsByContourPanel>(l);
        });
        // A constant source makes random choices in the list repeatable.
        NecessaryObjectsByContourSceneObject::set_random_source([] { return 0; });
        // The sizes cover three ways to fit a 100 x 100 cell: "a" fills it, "b_contour" is too
        // wide and must shrink, and "c" is narrow and must be centred.
        h.scene->resources->images["a"] = opaque_image(100, 100);
        h.scene->resources->images["b"] = opaque_image(40, 40);
        h.scene->resources->images["b_contour"] = opaque_image(200, 100);
        h.scene->resources->images["c"] = opaque_image(50, 100);
        h.scene->resources->images["x"] = opaque_image(100, 100);
        for (const char* name : {"a", "b", "c", "x"}) {
            auto item = std::make_shared<DroppableItem>(name, 0);
            items[name] = item;
            h.add_and_start(item);
        }
        // The list starts after its items are in the scene, and its control is fetched after that,
        // because starting it is what makes the panel available.
        h.add_and_start(list);
        panel = std::dynamic_pointer_cast<NecessaryObjectsByContourPanel>(list->control());
    }
    ~ContourPanelFixture() override
    {
        // The overrides are static and would otherwise carry over into the next test.
        set_screen_metrics_override(nullptr);
        NecessaryObjectsByContourSceneObject::set_control_maker({});
        NecessaryObjectsByContourSceneObject::set_random_source({});
    }
    // Sends a named action with text parameters through the dispatcher, so the list receives it as
    // an event and not as a direct call.
    void custom(const std::string& type, std::vector<std::pair<std::string, std::string>> values)
    {
        NamedProperties record{tovak::BasicStrDup(type)};
        for (const auto& [key, value] : values)
            record.set_text(tovak::BasicStrDup(key), value);
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    // Lists the objects in that order and runs the updates that make their pictures.
    void list_objects(const std::string& names)
    {
        // The first update creates the entries and the second their pictures. Clearing the
        // screen's record afterwards means that added() reports just what later input puts there.
        custom("push_item_in_task", {{"name", names}});
        h.scene->update(0.1f);
        h.scene->update(0.1f);
        h.screen->added.clear();
    }
    // "x" collected into the list's hands: it leaves the scene and stays listed, to be carried.
    void collect_x()
    {
        custom("take_object", {{"name", "x"}, {"instantly", "true"}});
        h.scene->update(0.1f);
        h.scene->update(0.1f);
        h.screen->added.clear();
        // A failed assertion here leaves this helper but not the calling test. An object without
        // an owner is what lets a press on its cell pick the picture up.
        ASSERT_FALSE(items["x"]->owner());
    }
    bool press(int x, int y)
    {
        // The event is built from the input, so the cursor must be moved first.
        input.set_cursor_position({x, y});
        tovak::popcap::SelectPressEvent e(input, false, -1);
        return panel->process_event(e).handled;
    }
    bool move(int x, int y)
    {
        input.set_cursor_position({x, y});
        tovak::popcap::PositionEvent e(input, 0, 0);
        return panel->process_event(e).handled;
    }
    // Turns each addition into "layer,order" text, so that a whole sequence can be compared and
    // printed in one expectation.
    std::vector<std::string> added() const
    {
        std::vector<std::string> out;
        for (const auto& a : h.screen->added)
            out.push_back(std::to_string(a.layer) + "," + std::to_string(a.order));
        return out;
    }

    Harness h;
    std::map<std::string, std::shared_ptr<DroppableItem>> items;
    std::shared_ptr<NecessaryObjectsByContourSceneObject> list =
        std::make_shared<NecessaryObjectsByContourSceneObject>();
    std::shared_ptr<NecessaryObjectsByContourPanel> panel;
    tovak::popcap::Input input;
};

} // namespace

TEST_F(ContourPanelFixture, CellsPicturesAndTheirDrawing)
{
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->position(), (math::Point2<int>(128, 618)));
    EXPECT_EQ(panel->dimensions(), (math::Dimensions2<int>(1024, 150)));
    custom("push_item_in_task", {{"name", "a; b; c"}});
    h.scene->update(0.1f);
    ASSERT_EQ(panel->entries().size(), 3u) << "entries at the first update";
    EXPECT_EQ(panel->pending_count(), 3u);
    // The cell count follows the entries at once, even while the three pictures are still pending.
    EXPECT_EQ(panel->cells_count(), 3u);
    // A cell not made yet answers its default place.
    EXPECT_EQ(panel->cell_position(2), (math::Point2<int>(128 + 200, 618 + 25)));
    // Cells are 100 wide and 100 high, centred in the 150 high panel: (150 - 100) / 2 = 25 down
    // from its top.
    h.scene->update(0.1f);
    EXPECT_EQ(panel->pending_count(), 0u) << "pictures at the second";
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(panel->cell_position(i), (math::Point2<int>(128 + 100 * int(i), 618 + 25)));
    EXPECT_EQ(panel->index_of(items["b"].get()), 1);
    EXPECT_EQ(panel->index_of(items["x"].get()), -1);
    EXPECT_THROW(panel->cell_position(3), std::out_of_range);

    // "a" is a white silhouette of its 100 x 100 picture; "b" its 200 x 100 ready-made contour.
    EXPECT_EQ(panel->entries()[0]->image->GetWidth(), 100);
    EXPECT_EQ(panel->entries()[1]->image, h.scene->resources->images["b_contour"]);
    // The canvas has the panel's size and is drawn in panel coordinates, so cell 0 covers x 0 to
    // 99 and y 25 to 124.
    Sexy::MemoryImage canvas(1024, 150);
    Sexy::Graphics g(&canvas);
    panel->draw(g);
    EXPECT_EQ(pixel(canvas, 0, 25), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(canvas, 99, 124), 0xFFFFFFFFu);
    // Halving 200 x 100 to fit the cell gives 100 x 50, with (100 - 50) / 2 = 25 free rows above
    // it. The picture therefore covers rows 50 to 99.
    EXPECT_EQ(pixel(canvas, 100, 49) >> 24, 0u) << "the 200 x 100 picture starts 25 down in its cell";
    EXPECT_EQ(pixel(canvas, 100, 50), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(canvas, 199, 99), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(canvas, 199, 100) >> 24, 0u) << "drawn 100 x 50";
    // Cell 2 starts at x = 200 and the 50 wide picture leaves 25 on either side, so its first
    // column is 225.
    EXPECT_EQ(pixel(canvas, 224, 25) >> 24, 0u) << "the 50 x 100 picture centred";
    EXPECT_EQ(pixel(canvas, 225, 25), 0xFFFFFFFFu);

    // A reorder keeps the pictures.
    const auto first = panel->entries()[0]->image;
    list->release_taken_item(items["b"]); // b leaves: c moves to cell 1
    h.scene->update(0.1f);
    ASSERT_EQ(panel->entries().size(), 2u);
    EXPECT_EQ(panel->entries()[0]->image, first);
    EXPECT_EQ(panel->index_of(items["c"].get()), 1);
}

TEST(ContourPanel, ColoursAndSilhouettes)
{
    // The prefix picks the base: 0x or 0X is hexadecimal, a leading 0 is octal (077 is 7 * 8 + 7 =
    // 63) and otherwise it is decimal. Text that is no number gives 0.
    const std::pair<const char*, uint32_t> cases[] = {
        {"0xff0000", 0xFF0000u}, {"16711680", 0xFF0000u}, {"077", 63u}, {"zz", 0u}, {"0XFF", 255u}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parse_contour_color(text), value) << text;
    Sexy::MemoryImage image(2, 1);
    image.GetBits()[0] = 0x80123456u;
    image.GetBits()[1] = 0x00abcdefu;
    // The colour is replaced and the alpha kept, also where the pixel is fully transparent.
    paint_silhouette(image, 0xFF0000u);
    EXPECT_EQ(image.GetBits()[0], 0x80FF0000u);
    EXPECT_EQ(image.GetBits()[1], 0x00FF0000u);
}

TEST_F(ContourPanelFixture, ALiveColourEditAndAPictureOfNoSize)
{
    // The picture is swapped before the object is listed, because the silhouette is made during
    // the updates in list_objects. A width of 0 must still give an entry with a non-null image.
    h.scene->resources->images["a"] = std::make_shared<Sexy::MemoryImage>(0, 10);
    set_panel_property("color_hex", "0xff0000");
    EXPECT_EQ(panel->contour_color(), 0xFF0000u);
    list_objects("a; c");
    ASSERT_EQ(panel->entries().size(), 2u);
    ASSERT_TRUE(panel->entries()[0]->image);
    Sexy::MemoryImage canvas(1024, 150);
    Sexy::Graphics g(&canvas);
    panel->draw(g);
    for (int x = 0; x < 100; x += 9)
        EXPECT_EQ(pixel(canvas, x, 75) >> 24, 0u) << "an empty picture leaves its cell empty";
    // "c" is in cell 1 and covers x 125 to 174, so this is a point in its middle.
    EXPECT_EQ(pixel(canvas, 150, 75), 0xFFFF0000u) << "red silhouettes";
}

TEST_F(ContourPanelFixture, PressesOutsideCellsAndOnObjectsInTheScene)
{
    list_objects("a; b; c");
    // The three cells cover x 128 to 427 and y 643 to 742 on the screen. The second press, at y =
    // 628, is inside the panel but above them.
    EXPECT_FALSE(press(100, 100)) << "outside the panel";
    EXPECT_FALSE(press(128 + 50, 618 + 10)) << "in the panel above the cells";
    EXPECT_FALSE(press(128 + 400, 618 + 50)) << "right of the cells";
    EXPECT_TRUE(press(128 + 150, 618 + 50)) << "a cell whose object lies in the scene";
    EXPECT_FALSE(panel->held());
    EXPECT_TRUE(h.screen->added.empty());
}

TEST_F(ContourPanelFixture, ACarriedPictureFliesBackFromARefusedDrop)
{
    list_objects("a; x; c");
    collect_x();
    ASSERT_EQ(panel->index_of(items["x"].get()), 1);
    std::vector<std::string> cursors;
    // Declared after the vector that its callback fills, so it is destroyed first.
    logic::PacketActionRegistrator watch(&h.dispatcher());
    watch.add(logic::actions::set_cursor(),
              [&](const logic::BaseAction& a) { cursors.push_back(static_cast<const SetCursorEvent&>(a).cursor); });

    EXPECT_TRUE(press(128 + 150, 618 + 50));
    ASSERT_TRUE(panel->held());
    EXPECT_EQ(panel->held_index(), 1);
    EXPECT_EQ(added(), std::vector<std::string>{"2,0"});
    EXPECT_EQ(cursors, std::vector<std::string>{"normal"});
    // The picture is centred on the cursor: the press at (278, 668) less half of 100 x 100 gives
    // (228, 618).
    EXPECT_EQ(panel->held()->int_position(), (math::Point2<int>(128 + 100, 618)));
    EXPECT_TRUE(move(600, 300));
    EXPECT_EQ(panel->held()->int_position(), (math::Point2<int>(550, 250)));

    EXPECT_TRUE(press(600, 300)) << "the drop is refused";
    // The object is asked with the top left corner of the picture, not with the cursor position.
    EXPECT_EQ(items["x"]->drops, std::vector<math::Point2<int>>{math::Point2<int>(550, 250)});
    ASSERT_TRUE(panel->fly_back());
    // The second addition is the fly-back. The held picture stays set until the flight ends, and
    // input is refused meanwhile.
    EXPECT_EQ(added(), (std::vector<std::string>{"2,0", "2,0"}));
    EXPECT_FALSE(press(600, 300)) << "presses during the flight";
    EXPECT_FALSE(move(10, 10));
    EXPECT_EQ(added().size(), 2u) << "one fly-back";
    panel->update_contents(0);
    EXPECT_TRUE(panel->held()) << "still flying";
    // Killing the flight stands for its arrival. The panel notices at its next update and then
    // lets go of the picture.
    panel->fly_back()->kill();
    panel->update_contents(0);
    EXPECT_FALSE(panel->held());
    EXPECT_FALSE(panel->fly_back());
    EXPECT_EQ(panel->held_index(), -1);
    EXPECT_EQ(panel->entries()[1]->image->GetWidth(), 100) << "the cell shows its picture again";

    // A carry whose entry moves is cancelled (the picture would stand for another cell).
    ASSERT_TRUE(press(128 + 150, 618 + 50));
    auto carried = panel->held();
    ASSERT_TRUE(carried);
    // Removing "a" moves "x" from cell 1 to cell 0, so the held index would no longer fit.
    panel->remove_object(items["a"].get());
    EXPECT_FALSE(panel->held());
    EXPECT_TRUE(carried->is_dead());
    EXPECT_EQ(panel->held_index(), -1);
}

TEST_F(ContourPanelFixture, AnAcceptedDropFindsTheObject)
{
    list_objects("a; x; c");
    collect_x();
    items["x"]->accept = true;
    ASSERT_TRUE(press(128 + 150, 618 + 50));
    // This extra reference lets the test ask whether the picture is dead after the panel has
    // dropped it.
    auto carried = panel->held();
    EXPECT_TRUE(press(600, 300));
    EXPECT_FALSE(panel->held());
    EXPECT_TRUE(carried->is_dead());
    // The list takes the found object off during the update, not within the press.
    h.scene->update(0.1f);
    EXPECT_EQ(panel->index_of(items["x"].get()), -1) << "found: off the list";
}

TEST_F(ContourPanelFixture, TheDesignPlaceholderStaysInsideItsFolder)
{
    testsupport::TempDir data;
    const std::string old_folder = tovak::popcap::Skin::data_folder();
    tovak::popcap::Skin::set_data_folder(data.path());
    set_design_mode(true);
    Sexy::MemoryImage canvas(1024, 150);
    Sexy::Graphics g(&canvas);
    // The first three ids point out of the folder by a parent step, a drive and a root path. The
    // last is an ordinary relative id and is the one whose file is expected on disk.
    for (const char* id : {"../evil", "c:/evil", "/evil", "interface/contours_back"}) {
        set_panel_property("background_id", id);
        NecessaryObjectsByContourPanel made(*list);
        made.draw(g);
        ASSERT_TRUE(made.background()) << id << ": the developer picture is shown in any case";
        EXPECT_EQ(made.background()->GetWidth(), 1024);
    }
    set_design_mode(false);
    tovak::popcap::Skin::set_data_folder(old_folder);
    // From the gui folder, "../evil" would resolve to this path, directly in the data folder.
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/evil.png"));
    EXPECT_FALSE(std::filesystem::exists("/evil.png"));
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/gui/interface/contours_back.png"));
    EXPECT_EQ(pixel(canvas, 0, 0), 0xFF6464FFu);
}
