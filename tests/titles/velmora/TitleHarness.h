#pragma once
// The title as the tests and benchmarks run it headless on the demo packages: an application of a
// given size, its window answering frames of an eighth of a second and loading through the caller's
// group manager, the title's screen system whose session keeps its players in a folder of the
// caller's, and a click on the window as a player makes one.
#include "titles/velmora/VLScreenSystem.h"

#include "game/engine/base/data/EngineServices.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/GuiApp.h"
#include "game/logic/GameSession.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/EngineStartup.h"

#include "app/ResourceSetup.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "resources/ResourceOpacityMap.h"
#include "sexy/FileReader.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace titletest {

// Waits (at most 30 s of real time) while the session's game prepares a neighbour scene on its
// thread. That thread runs below normal priority and the scene's input waits for it: under a
// test's unpaced frames on a loaded machine it may starve, where the program's paced frames leave
// it room. The next update takes the prepared scene in.
inline void wait_for_scene_preparations(tovak::popcap_game::logic::BaseGameSession& session)
{
    auto* game = dynamic_cast<tovak::popcap_game::kr_engine::KestrelRoadGame*>(session.game().get());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (game && game->preparation_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class TitleApp : public tovak::popcap_game::gui::App, public tovak::popcap_game::kr_engine::EngineApplication {
public:
    TitleApp(int width, int height)
    {
        mWindowDriverName = "headless";
        mWidth = width;
        mHeight = height;
    }
    // The session the engine's look-ups reach (the current game, the cursor calls), as the
    // program's application hands them its screens' one; none unless a test gives it.
    tovak::popcap_game::logic::BaseGameSession* engine_session = nullptr;
    tovak::popcap_game::logic::BaseGameSession* game_session() const override { return engine_session; }
    // The screens are the test's, not the application's own, so it never ends for want of them
    // (a window it makes is kept).
    bool should_quit() override { return false; }
};

// A click of the application's mouse on the window point as a player makes one: a move there, a
// frame, a press and a release, a frame.
template <class Frame>
void click_window(TitleApp& app, int x, int y, Frame&& frame)
{
    app.mWidgetManager->MouseMove(x, y);
    frame();
    app.mWidgetManager->MouseDown(x, y, 1);
    app.mWidgetManager->MouseUp(x, y, 1);
    frame();
}

class TitleWindow : public tovak::popcap::GuiHost {
public:
    TitleWindow(TitleApp& app, tovak::resources::GroupResourceManager& manager) : app_(app), manager_(manager) {}
    int width() const override { return app_.mWidth; }
    int height() const override { return app_.mHeight; }
    tovak::math::Point2<int> screen_offset() const override { return app_.screen_offset(); }
    tovak::math::Dimensions2<int> layout_size() const override { return {app_.layout_width(), app_.layout_height()}; }
    tovak::math::Dimensions2<int> reference_size() const override { return app_.reference_size(); }
    int update_interval_ms() const override { return 125; }
    Sexy::WidgetManager* widget_manager() const override { return app_.mWidgetManager; }
    void queue_resource_group(const std::string& name) override { manager_.wait_for(tovak::BasicStrDup(name)); }
    bool start_loading(int64_t& estimate_ms, int& count) override
    {
        tovak::resources::WaitEstimate estimate;
        manager_.flush_waits(&estimate);
        estimate_ms = static_cast<int64_t>(estimate.estimated_ms);
        count = static_cast<int>(estimate.job_count);
        return estimate.has_jobs != 0;
    }
    float loading_progress() const override { return manager_.progress(); }
    bool finish_loading() override { return manager_.is_waiting_done(); }
    void push_group(const std::string& name) override { manager_.push_group(tovak::BasicStrDup(name)); }
    void pop_group() override { manager_.pop_group(); }

private:
    TitleApp& app_;
    tovak::resources::GroupResourceManager& manager_;
};

class TitleSystem : public tovak::popcap_game::velmora::VLScreenSystem {
public:
    TitleSystem(TitleApp& app, std::string profiles) : VLScreenSystem(app), profiles_(std::move(profiles)) {}
    std::shared_ptr<tovak::popcap_game::logic::BaseGameSession> make_game_session() override
    {
        return std::make_shared<tovak::popcap_game::kr_engine::Ferrowick3GameSession>(profiles_);
    }

private:
    std::string profiles_;
};

// The demo's set-up as the program makes it outside design mode: its property files (read-only),
// reads from the mounted packages, the actions' hooks and templates, the manager's loaders (loading
// with the threads given; the pictures through the loader given, else the program's) and the skin
// of the language (its package must be mounted). The selecter is the one installed.
inline std::shared_ptr<tovak::popcap::PropertyManagerSelecter>
set_up_demo(tovak::resources::GroupResourceManager& manager, int loading_threads, const std::string& language = "en",
            std::shared_ptr<tovak::resources::ResourceLoader> picture_loader = nullptr)
{
    namespace popcap = tovak::popcap;
    auto selecter = std::make_shared<popcap::PropertyManagerSelecter>();
    popcap::PropertyManagerSelecter::set_instance(selecter);
    selecter->add(popcap::common_property_manager_id, "xml/properties.xml");
    selecter->add(popcap::lang_property_manager_id, "xml_" + language + "/properties_" + language + ".xml");
    // Outside design mode no property file is written: the managers (and those added later, the
    // levels' and the templates') are read-only, as the program's start-up makes them.
    selecter->set_read_only_all();
    Sexy::SetFileReader(popcap::read_package_file);
    tovak::popcap_game::kr_engine::install_action_runtime_hooks();
    tovak::popcap_game::kr_engine::register_templates_property_manager();
    if (!picture_loader)
        picture_loader = std::make_shared<Sexy::ResourceImageLoader>();
    manager.register_loader(Sexy::image_type_name(), std::move(picture_loader));
    manager.register_loader(Sexy::opacity_map_type_name(), std::make_shared<Sexy::ResourceOpacityMapLoader>());
    manager.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
    manager.register_loader(popcap::animation_type_name(), std::make_shared<popcap::ResourceA3dLoader>());
    manager.set_thread_count(loading_threads);
    manager.start("", "", 2);
    popcap::set_group_resource_manager(&manager);
    popcap::Skin::set_language(language); // the language's own files first, as the program finds them
    popcap::Skin::set_lang_text_file("xml_" + language + "/" + language + ".xml");
    popcap::Skin::create(nullptr);
    return selecter;
}

// The demo's game resources, described and handed to the session.
inline std::shared_ptr<tovak::popcap_game::GameResources>
give_demo_resources(tovak::popcap_game::logic::BaseGameSession& session)
{
    auto resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->load_descriptions();
    session.set_resources(resources);
    return resources;
}

// Undoes `set_up_demo`.
inline void tear_down_demo(tovak::resources::GroupResourceManager& manager)
{
    namespace popcap = tovak::popcap;
    popcap::Skin::destroy();
    popcap::Skin::set_language("");
    popcap::Skin::set_lang_text_file("");
    popcap::set_group_resource_manager(nullptr);
    manager.release_all();
    tovak::popcap_game::kr_engine::clear_custom_action_readers();
    Sexy::SetFileReader({});
    popcap::PropertyManagerSelecter::set_instance(nullptr);
}

} // namespace titletest
