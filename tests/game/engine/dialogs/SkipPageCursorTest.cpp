// The dialogs' skip-page cursor: switched by the dialog control as its settings allow, installed
// once as cursor 12, and given back as the normal cursor once.
#include "game/engine/dialogs/KRDialogControl.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "media/ExtendedMemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "support/engine/life/LifeWorld.h"

#include <gtest/gtest.h>

using namespace lifetest;

namespace {

// Stands in for the game's resources, so that the drawer's picture and text can be recognised by
// the tests. The picture is given for the drawer's own image id and null for other ids, so a
// drawer that holds it must have asked for the right one.
struct Resources : kr::SkipPageCursorResources {
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        return id == kr::DialogCursorDrawer::image_id ? picture : nullptr;
    }
    std::shared_ptr<Sexy::Font> font(const std::string&) override { return nullptr; }
    std::string skin_text(const std::string&) override { return "turn the page"; }
    std::weak_ptr<logic::BaseSceneObject> owner() const override { return speaker; }
    std::shared_ptr<Sexy::Image> picture = std::make_shared<Sexy::ExtendedMemoryImage>();
    // A weak reference: it is empty until CursorWorld sets it, and the scene object is kept alive
    // by CursorWorld's own pointer.
    std::weak_ptr<logic::BaseSceneObject> speaker;
};

// A game with a hall, a speaker standing in it and the application that holds the cursor drawers.
// The control finds the game through the speaker's scene, so the speaker has to be in the hall for
// the skip-page cursor to be shown.
struct CursorWorld {
    explicit CursorWorld(const char* enabled)
    {
        // The settings are loaded under the same property manager id that the control is made with
        // below; the argument goes into the "enabled" attribute as text.
        w.load(tovak::popcap_game::ids::common_property_manager_id,
               std::string("<root><gui><dialog><skip_page_cursor enabled=\"") + enabled +
                   "\"/></dialog></gui><dialogs><d/><glass input_transparancy=\"true\"/></dialogs></root>");
        w.enter();
        w.hall->add_object(speaker);
        resources->speaker = speaker;
        // The application's option has to be on as well as the dialog setting; one of the tests
        // switches it off while a dialog is open.
        app.mCustomCursorsEnabled = true;
        recorder = w.session.actions_dispatcher().connect(
            tovak::popcap_game::logic::actions::set_cursor(), [this](const logic::BaseAction& a) {
                cursors.push_back(static_cast<const tovak::popcap_game::SetCursorEvent&>(a).cursor);
            });
    }
    // The handler writes to the cursors list, which is destroyed before the world is, so it is
    // disconnected first.
    ~CursorWorld() { w.session.actions_dispatcher().disconnect(recorder); }
    // A dialog control of the node below "root/dialogs" drawing its cursor from the test's resources.
    std::unique_ptr<kr::KRDialogControl> control(const std::string& dialog = "d")
    {
        auto made = std::make_unique<kr::KRDialogControl>(nullptr, nullptr, "root/dialogs/" + dialog,
                                                          tovak::popcap_game::ids::common_property_manager_id, nullptr,
                                                          nullptr, false, 0);
        // The resources are handed over after construction, but before any call that could show
        // the skip-page cursor.
        made->set_cursor_resources(resources);
        return made;
    }

    // Declared first, so it is made before the world and the speaker and destroyed after them.
    Sexy::SexyAppBase app;
    LifeWorld w;
    std::shared_ptr<kr::RenderableSceneObject> speaker = std::make_shared<kr::RenderableSceneObject>("speaker", 0);
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
    std::vector<std::string> cursors;
    int recorder = -1;
};

} // namespace

// Switching to the state already held must do nothing: the second "on" keeps the same drawer, and
// the second "off" sends no second "normal".
TEST(SkipPageCursor, OnTwiceInstallsOneDrawerAndOffTwiceGivesTheNormalCursorOnce)
{
    CursorWorld c("true");
    {
        // The control lives in an inner block so that its destructor has run when the count is
        // checked again at the end.
        const auto made = c.control();
        kr::KRDialogControl& control = *made;
        ASSERT_TRUE(control.enabled());
        control.set_skip_page_cursor(true);
        const auto drawer = c.app.GetCursorDrawer(kr::KRDialogControl::skip_page_cursor);
        ASSERT_TRUE(drawer);
        EXPECT_EQ(c.app.mCursorNum, 12);
        auto* dialog = dynamic_cast<kr::DialogCursorDrawer*>(drawer.get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->image(), c.resources->picture);
        EXPECT_EQ(dialog->text(), "turn the page");
        control.set_skip_page_cursor(true);
        EXPECT_EQ(c.app.GetCursorDrawer(12), drawer); // the same one
        control.set_skip_page_cursor(false);
        control.set_skip_page_cursor(false);
        EXPECT_FALSE(c.app.GetCursorDrawer(12));
        EXPECT_EQ(c.cursors, std::vector<std::string>{"normal"});
    }
    EXPECT_EQ(c.cursors.size(), 1u); // the destructor's off finds it off already
}

// Two separate reasons keep the cursor away: the setting is off, or the speaker belongs to no
// scene and so leads to no game. In both the control must also report the cursor as off, not just
// leave the drawer out.
TEST(SkipPageCursor, DisabledOrWithoutAGameNothingChanges)
{
    {
        CursorWorld c("false");
        const auto made = c.control();
        kr::KRDialogControl& control = *made;
        control.set_skip_page_cursor(true);
        EXPECT_FALSE(c.app.GetCursorDrawer(12));
        EXPECT_FALSE(control.skip_page_cursor_on());
    }
    {
        CursorWorld c("true");
        // The speaker itself lives on, held by the test's pointer, so the resources' weak
        // reference still gives an object; only its scene is gone.
        c.w.hall->remove_object(c.speaker.get()); // the speaker is in no scene
        const auto made = c.control();
        kr::KRDialogControl& control = *made;
        control.set_skip_page_cursor(true);
        EXPECT_FALSE(c.app.GetCursorDrawer(12));
        EXPECT_FALSE(control.skip_page_cursor_on());
    }
}

// Here advance alone decides about the cursor, without a direct call to switch it. It weighs the
// no-skip time, the application's option and whether the dialog takes the input.
TEST(SkipPageCursor, ItShowsOnceTheNoSkipTimeIsOverAndNeverOverATransparentDialog)
{
    CursorWorld c("true");
    {
        const auto control = c.control();
        control->advance(0.25f);
        EXPECT_FALSE(control->skip_page_cursor_on()) << "0.25 s of the 0.5 s left";
        // 0.25 + 0.25 is exactly 0.5 in floating point, so the cursor appears on the very step
        // that uses up the time, not on the one after.
        control->advance(0.25f);
        EXPECT_TRUE(control->skip_page_cursor_on());
        EXPECT_TRUE(c.app.GetCursorDrawer(12));
        c.app.mCustomCursorsEnabled = false; // switched off in the options
        // A step of no time still checks the option again, so a change made while the dialog is
        // open takes effect at the next update.
        control->advance(0);
        EXPECT_FALSE(control->skip_page_cursor_on());
        EXPECT_EQ(c.cursors, std::vector<std::string>{"normal"});
        c.app.mCustomCursorsEnabled = true;
        // The no-skip time is not started again: a step of 0 is enough to bring the cursor back.
        control->advance(0);
        EXPECT_TRUE(control->skip_page_cursor_on());
    }
    EXPECT_FALSE(c.app.GetCursorDrawer(12)) << "closing the dialog gives the cursor back";
    // One "normal" comes from switching the option off, the other from destroying the control
    // while its cursor was on.
    EXPECT_EQ(c.cursors.size(), 2u);

    const auto glass = c.control("glass");
    ASSERT_TRUE(glass->input_transparent());
    // A whole second is well past the 0.5 s, so it is the transparency and not the waiting time
    // that keeps the cursor off.
    glass->advance(1);
    EXPECT_FALSE(glass->skip_page_cursor_on());
}

// A dialog that takes the input starts with the normal cursor; one that lets it through leaves it.
TEST(SkipPageCursor, ADialogTakingTheInputStartsWithTheNormalCursor)
{
    // With the skip-page cursor disabled, a "normal" in the list can come only from the start of a
    // dialog.
    CursorWorld c("false");
    // The reset at construction goes through the current game session, which therefore has to be
    // set before the controls are made.
    tovak::popcap_game::logic::set_current_game_session(&c.w.session);
    c.control("glass");
    EXPECT_TRUE(c.cursors.empty());
    c.control();
    EXPECT_EQ(c.cursors, std::vector<std::string>{"normal"});
    // The session belongs to this test's world, so the global pointer is taken back before the
    // world is destroyed.
    tovak::popcap_game::logic::set_current_game_session(nullptr);
}
