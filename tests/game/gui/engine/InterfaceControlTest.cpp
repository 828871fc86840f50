/*
 * Tests the in-game interface panel by building it over a real game, session and set of resources
 * in a temporary folder, then checking what it draws, which actions it sends and how its layer
 * moves. A test first writes the property file with install(), then calls attach() to create a
 * game and a panel that reads those properties. From there send() puts show or hide actions on the
 * session's dispatcher, and frame() advances the resulting effect by one step. The fixture's own
 * handlers record what comes back in counters and lists, which the tests compare with worked
 * values.
 */
#include "game/gui/engine/InterfaceControl.h"
#include "game/gui/engine/InterfaceEffects.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyViewHolder.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"

#include "support/TestSupport.h"
#include "tests/media/RendererFixture.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

namespace engine = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;
using tovak::math::Point2;
using tovak::popcap::Control;
using tovak::popcap::PropertyManagerSelecter;

// A window of 1280 by 768 whose frames last a quarter of a second.
class Host : public tovak::popcap::GuiHost {
public:
    int width() const override { return 1280; }
    int height() const override { return 768; }
    int update_interval_ms() const override { return 250; }
    Point2<int> screen_offset() const override { return offset; }
    // Stays at zero in these tests, so a corner in the window is also the corner on the canvas;
    // non-zero offsets are passed to spot_corner directly.
    Point2<int> offset{0, 0};
};

// What one attach action carried. The control is a bare pointer that does not keep its target
// alive, so it may be used only while the slide that moves it is still running.
struct Attached {
    Control* control;
    int host;
    int order;
};

// The panel on control layer 1 of a stand-in for the in-game screen, over a game of a running
// session whose resources hold the pictures below "data/gui/". The stand-in answers the actions
// as the screen does: a show counter per layer (shown while not negative) and controls attached
// to its topmost layer. Pictures of controls are taken through a renderer of the window's size.
class Panel : public rendertest::RendererTest {
protected:
    // The order matters: the working folder is switched and the pictures are written before the
    // resources are described, since "data" and the other folder names are relative paths. The
    // session gets its resources before it becomes the current one, and the handlers are connected
    // last, before any test creates a panel that could send actions.
    void SetUp() override
    {
        RendererTest::SetUp();
        open(1280, 768);
        // Remembered so that TearDown can put it back; the working folder belongs to the whole
        // process and would otherwise leak into later tests.
        previous_folder = win32::current_folder();
        win32::set_current_folder(dir.path());
        picture("spots/corner", 64, 32);
        picture("panel/strip", 100, 20);
        picture("buttons/menu", 40, 20);
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        session.set_resources(resources);
        logic::set_current_game_session(&session);
        tovak::popcap::GuiHost::install(&host);
        layer.set_dimensions({1280, 768});
        top.set_dimensions({1280, 768});
        logic::ActionDispatcher& bus = session.actions_dispatcher();
        // Records each show or hide for any layer, but moves the counter for layer 1 only. The
        // cast relies on the id: what arrives under show_control_layer is taken to be a
        // ControlLayerAction.
        bus.connect(ids::show_control_layer, [this](const logic::BaseAction& a) {
            const auto& shown = static_cast<const engine::ControlLayerAction&>(a);
            shows.emplace_back(shown.control_layer, shown.flag);
            if (shown.control_layer == 1) {
                // The counter starts at 0, which counts as shown. One hide gives -1 and hides the
                // layer; a second gives -2, and a single show then returns only to -1, so the
                // layer stays hidden until every hide has been matched.
                counter += shown.flag ? 1 : -1;
                layer.set_visible(counter >= 0);
            }
        });
        // Does both halves of an attachment: notes the requested host and order for the test, and
        // makes the control a child of the top layer so that its parent and position can be
        // checked.
        bus.connect(tovak::popcap_game::logic::actions::attach_control(), [this](const logic::BaseAction& a) {
            const auto& attach = static_cast<const tovak::popcap_game::AttachControlAction&>(a);
            attached.push_back({attach.control, attach.host, attach.order});
            top.add_child(attach.control);
        });
        bus.connect(ids::want_game_menu, [this](const logic::BaseAction&) { ++menu_wanted; });
    }
    // Takes things down from user to used: the panel holds a bare pointer to the game, so it goes
    // first, then the session lets the game go, and only then is the game released. The properties
    // and the resource manager follow, and the working folder is restored after the game has
    // written its files.
    void TearDown() override
    {
        layer.set_visibility_effect(nullptr); // its pictures go before the renderer
        panel.reset();
        session.detach_game();
        game.reset(); // it writes its files into the working folder
        logic::set_current_game_session(nullptr);
        tovak::popcap::GuiHost::install(nullptr);
        PropertyManagerSelecter::set_instance(nullptr);
        selecter.reset();
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        win32::set_current_folder(previous_folder);
        RendererTest::TearDown();
    }

    // An opaque picture of the size at "data/gui/<id>.png".
    void picture(const std::string& id, int width, int height)
    {
        ImageLib::Image image;
        ASSERT_TRUE(image.Create(width, height));
        for (int i = 0; i < width * height; ++i)
            image.GetBits()[i] = 0xFFFFFFFFu;
        const std::string path = dir.file("data/gui/" + id + ".png");
        testsupport::write_file(path, "");
        ASSERT_TRUE(ImageLib::write_png(path, image));
    }
    // The common property file with the attributes and children of "root/gui/interface".
    void install(const std::string& attributes, const std::string& children = "")
    {
        testsupport::write_file(dir.file("common.xml"),
                                "<root><gui><interface " + attributes + ">" + children + "</interface></gui></root>");
        testsupport::write_file(dir.file("lang.xml"), "<root/>");
        selecter = std::make_shared<PropertyManagerSelecter>();
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"));
    }
    // A new game attached to the session and a new panel on layer 1 bound to it.
    void attach(std::shared_ptr<engine::Ferrowick3Game> next = nullptr)
    {
        panel.reset();
        game = next ? std::move(next) : std::make_shared<engine::Ferrowick3Game>();
        session.attach_game(game, false);
        make_panel();
    }
    // The fixture's unique_ptr owns the panel, while the layer is only given its address as a
    // child.
    void make_panel()
    {
        panel = std::make_unique<engine::InterfaceControl>();
        panel->set_game(game.get());
        panel->set_dimensions({1280, 768}); // as the in-game screen sizes it
        layer.add_child(panel.get());
    }
    // Builds a named action from text pairs and dispatches it through the session, the way the
    // panel is reached in these tests. Values are text even for flags, so a flag is written as
    // "true" or "false", and leaving a key out is different from sending "false".
    void send(const char* name, std::vector<std::pair<const char*, const char*>> parameters)
    {
        tovak::popcap_game::NamedProperties record{tovak::BasicStrDup(name)};
        for (const auto& [key, value] : parameters)
            record.set_text(tovak::BasicStrDup(key), value);
        session.actions_dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    // Gives null when the layer has no effect or one of another kind, so tests assert it before
    // use. The pointer is borrowed from the layer's effect and must be fetched again after a new
    // show or hide, which may have replaced that effect.
    engine::MoveDownShowHideInterfaceEffect* slide() const
    {
        return dynamic_cast<engine::MoveDownShowHideInterfaceEffect*>(layer.visibility_effect().get());
    }
    // One update stands for the host's 250 ms, so a slide at 1024 pixels per second moves 256
    // pixels per call.
    void frame() { layer.widget()->Update(); }

    // Declared first and therefore destroyed last, after the members that may still refer to files
    // in it.
    testsupport::TempDir dir;
    std::string previous_folder;
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<tovak::popcap_game::GameResources> resources;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    Host host;
    Control layer;
    Control top;
    logic::BaseGameSession session;
    std::shared_ptr<engine::Ferrowick3Game> game;
    std::unique_ptr<engine::InterfaceControl> panel;
    int counter = 0;
    // Layer number and show flag of each action in order of arrival. Attaching a game can add
    // entries too, so tests clear it before the part they measure.
    std::vector<std::pair<int, bool>> shows;
    std::vector<Attached> attached;
    int menu_wanted = 0;
};

// Three names for three cases: a spot with every attribute set, a spot whose picture id does not
// exist, and a name that is not of the image kind although its node has a valid picture.
const char* const spots_node = R"(<background_spots spots="image_1; image_2; shadow">
      <image_1 image="spots/corner" offset="10; 0" h_side="right" v_side="bottom"/>
      <image_2 image="spots/unknown"/>
      <shadow image="spots/corner"/>
    </background_spots>)";

// Checks that each listed name is matched to the node of the same name, and that later edits of
// those nodes reach the living panel without another attach().
TEST_F(Panel, SpotsOfTheKindImageGetTheirOwnNodes)
{
    install("", spots_node);
    attach();
    const auto& spots = panel->spots();
    ASSERT_EQ(spots.size(), 2u); // "shadow" is of another kind
    EXPECT_EQ(spots[0]->holder->path().str(), "root/gui/interface/background_spots/image_1");
    EXPECT_EQ(spots[1]->holder->path().str(), "root/gui/interface/background_spots/image_2");
    ASSERT_TRUE(spots[0]->image);
    EXPECT_EQ(spots[0]->image->mWidth, 64);
    EXPECT_EQ(spots[0]->h_side, 1);
    EXPECT_EQ(spots[0]->v_side, 1);
    EXPECT_EQ(spots[0]->offset, Point2<int>(10, 0));
    EXPECT_FALSE(spots[1]->image); // an unknown id leaves it empty
    EXPECT_EQ(spots[1]->h_side, 0);

    // A live edit of the list builds the spots anew, one of a spot moves it.
    tovak::popcap::PopCapPropertyHolder node("root/gui/interface/background_spots/image_1",
                                             tovak::popcap::common_property_manager_id);
    // The edit takes effect inside set_value. Only the lower-case word "right" selects side 1, so
    // "Right" falls back to 0, the same value a spot without the attribute gets.
    node.properties()->find_property("h_side")->set_value("Right");
    EXPECT_EQ(spots[0]->h_side, 0) << "compared exactly";
    tovak::popcap::PopCapPropertyHolder list("root/gui/interface/background_spots",
                                             tovak::popcap::common_property_manager_id);
    list.properties()->find_property("spots")->set_value("image_2");
    // Asks the panel for its spots again, since the elements seen before the edit have been
    // replaced.
    ASSERT_EQ(panel->spots().size(), 1u);
    EXPECT_EQ(panel->spots()[0]->holder->path().str(), "root/gui/interface/background_spots/image_2");
}

// Where a spot 64 by 32 is drawn in a window of 1280 by 768: held to the sides its words name,
// moved by the play area's offset; offsets at the ends of the int range stop there.
TEST(InterfaceSpot, CornerInTheWindow)
{
    auto image = std::make_shared<Sexy::MemoryImage>(64, 32);
    struct Row {
        int h_side, v_side;
        Point2<int> offset, screen_offset, corner;
    };
    // On a far side the offset counts inwards: 1280 - 10 - 64 = 1206 and 768 - 5 - 32 = 731. The
    // screen offset is added afterwards, so 1206 + 128 = 1334 and 731 + 16 = 747. With INT_MIN the
    // subtraction passes the top of the range and stops at INT_MAX. With INT_MAX the result, 1280
    // - INT_MAX - 64, still fits; a further -2000 takes it below INT_MIN, where it stops.
    const Row rows[] = {
        {1, 0, {10, 0}, {0, 0}, {1206, 0}},
        {1, 1, {10, 5}, {0, 0}, {1206, 731}},
        {0, 0, {10, 5}, {0, 0}, {10, 5}},
        {1, 0, {10, 0}, {128, 0}, {1334, 0}},
        {0, 1, {10, 5}, {128, 16}, {138, 747}},
        {1, 1, {INT_MIN, INT_MIN}, {0, 0}, {INT_MAX, INT_MAX}},
        {1, 1, {INT_MAX, INT_MAX}, {0, 0}, {1280 - INT_MAX - 64, 768 - INT_MAX - 32}},
        {1, 1, {INT_MAX, INT_MAX}, {-2000, -2000}, {INT_MIN, INT_MIN}},
        {0, 0, {INT_MAX, INT_MIN}, {128, -16}, {INT_MAX, INT_MIN}},
    };
    for (const Row& row : rows) {
        engine::InterfaceControl::Spot spot;
        spot.image = image;
        spot.h_side = row.h_side;
        spot.v_side = row.v_side;
        spot.offset = row.offset;
        EXPECT_EQ(engine::InterfaceControl::spot_corner(spot, 1280, 768, row.screen_offset), row.corner)
            << row.offset.x() << ", " << row.offset.y();
    }
}

// The background at its offset and the spot at the window's right edge; offsets far outside the
// int range draw nothing and do not overflow.
TEST_F(Panel, DrawsTheBackgroundAndTheSpotsAtTheWindowsEdges)
{
    // The three spots share one picture, so only their offsets decide what shows: the first lies
    // in the window, the second is pushed past the right and bottom edges, and the third is too
    // far right and too far up.
    install(R"(background="panel/strip" background_offset="30; 700")",
            R"(<background_spots spots="image_1; image_2; image_3">
                 <image_1 image="spots/corner" offset="10; 0" h_side="right"/>
                 <image_2 image="spots/corner" offset="-2147483648; 5" h_side="right" v_side="bottom"/>
                 <image_3 image="spots/corner" offset="2147483647; -2147483648"/>
               </background_spots>)");
    attach();
    ASSERT_EQ(panel->spots().size(), 3u);
    // The ends of the int range must survive the reading of the property text; otherwise the
    // drawing below would not test them.
    EXPECT_EQ(panel->spots()[1]->offset, Point2<int>(INT_MIN, 5));
    EXPECT_EQ(panel->spots()[2]->offset, Point2<int>(INT_MAX, INT_MIN));
    Sexy::MemoryImage canvas(1280, 768);
    Sexy::Graphics g(&canvas);
    panel->draw(g);
    // Takes the alpha from the top byte of the pixel at row y, column x. An untouched canvas pixel
    // has alpha 0, which is what makes the negative checks and the count meaningful.
    auto opaque = [&](int x, int y) { return (canvas.GetBits()[y * 1280 + x] >> 24) != 0; };
    // The spot starts at 1280 - 10 - 64 = 1206 and is 64 by 32, so it fills columns 1206 to 1269
    // and rows 0 to 31. The strip of 100 by 20 at 30, 700 fills columns 30 to 129 and rows 700 to
    // 719. Each edge is probed from inside and outside.
    EXPECT_TRUE(opaque(1206, 0));
    EXPECT_TRUE(opaque(1269, 31));
    EXPECT_FALSE(opaque(1205, 0));
    EXPECT_FALSE(opaque(1270, 0));
    EXPECT_TRUE(opaque(30, 700));
    EXPECT_TRUE(opaque(129, 719));
    EXPECT_FALSE(opaque(130, 700));
    // Counting the whole canvas catches stray pixels the probes would miss. The two pictures do
    // not overlap, so the areas simply add up: 2048 + 2000 = 4048.
    int count = 0;
    for (int i = 0; i < 1280 * 768; ++i)
        count += (canvas.GetBits()[i] >> 24) != 0;
    EXPECT_EQ(count, 64 * 32 + 100 * 20); // the spots sent beyond the int range draw nothing
}

// Follows the button from its property node to the action it sends: the panel builds it as its own
// child, with the picture spot first and the text spot second, and a click reaches the session's
// dispatcher.
TEST_F(Panel, TheMenuButtonAsksForTheGameMenu)
{
    install("", R"(<menu position="900; 700"><back normal_image="buttons/menu"/><text/></menu>)");
    attach();
    auto* button = dynamic_cast<tovak::popcap_game::gui::ButtonWithSpots*>(panel->menu_button().get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parent(), panel.get());
    ASSERT_EQ(button->spots().size(), 2u);
    auto* back = dynamic_cast<tovak::popcap_game::gui::ImageButtonSpot*>(button->spots()[0].spot.get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->image(0)) << "from the session's resources";
    EXPECT_TRUE(dynamic_cast<tovak::popcap_game::gui::TextButtonSpot*>(button->spots()[1].spot.get()));
    // Calls the click handler directly, so no mouse position or layout is involved. The count is
    // checked straight afterwards because the action is delivered during the call.
    button->on_click();
    EXPECT_EQ(menu_wanted, 1);
}

// While the property editor runs, the button's two spot nodes are told to be shaped like the
// button templates; without the editor nothing is recorded.
TEST_F(Panel, TheMenuButtonsSpotsAreViewsOfTheButtonTemplates)
{
    namespace props = tovak::properties;
    const std::string common = tovak::popcap::common_property_manager_id;
    install("", R"(<menu><back/><text/></menu>)");
    // Has to exist before attach(), since the views are recorded while the panel builds its
    // button.
    props::PropertyViewHolder::create();
    attach();
    props::PropertyViewHolder* views = props::PropertyViewHolder::instance();
    EXPECT_EQ(views->template_of("root/gui/interface/menu/back", common), "root/templates/gui/button/image");
    EXPECT_EQ(views->template_of("root/gui/interface/menu/text", common), "root/templates/gui/button/text");
    // The manager id is part of the key: the same path under the language properties has no
    // template, and the answer is an empty string.
    EXPECT_EQ(views->template_of("root/gui/interface/menu/back", "lang_property_manager_id"), "");
    props::PropertyViewHolder::destroy();
    tovak::popcap::register_property_view("root/gui/interface/menu/back", common, "x"); // no editor: nothing
    EXPECT_FALSE(props::PropertyViewHolder::instance());
}

// With a3d_menu_button set, the animation spot takes the place of the picture and text pair
// instead of joining it, hence one spot and not three.
TEST_F(Panel, AnAnimatedMenuButtonTakesTheAnimationSpotOnly)
{
    install(R"(a3d_menu_button="true")", R"(<menu><animation/></menu>)");
    attach();
    auto* button = dynamic_cast<tovak::popcap_game::gui::ButtonWithSpots*>(panel->menu_button().get());
    ASSERT_TRUE(button);
    ASSERT_EQ(button->spots().size(), 1u);
    EXPECT_TRUE(dynamic_cast<tovak::popcap_game::gui::A3DButtonSpot*>(button->spots()[0].spot.get()));
}

// The per-state animations the menu button's node names become the states of its animation spot.
TEST_F(Panel, AnAnimatedMenuButtonsStatesComeFromItsNode)
{
    install(R"(a3d_menu_button="true")",
            R"(<menu animation_normal="menu_idle" animation_active="menu_hover" animation_disabled="menu_off"/>)");
    attach();
    auto* button = dynamic_cast<tovak::popcap_game::gui::ButtonWithSpots*>(panel->menu_button().get());
    ASSERT_TRUE(button);
    ASSERT_EQ(button->spots().size(), 1u);
    EXPECT_TRUE(dynamic_cast<tovak::popcap_game::gui::A3DButtonSpot*>(button->spots()[0].spot.get()));
    // The installed XML has no such child node, so whatever is found here was put there while the
    // button was built. The names are turned round on the way: animation_normal on the menu node
    // becomes normal_animation on this one.
    tovak::popcap::PopCapPropertyHolder states("root/gui/interface/menu/animation",
                                               tovak::popcap::common_property_manager_id);
    ASSERT_TRUE(states.properties());
    // The menu node names no animation for the selected state, yet the attribute is expected to
    // exist with an empty value.
    const std::vector<std::pair<const char*, const char*>> expected = {{"normal_animation", "menu_idle"},
                                                                       {"active_animation", "menu_hover"},
                                                                       {"selected_animation", ""},
                                                                       {"disabled_animation", "menu_off"}};
    for (const auto& [key, id] : expected) {
        // A missing attribute is reported as "(none)", which keeps it distinct from one that is
        // present but empty.
        auto attribute = states.properties()->find_property(key);
        EXPECT_EQ(attribute ? attribute->value().str() : std::string("(none)"), id) << key;
    }
}

// A request counts only if it has a known name and carries "instantly". The three sends break one
// condition each or both ways round: no parameters, only another parameter, and a foreign name
// with the right parameter. None may touch the layer, the balance or the top layer.
TEST_F(Panel, ShowAndHideWithoutInstantlyOrOfOtherNamesAreIgnored)
{
    install("");
    attach();
    // Anything attach() itself may have sent is dropped, so the list holds only answers to the
    // sends below.
    shows.clear();
    send("hide_interface", {});
    send("show_interface", {{"on_top_effect", "true"}});
    send("hide_panel", {{"instantly", "true"}});
    EXPECT_TRUE(shows.empty());
    EXPECT_FALSE(layer.visibility_effect());
    EXPECT_EQ(game->interface_balance(), 0);
    EXPECT_TRUE(attached.empty());
}

// A hide slides the layer down by the distance, a show up from it, frame by frame.
TEST_F(Panel, ASlideMovesTheLayerFrameByFrame)
{
    // At 250 ms a frame, 1024 pixels per second gives steps of 256, and 768 / 256 = 3 frames for
    // the whole way.
    install(R"(show_hide_pps="1024" show_hide_distance="768")");
    attach();
    send("hide_interface", {{"instantly", "false"}});
    ASSERT_TRUE(slide());
    // Without "on_top_effect" the slide is the one that draws a picture in the layer's own place.
    EXPECT_TRUE(dynamic_cast<engine::ImageShowHideInterfaceEffect*>(slide()));
    EXPECT_TRUE(slide()->hiding);
    // The hide is announced as soon as the slide starts, although the layer stays visible until
    // the slide is over; the effect holds the hiding back.
    EXPECT_EQ(shows, (std::vector<std::pair<int, bool>>{{1, false}}));
    std::vector<int> offsets;
    // Visibility is read before each step and the offset after it, so the layer is proved visible
    // up to the start of the third frame and gone only after it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(layer.is_visible()) << "before frame " << i + 1;
        frame();
        offsets.push_back(slide()->offset());
    }
    EXPECT_EQ(offsets, (std::vector<int>{256, 512, 768}));
    // The finished effect remains on the layer, which is why slide() can still be asked about it
    // here.
    EXPECT_TRUE(slide()->is_done());
    EXPECT_FALSE(slide()->hiding) << "finished on the third frame";
    EXPECT_FALSE(layer.is_visible());

    send("show_interface", {{"instantly", "false"}});
    ASSERT_TRUE(slide());
    EXPECT_TRUE(slide()->showing);
    // A show works the other way round from a hide: the layer becomes visible at once, and the
    // offset then runs from 768 down to 0.
    EXPECT_TRUE(layer.is_visible());
    EXPECT_EQ(slide()->offset(), 768) << "starts below its place";
    frame();
    EXPECT_EQ(slide()->offset(), 512);
    frame();
    EXPECT_EQ(slide()->offset(), 256);
    frame();
    EXPECT_TRUE(slide()->is_done()); // at offset 0
    EXPECT_FALSE(slide()->showing);
    EXPECT_TRUE(layer.is_visible());
    // The hide took the balance to -1 and the show brought it back.
    EXPECT_EQ(game->interface_balance(), 0);
}

// With no way to go, the first frame already completes the hide, so a zero distance neither hangs
// the slide nor needs a special wait.
TEST_F(Panel, ANoughtDistanceEndsAtOnce)
{
    install(R"(show_hide_distance="0")");
    attach();
    send("hide_interface", {{"instantly", "false"}});
    frame();
    EXPECT_FALSE(layer.is_visible());
    EXPECT_FALSE(slide()->hiding);
}

// The image slide draws the layer's picture moved down by its offset in the layer's place.
TEST_F(Panel, TheImageSlideDrawsThePictureOfTheLayer)
{
    install(R"(background="panel/strip")");
    attach();
    send("hide_interface", {{"instantly", "false"}});
    auto* image_slide = dynamic_cast<engine::ImageShowHideInterfaceEffect*>(slide());
    ASSERT_TRUE(image_slide);
    // The picture is already there before the first frame, taken when the hide was sent.
    ASSERT_TRUE(image_slide->image());
    frame();
    Sexy::MemoryImage canvas(1280, 768);
    Sexy::Graphics g(&canvas);
    image_slide->draw(g);
    auto opaque = [&](int x, int y) { return (canvas.GetBits()[y * 1280 + x] >> 24) != 0; };
    // No speed is installed, and the step is still 256. The strip sits at 0, 0 in the layer and is
    // 20 high, so it now fills rows 256 to 275.
    EXPECT_TRUE(opaque(0, 256));
    EXPECT_TRUE(opaque(99, 275));
    EXPECT_FALSE(opaque(0, 255));
    EXPECT_FALSE(opaque(0, 276));
}

// With "on_top_effect" the moving picture is a control of its own, handed to the topmost layer
// through the attach action, so the slide can pass above other layers. The largest possible order
// is requested for it.
TEST_F(Panel, AnOnTopSlideMovesAPictureOnTheTopmostLayer)
{
    install(R"(background="panel/strip")");
    attach();
    send("hide_interface", {{"instantly", "false"}, {"on_top_effect", "true"}});
    EXPECT_TRUE(panel->on_top_effect());
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].host, 3);
    EXPECT_EQ(attached[0].order, INT_MAX);
    auto* control_slide = dynamic_cast<engine::ControlShowHideInterfaceEffect*>(slide());
    ASSERT_TRUE(control_slide);
    // The effect moves the very control that was attached, not a second copy of the picture.
    ASSERT_EQ(control_slide->moved().get(), attached[0].control);
    auto* picture = dynamic_cast<tovak::popcap::StaticImage*>(attached[0].control);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image()->mWidth, 1280) << "the layer's picture";
    EXPECT_EQ(picture->parent(), &top);
    frame();
    EXPECT_EQ(picture->position(), Point2<int>(0, 256));
    // These two steps bring the offset from 256 to 768 and end the slide. The slide then lets its
    // control go, so the bare pointers in picture and attached must not be used from here on.
    frame();
    frame();
    EXPECT_FALSE(control_slide->moved()) << "the picture goes with the end of the slide";
    EXPECT_TRUE(top.widget()->mWidgets.empty());
    EXPECT_FALSE(layer.is_visible());
}

// A show cut short by a hide must not leave the layer half way: the show is finished first, and
// the new slide starts from offset 0, not from where the old one had got to.
TEST_F(Panel, AHideDuringAShowCompletesTheShowFirst)
{
    install("");
    attach();
    send("hide_interface", {{"instantly", "true"}});
    EXPECT_FALSE(layer.is_visible());
    send("show_interface", {{"instantly", "false"}});
    // Holding the old effect keeps its object alive after the layer has replaced it, so the
    // comparison of the two addresses below is meaningful.
    const std::shared_ptr<tovak::popcap::ControlVisibilityChangeEffect> showing = layer.visibility_effect();
    frame();
    ASSERT_TRUE(showing->showing);
    send("hide_interface", {{"instantly", "false"}});
    EXPECT_NE(layer.visibility_effect(), showing);
    EXPECT_TRUE(slide()->hiding);
    EXPECT_EQ(slide()->offset(), 0) << "the layer stood in its place";
    // The counter is at -1 again by now, but the running slide keeps the layer visible.
    EXPECT_TRUE(layer.is_visible());
}

// The balance of hides and shows is kept by the game, not by the panel, so it survives a new
// panel. Two hides and one show leave -1.
TEST_F(Panel, TheBalanceIsBroughtBackWhenTheGameIsAttachedAgain)
{
    install("");
    attach();
    send("hide_interface", {{"instantly", "true"}});
    send("hide_interface", {{"instantly", "true"}});
    send("show_interface", {{"instantly", "true"}});
    EXPECT_EQ(counter, -1);
    EXPECT_FALSE(layer.is_visible());
    EXPECT_EQ(game->interface_balance(), -1);
    // An instant hide or show changes the layer directly and creates no effect.
    EXPECT_FALSE(layer.visibility_effect());

    // The in-game screen empties its counters when it makes the panel anew.
    counter = 0;
    layer.set_visible(true);
    shows.clear();
    attach(game);
    // Only the net balance is replayed: one hide for -1, not the three actions that led to it.
    EXPECT_EQ(shows, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_FALSE(layer.is_visible());
}

TEST_F(Panel, WithoutAGameThePanelLetsItsButtonAndActionsGo)
{
    install("");
    attach();
    ASSERT_TRUE(panel->menu_button());
    // The panel itself lives on; losing its game makes it release the button and stop answering
    // actions, so the hide sent below produces no layer action.
    panel->set_game(nullptr);
    EXPECT_FALSE(panel->menu_button());
    shows.clear();
    send("hide_interface", {{"instantly", "true"}});
    EXPECT_TRUE(shows.empty());
}

} // namespace
