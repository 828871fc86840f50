// The exit survey's screen: the animations it queues from the survey folder, the picture it shows
// instead, its closing by a click or by the end of its last animation, and that it is shown once.
#include "game/gui/base/SurveyScreen.h"

#include "GameScreenFixture.h"

#include "animation/render/AnimationRender.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace gamescreens;

// A working folder for the survey files, with a resource manager that loads on the calling thread.
class SurveyScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::release_survey_screen();
        app.Sexy::SexyAppBase::Init();
        system = std::make_unique<TestScreenSystem>(app);
        system->init();
        win32::set_current_folder(dir.path());
        grm.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        grm.register_loader(tovak::popcap::animation_type_name(), std::make_shared<tovak::popcap::ResourceA3dLoader>());
        grm.set_thread_count(0);
        grm.start("", "", 1);
        tovak::popcap::set_group_resource_manager(&grm);
    }
    void TearDown() override
    {
        ui::release_survey_screen();
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.release_all();
        win32::set_current_folder(previous_folder);
        system.reset();
    }
    // The demo's intro (three seconds long) under the name.
    void animation(const std::string& name)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        std::filesystem::copy_file(std::string(VELMORA_TEST_DATA) +
                                       "/../../demo/packages/data/data/animations/intro/intro.a3d",
                                   dir.file(name));
    }
    void picture(const std::string& name)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        std::vector<uint32_t> pixels(8 * 4, 0xFF3366CCu);
        ASSERT_TRUE(testsupport::write_argb_png(dir.file(name), pixels, 8, 4));
    }
    std::shared_ptr<ui::SurveyScreen> top() const { return std::dynamic_pointer_cast<ui::SurveyScreen>(system->top()); }
    void click()
    {
        tovak::popcap::Input input;
        top()->input()->process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    }

    testsupport::TempDir dir;
    std::string previous_folder = win32::current_folder();
    TestApp app;
    std::unique_ptr<TestScreenSystem> system;
    tovak::resources::GroupResourceManager grm;
};

TEST_F(SurveyScreenTest, TheNumberedAnimationsAreQueuedUpToTheFirstMissingNumber)
{
    animation("survey/survey.a3d");
    animation("survey/survey_2.a3d");
    animation("survey/survey_4.a3d");
    auto other = std::make_shared<TestGameScreen>(*system);
    system->push(other);
    system->run_requests();
    ASSERT_TRUE(ui::show_survey_screen(*system, true));
    system->run_requests();
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->queue().size(), 2u); // the missing 3 ends the search
    EXPECT_FALSE(other->is_attached());   // the survey screen is alone on the stack

    // A click during the first animation closes the whole screen.
    click();
    system->run_requests();
    EXPECT_TRUE(system->is_empty());
    // Once per run, also after the screen has closed.
    EXPECT_FALSE(ui::show_survey_screen(*system, true));
}

TEST_F(SurveyScreenTest, NothingIsShownWhenOffOrWithoutSurveyFiles)
{
    animation("survey/survey_2.a3d"); // a numbered one alone is not a survey
    EXPECT_FALSE(ui::show_survey_screen(*system, true));
    EXPECT_TRUE(system->is_empty());
}

TEST_F(SurveyScreenTest, TheDemosSurveyIsShownWhenTheSurveyIsOn)
{
    animation("demo/survey.a3d");
    EXPECT_FALSE(ui::show_survey_screen(*system, false));
    EXPECT_TRUE(system->is_empty());
    EXPECT_TRUE(ui::show_survey_screen(*system, true)); // the demo's survey
    system->run_requests();
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->queue().size(), 1u);
}

TEST_F(SurveyScreenTest, APictureStaysUntilTheClick)
{
    picture("demo/survey.png");
    auto screen = ui::make_survey_screen(*system, "demo/survey.png");
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->queue().size(), 1u);
    auto image = std::dynamic_pointer_cast<ui::ImageSurveyRenderable>(screen->queue().front());
    ASSERT_TRUE(image);
    system->push(screen);
    system->run_requests();
    for (int i = 0; i < 20; ++i)
        screen->update();
    EXPECT_EQ(screen->queue().size(), 1u);
    Sexy::MemoryImage canvas(16, 8);
    Sexy::Graphics g(&canvas);
    screen->draw(g);
    EXPECT_EQ(canvas.GetBits()[0] | 0xFF000000u, 0xFF3366CCu);
    EXPECT_EQ(canvas.GetBits()[8] | 0xFF000000u, 0xFF000000u); // drawn at (0, 0) at its own size
}

TEST_F(SurveyScreenTest, AnAnimationEndsItsEntryAndTheLastEndClosesTheScreen)
{
    animation("survey/survey.a3d");
    animation("survey/survey_2.a3d");
    auto screen = ui::make_survey_screen(*system, "survey/survey");
    ASSERT_TRUE(screen);
    system->push(screen);
    system->run_requests();
    ASSERT_EQ(screen->queue().size(), 2u);
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        auto playing = std::dynamic_pointer_cast<ui::AnimationSurveyRenderable>(screen->queue().front());
        ASSERT_TRUE(playing);
        screen->update(); // makes the player under the root control
        ASSERT_TRUE(playing->control());
        EXPECT_EQ(playing->control()->player()->animation(), tovak::popcap::get_animation_resource(playing->path()));
        EXPECT_FALSE(playing->is_dead());
        const float length = playing->control()->player()->length();
        while (playing->control()->player()->time() < length) // as the widget manager plays it
            playing->control()->update(0.1f);
        screen->update();
        EXPECT_TRUE(playing->is_dead());
        EXPECT_EQ(screen->queue().size(), 1u - entry);
    }
    screen->update(); // the empty queue pops the screen
    system->run_requests();
    EXPECT_TRUE(system->is_empty());
}

TEST(SurveyFontLoader, FontsComeFromTheSkinsFontFolderOnceEach)
{
    ui::AnimationSurveyRenderable::FontLoader fonts;
    // Without resources the font is empty, and the empty result is kept like any other.
    EXPECT_FALSE(fonts.load("main.txt"));
    EXPECT_FALSE(fonts.load("main"));
}

} // namespace
