// The input mask builder: the points pressed, the mask file and the offset written for the object's
// state, the polygons that write nothing, Escape, a double click, and the fill of the polygon.
#include "devtools/files/InputMaskBuilder.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Paths.h"
#include "media/AlphaRunMap.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "support/TestSupport.h"
#include "support/engine/life/LifeWorld.h"
#include "tovak/File.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/Stream.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace lifetest;
namespace devtools = tovak::popcap_game::devtools;
namespace popcap = tovak::popcap;
using Point = tovak::math::Point2<int>;

struct InputMask : ::testing::Test {
    InputMask()
    {
        previous_app = Sexy::gSexyAppBase;
        Sexy::gSexyAppBase = &app;
        app.mCustomCursorsEnabled = true;
        std::filesystem::current_path(world.dir.path());
    }
    ~InputMask() override
    {
        std::filesystem::current_path(previous_folder);
        Sexy::gSexyAppBase = previous_app;
    }

    // The state is written twice: as the node's attribute with a child under "states", and on the
    // object once the scene is entered. For "open" the level holds state="open" and
    // <states><open/></states>, the node that the offset is later looked up on.
    std::shared_ptr<kr::MaterialSceneObject> door(const std::string& state)
    {
        world.load("hall", "<root><scenes><hall><objects><door position=\"0; 0\" state=\"" + state + "\"><states><" +
                               state + "/></states></door></objects></hall></scenes></root>");
        auto object = std::make_shared<kr::MaterialSceneObject>("door", 1);
        world.hall->add_object(object);
        world.enter();
        object->set_state(state);
        return object;
    }
    // Null when the factory makes nothing or makes a control of another type, hence the ASSERT in
    // the first test. The action carries the bare pointer, so the caller's shared pointer has to
    // keep the object alive while the control is used.
    std::shared_ptr<devtools::CreateInputMaskControl> control(const std::shared_ptr<kr::MaterialSceneObject>& target)
    {
        auto made = devtools::make_create_input_mask_control(
            kr::ObjectPointerAction(tovak::popcap_game::ids::create_input_mask, target.get()));
        return std::dynamic_pointer_cast<devtools::CreateInputMaskControl>(made);
    }
    // The cursor is moved first because the event takes its place from the input. A true second
    // marks the press that completes a double click.
    void press(devtools::CreateInputMaskControl& c, Point at, bool second = false)
    {
        input.set_cursor_position(at);
        c.process_event(popcap::SelectPressEvent(input, second, -1));
    }
    void key(devtools::CreateInputMaskControl& c, int code) { c.process_event(popcap::KeyPressEvent(input, code)); }
    // The file in the inputs folder of the hall's objects folder (the scenario's, when one was read).
    static std::string inputs(const std::string& file)
    {
        // The engine's path may hold backslashes, which are ordinary characters in a file name
        // outside Windows, so they are turned before the path reaches the file system. An empty
        // file name gives the folder itself with a closing slash.
        std::string folder = tovak::popcap_game::kr_engine::sub_scene_objects_path("hall", "");
        std::replace(folder.begin(), folder.end(), '\\', '/');
        return folder + "/inputs/" + file;
    }
    std::string attribute(const std::string& path)
    {
        popcap::PopCapPropertyHolder holder(path, "hall");
        // The fallback text tells an offset that was never written from one written empty.
        return holder.value("input_offset", "(none)");
    }

    // Noted by the member initialiser, which runs before the constructor body makes the temporary
    // folder current. The destructor body goes back here before the members, and the folder with
    // them, are destroyed.
    std::filesystem::path previous_folder = std::filesystem::current_path();
    LifeWorld world;
    Sexy::SexyAppBase app;
    Sexy::SexyAppBase* previous_app = nullptr;
    popcap::Input input;
};

TEST_F(InputMask, ThreePressesAndEnterWriteTheStatesMaskAndOffset)
{
    auto target = door("open");
    // A picture mask left from earlier for the same state: the builder has to remove it when it
    // writes the new file.
    testsupport::write_file(inputs("door_open_input.png"), "old");
    auto c = control(target);
    ASSERT_TRUE(c);
    EXPECT_FALSE(app.mCustomCursorsEnabled) << "the standard pointer while drawing";
    // A right-angled triangle spanning 10 to 30 both ways. Its mask is 20 by 20 with the offset
    // 10; 10, the top left corner of the points.
    for (Point p : {Point(10, 10), Point(30, 10), Point(10, 30)})
        press(*c, p);
    key(*c, 13);
    EXPECT_TRUE(c->is_done());
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_FALSE(std::filesystem::exists(inputs("door_open_input.png")));
    ASSERT_TRUE(std::filesystem::exists(inputs("door_open_input.om")));
    tovak::io::IFStream in(inputs("door_open_input.om"), tovak::file_read, tovak::io::Stream::usual_mask);
    Sexy::AlphaRunMap map;
    map.load(in);
    EXPECT_EQ(map.width(), 20);
    EXPECT_EQ(map.height(), 20);
    // In the mask's own coordinates the long side runs where x + y is 20. The pixel 1, 1 adds up
    // to 2 and is inside, while 19, 19 adds up to 38 and is beyond it.
    EXPECT_TRUE(map.contains(1, 1));
    EXPECT_FALSE(map.contains(19, 19));
    EXPECT_EQ(attribute("root/scenes/hall/objects/door/states/open"), "10; 10");
    EXPECT_EQ(world.hall->find_object(target.get()), target) << "put back";
}

TEST_F(InputMask, TheNormalStateWritesOnTheObjectsNode)
{
    auto target = door("normal");
    auto c = control(target);
    for (Point p : {Point(10, 10), Point(30, 10), Point(10, 30)})
        press(*c, p);
    key(*c, 13);
    // In the normal state the file name carries no state, and the offset belongs to the object's
    // node instead of a child of "states".
    EXPECT_TRUE(std::filesystem::exists(inputs("door_input.om")));
    EXPECT_EQ(attribute("root/scenes/hall/objects/door"), "10; 10");
}

TEST_F(InputMask, PointsOnOneLineEscapeAndTooFewPointsWriteNothing)
{
    // Three points on a level line, three on a diagonal, and two points alone: none of them
    // encloses an area.
    const std::vector<std::vector<Point>> lines = {
        {{10, 10}, {20, 10}, {30, 10}}, {{10, 10}, {20, 20}, {30, 30}}, {{10, 10}, {30, 10}}};
    for (const auto& points : lines) {
        auto target = door("open");
        auto c = control(target);
        for (Point p : points)
            press(*c, p);
        key(*c, 13);
        EXPECT_TRUE(c->is_done());
        // The whole folder is looked for, not one file, so a mask under another name or an empty
        // folder made too early would show as well.
        EXPECT_FALSE(std::filesystem::exists(inputs(""))) << points.size();
        // Every round calls door again, which adds a new object named "door", so the old one is
        // taken out of the hall first.
        world.leave();
        world.hall->remove_object(target.get());
    }
    auto target = door("open");
    auto c = control(target);
    for (Point p : {Point(10, 10), Point(30, 10), Point(10, 30)})
        press(*c, p);
    // The same triangle that gives a mask with Enter in the first test, so the key alone makes the
    // difference here.
    key(*c, 27);
    EXPECT_TRUE(c->is_done());
    EXPECT_TRUE(app.mCustomCursorsEnabled) << "custom cursors back";
    EXPECT_FALSE(std::filesystem::exists(inputs("")));
    EXPECT_EQ(attribute("root/scenes/hall/objects/door/states/open"), "(none)");
}

TEST_F(InputMask, ADoubleClicksFirstPressAddsAPointAndItsSecondFinishes)
{
    auto target = door("open");
    auto c = control(target);
    press(*c, {10, 10});
    press(*c, {30, 10});
    press(*c, {10, 30});
    // The second press lands on the place of the third point. It closes the polygon as Enter does
    // and adds nothing, so three points remain and not four.
    press(*c, {10, 30}, true);
    EXPECT_EQ(c->points().size(), 3u);
    EXPECT_TRUE(c->is_done());
    EXPECT_TRUE(std::filesystem::exists(inputs("door_open_input.om")));
}

TEST_F(InputMask, TheMaskJoinsTheObjectsFolderAsTheDiskWritesItsCapitals)
{
    std::string upper = inputs("");
    // The character is taken as unsigned because toupper is undefined for negative values other
    // than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The folder stands on the disk in capitals before the builder runs, so the builder has to
    // find it whatever the case. On a file system that tells case apart, a folder made from the
    // plain path would appear beside it.
    std::filesystem::create_directories(upper);
    auto target = door("normal");
    auto c = control(target);
    for (Point p : {Point(10, 10), Point(30, 10), Point(10, 30)})
        press(*c, p);
    key(*c, 13);
    EXPECT_TRUE(std::filesystem::exists(upper + "door_input.om"));
    EXPECT_FALSE(std::filesystem::exists(inputs(""))) << "no second folder in other capitals";
}

TEST(InputMaskFill, TheFillStaysInsideThePictureOnePixelNarrowerThanItsPoints)
{
    Point top_left;
    // Corners at 5 and 9 span five pixels each way, and the picture is one narrower: 4 by 4, the
    // 16 opaque black pixels checked below.
    auto image = devtools::fill_mask_polygon({{5, 5}, {9, 5}, {9, 9}, {5, 9}}, top_left);
    ASSERT_TRUE(image);
    EXPECT_EQ(top_left, Point(5, 5));
    ASSERT_EQ(image->GetWidth(), 4);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bits[i], 0xFF000000u) << i;
    EXPECT_FALSE(devtools::fill_mask_polygon({{0, 0}, {5, 5}, {9, 9}}, top_left)) << "a diagonal line";
}

} // namespace
