/*
 * Drives the main menu from push to display as a set of steps polled once per frame. An intro
 * passes from its loader to a pending pointer and then to the background control, and the menu's
 * own group starts loading when the loader is done, or at once if there is none. When loading is
 * over and the background holds no intro, the derived class builds the menu on a hidden control,
 * which is shown once the background stands alone. The flags for started resources and shown menu
 * keep these steps from repeating each frame.
 */
#include "game/gui/base/BaseMainMenuScreen.h"

#include "game/gui/base/BaseIntro.h"
#include "game/gui/base/DefaultLoadProgressRenderable.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/LoadingScreen.h"
#include "game/gui/base/MainIntroSimpleLoader.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/render/ImageRenderable.h"

#include "app/ConfigValue.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/LogoScreen.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

namespace {

const char* const menu_group = "main_menu";
const char* const intro_group = "main_menu_intro";
const char* const loading_group = "loading";

// The current group of the resource manager for the lifetime of the object, also on failure.
class CurrentGroup {
public:
    explicit CurrentGroup(const std::string& name) { popcap::GuiHost::get().push_group(name); }
    ~CurrentGroup() { popcap::GuiHost::get().pop_group(); }
    // A copy would pop the group a second time and unbalance the host's stack of groups.
    CurrentGroup(const CurrentGroup&) = delete;
    CurrentGroup& operator=(const CurrentGroup&) = delete;
};

} // namespace

BaseMainMenuScreen::BaseMainMenuScreen(GameScreenSystem& system)
    : BasicScreen(std::string()), system_(system), menu_control_(std::make_unique<popcap::Control>()),
      background_(std::make_shared<MenuIntroBackgoundControl>())
{
    // The screen and its background cover the layout; the menu, laid out for the 4:3 screen, is its
    // middle part.
    size_to_layout(system_, {&control(), background_.get()});
    const math::Dimensions2<int> layout = dimensions();
    // On a 1280 x 720 layout the menu is min(1280, 960) = 960 wide and starts at x = 160. On a
    // layout narrower than 4:3, such as 900 x 720, it takes the full 900 and starts at 0.
    // Multiplying before dividing keeps the integer result from losing width.
    const int menu_width = std::min(layout.width(), layout.height() * 4 / 3);
    menu_control_->set_dimensions({menu_width, layout.height()});
    menu_control_->set_position({(layout.width() - menu_width) / 2, 0});
    background_->set_on_finished([this] { intro_finished_callback(); });
    // Added before the menu control, so the background lies beneath it.
    control().add_child(background_.get());
    control().add_child(menu_control_.get());
    menu_control_->set_visible(false);
}

// The children leave the root control before they are destroyed, since the root belongs to the
// base class and outlives them.
BaseMainMenuScreen::~BaseMainMenuScreen()
{
    pending_intro_.reset();
    intro_loader_.reset();
    background_->remove_from_parent();
    background_.reset();
    menu_control_->remove_from_parent();
    menu_control_.reset();
}

void BaseMainMenuScreen::set_intro(const std::string& path)
{
    if (popcap::config::bot_mode.value())
        return;
    set_show_logo(true);
    if (!path.empty())
        load_intro(path);
}

// Only prepares the loader; the actual load waits for on_resources_ready. A derived
// make_intro_loader may return null, and the menu then starts as if no intro had been asked for.
void BaseMainMenuScreen::load_intro(const std::string& path)
{
    intro_loader_ = make_intro_loader(path);
    if (intro_loader_)
        intro_loader_->prepare();
}

std::shared_ptr<MainIntroLoader> BaseMainMenuScreen::make_intro_loader(const std::string& path)
{
    return std::make_shared<MainIntroSimpleLoader>(path, intro_group);
}

void BaseMainMenuScreen::intro_finished_callback()
{
    if (intro_finished_seen_)
        return;
    // Set before the hook and not cleared again, so on_intro_finished runs at most once per
    // screen, even if the hook leads back here.
    intro_finished_seen_ = true;
    on_intro_finished();
}

// The intro's group is required only while there is a loader; once the intro has been handed over,
// the screen no longer names it.
void BaseMainMenuScreen::collect_resource_groups(std::set<std::string>& groups)
{
    if (intro_loader_)
        groups.insert(intro_group);
    BasicScreen::collect_resource_groups(groups);
}

std::shared_ptr<popcap::GrmLoadingScreen> BaseMainMenuScreen::make_loading_screen()
{
    return std::make_shared<LoadingScreen>(make_loading_progress_renderable(), menu_group);
}

void BaseMainMenuScreen::on_resources_ready()
{
    BasicScreen::on_resources_ready();
    if (!intro_loader_)
        return;
    // Makes the intro group current while the loader works, and restores the previous group even
    // if loading throws.
    CurrentGroup current(intro_group);
    intro_loader_->load();
}

// Reached from on_pushed when there is no intro, otherwise from poll_intro_loader when the loader
// is done. The estimate and count that start_loading fills in are not used.
void BaseMainMenuScreen::load_menu_group()
{
    set_resource_group(menu_group);
    popcap::GuiHost& host = popcap::GuiHost::get();
    host.queue_resource_group(menu_group);
    int64_t estimate_ms = 0;
    int count = 0;
    host.start_loading(estimate_ms, count);
}

void BaseMainMenuScreen::describe_group(const std::string& name, const std::function<void(resources::Group&)>& collect)
{
    resources::GroupResourceManager* grm = popcap::group_resource_manager();
    if (!grm)
        return;
    resources::Group named{BasicStrDup(name)};
    named.set_manual(true);
    collect(named);
    grm->merge_group(named);
}

void BaseMainMenuScreen::on_pushed()
{
    BasicScreen::on_pushed();
    // The groups are described before they are requested below, so that the requests already cover
    // the resources named here.
    describe_group(menu_group, [this](resources::Group& group) { collect_menu_resources(group); });
    if (intro_loader_)
        describe_group(intro_group, [this](resources::Group& group) { intro_loader_->collect_resources(group); });
    // With an intro the screen waits only for the intro's group; the menu's loads behind it.
    if (intro_loader_)
        request_group(menu_group, 1);
    else
        load_menu_group();
    if (show_logo_) {
        auto logo = std::make_shared<popcap::DefaultLogoScreen>();
        logo->add_required_group(intro_group);
        logo->set_show_time(2.0f);
        logo->set_fade_time(1.5f);
        // Without a screen system no logo appears, but the loading group is still described and
        // requested.
        if (screens::ScreenSystem* s = system())
            s->push(logo);
        describe_group(loading_group, [this](resources::Group& group) { collect_loading_resources(group); });
        request_group(loading_group, 3);
    }
}

void BaseMainMenuScreen::on_leave()
{
    request_group(intro_group, 0);
    // Makes update run start_menu_resources again after the screen returns. build_menu can
    // therefore be called more than once on the same menu control, which is not emptied here. The
    // shown flag stays set, so on_menu_shown is not repeated.
    menu_resources_started_ = false;
    BasicScreen::on_leave();
}

void BaseMainMenuScreen::on_input_enabled() { BasicScreen::on_input_enabled(); }

void BaseMainMenuScreen::update()
{
    BasicScreen::update();
    background_->update(system_.frame_seconds());
    // Comes before the loading test, because a loader that is done starts the loading of the
    // menu's group here, and the test should already take that into account.
    poll_intro_loader();
    if (is_loading_finished()) {
        // The menu is not built while the background holds an intro, even when its resources are
        // ready earlier.
        if (!menu_resources_started_ && !background_->intro()) {
            start_menu_resources();
            menu_resources_started_ = true;
        }
        // Once the menu is shown this returns every frame. Before that it waits until no intro is
        // loading, pending or playing and the background control shows nothing but the background.
        if (menu_shown_ || intro_loader_ || pending_intro_ || background_->intro() ||
            !background_->shows_background_only())
            return;
        menu_shown_ = true;
        menu_control_->set_visible(true);
        // From now on a full screen above the menu (a game) makes it leave, and its resources go
        // until it comes back; the logo screen above the menu's start-up does not.
        set_leave_on_deactivate(true);
        on_menu_shown();
    } else if (!intro_loader_ && !pending_intro_ && !background_->progress()) {
        // The progress is set once, as progress() is no longer null afterwards. It is held back
        // while an intro is loading or pending.
        background_->set_progress_renderable(make_loading_progress_renderable());
    }
}

void BaseMainMenuScreen::poll_intro_loader()
{
    if (intro_loader_ && intro_loader_->is_loaded()) {
        // Taken before the loader is reset. It may be null; then nothing is started, but the
        // menu's group still begins to load.
        pending_intro_ = intro_loader_->intro();
        intro_loader_->reset();
        intro_loader_.reset();
        load_menu_group();
    }
    if (pending_intro_) {
        background_->start_intro(std::move(pending_intro_));
        // Makes sure the pointer is empty whatever start_intro did with it, since update treats a
        // pending intro as a reason to keep the menu hidden.
        pending_intro_.reset();
        on_intro_started();
    }
}

void BaseMainMenuScreen::start_menu_resources()
{
    // Held to the end of the function, so the background and all that build_menu loads are looked
    // up with the menu's group current.
    CurrentGroup current(menu_group);
    menu_resources_started_ = true;
    poll_intro_loader();
    // An override may return null to leave the background control as it is.
    if (std::shared_ptr<BaseRenderable> renderable = make_background_renderable())
        background_->set_background(std::move(renderable));
    build_menu(*menu_control_);
    // Asked for only after the menu is built.
    request_group("common_resources", 1);
}

std::shared_ptr<BaseProgressRenderable> BaseMainMenuScreen::make_loading_progress_renderable()
{
    return std::make_shared<DefaultLoadProgressRenderable>();
}

// Makes a plain image of the root control's size, so the default menu needs no background
// resource.
std::shared_ptr<BaseRenderable> BaseMainMenuScreen::make_background_renderable()
{
    const math::Dimensions2<int> size = control().dimensions();
    auto image = std::make_shared<Sexy::MemoryImage>(size.width(), size.height());
    image->ClearRect(Sexy::Rect(0, 0, size.width(), size.height()), Sexy::Color(32, 117, 182, 255));
    return std::make_shared<ImageRenderable>(std::move(image), 0);
}

void BaseMainMenuScreen::request_group(const std::string& name, int priority)
{
    if (resources::GroupResourceManager* grm = popcap::group_resource_manager())
        grm->request(BasicStrDup(name), priority);
}

bool BaseMainMenuScreen::is_loading_finished() { return popcap::GuiHost::get().finish_loading(); }

} // namespace tovak::popcap_game::gui
