/*
 * Starts a movie scene object in a harness scene and compares what it sends out with exact lists:
 * scene actions, bus actions, statistics, hooks, locks and music state. Cinema builds the scene
 * and appends to the logs as the movie runs. A test first adds and starts the movie, then moves it
 * on with play() or through its input handler. The logs only grow, so a test clears them before it
 * checks a later phase. The last two tests load a movie from saved bytes and check which parts of
 * the start are not repeated.
 */
#include "game/engine/objects/MovieSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "game/logic/Difficulty.h"

#include "animation/render/AnimationLoader.h"
#include "media/MusicManager.h"
#include "media/VP8VideoImage.h"
#include "media/VideoFixtures.h"
#include "sexy/Graphics.h"
#include "tovak/AbstractFactory.h"
#include "tovak/io/RefsPtrIo.h"

#include "game/engine/support/MovieSceneObjectRenderable.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

using namespace objectstest;

namespace {

std::string text_of(const NamedProperties& r, const char* key)
{
    // The condition runs first and fills out, so the value returned on success is the text that
    // was read.
    std::string out;
    return r.get_text(tovak::BasicStrDup(key), out) ? out : "<none>";
}

// Accepts each command and remembers nothing. It reports music as playing at all times, so a test
// that finds the music not playing has learnt it from MusicManager's own state.
struct SilentMusic : Sexy::MusicInterface {
    bool load_music(int32_t, const std::string&) override { return true; }
    void play_music(int32_t, int32_t, bool) override {}
    void stop_music(int32_t) override {}
    void pause_music(int32_t) override {}
    void resume_music(int32_t) override {}
    void stop_all_music() override {}
    void unload_music(int32_t) override {}
    void unload_all_music() override {}
    void pause_all_music() override {}
    void resume_all_music() override {}
    void fade_in_music(int32_t, int32_t, double, bool) override {}
    void fade_out_music(int32_t, bool, double) override {}
    void fade_out_all_music(bool, double) override {}
    void set_song_volume(int32_t, double) override {}
    void set_song_max_volume(int32_t, double) override {}
    double song_volume(int32_t) override { return 1; }
    bool is_music_playing(int32_t) override { return true; }
    void set_volume(double) override {}
};

// Supplies no images and no sounds, and leaves paths as they are, so the folder given to
// load_texture stays the temporary one.
struct Files : tovak::popcap::a3d::AnimationLoaderBase {
    // With null here, the image that the map ends up with has to come from the clip.
    std::shared_ptr<Sexy::Image> load_image(const std::string&, bool) override { return nullptr; }
    std::string resolve_path(const std::string& path) override { return path; }
    int load_sound(const std::string&, std::shared_ptr<void>&) override { return -1; }
};

// The tag is left open on purpose: the text added after it must close it, either with "/>" or with
// more attributes, children and "</animation>".
const char* const movie_keys = "<animation disable_input_while_playing=\"true\" remove_after_play_over=\"true\"";

// A scene with the movie "intro", whose 2 s animation is mapped with a VP8 clip made here, the
// session's music and a log of the statistics and of the bus.
struct Cinema {
    // Both texts are pasted in as they are, so attributes must begin with a space: "
    // have_alpha=\"true\"" gives <intro have_alpha="true">.
    explicit Cinema(const std::string& extra = "/>", const std::string& movie_attributes = "")
        : h("<root><scenes><s1><objects><intro" + movie_attributes + ">" + std::string(movie_keys) + extra +
            "</intro></objects></s1></scenes></root>")
    {
        // Written before load_texture is called with this folder and the texture name "intro", so
        // that the clip is there to be found.
        testsupport::write_file(h.dir.file("intro.ivf"), videotest::encode_ivf(16, 16, 20, 10, 1, {0}).ivf);
        auto animation = square_animation(2, false, 16, 16);
        auto& map = animation->objects[0]->material.maps[0];
        map.texture_name = "intro";
        Files files;
        tovak::popcap::a3d::load_texture(map, *animation->objects[0], files, h.dir.path() + "/",
                                         tovak::popcap::a3d::missing_silent);
        // The scene node, this key and the movie object all use the name "intro"; change them
        // together.
        h.scene->resources->animations["intro"] = animation;
        h.session.set_music(std::make_unique<MusicManager>(music, h.dir.file("data")));
        // The poster is global and captures this. When two Cinemas are alive, the one built last
        // receives the statistics.
        set_statistics_poster([this](const std::string& e) { statistics.push_back(e); });
        for (auto id : {"attach_control", "attach_input_handler", "detach_input_handler"})
            registrator.add(logic::ActionId(id), [this, id](const logic::BaseAction& a) {
                bus.push_back(id);
                if (std::string(id) == "attach_control") {
                    // The cast relies on the id: it is made only for "attach_control". Host 2 with
                    // order 2147483647 is logged as "attach_control 2 2147483647".
                    const auto& c = static_cast<const AttachControlAction&>(a);
                    bus.back() += " " + std::to_string(c.host) + " " + std::to_string(c.order);
                }
            });
        movie = std::make_shared<MovieSceneObject>("intro", 0);
        h.screen->keep = true; // the layers take the movie's renderable, which then shows its control
    }
    // Without this the global poster would keep a pointer to a destroyed Cinema.
    ~Cinema() { set_statistics_poster(nullptr); }

    // Returns the names in the order they ran, so one comparison catches a missing, an extra or a
    // misplaced action.
    std::vector<std::string> ran() const
    {
        std::vector<std::string> names;
        for (const auto& r : h.scene->ran)
            names.push_back(r.name.str());
        return names;
    }
    // The movie's control plays its animation, as the game screen updates it.
    void play(float seconds)
    {
        // No time passes here; the pass lets the layers take up the renderable before its control
        // is asked for.
        for (RenderLayers& layers : h.screen->layers)
            layers.update(0);
        auto& renderable = dynamic_cast<MovieSceneObjectRenderable&>(*movie->renderable());
        // The last step is cut to what is left: 0.25 s runs as 0.1, 0.1 and about 0.05.
        for (float left = seconds; left > 0; left -= 0.1f) { // in frames, as the screen steps it
            if (renderable.control())
                renderable.control()->update(std::min(left, 0.1f));
            // The control carries the time. The movie gets zero and only has to notice what its
            // control has reached.
            movie->update(0);
        }
    }

    // Declared before the harness, so it is destroyed after the session whose music manager is
    // built on it.
    SilentMusic music;
    Harness h;
    // Needs the harness's dispatcher, so it must stay declared after h.
    logic::PacketActionRegistrator registrator{&h.dispatcher()};
    std::vector<std::string> statistics, bus;
    std::shared_ptr<MovieSceneObject> movie;
};

} // namespace

// Checks three phases on one movie: the start, the middle of the play and the end. What the start
// takes, such as the interface, the lock and the sounds, the end must give back.
TEST(MovieSceneObject, AMovieTakesTheSceneWhilePlayingAndGivesItBackAtItsEnd)
{
    Cinema c;
    c.h.add_and_start(c.movie);
    ASSERT_TRUE(c.movie->playing());
    EXPECT_EQ(c.ran(), (std::vector<std::string>{"hide_interface", "set_objects_min_deep_level"}));
    EXPECT_EQ(text_of(c.h.scene->ran[0], "instantly"), "true");
    // Compared as a number, so it does not matter how the zero is written. A missing property
    // makes stof throw, which also fails the test.
    EXPECT_EQ(std::stof(text_of(c.h.scene->ran[0], "action_delay")), 0.0f);
    EXPECT_EQ(text_of(c.h.scene->ran[0], "on_top_effect"), "true");
    // This is INT_MAX, so no object can have a deep level above the floor.
    EXPECT_EQ(text_of(c.h.scene->ran[1], "deep_level"), "2147483647");
    // The movie's own control is the one with order 2147483646. The other, one higher, comes just
    // before the handler is attached.
    EXPECT_EQ(c.bus, (std::vector<std::string>{"attach_control 2 2147483647", "attach_input_handler",
                                               "attach_control 2 2147483646"}));
    EXPECT_EQ(c.statistics, std::vector<std::string>{"movie:intro&action=start"});
    EXPECT_EQ(c.h.scene->hooks, (std::vector<std::string>{"pan_zoom_lock 1", "reset_item_in_hand", "stop_voice_sound",
                                                          "suspend_sounds"}));
    EXPECT_NE(c.h.session.music()->state(), MusicManager::playing);
    ASSERT_TRUE(c.movie->input_handler());
    EXPECT_EQ(c.movie->input_handler()->owner(), c.h.scene.get());
    // The lock is a count, so the start must add exactly one for the end to bring it back to 0.
    EXPECT_EQ(c.h.scene->locks[0], 1);

    // The animation's map shows the clip's frames as the movie plays.
    auto& map = c.h.scene->resources->animations["intro"]->objects[0]->material.maps[0];
    auto* video = dynamic_cast<Sexy::VP8VideoImage*>(map.image.get());
    ASSERT_TRUE(video);
    c.play(1.0f);
    // The control is drawn after a second of play and before the frame is read; a frame above 0
    // shows that the clip has moved on.
    Sexy::MemoryImage screen(32, 32);
    Sexy::Graphics g(&screen);
    auto& shown = dynamic_cast<MovieSceneObjectRenderable&>(*c.movie->renderable());
    ASSERT_TRUE(shown.control());
    shown.control()->draw(g);
    EXPECT_GT(video->displayed_frame(), 0);

    // From here the logs hold only what the end of the movie does.
    c.h.scene->ran.clear();
    c.bus.clear();
    c.h.scene->hooks.clear();
    // The clip's own length counts in the animation's.
    c.play(dynamic_cast<Animation3dSceneObjectRenderable&>(*c.movie->renderable()).length());
    // One second was already played, so another full length goes well past the end and rounding in
    // the steps cannot matter.
    EXPECT_FALSE(c.movie->playing());
    EXPECT_EQ(c.ran(), (std::vector<std::string>{"show_interface", "reset_objects_min_deep_level"}));
    EXPECT_EQ(text_of(c.h.scene->ran[0], "instantly"), "false");
    EXPECT_EQ(std::stof(text_of(c.h.scene->ran[0], "action_delay")), -1.0f);
    EXPECT_EQ(c.bus, std::vector<std::string>{"detach_input_handler"});
    // Only the zoom lock and the sounds are undone; the item in hand and the voice have no
    // matching hook.
    EXPECT_EQ(c.h.scene->hooks, (std::vector<std::string>{"pan_zoom_lock -1", "resume_sounds"}));
    EXPECT_EQ(c.h.session.music()->state(), MusicManager::playing);
    EXPECT_EQ(c.statistics.back(), "movie:intro&action=finish");
    EXPECT_EQ(c.h.scene->locks[0], 0);
    EXPECT_EQ(c.movie->owner(), nullptr); // removed after its play
    EXPECT_EQ(c.h.scene->objects_count(), 0u);
}

TEST(MovieSceneObject, ASkipAndARemovalEndTheMovieAndReportHowItEnded)
{
    Cinema c;
    c.h.add_and_start(c.movie);
    ASSERT_TRUE(c.movie->input_handler());
    // The order matters: the request is made on the handler, the handler's update passes it on,
    // and the movie's update then ends the play.
    c.movie->input_handler()->request_skip();
    c.movie->input_handler()->update(0);
    c.movie->update(0);
    EXPECT_EQ(c.statistics.back(), "movie:intro&action=skip");
    EXPECT_EQ(c.movie->owner(), nullptr);

    // Removed while it plays: the lock, the handler and the scene's floor go as at its end.
    Cinema d;
    d.h.add_and_start(d.movie);
    d.h.scene->ran.clear();
    // No update follows, so all the clean-up has to happen inside the removal itself.
    d.h.scene->remove_object(d.movie.get());
    EXPECT_EQ(d.h.scene->locks[0], 0);
    EXPECT_EQ(d.h.scene->objects_count(), 0u);
    // A removal counts as "finish" even though the movie was cut short; "skip" is reported for the
    // handler's request.
    EXPECT_EQ(d.statistics.back(), "movie:intro&action=finish");
    EXPECT_EQ(d.ran(), (std::vector<std::string>{"show_interface", "reset_objects_min_deep_level"}));
}

// The movie is started but not played, so the cover must already be there at the start, chosen
// from the actions that are due after the play.
TEST(MovieSceneObject, AnImmediateSceneChangeAfterThePlayLaysOneBlackCover)
{
    // Two scene-changing actions in one list still give one cover, not two, and an action that
    // keeps the scene gives none.
    struct Case {
        const char* after;
        size_t covers;
    } cases[] = {
        {"change_scene", 1},
        {"change_scene; scenario_complete", 1},
        {"scenario_complete", 1},
        {"show_object", 0},
    };
    for (const Case& k : cases) {
        // All three nodes are present in each case, so only the actions list decides the result.
        std::string nodes;
        for (const char* type : {"change_scene", "scenario_complete", "show_object"})
            nodes += "<" + std::string(type) + "/>";
        // Begins with a space because it continues the open animation tag, and closes that tag
        // itself.
        Cinema c(" actions_after_play_over_enabled=\"true\"><actions_after_play_over actions=\"" +
                 std::string(k.after) + "\">" + nodes + "</actions_after_play_over></animation>");
        c.h.add_and_start(c.movie);
        size_t covers = 0;
        for (const auto& a : c.h.screen->added)
            if (std::dynamic_pointer_cast<BlackRenderable>(a.renderable)) {
                ++covers;
                EXPECT_EQ(a.layer, 1);
                EXPECT_EQ(a.order, 0);
            }
        EXPECT_EQ(covers, k.covers) << k.after;
    }
    // A delayed change lays none.
    Cinema late(" actions_after_play_over_enabled=\"true\"><actions_after_play_over actions=\"change_scene\">"
                "<change_scene action_delay=\"0.5\"/></actions_after_play_over></animation>");
    late.h.add_and_start(late.movie);
    for (const auto& a : late.h.screen->added)
        EXPECT_FALSE(std::dynamic_pointer_cast<BlackRenderable>(a.renderable));
}

TEST(MovieSceneObject, ATransparentMovieLeavesTheFloorAndANonLockingOneDoesNothing)
{
    Cinema clear("/>", " have_alpha=\"true\"");
    clear.h.add_and_start(clear.movie);
    EXPECT_TRUE(clear.movie->have_alpha());
    // The floor action is missing from the list, so the objects under a transparent movie are not
    // shut out by it.
    EXPECT_EQ(clear.ran(), std::vector<std::string>{"hide_interface"});

    // This node has none of the keys that Cinema puts on its animation, so the object starts
    // without playing and runs no scene action.
    Harness h("<root><scenes><s1><objects><still/></objects></s1></scenes></root>");
    h.scene->resources->animations["still"] = square_animation(2, false);
    auto still = std::make_shared<MovieSceneObject>("still", 0);
    h.add_and_start(still);
    EXPECT_FALSE(still->playing());
    EXPECT_TRUE(h.scene->ran.empty());
}

TEST(MovieSceneObject, ASavedPlayingMovieComesBackWithoutRepeatingItsStart)
{
    // The form: a 0, the material form, the playing flag and the handler's reference (none here).
    MovieSceneObject idle("intro", 0);
    const std::string form = saved(idle);
    std::stringbuf material_bytes;
    {
        // The material part is saved alone just to measure it. The playing flag follows it: with
        // 20 bytes of material the flag would be byte 24, after the 4 leading bytes.
        tovak::io::OStream out(&material_bytes);
        idle.MaterialSceneObject::save(out);
    }
    const size_t flag = 4 + material_bytes.str().size();
    // Stops the test before the flag is read or written outside the form.
    ASSERT_LT(flag, form.size());
    EXPECT_EQ(hex(form.substr(0, 4)), "00000000");
    EXPECT_EQ(form[flag], '\0');
    std::string playing = form;
    // One changed byte turns the idle form into a playing one that still has no handler.
    playing[flag] = 1;

    Cinema c;
    auto movie = std::make_shared<MovieSceneObject>();
    bool good = false;
    load_from(*movie, playing, &good);
    ASSERT_TRUE(good);
    EXPECT_TRUE(movie->playing());
    c.h.add_and_start(movie);
    // The scene is taken again; the interface, the handler and the statistics were done before.
    EXPECT_EQ(c.ran(), std::vector<std::string>{"set_objects_min_deep_level"});
    EXPECT_TRUE(c.statistics.empty());
    EXPECT_EQ(c.bus, std::vector<std::string>{"attach_control 2 2147483646"}); // only the movie's own control
    // The lock belongs to the running scene, so a restored movie has to take it again.
    EXPECT_EQ(c.h.scene->locks[0], 1);
    EXPECT_EQ(c.h.scene->hooks.front(), "pan_zoom_lock 1");

    // Cut forms fail.
    for (size_t n = 0; n < form.size(); n += 7) {
        // A new object for each cut, so nothing is left over from the previous load. The lengths
        // 0, 7, 14 and so on are all shorter than the form, and the empty one is included.
        MovieSceneObject cut;
        load_from(cut, form.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }
}

TEST(MovieSceneObject, AMovieSavedWhilePlayingComesBackWithItsHandlerInOneStream)
{
    Cinema c;
    c.h.add_and_start(c.movie);
    ASSERT_TRUE(c.movie->input_handler());
    // As the scene saves its objects: the movie (its handler inside it) and then the handler.
    std::stringbuf bytes;
    {
        tovak::io::OStream out(&bytes);
        out.write_header();
        // Both objects go into one stream as base pointers, which lets the loader join the handler
        // inside the movie with the one saved after it.
        tovak::io::save_shared_ptr(out, std::static_pointer_cast<logic::BaseSceneObject>(c.movie));
        tovak::io::save_shared_ptr(out, std::static_pointer_cast<logic::BaseSceneObject>(c.movie->input_handler()));
    }
    // Must come before the loading, which creates the objects by their registered types.
    register_scene_object_factories();
    std::shared_ptr<logic::BaseSceneObject> movie_object, handler_object;
    {
        std::stringbuf in_bytes(bytes.str());
        tovak::io::IStream in(&in_bytes);
        in.read_header();
        // Loaded in the order of saving, after the header.
        tovak::io::load_shared_ptr(in, movie_object);
        tovak::io::load_shared_ptr(in, handler_object);
        ASSERT_TRUE(in.good());
    }
    auto movie = std::dynamic_pointer_cast<MovieSceneObject>(movie_object);
    auto handler = std::dynamic_pointer_cast<MovieInputHandler>(handler_object);
    ASSERT_TRUE(movie && handler);
    EXPECT_TRUE(movie->playing());
    // Compares pointers: the movie must hold the very handler that was loaded separately, not a
    // copy of it.
    EXPECT_EQ(movie->input_handler(), handler);
    EXPECT_EQ(handler->movie(), movie);

    Cinema again;
    // The handler goes in first and its log entries are cleared, so the checks below see only what
    // the movie adds.
    again.h.add_and_start(handler);
    again.bus.clear();
    again.h.scene->ran.clear();
    again.h.add_and_start(movie);
    EXPECT_EQ(again.ran(), std::vector<std::string>{"set_objects_min_deep_level"});
    EXPECT_TRUE(again.statistics.empty());
    EXPECT_EQ(again.bus, std::vector<std::string>{"attach_control 2 2147483646"}); // only the movie's own control
    // The restored handler still passes a skip to the restored movie.
    handler->request_skip();
    handler->update(0);
    movie->update(0);
    EXPECT_EQ(again.statistics.back(), "movie:intro&action=skip");
}
