/*
 * Checks how the resource manager picks a variant of a path before loading, how loaders are
 * registered, and how resources call their listeners. Each path localizer turns a path into a
 * candidate, in the order the localizers were added, and the first candidate that loads wins, with
 * the plain path as the last resort. The tests read the choice from the calls recorded by a fake
 * loader and from a set of file names that stands for the disk.
 */
#include "ResourceTestSupport.h"

#include "resources/DataPathReplacer.h"
#include "resources/ResourceManager.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

using namespace restest;
using tovak::popcap::DataPathReplacer;
using tovak::resources::ResourceManager;

namespace {

// A manager with the language and quality replacers, files existing as the test says.
struct Localized : ::testing::Test {
    ResourceManager manager;
    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    // The manager does not keep localizers alive, so the fixture has to hold them for as long as
    // they should apply.
    std::shared_ptr<DataPathReplacer> lang = std::make_shared<DataPathReplacer>("data_lang");
    std::shared_ptr<DataPathReplacer> high = std::make_shared<DataPathReplacer>("data_high");
    std::set<std::string> files;

    void SetUp() override
    {
        manager.register_loader(S("img"), loader);
        // The order of adding is the order of preference: language before quality.
        manager.add_path_localizer(lang);
        manager.add_path_localizer(high);
        // Looks into files at the time of the call, so a test can change the set after SetUp. The
        // manager gets the same check, which keeps both views of the disk equal.
        loader->exists = [this](const std::string& p) { return files.count(p) != 0; };
        manager.set_file_exists(loader->exists);
    }
};

} // namespace

TEST_F(Localized, LoadsTheFirstVariantThatExists)
{
    files = {"data_high/a.png", "data/a.png"};
    auto r = manager.do_load(S("img"), "data/a.png", "premultiply");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->is_empty());
    EXPECT_STREQ(r->path().c_str(), "data_high/a.png");
    EXPECT_STREQ(r->options().c_str(), "premultiply");
    // The language variant was tried and came back empty, the quality one loaded, and the plain
    // path was not tried although it exists.
    EXPECT_EQ(loader->calls(), (std::vector<std::string>{"data_lang/a.png", "data_high/a.png"}));

    files.insert("data_lang/a.png");
    EXPECT_STREQ(manager.do_load(S("img"), "data/a.png", "")->path().c_str(), "data_lang/a.png");
}

TEST_F(Localized, FallsBackToThePlainPathEvenWhenEmpty)
{
    auto r = manager.do_load(S("img"), "data/a.png", "");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is_empty());
    // When nothing loads, the caller still gets a resource, an empty one under the path it asked
    // for.
    EXPECT_STREQ(r->path().c_str(), "data/a.png");
    EXPECT_EQ(loader->call_count(), 3u); // once per live localizer, then the path itself

    files = {"data/a.png"};
    EXPECT_FALSE(manager.do_load(S("img"), "data/a.png", "")->is_empty());
}

// A loader that names the files a path reads (a sound's ".wav" or ".ogg") is asked to load a
// variant only when one of them is there: a missing language file is passed over unloaded.
TEST_F(Localized, AVariantWhoseFilesAreMissingIsNotLoaded)
{
    struct NamingLoader : FakeLoader {
        std::vector<std::string> files_of(const std::string& path) const override
        {
            return {path + ".wav", path + ".ogg"};
        }
    };
    auto naming = std::make_shared<NamingLoader>();
    naming->exists = [](const std::string&) { return true; }; // whatever it is asked to load loads
    manager.register_loader(S("snd"), naming);
    // One name exists only as a plain wav and the other only as a quality ogg, so each of the two
    // extensions gets used.
    files = {"data/tick.wav", "data_high/chime.ogg"};
    EXPECT_STREQ(manager.do_load(S("snd"), "data/tick", "")->path().c_str(), "data/tick");
    // A single call: this loader would have accepted any variant, so the others must have been
    // ruled out by their files before loading.
    EXPECT_EQ(naming->calls(), (std::vector<std::string>{"data/tick"}));
    EXPECT_STREQ(manager.do_load(S("snd"), "data/chime", "")->path().c_str(), "data_high/chime");
    EXPECT_EQ(naming->calls(), (std::vector<std::string>{"data/tick", "data_high/chime"}));
}

TEST_F(Localized, DestroyedLocalizersAreSkipped)
{
    // Releases the only strong reference, which destroys the language replacer while the manager
    // still lists it.
    lang.reset();
    files = {"data_high/a.png"};
    manager.do_load(S("img"), "data/a.png", "");
    EXPECT_EQ(loader->calls(), (std::vector<std::string>{"data_high/a.png"}));
    // localized_paths only builds the candidates and asks for no file: data_high/x does not exist
    // here.
    EXPECT_EQ(manager.localized_paths("data/x"), (std::vector<std::string>{"data_high/x"}));
}

TEST_F(Localized, LocalizePathAsksTheFileTest)
{
    // With no variant present the path comes back unchanged, whether or not it exists itself.
    EXPECT_EQ(manager.localize_path("data/a.png"), "data/a.png");
    files = {"data_high/a.png"};
    EXPECT_EQ(manager.localize_path("data/a.png"), "data_high/a.png");
    files = {"data_high/a.png", "data_lang/a.png"};
    EXPECT_EQ(manager.localize_path("data/a.png"), "data_lang/a.png");
    EXPECT_EQ(manager.localized_paths("data/a.png"), (std::vector<std::string>{"data_lang/a.png", "data_high/a.png"}));
}

TEST(ResourceManager, WithoutLocalizersCreatesOnceFromThePath)
{
    ResourceManager manager;
    auto loader = std::make_shared<FakeLoader>();
    manager.register_loader(S("img"), loader);
    // No file exists for this manager, yet the plain path is returned and loaded exactly once,
    // without a second attempt as a fallback.
    manager.set_file_exists([](const std::string&) { return false; });
    EXPECT_EQ(manager.localize_path("data/a.png"), "data/a.png");
    manager.do_load(S("img"), "data/a.png", "");
    EXPECT_EQ(loader->calls(), (std::vector<std::string>{"data/a.png"}));
}

TEST(ResourceManager, UnknownTypeRaisesAndALaterLoaderReplacesTheFirst)
{
    ResourceManager manager;
    try {
        manager.load(S("sexy::font"), "data/f.txt", "");
        FAIL() << "no exception";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "no loader for typesexy::font");
    }

    auto first = std::make_shared<FakeLoader>();
    auto second = std::make_shared<FakeLoader>();
    manager.register_loader(S("img"), first);
    // Registering the same type again replaces the loader, and the next load goes to the new one
    // only.
    manager.register_loader(S("img"), second);
    EXPECT_EQ(first.use_count(), 1); // released by the manager
    manager.load(S("img"), "a", "");
    EXPECT_EQ(first->call_count(), 0u);
    EXPECT_EQ(second->call_count(), 1u);
}

TEST(DataPathReplacer, ReplacesTheFirstFolder)
{
    // The folder ends at the first separator and the rest is kept as it is, backslashes included.
    // A name without a separator, or with one at the very start, has no first folder and stays
    // unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"data/images/bg.png", "data_high/images/bg.png"},
        {"data\\sounds\\a.ogg", "data_high\\sounds\\a.ogg"},
        {"data\\x/y.png", "data_high/y.png"}, // a "/" wins over an earlier "\"
        {"bg.png", "bg.png"},
        {"/data/bg.png", "/data/bg.png"},
        {"\\data\\bg.png", "\\data\\bg.png"},
        {"", ""},
    };
    const DataPathReplacer high("data_high");
    for (const auto& c : cases)
        EXPECT_EQ(high.localize(c.in), c.out) << c.in;
}

TEST(Resource, ListenersAreCalledInKeyOrderAndCanBeRemoved)
{
    FakeResource r("p", "", false, 1);
    std::string calls;
    int a = 0, b = 0;
    // Listeners are keyed by address, and which of the two variables lies lower is not fixed, so
    // they are sorted here.
    const void* first = &a < &b ? static_cast<const void*>(&a) : &b;
    const void* second = first == &a ? static_cast<const void*>(&b) : &a;
    // Added in reverse, so being called in order of adding would give "21" instead of "12".
    r.add_listener(second, [&] { calls += "2"; });
    r.add_listener(first, [&] { calls += "1"; });
    r.notify_listeners();
    r.remove_listener(first);
    r.notify_listeners();
    // The first round gives "12"; after the first listener is removed, the second round adds only
    // "2".
    EXPECT_EQ(calls, "122");
}
