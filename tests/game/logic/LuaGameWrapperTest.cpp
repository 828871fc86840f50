#include "game/logic/LuaGameWrapper.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;

namespace {
template <class T>
struct Saved : T {
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};
} // namespace

TEST(LuaGameWrapper, WithoutObjectsAndSearchingOnce)
{
    tovak::popcap_game::logic::BaseGame game;
    LuaGameWrapper wrapper(&game);
    EXPECT_EQ(wrapper.hint_energy(), 0.f);
    EXPECT_EQ(wrapper.hint_charge_time(), 0.f);
    EXPECT_TRUE(wrapper.hint_hidden_mode());
    EXPECT_EQ(wrapper.game_info(), "");
    EXPECT_FALSE(wrapper.is_diary_open());
    game.add_game_object(std::make_shared<Saved<HintGameObject>>());
    EXPECT_FALSE(wrapper.hint_object()); // the search is not made again
}

TEST(LuaGameWrapper, HintChargeAndDifficulty)
{
    testsupport::TempDir dir;
    KestrelRoadGameSession session(dir.path());
    tovak::popcap_game::logic::set_current_game_session(&session);
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"A", "1");
    auto holder = std::make_shared<DifficultHolderProfileObject>();
    user->add_profile_object(holder);
    session.set_user(user);

    tovak::popcap_game::logic::BaseGame game;
    auto hint = std::make_shared<Saved<HintGameObject>>();
    hint->set_recharge_time(30);
    auto info = std::make_shared<Saved<InfoGameObject>>();
    info->set_name("chapter 1");
    auto diary = std::make_shared<Saved<DiaryGameObject>>();
    diary->set_open(true);
    game.add_game_object(hint);
    game.add_game_object(info);
    game.add_game_object(diary);
    LuaGameWrapper wrapper(&game);
    wrapper.charge_hint(-2);
    EXPECT_EQ(wrapper.hint_energy(), 0.f);
    wrapper.charge_hint(5);
    EXPECT_EQ(wrapper.hint_energy(), 1.f);
    EXPECT_EQ(wrapper.hint_charge_time(), 30.f); // no rules: casual
    holder->set_rules(std::make_shared<KRGameDifficultRules>(KRGameDifficultRules::expert));
    EXPECT_EQ(wrapper.hint_charge_time(), 60.f);
    EXPECT_EQ(wrapper.game_info(), "chapter 1");
    EXPECT_TRUE(wrapper.is_diary_open());
    tovak::popcap_game::logic::set_current_game_session(nullptr);
}
