/*
 * Checks what the script wrapper reports about a game's hint, diary and info objects. The wrapper
 * looks these objects up in the game it is given, and answers with defaults when they are absent.
 * The hint's charge time also depends on the difficulty rules of the current session's user, so
 * that test sets up a session, a user and a rules holder first.
 */
#include "game/logic/LuaGameWrapper.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tovak::popcap_game::kr_engine;

namespace {
// The hint and info objects as the wrapper reads them.
struct FakeHint : BaseHintGameObject {
    const char* class_name() const override { return "class FakeHint"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    float charge() const override { return charge_; }
    // Keeps the charge between 0 and 1, so the limits seen through the wrapper below are set here.
    void add_charge(float delta) override { charge_ = std::clamp(charge_ + delta, 0.0f, 1.0f); }
    float charge_time() const override { return charge_time_; }
    bool button_concealed() const override { return false; }
    std::shared_ptr<tovak::popcap::Control> control() const override { return {}; }
    void show_hint_renderable(std::shared_ptr<tovak::popcap_game::BaseRenderable>, int, bool, bool) override {}
    bool hints_shown() const override { return false; }
    void remove_all_hints() override {}
    float direct_hint_price() const override { return 1; }
    void set_delayed_hint_scene(const std::string&) override {}
    bool has_hint_near(const tovak::math::Point2<int>&, int) const override { return false; }
    float charge_ = 0, charge_time_ = 0;
};

struct FakeDiary : BaseDiaryGameObject {
    const char* class_name() const override { return "class FakeDiary"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    bool is_open() const override { return open; }
    bool is_playing_add_record_effect() const override { return false; }
    std::shared_ptr<tovak::popcap::Control> button_control() const override { return {}; }
    bool open = false;
};

struct FakeInfo : BaseInfoGameObject {
    const char* class_name() const override { return "class FakeInfo"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const std::string& game_info_key() const override { return key; }
    std::string key;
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
    game.add_game_object(std::make_shared<FakeHint>());
    // The failed search is remembered, so an object added after the first question stays unknown
    // to this wrapper. Objects must be in the game before the wrapper is first asked.
    EXPECT_FALSE(wrapper.hint_object()); // the search is not made again
}

TEST(LuaGameWrapper, HintChargeAndDifficulty)
{
    testsupport::TempDir dir;
    KestrelRoadGameSession session(dir.path());
    // The wrapper is given only the game, so it reaches the difficulty rules through the current
    // session and its user.
    tovak::popcap_game::logic::set_current_game_session(&session);
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"A", "1");
    auto holder = std::make_shared<DifficultHolderProfileObject>();
    user->add_profile_object(holder);
    session.set_user(user);

    tovak::popcap_game::logic::BaseGame game;
    auto hint = std::make_shared<FakeHint>();
    hint->charge_time_ = 30;
    auto info = std::make_shared<FakeInfo>();
    info->key = "chapter 1";
    auto diary = std::make_shared<FakeDiary>();
    diary->open = true;
    game.add_game_object(hint);
    game.add_game_object(info);
    game.add_game_object(diary);
    LuaGameWrapper wrapper(&game);
    // From 0, adding -2 stays at 0, and adding 5 then stops at 1.
    wrapper.charge_hint(-2);
    EXPECT_EQ(wrapper.hint_energy(), 0.f);
    wrapper.charge_hint(5);
    EXPECT_EQ(wrapper.hint_energy(), 1.f);
    EXPECT_EQ(wrapper.hint_charge_time(), 30.f); // no rules: casual
    holder->set_rules(std::make_shared<KRGameDifficultRules>(KRGameDifficultRules::expert));
    // Expert doubles the object's 30. The same wrapper gave 30 a moment ago, so the rules are read
    // at each call and not kept.
    EXPECT_EQ(wrapper.hint_charge_time(), 60.f);
    EXPECT_EQ(wrapper.game_info(), "chapter 1");
    EXPECT_TRUE(wrapper.is_diary_open());
    // The session is a local object, so the global pointer is cleared before it is destroyed.
    tovak::popcap_game::logic::set_current_game_session(nullptr);
}
