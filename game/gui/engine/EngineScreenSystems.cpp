/*
 * Runs the fades between screens, the custom cursors and the making of sessions and in-game
 * screens for two screen systems. A requested change goes to the base and then to the fade, and
 * the finished change is reported to the fade in the same order. A cursor name leads to stored
 * parameters, which may force custom cursors on until the cursor kind changes. A static object at
 * the end registers the functions through which the applications make these systems.
 */
#include "game/gui/engine/EngineScreenSystems.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/engine/util/TextImages.h"
#include "game/gui/engine/KestrelRoadGameScreen.h"
#include "game/logic/GameSession.h"
#include "game/logic/StartupHooks.h"

#include "app/App.h"
#include "app/ScreenCapture.h"
#include "app/WebStatistics.h"
#include "media/RTImage.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string custom_cursors_path = "root/gui/cursors/custom/";

// A search from position 0 can match only at the start: "text_hint" is a text cursor, "context" is
// not.
bool is_text_cursor(const std::string& name) { return name.rfind("text", 0) == 0; }

// The resources text cursors take their fonts and pictures from: those of the session's game,
// else the session's own.
std::shared_ptr<GameResources> cursor_resources(const logic::BaseGameSession* session)
{
    if (!session)
        return nullptr;
    // A game without resources falls through to the session's, so null comes back only when there
    // is no session or it has none either.
    if (session->game())
        if (std::shared_ptr<GameResources> resources = resources_of_game(*session->game()))
            return resources;
    return session->resources();
}

} // namespace

// The lambda calls the virtual maker, so a derived class can supply its own fader, provided the
// call comes after construction; during this constructor the override would not be reached yet.
KestrelRoadScreenSystem::KestrelRoadScreenSystem(popcap::App& app)
    : GameScreenSystem(app), fade_([this] { return make_last_screen_fader(); }),
      texts_(std::make_unique<TextCursorCache>())
{}

KestrelRoadScreenSystem::~KestrelRoadScreenSystem()
{
    reset(); // the screens go before the fader and the cursor parameters
}

void KestrelRoadScreenSystem::on_push_requested(const ScreenPtr& screen)
{
    GameScreenSystem::on_push_requested(screen);
    fade_.on_push_requested();
}

void KestrelRoadScreenSystem::on_popup_requested(const ScreenPtr& screen)
{
    GameScreenSystem::on_popup_requested(screen);
    // A popup uses the push request of the fade, because both need the picture of the screen that
    // is about to be covered.
    fade_.on_push_requested();
}

void KestrelRoadScreenSystem::on_pop_requested()
{
    GameScreenSystem::on_pop_requested();
    fade_.on_pop_requested();
}

void KestrelRoadScreenSystem::on_screen_pushed(const ScreenPtr& screen)
{
    GameScreenSystem::on_screen_pushed(screen);
    if (!popup_pushing_)
        fade_.on_screen_changed();
}

void KestrelRoadScreenSystem::on_popup_pushed(const ScreenPtr& screen)
{
    // The flag spans only the base call, in which on_screen_pushed runs as well. That handler then
    // leaves the fade alone, and the fade is told of the change once, after the popup is up.
    popup_pushing_ = true;
    GameScreenSystem::on_popup_pushed(screen);
    popup_pushing_ = false;
    fade_.on_screen_changed();
}

void KestrelRoadScreenSystem::on_screen_popped()
{
    GameScreenSystem::on_screen_popped();
    fade_.on_screen_changed();
}

void KestrelRoadScreenSystem::capture_now() { fade_.capture_now(); }

std::shared_ptr<Sexy::Image> KestrelRoadScreenSystem::screen_picture() const
{
    // The cast gives null when there is no fader yet and when an overridden maker supplied another
    // class; both cases end in a new snapshot.
    if (const auto* fader = dynamic_cast<const LastScreenImageFaderControl*>(fade_.fader().get()))
        if (fader->is_current())
            return fader->image();
    return popcap::snapshot_screen();
}

void KestrelRoadScreenSystem::after_update()
{
    GameScreenSystem::after_update();
    popcap::WebStatistics::instance().tick(app().mActive);
    fade_.after_update();
    // Only a forced switch is undone here. With kind 3 remembered and the application now at 0, 0
    // is remembered and custom cursors go off; while the kind stays 3 the forced state lasts.
    if (custom_cursors_forced_ && app().mCursorNum != last_cursor_kind_) {
        last_cursor_kind_ = app().mCursorNum;
        custom_cursors_forced_ = false;
        switch_custom_cursors(false);
    }
}

std::shared_ptr<BaseLastScreenImageFaderControl> KestrelRoadScreenSystem::make_last_screen_fader()
{
    return std::make_shared<LastScreenImageFaderControl>();
}

bool KestrelRoadScreenSystem::custom_cursors_on() const { return app().mCustomCursorsEnabled; }

void KestrelRoadScreenSystem::switch_custom_cursors(bool on) { app().EnableCustomCursors(on); }

int KestrelRoadScreenSystem::adjust_cursor_kind(int kind)
{
    // The flag is false when the player has custom cursors on, because forcing happens only while
    // they are off. The player's own setting is therefore left alone.
    if (custom_cursors_forced_) {
        custom_cursors_forced_ = false;
        switch_custom_cursors(false);
    }
    last_cursor_kind_ = kind;
    return kind;
}

const std::shared_ptr<KestrelRoadScreenSystem::CursorParams>&
KestrelRoadScreenSystem::cursor_params(const std::string& name)
{
    // The index operator adds an empty entry for a new name. References into a map stay valid as
    // it grows, so the entry can be filled here and returned by reference.
    std::shared_ptr<CursorParams>& params = cursor_params_[name];
    if (params)
        return params;
    params = std::make_shared<CursorParams>();
    params->force_custom = true;
    params->holder =
        std::make_shared<popcap::PopCapPropertyHolder>(custom_cursors_path + name, popcap::common_property_manager_id);
    // The holder belongs to the parameters, so its updaters never outlive them.
    CursorParams* p = params.get();
    popcap::PopCapPropertyHolder& holder = *params->holder;
    // The value read now is assigned directly, and the updater writes later changes to the same
    // field. It captures a plain pointer, since a shared one would make the parameters and their
    // holder keep each other alive.
    p->offset =
        holder.position_value("offset", math::Point2<int>(0, 0),
                              properties::make_point_updater([p](const math::Point2<int>& at) { p->offset = at; }));
    p->h_align = holder.value("h_align", "left", properties::make_value_updater(&p->h_align));
    p->v_align = holder.value("v_align", "top", properties::make_value_updater(&p->v_align));
    if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && holder.properties()) {
        properties::register_alignment_selecters(*registry, holder.path().str(), {"h_align"}, {"v_align"});
    }
    return params;
}

std::shared_ptr<Sexy::BaseCursorDrawer> KestrelRoadScreenSystem::make_cursor_drawer(const std::string& name)
{
    const bool text = is_text_cursor(name);
    // All text cursors share the entry "text", which has no holder and always forces. Their
    // offsets and alignments are kept apart, in the "text_" entries that cursor_params makes for
    // each picture name.
    std::shared_ptr<CursorParams>& params = cursor_params_[text ? std::string("text") : name];
    if (!params) {
        params = std::make_shared<CursorParams>();
        if (text) {
            params->force_custom = true;
        } else {
            params->holder = std::make_shared<popcap::PopCapPropertyHolder>(custom_cursors_path + name,
                                                                            popcap::common_property_manager_id);
            // Without the property a cursor does not force itself, so it is drawn only while
            // custom cursors are on.
            params->force_custom = params->holder->bool_value("force_custom", false,
                                                              properties::make_value_updater(&params->force_custom));
        }
    }
    // Forcing has to come before the next test, which would otherwise turn a forcing cursor away.
    // The flag records that the switch was made here, so that adjust_cursor_kind or after_update
    // can take it back.
    if (!custom_cursors_on() && params->force_custom) {
        custom_cursors_forced_ = true;
        switch_custom_cursors(true);
    }
    if (!custom_cursors_on())
        return nullptr;
    if (text)
        return make_text_cursor_drawer(name);
    return GameScreenSystem::make_cursor_drawer(name);
}

std::shared_ptr<Sexy::BaseCursorDrawer> KestrelRoadScreenSystem::make_text_cursor_drawer(const std::string& name)
{
    std::string style = "default", shown = "none", image_name;
    parse_text_cursor_spec(name, style, shown, image_name);
    // The layout is written to the cache at every request, so a changed offset or alignment
    // reaches the next drawer made for this picture.
    if (!image_name.empty()) {
        const std::shared_ptr<CursorParams>& params = cursor_params("text_" + image_name);
        texts_->layouts["text_" + image_name] = {params->offset, params->h_align, params->v_align};
    }
    // The local shared pointer keeps the resources alive until the drawer has been made.
    const std::shared_ptr<GameResources> resources = cursor_resources(current_game_session());
    const TextImageResources from = text_image_resources(resources);
    // The namespace is needed: inside the class the member of the same name hides this free
    // function.
    return kr_engine::make_cursor_drawer(name, from, *texts_);
}

std::shared_ptr<logic::BaseGameSession> KestrelRoadScreenSystem::make_game_session()
{
    return std::make_shared<KestrelRoadGameSession>();
}

std::shared_ptr<gui::BaseGameScreen> KestrelRoadScreenSystem::make_game_screen()
{
    return std::make_shared<KestrelRoadGameScreen>(*this);
}

std::shared_ptr<logic::BaseGameSession> Ferrowick3ScreenSystem::make_game_session()
{
    auto session = std::make_shared<Ferrowick3GameSession>();
    // The music is set before the session is handed out, so whoever receives it finds the music
    // already there.
    session->set_music(make_game_music());
    return session;
}

std::shared_ptr<gui::BaseGameScreen> Ferrowick3ScreenSystem::make_game_screen()
{
    return std::make_shared<Ferrowick3GameScreen>(*this);
}

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap_game::kr_engine {

namespace {

// The in-game screen is shown while it exists and its control is visible with all its parents.
bool game_screen_shown()
{
    gui::BaseGameScreen* screen = gui::BaseGameScreen::instance();
    return screen && screen->control().is_visible_in_tree();
}

// The engine's applications make these systems through the makers; the scene's input handler
// reports exits only while the in-game screen is shown.
struct ScreenSystemMakersRegistration {
    // Runs when the static object below is constructed, so no caller has to register anything. One
    // maker serves each of the two systems.
    ScreenSystemMakersRegistration()
    {
        KestrelRoadSceneInputHandler::set_scene_view_visible_query(&game_screen_shown);
        set_engine_screen_system_makers({[](gui::App& app) -> std::unique_ptr<gui::GameScreenSystem> {
                                             return std::make_unique<KestrelRoadScreenSystem>(app);
                                         },
                                         [](gui::App& app) -> std::unique_ptr<gui::GameScreenSystem> {
                                             return std::make_unique<Ferrowick3ScreenSystem>(app);
                                         }});
    }
    ~ScreenSystemMakersRegistration()
    {
        // Both hooks are emptied when the static object is destroyed, so neither keeps a function
        // of this code after that.
        set_engine_screen_system_makers({});
        KestrelRoadSceneInputHandler::set_scene_view_visible_query({});
    }
};

ScreenSystemMakersRegistration screen_system_makers_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the in-game screens takes this file.
extern "C" const int velmora_game_gui_engine_screen_systems = 1;
