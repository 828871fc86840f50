#pragma once
// The main menu with the demo's publisher settings for the bonus, its content screen on top once
// opened; and, for the puzzle replay, the demo's scripts run as the program runs them at its start,
// the contour cells' order fixed.
#include "titles/velmora/TitleMenuFixture.h"

#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/gui/menus/BonusContentScreen.h"
#include "game/gui/menus/ContentListViewer.h"
#include "game/logic/StartupHooks.h"
#include "game/scripting/ScriptHost.h"

#include <filesystem>
#include <string>

namespace titletest {

class TitleBonus : public TitleMenuFixture {
protected:
    void SetUp() override
    {
        TitleMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The demo's publisher settings for the bonus (demo/publisher/app.xml).
        use_publisher_settings("<app language=\"en\" edition=\"ce\"/>"
                               "<bonus game_enabled=\"true\" content_enabled=\"true\"/>");
    }
    tovak::popcap_game::kr_engine::BonusContentScreen* bonus_screen() const
    {
        return dynamic_cast<tovak::popcap_game::kr_engine::BonusContentScreen*>(system->top().get());
    }
    // The content of that name picked as its button's click picks it.
    void pick(tovak::popcap_game::kr_engine::ContentListViewer& viewer, const std::string& name)
    {
        if (viewer.buttons().button_count() > 0)
            viewer.on_button_clicked(name);
        frames(40);
    }
    int saved_games() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(profiles.path()))
            if (entry.path().extension() == ".sav")
                ++count;
        return count;
    }
};

class TitleBonusPuzzles : public TitleBonus {
protected:
    void SetUp() override
    {
        // The contour cells take their order from a fixed sequence.
        tovak::popcap_game::kr_engine::NecessaryObjectsByContourSceneObject::set_random_source(
            [n = 0u]() mutable { return int(n++ * 7919u); });
        tovak::popcap_game::kr_engine::make_script_state();
        TitleBonus::SetUp();
        if (HasFatalFailure())
            return;
        app->mUpdateDuration = window->update_interval_ms(); // the headless loop gives no time
        app->engine_session = system->game_session().get();  // as the program's application does
        ASSERT_TRUE(tovak::popcap_game::kr_engine::
                        run_first_script()); // the demo's scripts, as the program runs them at its start
    }
    void TearDown() override
    {
        TitleBonus::TearDown();
        tovak::popcap_game::close_script_state();
        tovak::popcap_game::kr_engine::NecessaryObjectsByContourSceneObject::set_random_source(nullptr);
    }
};

} // namespace titletest
