// The game's resource catalogue: discovery over the resource folders, the loaders by id and the
// groups published to the group resource manager.
#include "ResourceTestSupport.h"

#include "resources/DataPathReplacer.h"
#include "resources/FontsPropertyValueSelecter.h"
#include "resources/GameResources.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "resources/ResourcesLoader.h"
#include "resources/ResourcesWalkerUseLang.h"
#include "resources/SplitList.h"

#include "sexy/Font.h"
#include "sexy/ImageLib.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace restest;
using testsupport::write_file;
using tovak::popcap_game::ResourceDescription;
using tovak::popcap_game::ResourceKind;

// A font that draws nothing and gives zero widths. IdsOfOnePathShareTheirEntry only needs a
// non-null object to store in a catalogue entry, so that it can see release drop it.
class StubFont : public Sexy::Font {
public:
    int CharWidthKern(wchar_t, wchar_t) const override { return 0; }
    void DrawString(Sexy::Graphics*, int, int, const std::wstring&, const Sexy::Color&, const Sexy::Rect&) override {}
};

using Row = std::tuple<ResourceKind, std::string, std::string>;

// Keeps the order of found, so a comparison through it also pins the order of the entries. The
// delayed flag is left out of the row and has to be checked on its own.
std::vector<Row> rows(const std::vector<ResourceDescription>& found)
{
    std::vector<Row> out;
    for (const ResourceDescription& d : found)
        out.emplace_back(d.kind, d.id, d.path);
    return out;
}

// For walks whose order a test does not mean to fix. Sorting keeps equal rows, so an entry listed
// twice still fails the comparison.
std::vector<Row> sorted_rows(const std::vector<ResourceDescription>& found)
{
    std::vector<Row> out = rows(found);
    std::sort(out.begin(), out.end());
    return out;
}

// Covers the forms an entry can take: mixed case and an extension ("Menu/Logo.PNG" is catalogued
// as "menu/logo"), a delayed entry, and two sounds without a matching kind in the element name.
// "sounds/music/theme" becomes music and gains ".ogg" because make_tree writes that file;
// "sounds/click" has no file there and stays as written.
const std::string common_xml = R"(<root>
  <objects Logo="Menu/Logo.PNG"/>
  <delay_load_objects Later="menu/later.jpg"/>
  <sounds click="sounds/click.ogg" theme="sounds/music/theme"/>
</root>)";

// A data folder with a language copy, as the current folder, and a started manager (no loading
// threads) whose "img" loader is a fake, installed as the application's.
struct CatalogueWorld {
    // Declared first and so destroyed last. By then the destructor body has moved the current
    // folder back out of it.
    testsupport::TempDir dir;
    // Read while the members are initialised, before the constructor body changes the current
    // folder; the destructor needs this value to go back.
    std::string previous_folder = win32::current_folder();
    // Must stand before grm, which is built from its meter and so has to be destroyed before it.
    FakeMemory memory;
    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    GroupResourceManager grm{memory.meter()};
    std::shared_ptr<tovak::popcap::DataPathReplacer> language =
        std::make_shared<tovak::popcap::DataPathReplacer>("data_en");

    // The folder changes first, so that the relative paths used from here on resolve inside dir.
    // The loader, the localizer and the thread count are in place before start, and the manager is
    // published to the application only once it is running.
    CatalogueWorld()
    {
        win32::set_current_folder(dir.path());
        grm.register_loader(S("img"), loader);
        grm.add_path_localizer(language);
        grm.set_thread_count(0);
        grm.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&grm);
    }
    // Withdraws the global pointer before grm goes away, so nothing reaches a destroyed manager
    // through it. The duplicates switch is process-wide and is reset here, which also covers a
    // test that leaves early on a failed ASSERT.
    ~CatalogueWorld()
    {
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.release_all();
        tovak::popcap_game::set_write_objects_duplicates(false);
        win32::set_current_folder(previous_folder);
    }

    // One tree for most tests, with the entries that must be found next to those that must be left
    // out. Discovery goes by name and place, so a content of "x" is enough; a test that really
    // decodes an image has to overwrite its file first.
    void make_tree()
    {
        for (const char* file : {"data/gui/top.png",
                                 "data/gui/menu/back.png",
                                 "data/gui/menu/Button.PNG",
                                 "data/gui/menu/stone.jpg",
                                 "data/gui/menu/stone_.png",
                                 "data/gui/menu/texture_1.png",
                                 "data/gui/menu/texture_a.png",
                                 "data/gui/menu/Thumbs.db",
                                 "data/gui/inventory/key.png",
                                 "data/gui/hero/hero.a3d",
                                 "data/gui/hero/sub/x.png",
                                 "data/gui/hero/common.xml",
                                 "data/gui/retina/big.png",
                                 "data/fonts/arial.txt",
                                 "data/fonts/_arial.png",
                                 "data/fonts/arial_.png",
                                 "data/fonts/logo.png",
                                 "data/sounds/ding.wav",
                                 "data/sounds/menu_music.ogg",
                                 "data_en/gui/menu/back.png",
                                 "data_en/gui/menu/only_en.png",
                                 "sounds/music/theme.ogg"})
            write_file(file, "x");
        // The description file lies in the menu folder, so its ids gain that prefix: Logo becomes
        // "menu/logo". Its paths do not; they count from the current folder.
        write_file("data/gui/menu/common.xml", common_xml);
    }
};

// Only a blank last part is dropped. "a; ;b" keeps its middle part as an empty string, "a;b; "
// loses its tail, and ";" leaves the one empty part before the separator, while an empty text
// gives no parts at all.
TEST(SplitList, KeepsInnerEmptyPartsAndTrims)
{
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"a;b", {"a", "b"}}, {"a; ;b", {"a", "", "b"}}, {"  a ;\tb  ", {"a", "b"}}, {"a;b; ", {"a", "b"}}, {"", {}},
        {";", {""}},
    };
    for (const Case& c : cases) {
        // Starts non-empty to show that split_list replaces the old contents instead of appending
        // to them.
        std::vector<std::string> out{"stale"};
        tovak::popcap_game::split_list(out, c.text);
        EXPECT_EQ(out, c.parts) << c.text;
    }
}

TEST(ResourceKinds, ClassifyByTheLastComponentsExtension)
{
    using tovak::popcap_game::classify_resource;
    // A name without an extension counts as an image, and in "a.b/button" the dot belongs to the
    // folder, so that rule still applies. Sound extensions give music when the path speaks of
    // music, in the file name ("menu_music.mp3") or in a folder ("music/theme.wav").
    const std::pair<const char*, ResourceKind> cases[] = {
        {"button", ResourceKind::image},
        {"a.b/button", ResourceKind::image},
        {"x.webp", ResourceKind::image},
        {"x.ilnk", ResourceKind::image},
        {"x.tga", ResourceKind::none},
        {"x.om", ResourceKind::opacity_map},
        {"x.a3d", ResourceKind::animation},
        {"x.txt", ResourceKind::font},
        {"click.ogg", ResourceKind::sound},
        {"menu_music.mp3", ResourceKind::music},
        {"music/theme.wav", ResourceKind::music},
        {"x.xml", ResourceKind::none},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(classify_resource(text), kind) << text;
}

TEST(ResourcesWalker, ScansFilesDescriptionFilesAndAnimationFolders)
{
    CatalogueWorld w;
    w.make_tree();
    // The root is given in upper case, yet the paths expected below are in lower case.
    tovak::popcap_game::ResourcesWalker walker("DATA/gui");
    walker.walk("", "", "*");
    // Left out of the tree are texture_1, stone_, Thumbs.db and the retina folder. The hero folder
    // yields its a3d file alone: neither sub/x.png nor its common.xml adds an entry. Image paths
    // lose their extension, while animation paths keep theirs.
    const std::vector<Row> expected = {
        {ResourceKind::animation, "hero/hero", "data/gui/hero/hero.a3d"},
        {ResourceKind::image, "inventory/key", "data/gui/inventory/key"},
        {ResourceKind::image, "menu/back", "data/gui/menu/back"},
        {ResourceKind::image, "menu/button", "data/gui/menu/button"},
        {ResourceKind::image, "menu/later", "menu/later"},
        {ResourceKind::image, "menu/logo", "menu/logo"},
        {ResourceKind::image, "menu/stone", "data/gui/menu/stone"},
        {ResourceKind::image, "menu/texture_a", "data/gui/menu/texture_a"},
        {ResourceKind::image, "top", "data/gui/top"},
        {ResourceKind::sound, "menu/click", "sounds/click"},
        {ResourceKind::music, "menu/theme", "sounds/music/theme.ogg"},
    };
    std::vector<Row> sorted_expected = expected;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    EXPECT_EQ(sorted_rows(walker.results), sorted_expected);
    // The delay_load_objects element is the one source of delayed entries here; files found on
    // disk are not delayed.
    for (const ResourceDescription& d : walker.results)
        EXPECT_EQ(d.delayed, d.id == "menu/later") << d.id;

    walker.walk("menu", "stone;texture_", "*"); // a start folder and exclusions
    // Ids keep the "menu/" prefix although the walk starts inside that folder, so they match those
    // of a full walk. The entry "top" is gone because walk replaces the earlier results.
    EXPECT_EQ(sorted_rows(walker.results),
              (std::vector<Row>{{ResourceKind::image, "menu/back", "data/gui/menu/back"},
                                {ResourceKind::image, "menu/button", "data/gui/menu/button"},
                                {ResourceKind::image, "menu/later", "menu/later"},
                                {ResourceKind::image, "menu/logo", "menu/logo"},
                                {ResourceKind::sound, "menu/click", "sounds/click"},
                                {ResourceKind::music, "menu/theme", "sounds/music/theme.ogg"}}));
    walker.walk("", "a;;b", "*"); // an empty part refuses every entry
    EXPECT_TRUE(walker.results.empty());
}

TEST(ResourcesWalker, SkipsFontPagesAndDoesNotDoubleEntries)
{
    CatalogueWorld w;
    w.make_tree();
    // Together with logo.png from the tree and the logo.jpg below, the same image is now named
    // three times. All three come down to the path "data/fonts/logo", and one row is expected.
    write_file("data/fonts/common.xml", "<root><objects logo=\"data/fonts/logo\"/></root>");
    write_file("data/fonts/logo.jpg", "x");
    tovak::popcap_game::ResourcesWalker walker("data/fonts");
    walker.walk("", "", "*");
    // _arial.png and arial_.png are the pages of arial.txt and must not show up as images of their
    // own.
    EXPECT_EQ(sorted_rows(walker.results), (std::vector<Row>{{ResourceKind::image, "logo", "data/fonts/logo"},
                                                             {ResourceKind::font, "arial", "data/fonts/arial.txt"}}));
    write_file("data/fonts/common.xml", "<root><objects"); // a broken description file adds nothing
    walker.walk("", "", "*");
    // The logo still comes from its files and arial from its text file, so the count stays at two
    // without the description.
    EXPECT_EQ(walker.results.size(), 2u);
}

TEST(ResourcesWalker, ACutDescriptionFileAddsAllItsEntriesOrNone)
{
    CatalogueWorld w;
    w.make_tree();
    write_file("data/fonts/logo.jpg", "x");
    const std::string whole = "<root><objects a=\"x/a\" b=\"x/b\"/><delay_load_objects c=\"x/c\"/></root>";
    tovak::popcap_game::ResourcesWalker walker("data/fonts");
    walker.walk("", "", "*");
    // The baseline every cut file must fall back to: what the folder gives with no description
    // file at all.
    const std::vector<Row> files_only = sorted_rows(walker.results);
    write_file("data/fonts/common.xml", whole);
    walker.walk("", "", "*");
    const std::vector<Row> described = sorted_rows(walker.results);
    // The intact text adds a, b and c. Without this check the loop below would also pass if the
    // description were never read.
    ASSERT_EQ(described.size(), files_only.size() + 3);
    // Runs over every proper prefix, from the empty text to the one lacking just the final ">".
    // Late cuts hold complete elements for a and b, so adding entries while still parsing would be
    // caught here.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        write_file("data/fonts/common.xml", whole.substr(0, cut));
        walker.walk("", "", "*");
        EXPECT_EQ(sorted_rows(walker.results), files_only) << cut;
    }
}

TEST(ResourcesWalkerUseLang, LanguageCopiesWinAndPathsNameTheCommonFolder)
{
    CatalogueWorld w;
    w.make_tree();
    // The second argument names the common folder, whose language copy is data_en through the
    // localizer set up by CatalogueWorld.
    tovak::popcap_game::ResourcesWalkerUseLang walker("data/gui/menu", "data");
    walker.walk("", "", "*");
    ASSERT_GE(walker.results.size(), 2u);
    // The language folder's ids come first, in id order.
    EXPECT_EQ(rows({walker.results[0], walker.results[1]}),
              (std::vector<Row>{{ResourceKind::image, "back", "data/gui/menu/back"},
                                {ResourceKind::image, "only_en", "data/gui/menu/only_en"}}));
    // back.png lies in both folders, so a walk that merely joined the two lists would count two.
    size_t backs = 0;
    for (const ResourceDescription& d : walker.results)
        backs += d.id == "back";
    EXPECT_EQ(backs, 1u);
    // Unlike ResourcesWalker, whose walk starts its results afresh, this walker accumulates, which
    // is what lets an id already held win over a later one.
    const size_t first = walker.results.size();
    walker.walk("", "", "*"); // a second walk keeps the results and adds no id twice
    EXPECT_EQ(walker.results.size(), first);
}

TEST(ResourcesWalkerUseLang, LogsDuplicateIdsWhenAsked)
{
    CatalogueWorld w;
    write_file("data/sfx/click.wav", "x");
    write_file("data/sfx/click.ogg", "x");
    tovak::popcap_game::ResourcesWalker plain("data/sfx");
    plain.walk("", "", "*");
    // Sound paths keep their extension, so click.wav and click.ogg are two entries with the same
    // id. For images, two such files would fall together into one path.
    EXPECT_EQ(plain.results.size(), 2u);

    tovak::popcap_game::set_write_objects_duplicates(true);
    tovak::popcap_game::ResourcesWalkerUseLang walker("data/sfx", "data");
    walker.walk("", "", "*");
    ASSERT_EQ(walker.results.size(), 1u);
    const std::string log = testsupport::read_file("simmalary_objects_resources.log");
    // The expected text stops at "click." because the test does not fix which of the two files is
    // met first. Searching backwards from position 0 makes this a test of how the log begins.
    EXPECT_EQ(log.rfind("duplicate found for id=click\nid = click, path = data/sfx/click.", 0), 0u) << log;
    EXPECT_NE(log.find(walker.results[0].path), std::string::npos);
    // Starting at 1 steps over the record at position 0, so any hit would be a second one.
    EXPECT_EQ(log.find("duplicate found", 1), std::string::npos); // one record
}

TEST(ResourcesLoader, IdsOfOnePathShareTheirEntry)
{
    CatalogueWorld w;
    tovak::popcap_game::ResourcesWalker walker("unused");
    // a and b name one path with different delayed flags; c comes twice with different paths. Four
    // rows therefore give three ids and two distinct entries.
    walker.results = {{ResourceKind::image, "a", "data/pic", false},
                      {ResourceKind::image, "b", "data/pic", true},
                      {ResourceKind::image, "c", "data/other", true},
                      {ResourceKind::image, "c", "data/third", false}};
    tovak::popcap_game::ResourcesLoader loader;
    loader.fill(walker);
    EXPECT_TRUE(loader.is_filled());
    ASSERT_EQ(loader.table().size(), 3u);
    EXPECT_EQ(loader.table().at("a").get(), loader.table().at("b").get());
    // For a repeated id the later row wins: "data/third" replaces "data/other".
    EXPECT_EQ(loader.table().at("c")->path.str(), "data/third");

    ResourceDescription found;
    ASSERT_TRUE(loader.find_data("B", found));
    EXPECT_EQ(found.id, "a"); // the id stored is the first one that named the path
    // b asked for a delayed load and a did not. The shared entry is not delayed, so one user that
    // needs the image at once is enough.
    EXPECT_FALSE(found.delayed);
    EXPECT_FALSE(loader.find_data("zz", found));

    // A reference into the entry that both ids hold, so a release through b can be watched from
    // a's side.
    auto& shared = *loader.table().at("a");
    shared.font = std::make_shared<StubFont>();
    loader.release("b");
    EXPECT_TRUE(shared.pending);
    EXPECT_FALSE(shared.font);
    loader.release("zz"); // unknown: nothing

    std::vector<ResourceDescription> all;
    loader.descriptions(all);
    EXPECT_EQ(all.size(), 3u);
    // The same entry read as not delayed above. Releasing it set pending, and its description now
    // reports that as delayed.
    EXPECT_TRUE(all[0].delayed);
    loader.clear();
    // all still holds three descriptions at this point, so this also shows that descriptions
    // empties its output first.
    loader.descriptions(all);
    EXPECT_TRUE(all.empty());
    EXPECT_FALSE(loader.is_filled());
}

TEST(GameResources, CataloguesTheTreeAndPublishesItsGroups)
{
    CatalogueWorld w;
    w.make_tree();
    tovak::popcap_game::GameResources resources("data", "data_en", "fonts", "gui", "sounds");
    // The flag marks a group as shared, which matters near the end, when loading inventory/key
    // leaves no trace in the "screen" group. The groups are named before load_descriptions, which
    // publishes them.
    resources.set_group("inventory", true);
    resources.set_group("menu", false);
    resources.set_group("diary", false);
    resources.load_descriptions();

    std::vector<ResourceDescription> all;
    resources.descriptions(all);
    // The order is part of the contract: gui folder, fonts folder, sounds folder, each sorted by
    // id. menu/only_en comes from the language folder and is sorted in with the others.
    const std::vector<Row> expected = {
        {ResourceKind::animation, "hero/hero", "data/gui/hero/hero.a3d"},
        {ResourceKind::image, "inventory/key", "data/gui/inventory/key"},
        {ResourceKind::image, "menu/back", "data/gui/menu/back"},
        {ResourceKind::image, "menu/button", "data/gui/menu/button"},
        {ResourceKind::sound, "menu/click", "sounds/click"},
        {ResourceKind::image, "menu/later", "menu/later"},
        {ResourceKind::image, "menu/logo", "menu/logo"},
        {ResourceKind::image, "menu/only_en", "data/gui/menu/only_en"},
        {ResourceKind::image, "menu/stone", "data/gui/menu/stone"},
        {ResourceKind::image, "menu/texture_a", "data/gui/menu/texture_a"},
        {ResourceKind::music, "menu/theme", "sounds/music/theme.ogg"},
        {ResourceKind::image, "top", "data/gui/top"},
        {ResourceKind::font, "arial", "data/fonts/arial.txt"},
        {ResourceKind::image, "logo", "data/fonts/logo"},
        {ResourceKind::sound, "ding", "data/sounds/ding.wav"},
        {ResourceKind::music, "menu_music", "data/sounds/menu_music.ogg"},
    };
    EXPECT_EQ(rows(all), expected);

    // Gives an empty list both for an unknown group and for one without resources; where the
    // difference matters, find_group is asked directly.
    auto keys = [&](const char* name) {
        std::vector<std::string> out;
        if (auto group = w.grm.find_group(S(name)))
            for (const auto& desc : group->resources())
                out.push_back(desc.key.str());
        return out;
    };
    EXPECT_EQ(keys("inventory"), std::vector<std::string>{"img_f?_data/gui/inventory/key_o?_"});
    // The seven images are back, button, later, logo, only_en, stone and texture_a.
    EXPECT_EQ(keys("menu").size(), 7u); // the sound and the music stay out
    // The fonts load ahead with the common resources, on the loading threads.
    EXPECT_EQ(keys("common_resources"),
              (std::vector<std::string>{"img_f?_data/fonts/logo_o?_", "sexy::font_f?_data/fonts/arial.txt_o?_"}));
    EXPECT_TRUE(w.grm.find_group(S("common_resources"))->is_manual());
    // No resource has an id under "diary", so setting the group does not publish an empty one.
    EXPECT_FALSE(w.grm.find_group(S("diary")));

    // An id as the groups hold what it loads: the gui folder's, else the fonts folder's (ids in
    // any case); nothing for sounds, music and unknown ids.
    const std::vector<std::pair<const char*, const char*>> held_as = {
        {"hero/hero", "a3d_f?_data/gui/hero/hero.a3d_o?_"},
        {"Menu/Back", "img_f?_data/gui/menu/back_o?_"},
        {"arial", "sexy::font_f?_data/fonts/arial.txt_o?_"},
        {"logo", "img_f?_data/fonts/logo_o?_"},
        {"menu/click", ""},
        {"menu_music", ""},
        {"nothing", ""}};
    for (const auto& [id, held_key] : held_as) {
        tovak::resources::ResourceDesc held;
        // An empty held_key stands for "not found". held is new in each round, so the key check
        // after it also proves that a failed lookup leaves it empty.
        EXPECT_EQ(resources.find_group_resource(id, held), *held_key != 0) << id;
        EXPECT_EQ(held.key.str(), held_key) << id;
    }

    // A shared group's resources are never recorded into the current group; top is in no group.
    w.grm.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    // Images are truly decoded from here on, so the two files read below need real PNG content in
    // place of "x".
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Create(1, 1));
    ASSERT_TRUE(ImageLib::write_png("data/gui/inventory/key.png", picture));
    ASSERT_TRUE(ImageLib::write_png("data/gui/top.png", picture));
    w.grm.push_group(S("screen"));
    EXPECT_TRUE(resources.image("INVENTORY/Key"));
    EXPECT_TRUE(resources.image("top"));
    w.grm.pop_group();
    // Both images loaded while "screen" was the current group, but inventory belongs to a shared
    // group, so only top was recorded.
    EXPECT_EQ(keys("screen"), std::vector<std::string>{"img_f?_data/gui/top_o?_"});
    EXPECT_FALSE(resources.image("nothing"));
    EXPECT_FALSE(resources.font("menu/back")); // fonts come from the fonts folder only

    resources.load_descriptions(); // walks nothing; the groups are replaced, not doubled
    EXPECT_EQ(keys("menu").size(), 7u);
    EXPECT_EQ(keys("common_resources").size(), 2u);

    write_file("data/gui/menu/new.png", "x");
    resources.clear(); // the gui folder is walked anew
    ResourceDescription found;
    // No load_descriptions call is needed after clear: the new file is already known when
    // find_data answers, and its group has grown from seven to eight.
    EXPECT_TRUE(resources.find_data("menu/new", found));
    EXPECT_EQ(keys("menu").size(), 8u);
}

} // namespace

TEST(FontsPropertyValueSelecter, OffersTheCataloguesFontIds)
{
    CatalogueWorld w;
    w.make_tree();
    auto resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->load_descriptions();
    // Sets up the object that instance returns. A selecter takes the catalogue as a weak pointer,
    // so it does not keep it alive.
    tovak::popcap_game::FontsPropertyValueSelecter::create(resources);
    const auto selecter = tovak::popcap_game::FontsPropertyValueSelecter::instance();
    ASSERT_EQ(selecter->count(), 1);
    EXPECT_STREQ(selecter->item(0), "arial");
    EXPECT_TRUE(selecter->is_string_list());
    // One font gives index 0 as the only valid one; the index after it throws instead of returning
    // null.
    EXPECT_THROW(selecter->item(1), std::out_of_range);
    resources.reset(); // the list, once made, stays
    EXPECT_EQ(selecter->count(), 1);
    // With the catalogue gone before the list was made, the selecter offers nothing and does not
    // fail.
    tovak::popcap_game::FontsPropertyValueSelecter gone{std::weak_ptr<tovak::popcap_game::GameResources>()};
    EXPECT_EQ(gone.count(), 0);
}

// Fonts found in any of the three folders are offered, the gui folder's first, then the fonts
// folder's, then the sounds folder's.
TEST(FontsPropertyValueSelecter, ListsTheFontsOfEveryFolderInCatalogueOrder)
{
    CatalogueWorld w;
    w.make_tree();
    write_file("data/gui/menu/title.txt", "x");
    write_file("data/sounds/voice/captions.txt", "x");
    auto resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->load_descriptions();
    tovak::popcap_game::FontsPropertyValueSelecter selecter(resources);
    // Sorting all ids together would put "arial" before "menu/title". The order expected here
    // holds only if the folders' lists are joined one after another.
    ASSERT_EQ(selecter.count(), 3);
    EXPECT_STREQ(selecter.item(0), "menu/title");
    EXPECT_STREQ(selecter.item(1), "arial");
    EXPECT_STREQ(selecter.item(2), "voice/captions");
}
