// The keypad of a zoomed computer and the close-up contents built by the zoomed content factory.
#include "game/play/hud/QuestPasswordPad.h"
#include "game/play/hud/ZoomContents.h"

#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/play/ZoomedContentFactory.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tests/game/play/journal/JournalFixture.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Static.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;

namespace {

const std::string pad_path = "root/scenes/attic/objects/zoom/computer/enter_password";

// Builds the pad without a game: a property file on disk, stub pictures and a bare scene that
// names the property manager to read.
struct Pad : ::testing::Test {
    Pad()
    {
        // The pad finds its properties through this shared instance, so it must be in place before
        // make() is called, and the destructor takes it away again.
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        testsupport::write_file(dir.file("attic.xml"),
                                "<root><scenes><attic><objects><zoom><computer><enter_password image=\"pad\">"
                                "<incorrect_password image=\"wrong\"/><print_done image=\"done\"/>"
                                "</enter_password></computer></zoom></objects></attic></scenes></root>");
        selecter->add("attic", dir.file("attic.xml"));
        resources->images["pad"] = objectstest::opaque_image(300, 200);
        resources->images["wrong"] = objectstest::opaque_image(120, 40);
        resources->images["done"] = objectstest::opaque_image(100, 30);
        scene.resources = resources;
        scene.manager_id = "attic";
    }
    ~Pad() override { tovak::popcap::PropertyManagerSelecter::set_instance(nullptr); }
    // The callback captures the fixture to count successes, so a pad must not outlive the test
    // that made it.
    std::shared_ptr<EnterQuestPasswordControl> make(const std::string& code)
    {
        auto pad = std::make_shared<EnterQuestPasswordControl>(pad_path, code, scene);
        pad->set_on_success([this] { ++successes; });
        return pad;
    }
    // Expects decimal digits, as the key number is the distance from '0'.
    void type(EnterQuestPasswordControl& pad, const std::string& digits)
    {
        for (char c : digits)
            pad.on_digit(c - '0');
    }
    // Hands the event directly to one control, so the result is that control's own answer and not
    // that of its parent or neighbours.
    bool press(tovak::popcap::Control& control, int x, int y)
    {
        input.set_cursor_position({x, y});
        return control.process_event(tovak::popcap::SelectPressEvent(input, false, -1)).handled;
    }

    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    std::shared_ptr<objectstest::StubResources> resources = std::make_shared<objectstest::StubResources>();
    PadScene scene;
    int successes = 0;
    tovak::popcap::Input input;
};

} // namespace

TEST_F(Pad, TheRightCodeShowsTheDoneMessageAndRunsTheSuccessOnce)
{
    auto pad = make("4711");
    // The size comes from the 300 x 200 background picture.
    EXPECT_EQ(pad->dimensions(), (tovak::math::Dimensions2<int>(300, 200)));
    EXPECT_EQ(pad->digit_buttons().size(), 10u);
    type(*pad, "4711");
    EXPECT_EQ(pad->field_text(), L"4711");
    pad->on_submit();
    EXPECT_EQ(successes, 1);
    ASSERT_TRUE(pad->done_message());
    EXPECT_EQ(pad->done_message()->parent(), pad.get());
    // After success the digit and submit buttons are gone, so the code cannot be sent again from
    // the keys, while erase stays on the pad.
    EXPECT_TRUE(pad->digit_buttons().empty());
    EXPECT_EQ(pad->submit_button().first->parent(), nullptr) << "the submit button left the pad";
    EXPECT_EQ(pad->erase_button().first->parent(), pad.get());
    pad->on_erase();
    EXPECT_EQ(pad->field_text(), L"471") << "erase still shortens the code";
}

TEST_F(Pad, AWrongCodeShowsTheIncorrectMessageUntilTheNextPressWhichStartsANewEntry)
{
    auto pad = make("4711");
    // Expects an empty field, because the digits are appended to what is there. Its assertions
    // leave the lambda but not the test.
    auto wrong = [&] {
        type(*pad, "4712");
        pad->on_submit();
        EXPECT_EQ(successes, 0);
        ASSERT_TRUE(pad->incorrect_message());
        ASSERT_TRUE(pad->click_catcher());
    };
    wrong();
    // The catcher takes the size of the 120 x 40 message picture.
    EXPECT_EQ(pad->click_catcher()->dimensions(), (tovak::math::Dimensions2<int>(120, 40)));
    EXPECT_EQ(pad->click_catcher()->parent(), pad.get()) << "the catcher on top of the message";

    // Two wrong codes leave the second message only.
    auto first = pad->incorrect_message();
    // The field still holds 4712, so submitting again fails again and replaces the message instead
    // of stacking a second one.
    pad->on_submit();
    EXPECT_NE(pad->incorrect_message(), first);
    EXPECT_EQ(first->parent(), nullptr);

    // The next digit clears the cross and counts as the first of a new code.
    pad->on_digit(2);
    EXPECT_EQ(pad->field_text(), L"2");
    EXPECT_FALSE(pad->incorrect_message());
    type(*pad, "718");
    EXPECT_EQ(pad->field_text(), L"2718");

    // Erase after a wrong code clears it whole.
    pad->on_erase();
    pad->on_erase();
    pad->on_erase();
    pad->on_erase();
    wrong();
    // While the message shows, a single erase drops all four digits.
    pad->on_erase();
    EXPECT_EQ(pad->field_text(), L"");
    EXPECT_FALSE(pad->incorrect_message());

    // A press on the cross clears it; over a key the press goes on to the key, so that the key
    // beneath (reached after the catcher, which lies on top) types into the new entry.
    wrong();
    const auto& key = pad->digit_buttons().front().first;
    // Gives the key a known place, x 10 to 39 and y 10 to 29, so that (20, 20) falls on it and
    // (100, 35) does not.
    key->set_position({10, 10});
    key->set_dimensions({30, 20});
    EXPECT_FALSE(press(*pad->click_catcher(), 20, 20)) << "a press on a key is not taken";
    // Although the press was not taken, the catcher has already cleared both the message and the
    // field.
    EXPECT_FALSE(pad->incorrect_message());
    EXPECT_EQ(pad->field_text(), L"");
    // Stands for the key receiving the press that the catcher let through. The 0 starts a fresh
    // entry, and the erase below removes it before the next wrong code.
    pad->on_digit(0);
    EXPECT_EQ(pad->field_text(), L"0");
    pad->on_erase();
    wrong();
    EXPECT_TRUE(press(*pad->click_catcher(), 100, 35)) << "a press beside the keys is taken";
    EXPECT_EQ(pad->field_text(), L"");
    EXPECT_FALSE(pad->incorrect_message());
}

TEST_F(Pad, TenDigitsAtMostAndTheEmptyCode)
{
    auto pad = make("");
    // Eleven digits are typed and the last is dropped, leaving ten.
    type(*pad, "12345678901");
    EXPECT_EQ(pad->field_text(), L"1234567890");
    // Ten erases empty the field and the other two show that erasing an empty field does nothing.
    for (int i = 0; i < 12; ++i)
        pad->on_erase();
    EXPECT_EQ(pad->field_text(), L"");
    pad->on_submit();
    EXPECT_EQ(successes, 1) << "an empty field is right for an empty code";
}

TEST_F(Pad, ACodeThatCannotBeTypedIsLoggedAndTheBackgroundIsHeld)
{
    // In turn: one digit more than the field takes, a letter, and a leading space. None of them
    // could be entered with the digit keys.
    for (const char* code : {"12345678901", "12a4", " 12"})
        EXPECT_FALSE(make(code)->code_can_be_typed()) << code;
    auto pad = make("4711");
    EXPECT_TRUE(pad->code_can_be_typed());
    EXPECT_TRUE(make("")->code_can_be_typed());
    // A weak reference does not keep the picture alive, so once the map is cleared it stays valid
    // just because the pad holds the picture itself.
    std::weak_ptr<Sexy::Image> picture = resources->images["pad"];
    resources->images.clear(); // the scene unloads its pictures
    EXPECT_FALSE(picture.expired()) << "the pad holds its background";
    EXPECT_TRUE(pad->background());
}

namespace {

// Runs the factory inside a game world with a current scene. The scene has two zoom elements: the
// one directly under hall is the path passed to create(), and the one under objects carries the
// success actions of the computer.
struct Contents : ::testing::Test {
    Contents()
    {
        world.load("hall", "<root><scenes><hall><zoom image=\"nothing\"/><objects><zoom><computer><enter_password>"
                           "<success actions=\"set_hint\"><set_hint name=\"solved\"/></success>"
                           "</enter_password></computer></zoom></objects></hall></scenes></root>");
        world.enter();
        // Adding the factory to the game connects it to the current scene, without which create()
        // returns nothing.
        world.game->add_game_object(factory);
    }
    journaltest::JournalWorld world;
    std::shared_ptr<ZoomedContentFactory> factory = std::make_shared<ZoomedContentFactory>();
};

} // namespace

TEST_F(Contents, PrintPasswordTakesTheFirstHolderAndRunsTheSuccessActionsOnce)
{
    EXPECT_FALSE(factory->create("print_password", "root/scenes/hall/zoom")) << "no holder, no content";
    // The order of adding matters: the pad must expect 4711, from the first holder, and not 9999.
    world.hall->add_object(std::make_shared<PasswordHolderSceneObject>("4711"));
    world.hall->add_object(std::make_shared<PasswordHolderSceneObject>("9999"));
    auto pad = std::dynamic_pointer_cast<EnterQuestPasswordControl>(
        factory->create("print_password", "root/scenes/hall/zoom"));
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->expected_code(), "4711");
    for (int d : {4, 7, 1, 1})
        pad->on_digit(d);
    // Clears what was recorded during setup, so the count covers the two submits alone. The second
    // submit must not run the actions again.
    world.fired.clear();
    pad->on_submit();
    pad->on_submit();
    ASSERT_EQ(world.fired.size(), 1u);
    EXPECT_EQ(world.fired[0].name.str(), "set_hint");
}

TEST_F(Contents, AnUnknownImageAndNoCurrentScene)
{
    // The zoom names a picture that does not exist. The control is still created, with a null
    // image, so a missing picture does not prevent the close-up.
    auto image =
        std::dynamic_pointer_cast<tovak::popcap::StaticImage>(factory->create("static_image", "root/scenes/hall/zoom"));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->image());
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ImageWithTextControl>(factory->create("static_text", "root/scenes/hall/zoom")));
    // Without a current scene the three kinds give null instead of an empty control.
    world.game->current.reset();
    for (const char* kind : {"static_image", "static_text", "print_password"})
        EXPECT_FALSE(factory->create(kind, "root/scenes/hall/zoom")) << kind;
}
