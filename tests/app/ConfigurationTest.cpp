/*
 * Checks the Configuration store, which maps keys such as "app/@dt" to text and saves them as XML,
 * and the typed settings in config:: that read from two shared stores. Most tests fill a store,
 * save it, load the file into a second store and compare, so writer and reader are held to each
 * other. Others feed in damaged files, blocked folders or a killed process, and check what is left
 * on disk and in the store. The ConfigValue tests work on the shared application and user stores,
 * whose contents outlive a test, so they first load a path that does not exist to empty them.
 */
#include "support/TestSupport.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "win32/AtomicFile.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <iterator>
#include <stdexcept>

#include <csignal>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovak::popcap;
using testsupport::read_file;
using testsupport::write_file;

// The file is compared byte for byte, so a change to the indentation, the line ends or the place
// of the closing slash fails here.
TEST(Configuration, SavesTheSixLineLayout)
{
    testsupport::TempDir dir;
    Configuration c;
    c.set_string("app/@grm_create", "false");
    c.set_string("app/@profile_frames", "true");
    // The folder "sub" does not exist yet: save has to make it.
    ASSERT_TRUE(c.save(dir.file("sub/config.xml")));
    EXPECT_EQ(read_file(dir.file("sub/config.xml")), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                                     "<root>\n"
                                                     "  <app\n"
                                                     "    grm_create=\"false\"\n"
                                                     "    profile_frames=\"true\"/>\n"
                                                     "</root>\n");
    EXPECT_FALSE(testsupport::has_temporary_file(dir.file("sub/config.xml")));

    // A store with no keys still writes its root element, as an opening and a closing tag, so that
    // the file loads as XML.
    Configuration empty;
    ASSERT_TRUE(empty.save(dir.file("empty.xml")));
    EXPECT_EQ(read_file(dir.file("empty.xml")), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root>\n</root>\n");
}

TEST(Configuration, Conversions)
{
    Configuration c;
    // The fallback passed is the opposite of the expected answer, so a text that was treated as
    // missing would show up. The comparison is case-sensitive, and an empty value counts as
    // present and false.
    for (const char* t : {"TRUE", "yes", "", "0", "false"}) {
        c.set_string("a/@b", t);
        EXPECT_FALSE(c.get_bool("a/@b", true)) << t;
    }
    for (const char* t : {"1", "true"}) {
        c.set_string("a/@b", t);
        EXPECT_TRUE(c.get_bool("a/@b", false)) << t;
    }
    // A negative text wraps round for an unsigned read: -1 becomes 2^32 - 1 = 4294967295. A text
    // too large for 32 bits, such as 4294967296 below, throws instead.
    c.set_string("n/@u", "-1");
    EXPECT_EQ(c.get_uint("n/@u", 0), 4294967295u);
    // Digits followed by other characters are refused as a whole rather than read as 12. The
    // exception is caught by hand because its text is checked too.
    c.set_string("n/@i", "12abc");
    try {
        c.get_int("n/@i", 0);
        FAIL();
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Cannot convert value to Int");
    }
    // One more than the largest 32-bit int, so it must throw; the smallest int, next, is still in
    // range.
    c.set_string("n/@i", "2147483648");
    EXPECT_THROW(c.get_int("n/@i", 0), std::domain_error);
    c.set_string("n/@i", "-2147483648");
    EXPECT_EQ(c.get_int("n/@i", 0), INT32_MIN);
    c.set_string("n/@f", "0.5x");
    EXPECT_THROW(c.get_float("n/@f", 0), std::domain_error);
    c.set_string("n/@u", "4294967296");
    EXPECT_THROW(c.get_uint("n/@u", 0), std::domain_error);
    // A missing key gives the fallback; the exceptions above are for keys that are there but do
    // not convert.
    EXPECT_EQ(c.get_int("n/@missing", 7), 7);

    // The float nearest to 0.01 is about 0.00999999978, which comes out as 0.0099999998. That is
    // enough digits to read the same float back.
    c.set_float("n/@f", 0.01f);
    EXPECT_EQ(c.get_string("n/@f", ""), "0.0099999998");
    EXPECT_FLOAT_EQ(c.get_float("n/@f", 0), 0.01f);
    c.set_int("n/@i", -5);
    EXPECT_EQ(c.get_string("n/@i", ""), "-5");
}

TEST(Configuration, BoolTextsKeepTheFormTheFileHas)
{
    Configuration c;
    c.set_bool("app/@new", true);
    EXPECT_EQ(c.get_string("app/@new", ""), "true");
    struct Case {
        const char* before;
        bool value;
        const char* after;
    };
    // A key that holds "true" or "false" stays in words; one that holds any other text here, "yes"
    // included, changes to digits. "yes" set to true must be rewritten, since it would read back
    // as false.
    const Case cases[] = {
        {"true", false, "false"}, {"false", true, "true"}, {"true", true, "true"},
        {"1", false, "0"},        {"0", true, "1"},        {"yes", true, "1"},
    };
    for (const Case& k : cases) {
        c.set_string("app/@b", k.before);
        c.set_bool("app/@b", k.value);
        EXPECT_EQ(c.get_string("app/@b", ""), k.after) << k.before << " set to " << k.value;
        EXPECT_EQ(c.get_bool("app/@b", !k.value), k.value);
    }
}

TEST(Configuration, KeysAndLoading)
{
    EXPECT_EQ(Configuration::split_key("app/@dt"), (std::pair<std::string, std::string>{"app", "dt"}));
    // The character before the @ is dropped whatever it is: "app/@dt" loses its slash, while
    // "a/b@c" loses the b and keeps "a/". Keys therefore need the slash before the @.
    EXPECT_EQ(Configuration::split_key("a/b@c"), (std::pair<std::string, std::string>{"a/", "c"}));

    testsupport::TempDir dir;
    write_file(dir.file("c.xml"), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                  "<root>\n  <app dt=\"0.02\" b=\"x\"/>\n  <app dt=\"0.5\"/>\n"
                                  "  <debug><x a=\"1\"/></debug>\n  <name v=\"\xC4\xE0\"/>\n</root>\n");
    Configuration c;
    ASSERT_TRUE(c.load(dir.file("c.xml")));
    // Both app elements go into one list under "app", and the first dt wins: 0.02, not 0.5.
    EXPECT_FLOAT_EQ(c.get_float("app/@dt", 0), 0.02f);
    // The three are b, dt and dt: a repeated attribute is kept, not merged.
    EXPECT_EQ(c.attributes().at("app").size(), 3u);
    EXPECT_EQ(c.attributes().at("app")[0].first, "b"); // a tag's attributes in name order
    EXPECT_EQ(c.get_string("debug/x/@a", ""), "1");
    EXPECT_EQ(c.get_string("name/@v", ""), "\xD0\x94\xD0\xB0"); // windows-1251 read as UTF-8

    // Saving writes both dt pairs and escapes what XML needs escaped.
    c.set_string("app/@b", "a<\"&\">b");
    ASSERT_TRUE(c.save(dir.file("out.xml")));
    Configuration back;
    ASSERT_TRUE(back.load(dir.file("out.xml")));
    EXPECT_EQ(back.get_string("app/@b", ""), "a<\"&\">b");
    EXPECT_EQ(back.attributes().at("app").size(), 3u);
    EXPECT_EQ(back.get_string("name/@v", ""), "\xD0\x94\xD0\xB0");
    EXPECT_EQ(back.get_string("debug/x/@a", ""), "1");

    // A failed load also clears the store, so what back held from out.xml is gone.
    EXPECT_FALSE(back.load(dir.file("missing.xml")));
    EXPECT_TRUE(back.attributes().empty());

    // A parse error reads nothing, not even what came before it.
    write_file(dir.file("broken.xml"), "<root><app dt=\"0.3\"/><oops a=></root>");
    EXPECT_FALSE(c.load(dir.file("broken.xml")));
    // The store held dt from c.xml before this load, so its absence shows that both the old
    // contents and the 0.3 ahead of the error are dropped.
    EXPECT_FALSE(c.exists("app/@dt"));
}

TEST(Configuration, FailedSaveIsReportedAndReadOnlyWritesNothing)
{
    testsupport::TempDir dir;
    Configuration c;
    c.set_int("a/@b", 1);
    // A plain file stands where save needs a folder, which makes creating the folder fail.
    testsupport::write_file(dir.file("blocker"), "");
    // The body runs in a child process, where a failed expectation would not reach this test. It
    // throws instead, and the throw is looked for in the log as "<child failed>".
    const std::string log = testsupport::log_of([&] {
        if (c.save(dir.file("blocker/config.xml"))) // the folder cannot be made
            throw std::runtime_error("saved");
    });
    EXPECT_NE(log.find("Cannot save the configuration file " + dir.file("blocker/config.xml")), std::string::npos)
        << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
    c.set_read_only(true);
    // A read-only store reports success without writing, so true from save does not prove that the
    // file exists.
    EXPECT_TRUE(c.save(dir.file("ro.xml")));
    EXPECT_FALSE(testsupport::exists(dir.file("ro.xml")));

    // A failed save leaves the previous file as it was.
    write_file(dir.file("keep.xml"), "old");
    c.set_read_only(false);
    {
        testsupport::BlockedTemporaryFiles blocked; // the temporary cannot be written
        // Failing to fill the temporary file is known at once and comes back as false, although
        // the later rename is left to the background writer.
        EXPECT_FALSE(c.save(dir.file("keep.xml")));
    }
    EXPECT_EQ(read_file(dir.file("keep.xml")), "old");
}

// Options change while a scene plays: each save is filled at once and synced and renamed by the
// background writer, the main thread never syncs, and a load finds the newest save.
TEST(Configuration, SavesWhileASceneGoesOnSyncOffTheMainThread)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("config/config_user.cfg.xml");
    Configuration c;
    win32::finish_background_writes(); // what earlier tests left failed or not
    const uint64_t before = win32::synced_writes_on_main_thread();
    for (int i = 0; i < 12; ++i) {
        c.set_int("sound/@volume", i);
        ASSERT_TRUE(c.save(path));
    }
    // Compared before the load below, so the count covers the twelve saves alone.
    EXPECT_EQ(win32::synced_writes_on_main_thread(), before);
    Configuration back;
    ASSERT_TRUE(back.load(path)); // waits for the file's background writes
    // The loop saved 0 to 11 to one path, so 11 proves that the last save won and that no older
    // one was renamed over it.
    EXPECT_EQ(back.get_int("sound/@volume", -1), 11);
    EXPECT_TRUE(win32::finish_background_writes());
    // The twelve saves leave no temporary files beside the configuration.
    EXPECT_EQ(testsupport::list_folder(dir.file("config")), std::vector<std::string>{"config_user.cfg.xml"});
}

// The program killed after a save's new file is written and before it is renamed into place: the
// previous configuration stays whole and loads.
TEST(Configuration, AKillDuringASaveLeavesThePreviousFileWhole)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("config.xml");
    Configuration c;
    c.set_string("app/@name", "before");
    ASSERT_TRUE(c.save(path));
    // The first save must be in place before the child starts, so that the file read here is the
    // one the second save would replace.
    ASSERT_TRUE(win32::finish_background_writes());
    const std::string old = read_file(path);
    // The kill has to end a child rather than the test program, and the hook set there goes with
    // it.
    const int status = testsupport::run_in_child([&] {
        win32::set_atomic_write_hook([](const std::string&) { ::kill(::getpid(), SIGKILL); });
        // The new text is far longer than the old, so even a partly replaced file would differ
        // from it.
        c.set_string("app/@name", std::string(50000, 'n'));
        c.save(path);
        // Waits for the background writer to reach the hook; otherwise the child could end
        // normally first.
        win32::finish_background_writes();
        return 0;
    });
    // 128 plus the signal number, here 128 + 9 = 137. A status of 0 would mean that the hook was
    // never reached.
    EXPECT_EQ(status, 128 + SIGKILL);
    EXPECT_EQ(read_file(path), old);
    Configuration back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.get_string("app/@name", ""), "before");
}

TEST(Configuration, AwkwardValuesReadBackAsWritten)
{
    // Each group has its own trap. Text that looks like an entity must not be decoded twice. Raw
    // line breaks and tabs in an attribute turn into spaces under XML's rules, so they need
    // escaping. The Japanese text, the emoji and the accented e have no byte in windows-1251, the
    // encoding the file declares.
    const std::string values[] = {"&",
                                  "&amp;lt;",
                                  "&lt;",
                                  "a & b",
                                  "<",
                                  ">",
                                  "\"",
                                  "'",
                                  "a\nb",
                                  "a\r\nb",
                                  "\r",
                                  "\n",
                                  "a\tb",
                                  "\t",
                                  "  lead",
                                  "trail  ",
                                  " ",
                                  "\xD0\x94\xD0\xB0",
                                  "\xE2\x82\xAC",
                                  "\xE6\x97\xA5\xE6\x9C\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\xC3\xA9t\xC3\xA9"};
    testsupport::TempDir dir;
    Configuration c;
    for (size_t i = 0; i < std::size(values); ++i)
        c.set_string("app/@v" + std::to_string(i), values[i]);
    ASSERT_TRUE(c.save(dir.file("awkward.xml")));
    Configuration back;
    ASSERT_TRUE(back.load(dir.file("awkward.xml")));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(back.get_string("app/@v" + std::to_string(i), "<missing>"), values[i]) << i;
    // A second parser judges the file, because a writer and reader that shared the same mistake
    // would still agree with each other.
    pugi::xml_document standard; // the file is well-formed
    EXPECT_TRUE(standard.load_file(dir.file("awkward.xml").c_str())) << read_file(dir.file("awkward.xml"));

    // A file of the old rule, with its ampersands as they were, still reads.
    write_file(dir.file("old.xml"), "<root><app v=\"a & b\" w=\"x&y\"/></root>");
    // A bare ampersand is not valid XML, but this loader takes it as an ordinary character.
    ASSERT_TRUE(back.load(dir.file("old.xml")));
    EXPECT_EQ(back.get_string("app/@v", ""), "a & b");
    EXPECT_EQ(back.get_string("app/@w", ""), "x&y");
}

TEST(Configuration, DeepPathsReadAndWriteWithoutRecursion)
{
    // Deep enough that a function calling itself once per level would be likely to exhaust the
    // stack.
    constexpr size_t depth = 100000;
    std::string file = "<root><app dt=\"1\"/>";
    std::string key;
    for (size_t i = 0; i < depth; ++i) {
        file += "<e>";
        key += "e/";
    }
    file += "<leaf x=\"deep\"/>";
    for (size_t i = 0; i < depth; ++i)
        file += "</e>";
    // An element after the deep branch shows that the reader finds its way back to the top level.
    file += "<last y=\"2\"/></root>";
    testsupport::TempDir dir;
    write_file(dir.file("deep.xml"), file);
    Configuration c;
    ASSERT_TRUE(c.load(dir.file("deep.xml")));
    EXPECT_EQ(c.get_string(key + "leaf/@x", ""), "deep");
    EXPECT_EQ(c.get_string("app/@dt", ""), "1");
    EXPECT_EQ(c.get_string("last/@y", ""), "2");
    ASSERT_TRUE(c.save(dir.file("deep2.xml")));
    // With two more spaces on each level, the opening tags alone would take about 10^10 bytes of
    // indentation; the limit here is 30 million.
    EXPECT_LT(read_file(dir.file("deep2.xml")).size(), 300 * depth); // indentation stops growing
    Configuration back;
    ASSERT_TRUE(back.load(dir.file("deep2.xml")));
    // The three are app, the leaf and last: elements without attributes get no entry of their own.
    EXPECT_EQ(back.attributes().size(), 3u);
    EXPECT_EQ(back.get_string(key + "leaf/@x", ""), "deep");
    EXPECT_EQ(back.get_string("last/@y", ""), "2");
}

TEST(Configuration, AFileThatDoesNotParseWholeIsRefusedReportedAndKept)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("config/app.xml");
    const std::string damaged =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root>\n  <app\n    dt=\"0.5\"/>\n  <deb";
    write_file(file, damaged);
    const std::string log = testsupport::log_of([&] {
        Configuration c;
        if (c.load(file) || c.exists("app/@dt"))
            throw std::runtime_error("read");
    });
    // The text is 81 bytes long, so offset 80 is its last byte, the b of the cut tag.
    EXPECT_NE(log.find("Error loading " + file + " error offset: 80 error description: "), std::string::npos) << log;
    // The damaged text is copied to the .bad file, not moved, so the original also stays where it
    // was.
    EXPECT_EQ(read_file(file + ".bad"), damaged);
    EXPECT_EQ(read_file(file), damaged);

    // Cut anywhere, nothing of the store is read: a setting cut short is not read with a made-up
    // value, and the settings before it are not taken for all there are.
    for (const char* cut : {"", "<?xml version=\"1.0\"?>\n", "<root><options sfx=\"75\" full_screen=\"tr",
                            "<root><options sfx=\"75\" full_scr", "<root><options sfx=\"75\"/></roo"}) {
        write_file(dir.file("cut.xml"), cut);
        Configuration c;
        // The cuts fall before any element, inside a value, inside an attribute name and inside
        // the closing tag. In the last, every setting is complete, yet the file is still refused.
        EXPECT_FALSE(c.load(dir.file("cut.xml"))) << cut;
        EXPECT_FALSE(c.exists("options/@sfx")) << cut;
    }

    // A sound file is no damage.
    Configuration c;
    c.set_int("options/@sfx", 75);
    ASSERT_TRUE(c.save(dir.file("sound.xml")));
    Configuration back;
    ASSERT_TRUE(back.load(dir.file("sound.xml")));
    EXPECT_EQ(back.get_int("options/@sfx", 0), 75);
    EXPECT_FALSE(testsupport::exists(dir.file("sound.xml.bad")));
}

TEST(ConfigValue, LoadAddsMissingKeysWithDefaults)
{
    Configuration& app = application_configuration();
    // False is the opposite of this key's default, so the moment the default takes over can be
    // seen.
    app.set_bool("app/@profile_frames", false);
    app.load_values();
    ASSERT_FALSE(config::app_profile_frames.value());
    app.load("/nonexistent/config.xml");
    EXPECT_FALSE(config::app_profile_frames.value()); // not yet the default before loading
    // Must come before load_values, which writes the default dt into the store as text.
    set_default_dt(0.01f);
    // True means that at least one missing key was added, which tells a caller that the file is
    // worth saving.
    EXPECT_TRUE(app.load_values());
    EXPECT_EQ(app.get_string("app/@dt", ""), "0.0099999998");
    EXPECT_EQ(app.get_string("debug/@show_logo", ""), "true");
    // The fallback "x" tells a key present with an empty value from a missing one.
    EXPECT_EQ(app.get_string("debug/@start_level", "x"), "");
    EXPECT_EQ(app.get_string("app/@mouse_hover_time", ""), "-1");
    EXPECT_FALSE(app.load_values()); // nothing missing any more
    EXPECT_TRUE(config::app_profile_frames.value());

    Configuration& user = user_configuration();
    user.load("/nonexistent/user.xml");
    EXPECT_FALSE(config::full_screen.value()); // absent: the readers' fallback
    EXPECT_TRUE(user.load_values());
    EXPECT_FALSE(user.load_values()); // nothing missing any more: a player's file is not rewritten at each start
    EXPECT_TRUE(config::full_screen.value());
    EXPECT_EQ(config::sfx_volume.value(), 75u);
    EXPECT_EQ(config::music_volume.value(), 50u);
    // Setting a value writes through to the store at once, with no separate step before a save.
    config::sfx_volume.set(30);
    EXPECT_EQ(user.get_uint("options/@sfx_volume", 0), 30u);
}

TEST(ConfigValue, DemoValuesResolveOnceAgainstTheDemo)
{
    Configuration& app = application_configuration();
    app.load("/nonexistent/config.xml");
    app.set_string("debug/@fast_start", "true");
    app.set_string("app/@mouse_hover_time", "250");
    app.load_values();

    DemoValues demo;
    demo.recording = true;
    set_demo_values(&demo);
    // While recording, reading a setting also puts its text into the demo's table.
    EXPECT_TRUE(config::fast_start.value());
    EXPECT_EQ(demo.table["debug/@fast_start"], "true");

    demo.recording = false;
    demo.playing = true;
    demo.table["app/@mouse_hover_time"] = "40";
    // While playing, the table's 40 beats the 250 in the store. This setting was not read during
    // the recording step, so it had not been resolved yet.
    EXPECT_EQ(config::app_mouse_hover_time.value(), 40);
    demo.table["app/@mouse_hover_time"] = "90";
    EXPECT_EQ(config::app_mouse_hover_time.value(), 40); // resolved once per load

    // The next start loads its configuration and resolves against its own demo.
    demo.table["app/@mouse_hover_time"] = "90";
    // load_values drops the earlier resolution, so the next read takes 90 from the table.
    app.load_values();
    EXPECT_EQ(config::app_mouse_hover_time.value(), 90);
    // The demo is a local variable known by its address, so it must be detached before it goes out
    // of scope, or later reads would use a dead object.
    set_demo_values(nullptr);
}
