#pragma once
// A run of the bot through the in-game title, drawn (the scene changes advance as drawn): bot mode
// switched on as the main menu finds it, the run's report lines kept, both random sequences seeded.
#include "devtools/bot/BotServices.h"

#include "sexy/Rand.h"
#include "tovak/RuntimeRand.h"

#include "titles/velmora/TitleInGameFixture.h"

#include "support/devtools/BotMode.h"

#include <string>
#include <vector>

namespace bottest {

class BotTitleRun : public titletest::TitleInGame {
protected:
    BotTitleRun() : TitleInGame(1280, 768, true) {}
    void SetUp() override
    {
        set_bot_mode(true); // the level data's bot-mode conditions hold
        TitleInGame::SetUp();
        tovak::popcap_game::kr_engine::bot_services().report = [this](const std::string& line) {
            lines.push_back(line);
        };
        tovak::popcap_game::kr_engine::bot_run_report() = {};
        Sexy::SRand(1234);
        tovak::runtime_srand(1); // the shared runtime sequence the hint search draws from, as a process starts it
    }
    void TearDown() override
    {
        tovak::popcap_game::kr_engine::reset_bot_services();
        TitleInGame::TearDown();
        title_ended();
        set_bot_mode(false);
    }
    // After the title has ended, before bot mode goes off.
    virtual void title_ended() {}

    std::vector<std::string> lines;
};

} // namespace bottest
