#pragma once
// A run of the bot through the in-game title, drawn (the scene changes advance as drawn): bot mode
// switched on as the main menu finds it, the run's report lines kept, both random sequences seeded.
// BotReport is the part every bot fixture shares, whatever title it plays in.
#include "devtools/bot/BotServices.h"

#include "sexy/Rand.h"
#include "tovak/RuntimeRand.h"

#include "titles/velmora/TitleBonusFixture.h"
#include "titles/velmora/TitleInGameFixture.h"

#include "support/devtools/BotMode.h"

#include <string>
#include <vector>

namespace bottest {

// The bot's report lines kept from `start_report` on, a fresh run report, and both random sequences
// seeded; `end_report` gives the bot its own services back.
class BotReport {
protected:
    void start_report()
    {
        tovak::popcap_game::kr_engine::bot_services().report = [this](const std::string& line) {
            lines.push_back(line);
        };
        tovak::popcap_game::kr_engine::bot_run_report() = {};
        Sexy::SRand(1234);
        tovak::runtime_srand(1); // the shared runtime sequence the hint search draws from, as a process starts it
    }
    static void end_report() { tovak::popcap_game::kr_engine::reset_bot_services(); }
    // The lines, one a line.
    std::string log() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }

    std::vector<std::string> lines;
};

class BotTitleRun : public titletest::TitleInGame, protected BotReport {
protected:
    BotTitleRun() : TitleInGame(1280, 768, true) {}
    void SetUp() override
    {
        set_bot_mode(true); // the level data's bot-mode conditions hold
        TitleInGame::SetUp();
        start_report();
    }
    void TearDown() override
    {
        end_report();
        TitleInGame::TearDown();
        title_ended();
        set_bot_mode(false);
    }
    // After the title has ended, before bot mode goes off.
    virtual void title_ended() {}
};

// The bonus content opened to Ada with the story done, the bot's report kept: the bot plays its
// replays.
class BotInTheBonusContent : public titletest::TitleBonusPuzzles, protected BotReport {
protected:
    void SetUp() override
    {
        set_bot_mode(false);
        TitleBonusPuzzles::SetUp();
        if (HasFatalFailure())
            return;
        start_report();
        screen = open_the_unlocked_bonus_content();
        ASSERT_TRUE(screen);
    }
    void TearDown() override
    {
        end_report();
        TitleBonusPuzzles::TearDown();
    }

    tovak::popcap_game::kr_engine::BonusContentScreen* screen = nullptr;
};

} // namespace bottest
