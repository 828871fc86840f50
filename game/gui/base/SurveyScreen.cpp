/*
 * Plays a queue of images and animations as a full-size screen, one item at a time. The make
 * functions look resources up and fill the queue; update() advances the front item, drops it once
 * dead, and pops the screen when nothing is left. A select press pops it early. A static pointer
 * remembers the screen that was shown and blocks another until release_survey_screen is called,
 * even after the screen has been popped.
 */
#include "game/gui/base/SurveyScreen.h"

#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"

#include "animation/render/AnimationRender.h"
#include "app/SurveyPoster.h"
#include "game/logic/GameSession.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextRenderControl.h"

namespace tovak::popcap_game::gui {

namespace {

std::shared_ptr<SurveyScreen>& shown_survey()
{
    static std::shared_ptr<SurveyScreen> screen;
    return screen;
}

// The path without its last extension (a path with no "." whole), then "_phrases.bin".
std::string phrases_path(const std::string& path)
{
    // For example, "survey/survey.a3d" gives "survey/survey_phrases.bin".
    const size_t dot = path.rfind('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + "_phrases.bin";
}

} // namespace

popcap::EventInterest SurveyInputHandler::wants_event(const popcap::events::Event& e)
{
    (void)e;
    return {true, false};
}

// Any other event is ignored; a press ends the whole survey, not just the current item.
popcap::EventResult SurveyInputHandler::process_event(const popcap::events::Event& e)
{
    if (dynamic_cast<const popcap::SelectPressEvent*>(&e))
        screen_.system().pop_top();
    return {};
}

SurveyScreen::SurveyScreen(GameScreenSystem& system)
    : popcap::BasicScreen(""), system_(system), input_(std::make_shared<SurveyInputHandler>(*this))
{
    const popcap::GuiHost& host = popcap::GuiHost::get();
    control().set_dimensions({host.width(), host.height()});
    input_->set_dimensions({host.width(), host.height()});
    // The parent gets a plain pointer, so input_ has to keep the handler alive.
    control().add_child(input_.get());
}

SurveyScreen::~SurveyScreen() = default;

void SurveyScreen::on_input_disabled() { popcap::BasicScreen::on_input_disabled(); }

void SurveyScreen::update()
{
    popcap::BasicScreen::update();
    const float dt = system_.frame_seconds();
    // The item that died last was removed in an earlier update, so the screen leaves one update
    // later. pop_top names no screen and counts on this one being on top.
    if (queue_.empty()) {
        system_.pop_top();
        return;
    }
    // The copied pointer keeps the item alive through its own update, even if the queue changes
    // meanwhile.
    const std::shared_ptr<BaseRenderable> front = queue_.front();
    front->do_update(dt);
    if (front->is_dead())
        queue_.pop_front();
}

void SurveyScreen::draw(Sexy::Graphics& g)
{
    if (!queue_.empty())
        queue_.front()->draw_if_visible(g);
}

void ImageSurveyRenderable::draw(Sexy::Graphics& g)
{
    if (image_)
        g.DrawImage(image_.get(), 0, 0);
}

AnimationSurveyRenderable::AnimationSurveyRenderable(popcap::Control* parent,
                                                     std::shared_ptr<popcap::a3d::Animation> animation,
                                                     std::string path)
    : parent_(parent), animation_(std::move(animation)), path_(std::move(path))
{}

AnimationSurveyRenderable::~AnimationSurveyRenderable() = default;

// The control is built at the first update, not in the constructor. Only the front of the queue is
// updated, so an animation still waiting adds nothing to the parent.
void AnimationSurveyRenderable::update(float dt)
{
    (void)dt;
    if (!control_) {
        control_ = std::make_shared<popcap::TextRenderControl>(std::make_shared<FontLoader>(), nullptr);
        auto player = std::make_shared<popcap::a3d::AnimationRender>();
        player->set_animation(animation_);
        control_->set_player(player);
        const popcap::GuiHost& host = popcap::GuiHost::get();
        control_->set_dimensions({host.width(), host.height()});
        control_->load_phrases(popcap::resolve_resource_path(phrases_path(path_)));
        if (parent_)
            parent_->add_child(control_.get());
    }
    const std::shared_ptr<popcap::a3d::AnimationRender>& player = control_->player();
    // A looped animation does not end by itself and stays until the screen is popped; another dies
    // once its time reaches its length.
    if (player && !player->is_looped() && player->time() >= player->length())
        kill();
}

// Cuts the name at its last ".txt", so "title" and "title.txt" share one entry. A null result is
// cached as well, so a font that was not found is not looked up again by this loader.
std::shared_ptr<Sexy::Font> AnimationSurveyRenderable::FontLoader::load(const std::string& name)
{
    std::string key = name;
    if (const size_t txt = key.rfind(".txt"); txt != std::string::npos)
        key.erase(txt);
    if (auto found = fonts_.find(key); found != fonts_.end())
        return found->second;
    std::shared_ptr<Sexy::Font> font = Sexy::get_font_resource(popcap::Skin::data_path("fonts/" + key + ".txt"));
    fonts_[key] = font;
    return font;
}

// The image lookup comes first and wins if both would succeed; null means that neither did.
std::shared_ptr<BaseRenderable> make_survey_renderable(popcap::Control& root, const std::string& path)
{
    if (std::shared_ptr<Sexy::Image> image = Sexy::get_image_resource(path, ""))
        return std::make_shared<ImageSurveyRenderable>(std::move(image));
    if (std::shared_ptr<popcap::a3d::Animation> animation = popcap::get_animation_resource(path))
        return std::make_shared<AnimationSurveyRenderable>(&root, std::move(animation), path);
    return nullptr;
}

// Tries the path as a single item, then as a numbered series: "x.a3d", "x_2.a3d", "x_3.a3d" and so
// on. The first gap ends the series, so with "x_3.a3d" absent "x_4.a3d" is not played. The screen
// is made first because the items need its control as parent.
std::shared_ptr<SurveyScreen> make_survey_screen(GameScreenSystem& system, const std::string& path)
{
    auto screen = std::make_shared<SurveyScreen>(system);
    if (std::shared_ptr<BaseRenderable> whole = make_survey_renderable(screen->control(), path)) {
        screen->queue().push_back(std::move(whole));
        return screen;
    }
    std::shared_ptr<BaseRenderable> first = make_survey_renderable(screen->control(), path + ".a3d");
    if (!first)
        return nullptr;
    screen->queue().push_back(std::move(first));
    for (int number = 2;; ++number) {
        std::shared_ptr<BaseRenderable> next =
            make_survey_renderable(screen->control(), path + "_" + std::to_string(number) + ".a3d");
        if (!next)
            break;
        screen->queue().push_back(std::move(next));
    }
    return screen;
}

bool show_survey_screen(GameScreenSystem& system, bool enabled)
{
    if (!enabled || shown_survey())
        return false;
    std::shared_ptr<SurveyScreen> screen = make_survey_screen(system, "survey/survey");
    if (!screen)
        screen = make_survey_screen(system, "demo/survey");
    if (!screen)
        return false;
    // Recorded before the action goes out, so a handler that asks for the survey again gets false.
    // The action is also sent before clear(), while the earlier screens are still in place.
    shown_survey() = screen;
    if (const std::shared_ptr<logic::BaseGameSession>& session = system.game_session())
        session->actions_dispatcher().dispatch(logic::BaseAction(logic::ActionId("survey_screen_pushing")));
    system.clear();
    system.push(screen);
    return true;
}

bool show_survey_screen()
{
    auto* app = dynamic_cast<App*>(popcap::App::instance());
    GameScreenSystem* system = app ? app->game_screen_system() : nullptr;
    // Without an app or a screen system the answer is false, and the enabled setting is not even
    // asked.
    return system && show_survey_screen(*system, popcap::is_survey_enabled());
}

// Gives up this reference only; a screen still held elsewhere lives on, though a new survey may
// then be shown.
void release_survey_screen() { shown_survey().reset(); }

} // namespace tovak::popcap_game::gui
