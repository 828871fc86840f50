/*
 * Runs the skin on manifests and property files kept in memory, with stub fonts and recording
 * loaders, and checks what it loads, what it reads and which source wins. File names, language and
 * the on-demand switch are static settings that have to be made before Skin::create, which takes
 * them up; the fixture sets them afresh for each test and destroys the skin afterwards. Values may
 * come from the property tree, the attribute table or the language text document, and separate
 * tests give the same path different values to tell these apart. Tests of texts, trees and
 * localized files write real files to a temporary folder.
 */
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/ResourceManager.h"

#include "properties/PropertyViewHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/FileReader.h"
#include "sexy/Font.h"
#include "sexy/Image.h"
#include "sexy/ImageFont.h"
#include "sexy/ImageLib.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "tovak/popcap/LanguageText.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using tovak::popcap::ResourceManager;
using tovak::popcap::Skin;

namespace {

// Lets a font load succeed without any file: each character is 1 wide and nothing is drawn.
class FakeFont : public Sexy::Font {
public:
    int CharWidthKern(wchar_t, wchar_t) const override { return 1; }
    void DrawString(Sexy::Graphics*, int, int, const std::wstring&, const Sexy::Color&, const Sexy::Rect&) override {}
};

// The paths the skin hands to its image loader while it lives, each answered with no picture.
struct ImageLoads {
    // Installing the loader returns the one before it, which the destructor puts back. The loader
    // captures this object, so it must not be copied or outlive the scope.
    ImageLoads()
        : previous(Skin::set_image_loader([this](const std::string& path) -> std::shared_ptr<Sexy::Image> {
              paths.push_back(path);
              return nullptr;
          }))
    {}
    ~ImageLoads() { Skin::set_image_loader(previous); }
    ImageLoads(const ImageLoads&) = delete;
    ImageLoads& operator=(const ImageLoads&) = delete;

    // Declared before the previous loader, so the list already exists when the new loader is
    // installed.
    std::vector<std::string> paths;
    Skin::ImageLoader previous;
};

// In-memory files for the framework's file reader; every path asked for is noted.
class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = Sexy::SetFileReader([this](const std::string& path, std::vector<uint8_t>& bytes) {
            // Noted before the search, so files that are asked for but missing appear in the list
            // too.
            asked.push_back(path);
            auto it = files.find(path);
            if (it == files.end())
                return false;
            bytes.assign(it->second.begin(), it->second.end());
            return true;
        });
        // These settings are static and keep what the last test gave them, so each test starts by
        // setting them again. The data folder and the language text file are not among them: a
        // test that needs them sets them itself.
        Skin::set_language("de");
        Skin::set_resources_file("xml/resources.xml");
        Skin::set_lang_resources_file("");
        Skin::set_lang_properties_file("xml_de/properties_de.xml");
        Skin::set_load_on_demand(false);
        // Each call is one real load, so the length of the list shows whether a font was shared or
        // loaded twice.
        manager.set_font_loader([this](const std::string& path) -> std::shared_ptr<Sexy::Font> {
            font_loads.push_back(path);
            return std::make_shared<FakeFont>();
        });
    }
    void TearDown() override
    {
        // The skin was created on the fixture's manager and has to go while that member still
        // exists.
        Skin::destroy();
        Skin::destroy_common();
        Skin::set_load_on_demand(false);
        // The installed reader captures the fixture, so it must not stay behind when the fixture
        // is destroyed.
        Sexy::SetFileReader(previous_);
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    std::vector<std::string> font_loads;
    ResourceManager manager{nullptr};
    Sexy::FileReader previous_;
};

// MAIN and SAME differ only in slashes and case. REF follows the font it names, while EARLY_REF
// stands before its own. PICTURE names an image file besides its path.
const char* manifest = R"(<ResourceManifest>
  <Resources id="Common">
    <Font id="MAIN" path="Fonts\Main.txt" tags="menu, bold"/>
    <Font id="SAME" path="fonts/main.txt"/>
    <Font id="REF" path="!ref:MAIN"/>
  </Resources>
  <Resources id="Late">
    <Font id="EARLY_REF" path="!ref:LATER"/>
    <Font id="LATER" path="fonts/later.txt"/>
  </Resources>
  <Resources id="Pictures">
    <Font id="PICTURE" path="fonts/picture.txt" image="fonts/picture.png"/>
  </Resources>
</ResourceManifest>)";

// Holds well-formed values next to ones with too few or too many numbers, since the readers are
// checked on both.
const char* properties = R"(<root>
  <app title="Velmora"/>
  <menu dimensions="10, 20" semicolon="10;20" dimensions2="10" position="1,2,3" color="255,128,0"
        gap="64 32" speed_bad="fast" up="2.9" down="-2.9" flag="TRUE" one="1">
    <caption>Play</caption>
  </menu>
  <pair dimensions="10;20"/>
  <single dimensions="10"/>
  <three dimensions="1,2,3"/>
  <gap dimensions="64 32"/>
  <alpha color="255,128,0,64"/>
  <two color="1,2"/>
</root>)";

} // namespace

TEST_F(SkinFixture, LanguageManifestIsParsedAfterTheResourceManifest)
{
    // Neither manifest is in the file map, so this also shows that create gets by without them.
    Skin::create(&manager);
    std::vector<std::string> manifests;
    // The property file is asked for as well; the filter keeps the manifests and their order.
    for (const auto& p : asked)
        if (p.find("resources") != std::string::npos)
            manifests.push_back(p);
    EXPECT_EQ(manifests, (std::vector<std::string>{"xml/resources.xml", "xml/resources_de.xml"}));
    ASSERT_NE(Skin::instance(), nullptr);

    // The language goes in before the extension, or at the end if there is none. A language file
    // set by name is used as it is.
    Skin::set_resources_file("plain");
    EXPECT_EQ(Skin::derived_lang_resources_file(), "plain_de");
    Skin::set_lang_resources_file("other.xml");
    EXPECT_EQ(Skin::derived_lang_resources_file(), "other.xml");
    // Names of any length: no fixed-size path buffer.
    const std::string folder(400, 'f');
    Skin::set_lang_resources_file("");
    Skin::set_resources_file(folder + "/resources.xml");
    EXPECT_EQ(Skin::derived_lang_resources_file(), folder + "/resources_de.xml");
}

TEST_F(SkinFixture, ValuesFromTheAttributeTable)
{
    files["xml_de/properties_de.xml"] = properties;
    Skin::create(&manager);
    const Skin& skin = *Skin::instance();
    EXPECT_EQ(skin.string_value("root/app", "title"), "Velmora");
    // An element's text is stored under the path of its node; attributes have "/@" and their name
    // added to it.
    EXPECT_EQ(skin.attributes().at("root/menu/caption"), "Play");

    // Two numbers are accepted with a comma or a semicolon. One number, three numbers or a missing
    // node give 0, 0 and not a partial result.
    const struct {
        const char* node;
        int x, y;
    } pairs[] = {{"root/menu", 10, 20}, {"root/pair", 10, 20}, {"root/single", 0, 0},
                 {"root/three", 0, 0},  {"root/gap", 64, 2},   {"root/none", 0, 0}};
    for (const auto& c : pairs) {
        EXPECT_EQ(skin.dimensions(c.node).x(), c.x) << c.node;
        EXPECT_EQ(skin.dimensions(c.node).y(), c.y) << c.node;
    }
    // Three numbers make an opaque colour, and a fourth is the alpha.
    const Sexy::Color orange = skin.color("root/menu");
    EXPECT_EQ(std::vector<int>({orange.mRed, orange.mGreen, orange.mBlue, orange.mAlpha}),
              std::vector<int>({255, 128, 0, 255}));
    EXPECT_EQ(skin.color("root/alpha").mAlpha, 64);
    // Two numbers are no colour: none of them is used, so red is 0 and not 1, and the alpha is
    // 255.
    EXPECT_EQ(skin.color("root/two").mAlpha, 255);
    EXPECT_EQ(skin.color("root/two").mRed, 0);

    // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2, not -3.
    EXPECT_EQ(skin.int_value("root/menu", "up"), 2);
    EXPECT_EQ(skin.int_value("root/menu", "down"), -2);
    // A missing value gives the default if the caller passes one.
    EXPECT_FLOAT_EQ(skin.float_value("root/menu", "missing", 1.5f), 1.5f);
    try {
        // The menu has "speed_bad" but no "speed". Without a default a missing number throws, and
        // the message names both the attribute and the path.
        skin.float_value("root/menu", "speed");
        FAIL() << "no error";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "Attempt to read incorrect value of parameter 'speed' on a path 'root/menu'");
    }
    EXPECT_TRUE(skin.bool_value("root/menu", "flag", false));
    // "1" does not count as true, and as the attribute exists the default of true is not used
    // either. The next call, for a missing attribute, does use it.
    EXPECT_FALSE(skin.bool_value("root/menu", "one", true));
    EXPECT_TRUE(skin.bool_value("root/menu", "missing", true));

    EXPECT_TRUE(skin.value_exist("root/app/@title"));
    EXPECT_FALSE(skin.value_exist("root/app/@none"));
    // The path needs the "@" before the attribute; without it the call throws instead of answering
    // false.
    EXPECT_THROW(skin.value_exist("root/app/title"), tovak::Exception);
    EXPECT_EQ(Skin::node_path_of("root/app/@title"), "root/app");
    EXPECT_EQ(Skin::attribute_of("root/app/@title"), "title");
    // A path without an attribute gives an empty name, not an error.
    EXPECT_EQ(Skin::attribute_of("root/app"), "");

    // The toolkit reads the same values through its view of the skin.
    EXPECT_EQ(tovak::popcap::SkinAccess::skin().value("root/app", "title"), "Velmora");
}

TEST_F(SkinFixture, DataFolderAndPathValues)
{
    Skin::set_data_folder("data/");
    // The closing slash is dropped when the folder is set, so joining a path adds exactly one.
    EXPECT_EQ(Skin::data_folder(), "data");
    EXPECT_EQ(Skin::data_path("images/a.png"), "data/images/a.png");
    files["xml_de/properties_de.xml"] = R"(<root><icon path="gui/$kind$/icon"/></root>)";
    Skin::create(&manager);
    // Placeholders are replaced in the stored path and the data folder is put in front:
    // "gui/$kind$/icon" becomes "data/gui/big/icon".
    EXPECT_EQ(Skin::instance()->path_value("root/icon", {{"$kind$", "big"}}), "data/gui/big/icon");
    // A missing path gives the bare folder with its slash, so a caller cannot test for an empty
    // result.
    EXPECT_EQ(Skin::instance()->path_value("root/none"), "data/");
}

TEST_F(SkinFixture, FontReferencesAndSharedFiles)
{
    files["xml/resources.xml"] = manifest;
    Skin::create(&manager);
    Skin& skin = *Skin::instance();
    skin.load_resources("Common");
    EXPECT_EQ(font_loads.size(), 1u); // Fonts\Main.txt and fonts/main.txt share one font
    EXPECT_EQ(skin.font("MAIN"), skin.font("SAME"));
    // MAIN stands before REF in the group and is loaded by the time the reference is looked up.
    EXPECT_EQ(skin.font("REF"), skin.font("MAIN"));
    // Commas, blanks, tabs and line breaks all separate tags, and several in a row give no empty
    // tag.
    EXPECT_EQ(ResourceManager::split_tags("menu, bold\r\n\tbig"), (std::vector<std::string>{"menu", "bold", "big"}));

    // A reference to a font that is not loaded yet fails, even when the manifest has it.
    try {
        skin.load_resources("Late");
        FAIL() << "no error";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "Ref font not found: LATER");
    }
    // The failed reference leaves no font under its id.
    EXPECT_EQ(skin.find_font("EARLY_REF"), nullptr);

    try {
        // font throws for an unknown id where find_font returns null, so a caller picks the one
        // that fits.
        skin.font("x");
        FAIL() << "no error";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "Font resource not found: x");
    }
    EXPECT_EQ(skin.find_font("x"), nullptr);
}

// The tags of a font record are given to an image font, which then draws its tagged glyphs.
TEST_F(SkinFixture, ImageFontsTakeTheTagsOfTheirRecord)
{
    testsupport::TempDir dir;
    ImageLib::Image page;
    ASSERT_TRUE(page.Create(4, 4));
    ASSERT_TRUE(ImageLib::write_png(dir.file("page.png"), page));
    // The font file names "page.png" without a folder; it is looked up beside the font, hence the
    // "fonts/" in this key.
    files["fonts/page.png"] = testsupport::read_file(dir.file("page.png"));
    // The last number of a glyph is its width here: A is 2 wide without a tag and 3 under "bold".
    // B exists under "small" alone.
    files["fonts/tagged.txt"] = "height 4\nascent 3\npage 0 page.png\nglyph 65 0 0 0 1 1 0 0 2\n"
                                "tag bold\nglyph 65 0 0 0 2 2 0 0 3\ntag small\nglyph 66 0 0 0 1 1 0 0 1\n";
    // Replaces the fixture's stub, which has no tags, by a real image font read through the
    // in-memory files.
    manager.set_font_loader([](const std::string& path) { return std::make_shared<Sexy::ImageFont>(nullptr, path); });
    // The character references put a real carriage return and line feed into the attribute; typed
    // line breaks would reach the program as blanks.
    files["xml/resources.xml"] = R"(<ResourceManifest><Resources id="T">
        <Font id="BOLD" path="fonts/tagged.txt" tags="bold,&#13;&#10;extra"/>
      </Resources></ResourceManifest>)";
    Skin::create(&manager);
    Skin::instance()->load_resources("T");
    auto font = std::dynamic_pointer_cast<Sexy::ImageFont>(Skin::instance()->font("BOLD"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetTags(), (std::vector<std::string>{"bold", "extra"}));
    // "bold" is among the record's tags, so its glyph of width 3 wins over the untagged one of
    // width 2.
    EXPECT_EQ(font->CharWidth(L'A'), 3);
    // "small" is not among the tags, so B has no glyph to use and its width is 0.
    EXPECT_EQ(font->CharWidth(L'B'), 0);
}

TEST_F(SkinFixture, FailedFontsAreFailedLoads)
{
    files["xml/resources.xml"] = manifest;
    Skin::create(&manager);
    // A font record naming an image file.
    EXPECT_THROW(Skin::instance()->load_resources("Pictures"), tovak::Exception);
    EXPECT_EQ(manager.GetErrorText(), "Failed to load font: fonts/picture.txt");
    // A font the loader cannot give.
    manager.set_font_loader([](const std::string&) { return nullptr; });
    // Drops the message of the first failure, so that the text compared at the end comes from the
    // last load.
    manager.ClearError();
    // A font without a path is refused while parsing; one whose file cannot be loaded is accepted
    // here and fails at loading.
    EXPECT_FALSE(manager.ParseResourcesText(
        R"(<ResourceManifest><Resources id="Bad"><Font id="B"/></Resources></ResourceManifest>)", "bad.xml"));
    ASSERT_TRUE(manager.ParseResourcesText(
        R"(<ResourceManifest><Resources id="Gone"><Font id="G" path="gone.txt"/></Resources></ResourceManifest>)",
        "gone.xml"));
    EXPECT_THROW(Skin::instance()->load_resources("Gone"), tovak::Exception);
    EXPECT_EQ(manager.GetErrorText(), "Failed to load font: gone.txt");
}

TEST_F(SkinFixture, LoadOnDemand)
{
    files["xml/resources.xml"] = manifest;
    // Set before create, like the other static settings.
    Skin::set_load_on_demand(true);
    Skin::create(&manager);
    Skin::instance()->load_resources("No such group"); // nothing is loaded, no error
    EXPECT_TRUE(font_loads.empty());
    // No group was loaded before this: asking for the id is what loads the font, and the loader is
    // called once.
    EXPECT_NE(Skin::instance()->font("MAIN"), nullptr); // loads at the first request
    EXPECT_EQ(font_loads.size(), 1u);

    manager.start_load("Common");
    int steps = 0;
    // The limit keeps a load that does not finish from hanging the test.
    while (manager.load_next() && steps < 100)
        ++steps;
    // With loading on demand there are no steps to take, and the counts agree at once, so a
    // progress display would show a finished load.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(manager.loaded_count(), manager.total_count());
}

TEST_F(SkinFixture, StepByStepLoading)
{
    files["xml/resources.xml"] = manifest;
    Skin::create(&manager);
    manager.start_load("Common");
    // The total counts records, not files: MAIN, SAME and REF make 3 although they share one font.
    EXPECT_EQ(manager.total_count(), 3);
    int steps = 0;
    // load_next returns true for each record it handled and false when none is left, so three
    // records give three rounds.
    while (manager.load_next())
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(manager.loaded_count(), 3);

    // EARLY_REF comes first in its group and LATER is not loaded yet, so a step throws just as the
    // loading in one go does.
    manager.start_load("Late");
    EXPECT_THROW(
        {
            while (manager.load_next()) {
            }
        },
        tovak::Exception);
}

TEST_F(SkinFixture, ImagesByPathAreAskedOnce)
{
    Skin::create(&manager);
    Skin& skin = *Skin::instance();
    {
        ImageLoads loads;
        // The missing picture is remembered too: the second call is answered without the loader.
        EXPECT_EQ(skin.image_by_path("data/none"), nullptr);
        EXPECT_EQ(skin.image_by_path("data/none"), nullptr);
        EXPECT_EQ(loads.paths.size(), 1u);
        // With the second argument true the loader is asked each time, so two more calls bring the
        // count from 1 to 3.
        skin.image_by_path("data/other", true);
        skin.image_by_path("data/other", true);
        EXPECT_EQ(loads.paths.size(), 3u);
    }
    EXPECT_EQ(skin.font_by_path(""), nullptr);
}

// The toolkit asks the skin for the picture of a node (a tooltip's frame, a button's mask): the
// picture its "path" names; a node without one names no file, so nothing goes to the loader, which
// would look for the node's path on the drawing thread. Other paths are files.
TEST_F(SkinFixture, ANodesPictureIsTheOneItsPathNamesAndANodeIsNeverLoadedAsAFile)
{
    Skin::set_data_folder("data");
    files["xml_de/properties_de.xml"] =
        R"(<root><tip path="gui/frames/tip"/><common><tooltips><chest_frame frame_image="frames/chest_frame"/>)"
        R"(</tooltips></common></root>)";
    Skin::create(&manager);
    Skin& skin = *Skin::instance();
    // Installed after create, so the list holds just the requests of the four calls below.
    ImageLoads loads;
    skin.find_image("root/tip");
    // This node is in the file but has "frame_image" and no "path"; the next one is not in the
    // file at all. Neither may reach the loader.
    skin.find_image("root/common/tooltips/chest_frame");
    skin.find_image("root/common/tooltips/zoomable_object");
    // This is no path of a node, so it goes to the loader unchanged.
    skin.find_image("data/gui/loose");
    EXPECT_EQ(loads.paths, (std::vector<std::string>{"data/gui/frames/tip", "data/gui/loose"}));
}

TEST_F(SkinFixture, TouchVariantsOnlyDuringTouchInput)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("de.xml"),
                            "<root><app title=\"Klicken\" title_touch=\"Tippen\"/><menu caption=\"Los\"/></root>");
    // The texts are read from disk here, not through the fixture's file map, because they are
    // saved back to the same file further down.
    Skin::set_lang_text_file(dir.file("de.xml"));
    Skin::create(&manager);
    Skin& skin = *Skin::instance();
    EXPECT_EQ(skin.value("root/app/@title"), L"Klicken");
    // The switch is static and takes effect at the next read; the texts are not loaded again.
    Skin::set_last_input_touch(true);
    EXPECT_EQ(skin.value("root/app/@title"), L"Tippen");
    EXPECT_EQ(skin.value("root/menu/@caption"), L"Los"); // no touch variant
    Skin::set_last_input_touch(false);
    EXPECT_EQ(skin.value("root/app/@title"), L"Klicken");
    // The pairs are replaced inside the text that was read: "Los" with "Lo" to "Mo" gives "Mos".
    EXPECT_EQ(skin.text("root/menu/@caption", {{L"Lo", L"Mo"}}), L"Mos");
    EXPECT_TRUE(skin.exists("root/app", "title"));

    // Edits are saved unless text saving is off.
    skin.set_value("root/menu/@caption", L"Weiter");
    skin.save_texts();
    EXPECT_NE(testsupport::read_file(dir.file("de.xml")).find("Weiter"), std::string::npos);
    // From here on a changed value stays in memory, and saving leaves the file as it was.
    skin.disable_text_saving();
    skin.set_value("root/menu/@caption", L"Nein");
    skin.save_texts();
    EXPECT_EQ(testsupport::read_file(dir.file("de.xml")).find("Nein"), std::string::npos);

    // A second create replaces the skin and its texts.
    auto texts = Skin::texts();
    Skin::create(&manager);
    EXPECT_NE(Skin::texts(), texts);
    // The fixture does not reset this name, and the temporary folder it points into goes away with
    // the test.
    Skin::set_lang_text_file("");
}

// What the skin's users read as a text: the language document's value, in UTF-8, not the attribute
// table; the access's default reads the attribute the path names.
TEST_F(SkinFixture, LanguageTextsComeFromTheTextDocumentInUtf8)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("de.xml"),
                            "<root><object_names><cellar jug=\"Krug \xc3\xa4\"/></object_names></root>");
    // The same path exists in the text document and in the table with different values, so each
    // result shows where it came from.
    files["xml_de/properties_de.xml"] = "<root><object_names><cellar jug=\"Tabelle\"/></object_names></root>";
    Skin::set_lang_text_file(dir.file("de.xml"));
    Skin::create(&manager);
    tovak::popcap::SkinAccess& access = tovak::popcap::SkinAccess::skin();
    // The two bytes C3 A4 are one letter in UTF-8 and must come back unchanged.
    EXPECT_EQ(access.language_text("root/object_names/cellar/@jug"), "Krug \xc3\xa4");
    EXPECT_EQ(access.value("root/object_names/cellar", "jug"), "Tabelle");

    // Overrides value alone, so language_text runs in its default form and the result shows which
    // path and attribute it asked for.
    struct Table : tovak::popcap::SkinAccess {
        std::string value(const std::string& path, const std::string& attribute) const override
        {
            return path + "|" + attribute;
        }
    } table;
    EXPECT_EQ(table.language_text("root/buttons/@close"), "root/buttons|close");
    // The slash before the "@" may be left out. Without an "@" the result is empty and value is
    // not asked, or the text would hold a "|".
    EXPECT_EQ(table.language_text("root/buttons@close"), "root/buttons|close");
    EXPECT_EQ(table.language_text("root/buttons"), "");
    Skin::set_lang_text_file("");
}

TEST_F(SkinFixture, ThePropertyTreeWinsOverTheTable)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("lang.xml"),
                            "<root><menu dimensions=\"1; 2; 3\" speed=\"fast\" color=\"9,8,7\"/></root>");
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    ASSERT_TRUE(selecter->add("lang_property_manager_id", dir.file("lang.xml")));
    selecter->set_read_only_all();
    // Installed before the skin is created. The instance is static and the fixture does not clear
    // it, so the test does so at its end.
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    files["xml_de/properties_de.xml"] = R"(<root><menu dimensions="10, 20" speed="2.5" up="4.5"/></root>)";
    Skin::create(&manager);
    const Skin& skin = *Skin::instance();
    // The tree accepts three numbers where the table, as tested above, would give 0, 0.
    EXPECT_EQ(skin.dimensions("root/menu").x(), 1); // three numbers: the first two from the tree
    EXPECT_EQ(skin.dimensions("root/menu").y(), 2);
    EXPECT_EQ(skin.color("root/menu").mBlue, 7);
    // The table has a good 2.5 and the caller gives a default, yet neither hides the bad value in
    // the tree.
    EXPECT_THROW(skin.float_value("root/menu", "speed", 1.0f), tovak::Exception); // malformed in the tree
    EXPECT_FLOAT_EQ(skin.float_value("root/menu", "up"), 4.5f);                   // only in the table
    // Asked twice, because a first question that created the attribute would make the second one
    // answer true.
    EXPECT_FALSE(skin.has_value("root/menu", "absent"));
    EXPECT_FALSE(skin.has_value("root/menu", "absent")); // asking adds nothing to the tree
    EXPECT_TRUE(skin.value_exist("root/menu/@speed"));
    tovak::properties::PropertyViewHolder::destroy();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

TEST_F(SkinFixture, LanguageFilesBeforePlainOnes)
{
    testsupport::TempDir dir;
    const std::string previous = win32::current_folder();
    // The paths below are relative, so the files are looked up from the current folder. It belongs
    // to the whole process and is put back at the end.
    win32::set_current_folder(dir.path());
    testsupport::write_file("data_de/sounds/click.wav", "RIFF");
    testsupport::write_file("data/sounds/click.wav", "RIFF");
    testsupport::write_file("data/sounds/only.wav", "RIFF");
    testsupport::write_file("data_de/sounds/voice.mp3", "ID3"); // any extension counts
    testsupport::write_file("data/sounds/voice.wav", "RIFF");
    Skin::set_data_folder("data");
    // The answer is in lower case and without an extension, like the question: the file was found
    // as "click.wav" but none is added.
    EXPECT_EQ(Skin::localized_path("data/Sounds/Click"), "data_de/sounds/click");
    // "database" begins with "data" but is another folder, so the match must end at a slash.
    EXPECT_EQ(Skin::localized_path("database/x"), "database/x");
    EXPECT_EQ(Skin::localized_path("other/x"), "other/x");
    // A file the language folder lacks is the common one, whatever is looked up this way.
    testsupport::write_file("data/animations/intro_phrases.bin", "phrases");
    testsupport::write_file("data_de/animations/hall_phrases.bin", "phrases");
    EXPECT_EQ(Skin::localized_path("data/sounds/only"), "data/sounds/only");
    EXPECT_EQ(Skin::localized_path("data/animations/intro_phrases.bin"), "data/animations/intro_phrases.bin");
    EXPECT_EQ(Skin::localized_path("data/animations/Hall_phrases.bin"), "data_de/animations/hall_phrases.bin");
    // A name without an extension finds the same file as the full name in the line above.
    EXPECT_EQ(Skin::localized_path("data/animations/hall_phrases"), "data_de/animations/hall_phrases");
    EXPECT_EQ(Skin::localized_path("data/animations"), "data/animations"); // a folder is no file

    files["xml/resources.xml"] = R"(<ResourceManifest><Resources id="S">
        <Sound id="CLICK" path="data/sounds/click"/><Sound id="ONLY" path="data/sounds/only"/>
        <Sound id="VOICE" path="data/sounds/voice"/>
      </Resources></ResourceManifest>)";
    Skin::create(&manager);
    Skin::instance()->load_resources("S");
    // Loading rewrites the path in the record, so later users get the language's file without
    // looking it up again.
    EXPECT_EQ(manager.GetRecord(Sexy::ResourceManager::Kind::sound, "CLICK")->path, "data_de/sounds/click");
    EXPECT_EQ(manager.GetRecord(Sexy::ResourceManager::Kind::sound, "ONLY")->path, "data/sounds/only");
    // The German file is an mp3 and the common one a wav; the language decides, not the extension.
    EXPECT_EQ(manager.GetRecord(Sexy::ResourceManager::Kind::sound, "VOICE")->path, "data_de/sounds/voice");
    std::vector<std::string> asked_images;
    manager.set_image_loader([&](const std::string& path) -> std::shared_ptr<Sexy::Image> {
        asked_images.push_back(path);
        return nullptr;
    });
    testsupport::write_file("data_de/gui/a.png", "picture");
    // The German file exists but the loader gives no picture for it, so the common path is tried
    // next. That makes two requests for "a" and one for "b".
    EXPECT_EQ(manager.localized_image("data/gui/a"), nullptr);
    EXPECT_EQ(manager.localized_image("data/gui/b"), nullptr); // no German picture: not asked for
    EXPECT_EQ(asked_images, (std::vector<std::string>{"data_de/gui/a", "data/gui/a", "data/gui/b"}));
    win32::set_current_folder(previous);
}

// Numbers a float holds but an int does not: clamped as the property readers clamp them.
TEST_F(SkinFixture, IntValuesOutsideTheIntRangeAreClamped)
{
    // "edge" is 2147483648, one more than the largest int, and "ok" lies within the range, where
    // the fraction is just cut off.
    files["xml_de/properties_de.xml"] =
        R"(<root><n big="1e10" small="-1e10" nan="nan" inf="inf" edge="2147483648" ok="-7.5"/></root>)";
    Skin::create(&manager);
    const Skin& skin = *Skin::instance();
    EXPECT_EQ(skin.int_value("root/n", "big"), INT32_MAX);
    EXPECT_EQ(skin.int_value("root/n", "small"), INT32_MIN);
    EXPECT_EQ(skin.int_value("root/n", "nan"), 0);
    // Infinity counts as a value and is clamped, so the default of 3 is not used.
    EXPECT_EQ(skin.int_value("root/n", "inf", 3), INT32_MAX);
    EXPECT_EQ(skin.int_value("root/n", "edge"), INT32_MAX);
    EXPECT_EQ(skin.int_value("root/n", "ok"), -7);
}

// The attribute table is read without recursion: a file nested deeper than the stack could hold
// frames for still gives its entries.
TEST_F(SkinFixture, DeeplyNestedPropertyFilesFillTheTable)
{
    const int depth = 60000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    // Placed in the innermost element, so it is found only if the walk gets through all 60000
    // levels.
    text += "<b v=\"deep\"/>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    text += "";
    files["xml_de/properties_de.xml"] = "<root>" + text + "<c>Tail</c></root>";
    Skin::create(&manager);
    // Repeats the nesting as a path: "root" followed by 60000 times "/a".
    std::string key = "root";
    for (int i = 0; i < depth; ++i)
        key += "/a";
    const auto& table = Skin::instance()->attributes();
    // Checked before at(), which would throw if the key were missing.
    ASSERT_EQ(table.count(key + "/b/@v"), 1u);
    EXPECT_EQ(table.at(key + "/b/@v"), "deep");
    EXPECT_EQ(table.at("root/c"), "Tail"); // the walk goes on after the deep branch
}

// A value only in the table is offered to the property editor with its type, and the tree stays
// without it; an attribute of the other skin's tree is moved into this one's by value_exist.
TEST_F(SkinFixture, TableValuesAreAnnouncedAndOtherTreesGiveTheirAttributesUp)
{
    using tovak::properties::property_view;
    testsupport::TempDir dir;
    // "speed" is in the language tree, "shared" and the list's id are in the common tree, and the
    // rest is in the table alone, so each value has one source.
    testsupport::write_file(dir.file("lang.xml"), "<root><menu speed=\"3\"/></root>");
    testsupport::write_file(dir.file("common.xml"), "<root><menu shared=\"yes\"/><list id=\"main\"/></root>");
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    ASSERT_TRUE(selecter->add("lang_property_manager_id", dir.file("lang.xml")));
    ASSERT_TRUE(selecter->add("common_property_manager_id", dir.file("common.xml")));
    selecter->set_read_only_all();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    tovak::properties::PropertyViewHolder::create();
    files["xml_de/properties_de.xml"] =
        R"(<root><menu dimensions="10, 20" position="1,2" color="1,2,3" up="4.5" flag="true" title="Go"/></root>)";
    Skin::create(&manager);
    const Skin& skin = *Skin::instance();

    // The results are dropped on purpose: reading a value is what announces it.
    skin.dimensions("root/menu");
    skin.position("root/menu");
    skin.color("root/menu");
    skin.int_value("root/menu", "up");
    skin.bool_value("root/menu", "flag", false);
    skin.string_value("root/menu", "title");
    skin.float_value("root/menu", "speed"); // in the tree: nothing to announce
    // The type follows the reader, not the text: int_value announces "float", and bool_value
    // announces "string" like string_value.
    const std::pair<const char*, const char*> announced[] = {{"dimensions", "dimensions"}, {"position", "position"},
                                                             {"color", "color"},           {"up", "float"},
                                                             {"flag", "string"},           {"title", "string"}};
    auto* lang = selecter->manager("lang_property_manager_id");
    for (const auto& [name, type] : announced) {
        const auto view = property_view("root/menu", name);
        ASSERT_TRUE(view) << name;
        EXPECT_EQ(view->type_name(), type) << name;
        EXPECT_FALSE(lang->find("root/menu")->find_property(std::string(name))) << name << " was added to the tree";
    }
    EXPECT_FALSE(property_view("root/menu", "speed"));

    // find_value and id read either store; a missing value leaves the out text alone.
    std::string out = "unchanged";
    EXPECT_TRUE(skin.find_value("root/menu", "title", out));
    EXPECT_EQ(out, "Go");
    out = "unchanged";
    EXPECT_FALSE(skin.find_value("root/menu", "none", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(skin.value_exist("root/menu", "speed"));
    // The id is still in the common tree, which id() does not search. Further down value_exist
    // moves it over, and the same call gives "main".
    EXPECT_EQ(skin.id("root/list"), "");

    // The common tree's attribute moves into the language tree when the language skin asks.
    const uint32_t moved = tovak::popcap::adopted_attribute_count();
    auto* common = selecter->manager("common_property_manager_id");
    EXPECT_TRUE(skin.value_exist("root/menu/@shared"));
    EXPECT_EQ(tovak::popcap::adopted_attribute_count(), moved + 1);
    // Asserted first, because the next line uses the property that was found.
    ASSERT_TRUE(lang->find("root/menu")->find_property(std::string("shared")));
    EXPECT_EQ(lang->find("root/menu")->find_property(std::string("shared"))->value().str(), "yes");
    EXPECT_FALSE(common->find("root/menu")); // left without attributes, the node goes too
    EXPECT_TRUE(skin.value_exist("root/list/@id"));
    EXPECT_EQ(skin.id("root/list"), "main");

    tovak::properties::PropertyViewHolder::destroy();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

// A cut property file gives no table entries at all, never part of a value.
TEST_F(SkinFixture, EveryCutPropertyFileGivesAnEmptyTable)
{
    const std::string whole = properties;
    // The cuts run from an empty text to one that lacks the last two characters, so each of them
    // leaves the root element open.
    for (size_t cut = 0; cut + 1 < whole.size(); ++cut) {
        files["xml_de/properties_de.xml"] = whole.substr(0, cut);
        // Each create replaces the skin before it, so no entries of an earlier round are left in
        // the table.
        Skin::create(&manager);
        EXPECT_TRUE(Skin::instance()->attributes().empty()) << cut;
    }
    // The whole text must fill the table again, which shows that the cuts emptied it and not the
    // setup.
    files["xml_de/properties_de.xml"] = whole;
    Skin::create(&manager);
    EXPECT_EQ(Skin::instance()->attributes().at("root/app/@title"), "Velmora");
}
