#pragma once
// The demo game played at the hall for the editor tools' tests: the title's screens on the demo's
// built packages, the engine's look-ups reaching the session, the dialogs and debugger stand-ins
// beside the program, design mode switched by the test, and the hall's level tree at hand.
#include "titles/velmora/TitleInGameFixture.h"

#include "devtools/editor/EditorDialogs.h"
#include "devtools/editor/EditorDialogsInterface.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "app/Configuration.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"
#include "win32/Library.h"

#include <gtest/gtest.h>

#include <deque>
#include <dlfcn.h>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace editortest {

namespace kr = tovak::popcap_game::kr_engine;
namespace mfc = tovak::popcap_game::mfc_extentions;

// Switches developer values of the application configuration for as long as it lives.
struct DeveloperSwitches {
    explicit DeveloperSwitches(std::initializer_list<const char*> on) : keys(on)
    {
        for (const char* key : keys)
            set(key, true);
    }
    ~DeveloperSwitches()
    {
        for (const char* key : keys)
            set(key, false);
    }
    static void set(const char* key, bool value)
    {
        tovak::popcap::application_configuration().set_bool(key, value);
        tovak::popcap::application_configuration().load_values();
    }
    std::vector<const char*> keys;
};

// An empty working folder for as long as it lives (the level files and pictures on the disk are
// looked for, and written, below it).
struct EmptyWorkingFolder {
    EmptyWorkingFolder() : previous(std::filesystem::current_path()) { std::filesystem::current_path(folder.path()); }
    ~EmptyWorkingFolder() { std::filesystem::current_path(previous); }
    EmptyWorkingFolder(const EmptyWorkingFolder&) = delete;
    EmptyWorkingFolder& operator=(const EmptyWorkingFolder&) = delete;
    testsupport::TempDir folder;
    std::filesystem::path previous;
};

// The scripted dialogs of the stand-in module, reached through its exports while it is loaded.
struct FakeDialogs {
    template <class T>
    static T* get(const char* name)
    {
        void* module =
            dlopen((std::string(VELMORA_EDITOR_MODULES) + "/libmfc_extentions.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!module)
            return nullptr;
        using Export = T* (*)();
        auto* result = reinterpret_cast<Export>(dlsym(module, name))();
        dlclose(module);
        return result;
    }
    static std::vector<std::string>& calls() { return *get<std::vector<std::string>>("fake_calls"); }
    static std::deque<std::pair<bool, std::string>>& texts()
    {
        return *get<std::deque<std::pair<bool, std::string>>>("fake_text_answers");
    }
    static std::deque<std::pair<bool, std::vector<uint8_t>>>& conditions()
    {
        return *get<std::deque<std::pair<bool, std::vector<uint8_t>>>>("fake_condition_answers");
    }
    static std::vector<mfc::GameConditionEntry>& shown()
    {
        return *get<std::vector<mfc::GameConditionEntry>>("fake_shown_entries");
    }
};

class HallGame : public titletest::TitleInGame {
protected:
    explicit HallGame(int window_width = 1280, int window_height = 768, bool draw_each_frame = false)
        : TitleInGame(window_width, window_height, draw_each_frame)
    {}
    void SetUp() override
    {
        // Design mode writes level data and the scenes' static data into the current folder: each
        // test works in a folder of its own, so no later test reads what this one wrote.
        previous_cwd = std::filesystem::current_path();
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        work_folder = std::filesystem::path(testing::TempDir()) /
                      (std::string("editor_") + info->test_suite_name() + "_" + info->name() + "_" +
                       std::to_string(::getpid())); // another checkout's run may play the same test
        std::filesystem::remove_all(work_folder);
        std::filesystem::create_directories(work_folder);
        previous_folder = win32::set_library_folder(VELMORA_EDITOR_MODULES);
        TitleInGame::SetUp(); // the application makes its own folder the current one
        std::filesystem::current_path(work_folder);
        app->mUpdateDuration = window->update_interval_ms();
        app->engine_session = system->game_session().get();
    }
    void TearDown() override
    {
        kr::MfcExtentionsLink::forget();
        game.reset();
        TitleInGame::TearDown();
        win32::set_library_folder(previous_folder);
        std::filesystem::current_path(previous_cwd);
        std::error_code ignored;
        std::filesystem::remove_all(work_folder, ignored);
    }
    std::filesystem::path previous_cwd, work_folder;

    bool start()
    {
        std::shared_ptr<tovak::popcap_game::logic::BaseGame> started;
        if (!start_at_the_hall(started))
            return false;
        game = std::dynamic_pointer_cast<kr::Ferrowick3Game>(started);
        for (int i = 0; i < 80 && game && game->scene_change_active(); ++i)
            frame();
        return game && scene() && scene()->name() == "hall";
    }
    // A frame, drawn (the scene change effects advance as they are drawn).
    void drawn_frame()
    {
        frame();
        tovak::popcap::snapshot_screen();
    }
    std::shared_ptr<kr::KestrelRoadScene> scene() const
    {
        return game ? std::dynamic_pointer_cast<kr::KestrelRoadScene>(game->current_scene()) : nullptr;
    }
    tovak::properties::PropertyManager* level(const std::string& id = "hall") const
    {
        return tovak::popcap::PropertyManagerSelecter::instance()->manager(id);
    }
    // A node of the level tree with the attributes (made when missing).
    tovak::properties::Properties* node(const std::string& path,
                                        std::initializer_list<std::pair<const char*, const char*>> attributes = {},
                                        const std::string& id = "hall")
    {
        auto found = level(id)->find(path);
        if (!found)
            found = level(id)->create_node(path);
        for (const auto& [name, text] : attributes)
            found->add_property(std::make_shared<tovak::properties::Property>(std::string(name), std::string(text)));
        return found.get();
    }

    std::string previous_folder;
    std::shared_ptr<kr::Ferrowick3Game> game;
};

} // namespace editortest
