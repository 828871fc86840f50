// The scripts' action calls, drawing context, sounds, statistics and free functions, from Lua.
#include "ScriptTestState.h"

#include "game/engine/base/data/EngineServices.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineGameScript.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaDebugDrawRenderable.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/engine/scripting/LuaScriptWrapperBase.h"
#include "game/engine/scripting/LuaSoundWrapper.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameStat.h"
#include "game/logic/LuaGameWrapper.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <sstream>
#include <unistd.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using scripttest::eval;
using scripttest::run;

namespace {

// Tests call this even when they drop the pointer, because run and eval take no state: the game
// classes must be registered before a chunk names one of them.
lua_State* state()
{
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    return L;
}

// Joins the name and its "key=value" pairs with single spaces, in the order the record's container
// yields them, so the expected strings must list their keys in that order. A record without values
// gives the bare name, as for "current_dialog_next_page".
std::string text_of(const NamedProperties& record)
{
    std::string out = record.name.str();
    for (const auto& [key, value] : record.values)
        out += std::string(" ") + key.c_str() + "=" + value.c_str();
    return out;
}

// A game whose current scene is the harness's.
struct SceneGame : logic::BaseGame, PlayTimeSource {
    float play_time() const override { return 0; }
    std::shared_ptr<logic::BaseScene> current_scene() const override { return shown; }
    std::shared_ptr<logic::BaseScene> shown;
};

// The harness scene with "scene", "game" and the object "key" in it bound for scripts.
struct ActionWorld {
    // By the time the body runs, the members below are built, so their addresses can be handed to
    // Lua. The scene and the game go in as raw pointers that Lua does not own, while "key" goes in
    // as a shared pointer, which keeps the object alive for as long as a script can reach it.
    ActionWorld()
    {
        L = state();
        key = std::make_shared<RenderableSceneObject>("key", 0);
        h.scene->add_object(key);
        game.shown = h.scene;
        luabind::globals(L)["scene"] = &scene;
        luabind::globals(L)["game"] = &game_wrapper;
        luabind::globals(L)["key"] = key;
    }
    // The globals are cleared here because "scene" and "game" point at members that die right
    // after this body. The collection then drops Lua's share of the key while the harness still
    // exists.
    ~ActionWorld()
    {
        luabind::globals(L)["scene"] = luabind::nil;
        luabind::globals(L)["game"] = luabind::nil;
        luabind::globals(L)["key"] = luabind::nil;
        run("collectgarbage()");
    }
    // What the statement ran through the scene's executor, one record per line.
    std::string ran_by(const std::string& statement)
    {
        // Without this, the records of an earlier statement would show up in this answer too.
        h.scene->ran.clear();
        std::string error;
        // A failed statement is reported with its Lua error, but the function goes on, so the
        // remaining cases of a table still run.
        EXPECT_TRUE(run(statement, &error)) << statement << ": " << error;
        std::string out;
        for (const NamedProperties& record : h.scene->ran)
            out += (out.empty() ? "" : "\n") + text_of(record);
        return out;
    }
    // Declaration order matters here: the scene wrapper is initialised from h.scene, so h comes
    // first, and the game wrapper takes the address of the game declared above it.
    objectstest::Harness h;
    lua_State* L = nullptr;
    std::shared_ptr<RenderableSceneObject> key;
    LuaSceneWrapper scene{h.scene.get()};
    SceneGame game;
    LuaGameWrapper game_wrapper{&game};
};

} // namespace

// The expected strings fix the number formats. Times get two decimals, so 0.256 becomes 0.26.
// Positions become whole numbers with halves going away from zero, so (10.5, -2.5) becomes "11;
// -3". A value beyond int stops at its limit, so 1e30 becomes 2147483647, and 0 / 0, which is not
// a number, becomes 0. A dispatched name loses its number suffix: "open_door_12" runs as
// "open_door".
TEST(ScriptActionCalls, EachCallRunsTheRecordLevelDataWouldHold)
{
    ActionWorld w;
    const struct {
        const char* call;
        const char* record;
    } cases[] = {
        {"key:show()", "show_object name=key show_time=0.00"},
        {"key:show(0.256)", "show_object name=key show_time=0.26"},
        {"key:hide(1.5)", "hide_object hide_time=1.50 name=key remove_on_hide=false"},
        {"key:hide(1, true)", "hide_object hide_time=1.00 name=key remove_on_hide=true"},
        {"key:drop(Position(10.5, -2.5), 1, 0, 0, 0, 0)",
         "drop_object click_enabled=false name=key position=11; -3 time=1.00 x_ra=0.00 x_rb=0.00 y_ra=0.00 "
         "y_rb=0.00"},
        {"key:drop(Position(1e30, 0 / 0), 1, 0.5, 0, 0, 0)",
         "drop_object click_enabled=false name=key position=2147483647; 0 time=1.00 x_ra=0.50 x_rb=0.00 "
         "y_ra=0.00 y_rb=0.00"},
        {"key:set_state('open')", "set_object_state object_name=key state_name=open"},
        {"key:disable_blink()", "enable_blink enable=false object_name=key"},
        {"key:pause_animation(true)", "pause_animation name=key pause=true"},
        {"key:set_cursor('hand')", "set_object_cursor cursor=hand name=key"},
        {"scene:set_objects_min_deep_level(-5)", "set_objects_min_deep_level deep_level=-5"},
        {"scene:begin_show_interface()", "show_interface instantly=false"},
        {"scene:hide_interface()", "hide_interface instantly=true"},
        {"scene:show_dialog('d')", "show_dialog common=false name=d"},
        {"scene:show_dialog('d', true)", "show_dialog common=true name=d"},
        {"scene:enable_input(false, true)", "enable_input enable=false need_save=true"},
        {"scene:execute_action('open')", "execute name=open"},
        {"scene:current_dialog_next_page()", "current_dialog_next_page"},
        {"scene:skip_block()", ""}, // no open skipable block
        {"r = NamedProperties('open_door_12') r:set_value('k', 'v') scene:dispatch_custom_action(r)", "open_door k=v"},
        {"scene:dispatch_custom_action(NamedProperties('open_door'))", "open_door"},
        {"game:inc_counter('coins')", "inc_counter name=coins"},
        {"game:remove_from_inventory('coin')", "remove_from_inventory name=coin"},
    };
    // The cases share one world, so the object and the Lua globals carry over from case to case;
    // ran_by clears just the list of records.
    for (const auto& c : cases)
        EXPECT_EQ(w.ran_by(c.call), c.record) << c.call;

    // A removed object hides nothing.
    w.h.scene->remove_object(w.key.get());
    // The key is still held by the world and by the Lua global, so these calls reach a live object
    // that is no longer in the scene. The three forms of hide are tried in one statement, and an
    // empty answer means that none of them ran a record.
    EXPECT_EQ(w.ran_by("key:hide() key:hide(1) key:hide(1, true)"), "");
}

TEST(ScriptActionCalls, ConditionsAndActionListsAreReadWithoutRunningAnything)
{
    // The world is not used by name below; building it registers the classes the expressions need.
    ActionWorld w;
    EXPECT_EQ(eval("test_condition('', 'common_property_manager_id')"), "true");
    EXPECT_EQ(eval("test_condition('root/x', '')"), "true");
    // A second harness holds the XML under the id "lists", which is the name enum_actions gets as
    // its third argument.
    objectstest::Harness lists("<root><list><show_object_1 name=\"a\"/><hide_object name=\"b\"/>"
                               "<show_object_2 name=\"c\"/></list></root>",
                               "lists");
    // The names in the filter are separated by semicolons and written with their number suffix, as
    // the elements are in the XML.
    EXPECT_EQ(eval("#enum_actions('root/list', 'show_object_1;hide_object;show_object_2', 'lists')"), "3");
    // The result keeps the order of the XML and counts from 1 as Lua does, so index 2 is the
    // hide_object between the two show_object elements.
    EXPECT_EQ(eval("enum_actions('root/list', 'show_object_1;hide_object;show_object_2', 'lists')[2]:name()"),
              "hide_object");
    EXPECT_EQ(eval("#enum_actions('root/list', '', 'lists')"), "0");
}

namespace {

// An image that records the lines drawn on it: "x1,y1-x2,y2".
class LineRecorder : public Sexy::MemoryImage {
public:
    LineRecorder() : MemoryImage(64, 64) {}
    // Overrides the image's own line drawing, so nothing is painted. The cast to long long has
    // room for both ends of the int range, but it cuts fractions off: a 0.5 that arrived unrounded
    // would be recorded as 0 and not as 1, which is how the test can tell rounding from
    // truncation.
    void DrawLine(double x1, double y1, double x2, double y2, const Sexy::Color&, int) override
    {
        std::ostringstream s;
        s << static_cast<long long>(x1) << "," << static_cast<long long>(y1) << "-" << static_cast<long long>(x2) << ","
          << static_cast<long long>(y2);
        lines.push_back(s.str());
    }
    std::vector<std::string> lines;
};

// Every character 1 wide, 10 high; records where strings are drawn.
class NarrowFont : public Sexy::Font {
public:
    // The ascent and the height are fixed so that the centring test can work out the expected y by
    // hand.
    NarrowFont()
    {
        mAscent = 8;
        mHeight = 10;
    }
    // With a width of 1 for any pair of characters, the width of a text equals its length.
    int CharWidthKern(wchar_t, wchar_t) const override { return 1; }
    void DrawString(Sexy::Graphics*, int x, int y, const std::wstring& text, const Sexy::Color&,
                    const Sexy::Rect&) override
    {
        // Keeps the length in place of the text, as the test checks where a string lands and not
        // what it says.
        drawn.push_back({x, y, static_cast<int>(text.size())});
    }
    struct Drawn {
        int x, y, length;
    };
    std::vector<Drawn> drawn;
};

} // namespace

TEST(ScriptGraphics, LinesAreRoundedAndHeldToTheIntRange)
{
    lua_State* L = state();
    LineRecorder image;
    Sexy::Graphics g(&image);
    {
        // The wrapper lives on the stack and is bound by address, so the global is set to nil
        // before this block ends and the pointer goes stale.
        LuaGraphicsWrapper graphics(g);
        luabind::globals(L)["graphics"] = &graphics;
        std::string error;
        // Three calls cover both forms, four numbers and two positions, and the limits. Halves go
        // away from zero: 0.5 becomes 1, -0.5 becomes -1, 2.5 becomes 3 and -1.5 becomes -2, while
        // 10.4 and 1.49 go down to 10 and 1. The last call gives both ends of the int range and
        // turns 0 / 0 into 0.
        ASSERT_TRUE(run("graphics:draw_line(0.5, -0.5, 10.4, 2.5) "
                        "graphics:draw_line(Position(-1.5, 1.49), Position(2, 2)) "
                        "graphics:draw_line(1e30, -1e30, 0 / 0, 0)",
                        &error))
            << error;
        luabind::globals(L)["graphics"] = luabind::nil;
    }
    EXPECT_EQ(image.lines, (std::vector<std::string>{"1,-1-10,3", "-2,1-2,2", "2147483647,-2147483648-0,0"}));
}

TEST(ScriptGraphics, AGraphicsKeptPastItsDrawAnswersNothing)
{
    lua_State* L = state();
    std::string error;
    // The callback stores the graphics it is given in the global "kept", which outlives the draw,
    // and draws one line to show that the object worked while the draw lasted.
    ASSERT_TRUE(run("keeper = {} function keeper:on_debug_draw(g) kept = g g:draw_line(0, 0, 1, 1) end", &error))
        << error;
    auto script = std::make_shared<LuaScriptWrapperBase>(luabind::globals(L)["keeper"]);
    LuaDebugDrawRenderable renderable(script);
    {
        LineRecorder image;
        Sexy::Graphics g(&image);
        // Drawing the renderable calls the script's on_debug_draw with a graphics over the image;
        // the single recorded line proves that the call arrived.
        renderable.draw(g);
        EXPECT_EQ(image.lines.size(), 1u);
    } // the graphics and its image are gone
    // The Lua object still exists although the Sexy::Graphics behind it has been destroyed. The
    // calls must succeed as Lua calls and do nothing; reaching through to the old graphics would
    // be a use after free.
    EXPECT_TRUE(run("kept:draw_line(0, 0, 5, 5) kept:set_color(1, 2, 3) kept:fill_rect(0, 0, 4, 4) "
                    "kept:draw_text(1, 1, 'x') kept:draw_text_font('f', Rectangle(0, 0, 9, 9), 'k')",
                    &error))
        << error;
    EXPECT_FALSE(script->failed());
    // Both globals go before the collection, so that neither the kept graphics nor the script
    // table stays behind in the Lua state for later tests.
    ASSERT_TRUE(run("kept = nil keeper = nil collectgarbage()", &error)) << error;
}

TEST(ScriptGraphics, TextsStandWithTheirTopAtYAndCentreInARectangle)
{
    // The system font's text: nothing above y 20, something below it.
    Sexy::MemoryImage image(200, 80);
    Sexy::Graphics g(&image);
    LuaGraphicsWrapper graphics(g);
    g.SetColor(Sexy::Color(255, 255, 255));
    graphics.draw_text(10, 20, "HHH");
    int top = -1;
    const uint32_t* bits = image.GetBits();
    // Scans from the top row down for the first pixel with a non-zero alpha, which is the high
    // byte of each 32-bit value; 200 is the image's width. The break leaves just the inner loop,
    // and the "top < 0" condition then ends the outer one.
    for (int y = 0; y < 80 && top < 0; ++y)
        for (int x = 0; x < 200; ++x)
            if (bits[y * 200 + x] >> 24) {
                top = y;
                break;
            }
    // Also catches a text that drew nothing, since top is then still -1.
    ASSERT_GE(top, 20);
    // The glyphs may start a little below y 20 because of the space above them in the font, so up
    // to eleven rows of gap are accepted.
    EXPECT_LT(top, 32);

    auto font = std::make_shared<NarrowFont>();
    // The text is 101 wide in a rectangle of 200, which leaves 99 to share: half of it, cut to a
    // whole number, is 49. The left edge 10.5 rounds to 11, so x is 60. An odd remainder and a
    // half edge are used together so that both roundings are checked.
    graphics.draw_centred_text(font, LuaRectangle(10.5f, 4, 200, 30), std::wstring(101, L'a'));
    ASSERT_EQ(font->drawn.size(), 1u);
    EXPECT_EQ(font->drawn[0].x, 11 + 49);
    // The font is given a baseline and not a top, hence the added ascent: 4 + 10 + 8 = 22.
    EXPECT_EQ(font->drawn[0].y, 4 + 10 + font->mAscent); // (30 - 10) / 2 below the top
}

namespace {

// The sound system over the null sink in a fresh folder, with scene sounds played from "sounds/".
struct SoundWorld {
    // The working directory is changed first, because the sound file is both written and played by
    // a relative path.
    SoundWorld()
    {
        char buf[4096];
        old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
        EXPECT_EQ(0, chdir(dir.path().c_str()));
        // 44100 frames at 44100 per second make one second of silence, so a sound that has just
        // started has not run out when a test asks whether it is playing.
        testsupport::write_file("sounds/beep.wav", silent_wav(44100));
        Sexy::DSoundManager::Options o;
        o.backend = "null";
        o.update_thread = false;
        // The music interface is built from a reference to the sound manager, so the manager has
        // to exist first. Both are then registered as raw pointers, with this struct keeping the
        // ownership.
        sound = std::make_unique<Sexy::DSoundManager>(o);
        music = std::make_unique<Sexy::DMusicInterface>(*sound);
        tovak::popcap::set_sound_system(sound.get(), music.get());
        // The player in place before is kept for the destructor to put back. The new one captures
        // this struct, notes each request as text such as "door effect looped", and plays the same
        // silent file whatever the name.
        previous =
            LuaSoundWrapper::set_player([this](const std::string& name, const ActionScene&, bool looped, bool voice) {
                plays.push_back(name + (voice ? " voice" : " effect") + (looped ? " looped" : ""));
                return tovak::popcap::play_sound_file("sounds/beep", looped, true, voice ? 2 : 0);
            });
    }
    // The order matters. The player goes first because it captures this struct, playback is reset
    // while the sound system is still registered, and the registration is cleared before its
    // objects are destroyed. The music goes before the manager it was built on, and the old
    // working directory is restored before the temporary folder is destroyed with the members.
    ~SoundWorld()
    {
        LuaSoundWrapper::set_player(previous);
        tovak::popcap::reset_sound_playback();
        tovak::popcap::set_sound_system(nullptr, nullptr);
        music.reset();
        sound.reset();
        EXPECT_EQ(0, chdir(old_cwd.c_str()));
    }
    // Builds the WAV file in memory with two bytes per frame. For 44100 frames the data takes
    // 88200 bytes, and the size in the RIFF header is 36 more, 88236.
    static std::string silent_wav(size_t frames)
    {
        const uint32_t bytes = uint32_t(frames * 2);
        std::string s = "RIFF";
        // WAV numbers are little-endian, so the low byte goes out first: 16 is written as the
        // bytes 16, 0, 0, 0.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                s += char((v >> (8 * i)) & 0xFF);
        };
        u32(36 + bytes);
        s += "WAVEfmt ";
        u32(16);
        // The length is passed because the bytes contain zeros; a plain C string would end at the
        // first one and leave the header short.
        s += std::string("\x01\x00\x01\x00", 4);
        u32(44100);
        u32(88200);
        s += std::string("\x02\x00\x10\x00", 4);
        s += "data";
        u32(bytes);
        return s + std::string(bytes, '\0');
    }
    testsupport::TempDir dir;
    std::string old_cwd;
    std::unique_ptr<Sexy::DSoundManager> sound;
    std::unique_ptr<Sexy::DMusicInterface> music;
    LuaSoundWrapper::Player previous;
    std::vector<std::string> plays;
};

} // namespace

TEST(ScriptSound, VolumesClampAFadeOutLetsGoAndVoicesPlayAsVoices)
{
    SoundWorld w;
    objectstest::Harness h;
    lua_State* L = state();
    // Any scene of the engine will do: the player stands in for the scene's sounds.
    struct Scene : ActionScene {
        const std::string& scene_name() const override { return name; }
        ActionGame* owner_game() const override { return nullptr; }
        bool postpone_for_zoom_out(const ActionPtr&) override { return false; }
        bool record_executed_once(const NamedProperties&) override { return false; }
        void add_delayed_action(const NamedProperties&, float) override {}
        DelegateGuard push_action_delegate(ActionScene&) override { return {}; }
        std::string name = "hall";
    } scene;
    // The name decides the kind of sound: "voice_squeak" reaches the player as a voice and "door"
    // as an effect, as the list of plays at the end shows.
    auto squeak = std::make_shared<LuaSoundWrapper>(&scene, "voice_squeak");
    auto door = std::make_shared<LuaSoundWrapper>(&scene, "door");
    luabind::globals(L)["squeak"] = squeak;
    luabind::globals(L)["door"] = door;
    // The order of the cases is part of the test, since both sounds keep their state between them.
    // A sound that is not playing answers -1 for its volume, before its first play and again after
    // a fade-out. While it plays, 150 is held to 100 and -5 to 0.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"door:volume()", "-1"},
        {"door:playing()", "false"},
        {"tostring(squeak)", "voice_squeak"},
        {"squeak:play() return squeak:playing()", "true"},
        {"squeak:set_volume(150) return squeak:volume()", "100"},
        {"squeak:set_volume(-5) return squeak:volume()", "0"},
        {"squeak:set_volume(42) return squeak:volume()", "42"},
        {"squeak:fade_out() return squeak:playing()", "false"},
        {"squeak:volume()", "-1"},
        {"door:play(true) door:play() return door:playing()", "true"},
        {"door:stop() return door:playing()", "false"},
        {"door:length()", "0"},
    };
    for (const auto& c : cases) {
        // eval takes an expression, so a case made of statements is wrapped in a function that is
        // called at once: "door:stop() return door:playing()" becomes "(function() door:stop()
        // return door:playing() end)()".
        const std::string chunk = std::string(c.expression).find("return") == std::string::npos
                                      ? c.expression
                                      : std::string("(function() ") + c.expression + " end)()";
        EXPECT_EQ(eval(chunk), c.expected) << c.expression;
    }
    // Playing the door twice asks the player twice, while volume changes, stops and fades ask for
    // nothing.
    EXPECT_EQ(w.plays, (std::vector<std::string>{"voice_squeak voice", "door effect looped", "door effect"}));
    // Lua's shares are dropped while the scene that the wrappers point to still exists; the local
    // pointers go before it too, being declared after it.
    luabind::globals(L)["squeak"] = luabind::nil;
    luabind::globals(L)["door"] = luabind::nil;
    run("collectgarbage()");
}

namespace {

// The engine's application over the framework's, handing out a session.
class StatApp : public tovak::popcap::App, public EngineApplication {
public:
    bool should_quit() override { return false; }
    logic::BaseGameSession* game_session() const override { return session; }
    // Not owned, and null until a test sets it; the harness keeps the session alive.
    logic::BaseGameSession* session = nullptr;
};

} // namespace

TEST(ScriptGameStat, ListsAreTheOnesTheCountsFilledAndNumbersOutsideFail)
{
    state();
    EXPECT_EQ(eval("GameStat():games_count()"), "0"); // no player
    EXPECT_EQ(eval("GameStat():trophy_exist('gold')"), "false");
    // An error comes back from eval as text, so the test looks for the message inside the answer.
    EXPECT_NE(eval("GameStat():minigames_count(1)").find("invalid vector<T> subscript"), std::string::npos);

    objectstest::Harness h;
    StatApp app;
    app.session = &h.session;
    auto user = std::make_shared<logic::User>(u"player", "p1");
    auto stat = std::make_shared<GameStatProfileObject>();
    // The C++ list counts from 0 and scripts count from 1, so this entry is game 1 below.
    stat->games().resize(1);
    stat->games()[0].minigames["puzzle"] = {"puzzle", 12.5f, true, false, 0};
    // Two completions of one scene with different values, so that a mix-up of indices shows. The
    // first argument of the hos calls picks the completion: hos_time(2, 1, 1) is 4.5, the time of
    // the second one.
    stat->games()[0].scenes["hall"] = {"hall", {{3.0f, true, false, 0}, {4.5f, false, true, 0}}};
    user->add_profile_object(stat);
    h.session.set_user(user);
    std::string error;
    ASSERT_TRUE(run("stat = GameStat()", &error)) << error;
    // One GameStat serves the whole table, because a count call fills the list that the later name
    // and time calls read. The same minigame_name(1, 1) therefore fails before minigames_count(1)
    // and gives "puzzle" after it. Moving a case can change its answer.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"stat:games_count()", "1"},
        {"stat:minigame_name(1, 1)", "error: invalid vector<T> subscript"}, // before a count
        {"stat:minigames_count(1)", "1"},
        {"stat:minigame_name(1, 1)", "puzzle"},
        {"stat:minigame_time(1, 1)", "12.5"},
        {"stat:minigame_is_skipped(1, 1)", "true"},
        {"stat:minigame_is_completed(1, 1)", "false"},
        {"stat:minigames_count(2)", "error: invalid vector<T> subscript"},
        {"stat:hos_count(1)", "1"},
        {"stat:hos_name(1, 1)", "hall"},
        {"stat:hos_completes_count(1, 1)", "2"},
        {"stat:hos_time(2, 1, 1)", "4.5"},
        {"stat:hos_was_hint(1, 1, 1)", "true"},
        {"stat:hos_is_complete(2, 1, 1)", "true"},
        {"stat:hos_time(3, 1, 1)", "error: invalid vector<T> subscript"},
    };
    for (const auto& c : cases) {
        const std::string answer = eval(c.expression);
        const std::string expected = c.expected;
        // A search from the end that may start no later than position 0 tests for a prefix. The 7
        // characters of "error: " are then cut off, and the rest may stand anywhere in the answer,
        // as Lua can add text around the message.
        if (expected.rfind("error: ", 0) == 0)
            EXPECT_NE(answer.find(expected.substr(7)), std::string::npos) << c.expression << ": " << answer;
        else
            EXPECT_EQ(answer, c.expected) << c.expression;
    }
    // The statistics object is collected while the user and the session it was made under are
    // still there.
    ASSERT_TRUE(run("stat = nil collectgarbage()", &error)) << error;
    h.session.set_user(nullptr);
}

TEST(ScriptFunctions, SettingsTablesAndTheReviewQuestion)
{
    state();
    tovak::popcap::Configuration& player = tovak::popcap::user_configuration();
    // A full copy, not a reference: the script setters below change the live settings, and the
    // copies are assigned back near the end so that other tests see the old values.
    const tovak::popcap::Configuration saved_player = player;
    tovak::popcap::Configuration& application = tovak::popcap::application_configuration();
    const tovak::popcap::Configuration saved_application = application;
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"#parse_array('a;b;c') .. parse_array('a;b;c')[1] .. parse_array('a;b;c')[3]", "3ac"},
        {"touch_drag_offset():x() .. ',' .. touch_drag_offset():y()", "0,-100"},
        {"type(mem_check)", "function"},
        {"set_cfg_trophy_panel_enabled(true) return cfg_trophy_panel_enabled()", "true"},
        {"set_cfg_hard_zoom_style(true) return cfg_hard_zoom_style()", "true"},
        {"set_cfg_hard_zoom_style(false) return cfg_hard_zoom_style()", "false"},
        {"set_cfg_extra_sounds_enabled(true) return cfg_extra_sounds_enabled()", "true"},
        {"active_zone_dev_mode()", "false"},
    };
    for (const auto& c : cases) {
        const std::string chunk = std::string(c.expression).find("return") == std::string::npos
                                      ? c.expression
                                      : std::string("(function() ") + c.expression + " end)()";
        EXPECT_EQ(eval(chunk), c.expected) << c.expression;
    }
    // Confirms that the script's setter wrote to the player's configuration, where the flag is
    // kept as the text "true".
    EXPECT_EQ(player.get_string("options/@trophy_panel_enabled", ""), "true");
    EXPECT_TRUE(application.exists("debug/@active_zone_dev_mode")); // the default written

    {
        testsupport::MessageBoxRecorder no(win32::IDNO);
        // The flag is cleared first, so an answer left from earlier cannot affect the result.
        // Answering No shows one box and leaves the flag false, which lets the next block ask
        // again; answering Yes sets it.
        ASSERT_TRUE(run("set_review_was_showed(false) show_review_window()"));
        ASSERT_EQ(no.boxes().size(), 1u);
        EXPECT_EQ(no.boxes()[0].caption, "Rate now Application");
        EXPECT_EQ(eval("review_was_showed()"), "false");
    }
    {
        testsupport::MessageBoxRecorder yes(win32::IDYES);
        ASSERT_TRUE(run("show_review_window()"));
        EXPECT_EQ(eval("review_was_showed()"), "true");
    }

    std::vector<tovak::math::Point2<int>> moves;
    // The recorder takes the place of the real cursor and holds a reference to the local list, so
    // it must be removed before the test returns.
    set_cursor_mover([&moves](const tovak::math::Point2<int>& p) { moves.push_back(p); });
    ASSERT_TRUE(run("set_cursor_position(Position(1e30, 0 / 0)) set_cursor_position(Position(-1e30, 2.5))"));
    // In touch mode the position is not passed on, so (1, 1) is missing from the expected moves.
    set_touch_mode(true);
    ASSERT_TRUE(run("set_cursor_position(Position(1, 1))"));
    set_touch_mode(false);
    set_cursor_mover(nullptr);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
    // putting a minus before it would not give an int expression. The y values show 0 / 0 becoming
    // 0 and 2.5 becoming 3.
    EXPECT_EQ(moves, (std::vector<tovak::math::Point2<int>>{{2147483647, 0}, {-2147483647 - 1, 3}}));

    player = saved_player;
    application = saved_application;

    // Called straight from C++, with no difficulty chosen in this test: hints and skips are
    // allowed, time runs at factor 1, and a name that stands for nothing in particular is allowed
    // too.
    EXPECT_TRUE(difficulty_can_hint());
    EXPECT_TRUE(difficulty_can_skip());
    EXPECT_EQ(difficulty_time_factor(), 1.0f);
    EXPECT_TRUE(difficulty_allows("anything"));
}
