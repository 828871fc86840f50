// The scripts' part of the start-up over the sample game's packages.
#include "DemoPackages.h"

#include "game/logic/GameResourcesSetup.h"
#include "game/logic/StartupHooks.h"

#include "game/scripting/ScriptHost.h"
#include "game/scripting/ScriptLoader.h"

#include "win32/MessageBox.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

TEST(ScriptStartup, TheFirstScriptOffersTheDemoActions)
{
    logictest::DemoPackages packages;
    ASSERT_TRUE(packages.mounted());
    // The game's classes follow the base classes, which they use.
    bool base_registered = false;
    set_game_script_registration([&] { base_registered = run_script_text("assert(Position(1, 2):y() == 2)"); });
    make_script_state();
    set_game_script_registration(nullptr);
    EXPECT_TRUE(base_registered);
    ASSERT_TRUE(run_first_script());
    EXPECT_EQ(ScriptLoader::instance().paths(), std::vector<std::string>{"lua/main.lua"});
    ActionsPropertyValueSelecter::instance()->fill();
    const auto& names = ActionsPropertyValueSelecter::instance()->names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"demo_open_chest", "demo_glow"}));
    close_script_state();
}

TEST(ScriptStartup, OnlyADevelopersYesTerminates)
{
    make_script_state();
    std::vector<win32::MessageBoxRequest> boxes;
    int answer = win32::IDYES;
    const auto previous = win32::set_message_box_hook([&](const win32::MessageBoxRequest& request) {
        boxes.push_back(request);
        return answer;
    });
    ScriptLoader loader;
    loader.set_error_callback(&script_error_prompt);
    EXPECT_FALSE(loader.run("lua", "missing.lua"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "error loading module 'lua/missing.lua' from file 'lua/missing.lua':\n\tcannot open "
                             "lua/missing.lua: No such file or directory\n\nTerminate?");
    EXPECT_EQ(boxes[0].flags, win32::MB_YESNO | win32::MB_ICONERROR);
    EXPECT_TRUE(boxes[0].needs_person);
    for (int other : {win32::IDNO, win32::NO_ANSWER}) {
        answer = other;
        EXPECT_TRUE(loader.run("lua", "missing.lua")) << other;
    }
    EXPECT_EQ(boxes.size(), 3u);
    win32::set_message_box_hook(previous);
    close_script_state();
}
