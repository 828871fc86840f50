// The demo's texts against its image fonts, read from its built packages as the game reads them
// (and every file its content files name, there for each language):
// every text of the language packages (xml_en, xml_de: the text files, the guide, the language's
// property files) and every caption of the common property file must be drawable by each image font
// of the manifests (any of them may draw it), and each font's capitals must stand at least 11 pixels
// from cap line to baseline at the layout size, so that a player can read them. And every text the
// screens draw (a node of the common property file with a "text_key", given or filled by the code)
// has its font in each language.
#include "tests/game/logic/DemoPackages.h"

#include "paklib/PakApi.h"
#include "sexy/FileReader.h"
#include "sexy/ImageFontData.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void packaged_files(const std::string& folder, std::vector<std::string>& out)
{
    paklib::FindData found;
    paklib::FindHandle search = paklib::pak_find_first_file(folder + "/*", found);
    if (search == paklib::INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.file_name == "." || found.file_name == "..")
            continue;
        const std::string path = folder + "/" + lower(found.file_name);
        if (found.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            packaged_files(path, out);
        else if (path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0)
            out.push_back(path);
    } while (paklib::pak_find_next_file(search, found));
    paklib::pak_find_close(search);
}

bool read_document(const std::string& path, pugi::xml_document& doc)
{
    std::vector<uint8_t> bytes;
    return logictest::read_packaged_file(path, bytes) && doc.load_buffer(bytes.data(), bytes.size());
}

// The code points of UTF-8 text; a byte that starts no character counts as U+FFFD.
std::vector<uint32_t> code_points(const std::string& text)
{
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            codes.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t code = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

// How wide the text is drawn in the font, by its glyphs' advances.
int text_width(const Sexy::ImageFontData& font, const std::string& text)
{
    int width = 0;
    for (const uint32_t code : code_points(text))
        if (const Sexy::ImageFontGlyph* glyph = font.Glyph(code))
            width += glyph->mAdvance;
    return width;
}

// The image fonts the manifests of a language name, by their path.
std::map<std::string, std::shared_ptr<Sexy::ImageFontData>> image_fonts(const std::string& language)
{
    std::map<std::string, std::shared_ptr<Sexy::ImageFontData>> fonts;
    for (const std::string& manifest : {std::string("xml/resources.xml"), "xml/resources_" + language + ".xml"}) {
        pugi::xml_document doc;
        if (!read_document(manifest, doc)) {
            ADD_FAILURE() << "cannot read " << manifest;
            continue;
        }
        for (const pugi::xpath_node& font : doc.select_nodes("//Font[@path]")) {
            if (font.node().attribute("isSysFont").as_bool())
                continue;
            const std::string path = font.node().attribute("path").value();
            if (!fonts.count(path))
                fonts[path] = Sexy::LoadImageFontData(path);
        }
    }
    return fonts;
}

// Every attribute value and text of the document, with where it stands.
void texts(const pugi::xml_node& node, const std::string& where, std::vector<std::pair<std::string, std::string>>& out)
{
    for (const pugi::xml_attribute& a : node.attributes())
        out.emplace_back(where + "/" + node.name() + "@" + a.name(), a.value());
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out.emplace_back(where + "/" + node.name(), child.value());
        else if (child.type() == pugi::node_element)
            texts(child, where + "/" + node.name(), out);
    }
}

class DemoTexts : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { previous_ = Sexy::SetFileReader(logictest::read_packaged_file); }
    void TearDown() override { Sexy::SetFileReader(previous_); }
    Sexy::FileReader previous_;
};

TEST_P(DemoTexts, EveryTextAndCaptionHasItsGlyphsInEveryImageFontAndTheCapitalsAreReadable)
{
    const std::string language = GetParam();
    logictest::DemoPackages packages(language);
    ASSERT_TRUE(packages.mounted());
    const auto fonts = image_fonts(language);
    ASSERT_GE(fonts.size(), 2u) << "the demo's main and small fonts";
    for (const auto& [path, font] : fonts) {
        ASSERT_TRUE(font->mInitialized) << font->mError;
        // Cap line to baseline: the capitals' glyphs reach from their top to the baseline, at the
        // layout size the fonts are drawn at.
        for (const char capital : std::string("EHMNW")) {
            const Sexy::ImageFontGlyph* glyph = font->Glyph(static_cast<uint32_t>(capital));
            ASSERT_TRUE(glyph) << path << " " << capital;
            EXPECT_GE(font->mAscent - glyph->mOffsetY, 11) << path << " " << capital;
            EXPECT_GE(glyph->mOffsetY + glyph->mRect.mHeight, font->mAscent) << path << " " << capital;
        }
    }

    std::vector<std::string> files;
    packaged_files("xml_" + language, files);
    ASSERT_GE(files.size(), 2u) << "the language's texts and properties";
    files.push_back("xml/properties.xml");
    size_t checked = 0;
    std::set<std::string> reported; // one failure for each font, character and file
    for (const std::string& file : files) {
        pugi::xml_document doc;
        ASSERT_TRUE(read_document(file, doc)) << file;
        std::vector<std::pair<std::string, std::string>> found;
        texts(doc.document_element(), "", found);
        for (const auto& [where, text] : found)
            for (const uint32_t code : code_points(text)) {
                if (code == '\n' || code == '\r' || code == '\t')
                    continue; // line breaks and the indentation of the file
                ++checked;
                for (const auto& [path, font] : fonts)
                    if (!font->Glyph(code)) {
                        std::ostringstream key;
                        key << path << " " << code << " " << file;
                        if (reported.insert(key.str()).second)
                            ADD_FAILURE() << path << " has no glyph for U+" << std::hex << std::uppercase << code
                                          << " of " << file << ": " << where << " = \"" << text << "\"";
                    }
            }
    }
    EXPECT_GT(checked, 1000u);
}

// A player's name is drawn by these fonts (the new-player field, the player list, the welcome):
// they hold the letters of names in Latin, Greek and Cyrillic scripts, so that a name typed in one
// shows whole, not with its letters missing.
TEST_P(DemoTexts, EveryImageFontHoldsTheLettersOfNamesInLatinGreekAndCyrillic)
{
    logictest::DemoPackages packages(GetParam());
    ASSERT_TRUE(packages.mounted());
    const auto fonts = image_fonts(GetParam());
    ASSERT_GE(fonts.size(), 2u);
    for (const char* name : {"\xC5\x81ukasz", "\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F",
                             "\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82", "Dvo\xC5\x99\xC3\xA1k",
                             "A\xC4\x9F\xC3\xA7"
                             "a",
                             "Nguy\xE1\xBB\x85n", "\xC8\x98tefan", "\xD2\x92\xD0\xB0\xD0\xBB\xD1\x96\xD1\x8F"})
        for (const uint32_t code : code_points(name))
            for (const auto& [path, font] : fonts)
                EXPECT_TRUE(font->Glyph(code))
                    << path << " has no glyph for U+" << std::hex << std::uppercase << code << " of \"" << name << "\"";
}

// The boxes on the pause menu's board put their text on its plate in one font and colour; the
// refusal of a name the new-player popup cannot take and the question before the hardcore
// difficulty are among them, not a text under an empty plate in a font of its own.
TEST_P(DemoTexts, EveryBoxOnTheBoardLaysItsTextOnThePlateInOneFontAndColour)
{
    logictest::DemoPackages packages(GetParam());
    ASSERT_TRUE(packages.mounted());
    pugi::xml_document common, language;
    ASSERT_TRUE(read_document("xml/properties.xml", common));
    const std::string language_file = "xml_" + std::string(GetParam()) + "/properties_" + GetParam() + ".xml";
    ASSERT_TRUE(read_document(language_file, language));
    auto look = [&](const std::string& box) {
        const pugi::xml_node at = common.select_node(("/root/gui/" + box + "/back_panel").c_str()).node();
        const pugi::xml_node style = language.select_node(("/root/gui/" + box + "/back_panel/text").c_str()).node();
        return std::string(at.child("image").attribute("image").value()) + " | " +
               at.child("text").attribute("position").value() + " | " + style.attribute("font").value() + " | " +
               style.attribute("color").value();
    };
    const std::string board = look("confirm_delete_user");
    EXPECT_EQ(board, "game_menu/background | 200; 70 | small | 60; 40; 20");
    for (const char* box : {"confirm_exit", "game_menu_confirm_save_and_exit", "cant_create_user_screen",
                            "confirm_hardcore_difficult", "save_failed"})
        EXPECT_EQ(look(box), board) << box;
}

// A text spot's font comes from the language's property file at the spot's own path (or from the
// spot's node itself): a text without one draws nothing, in either language alike, which comparing
// the languages cannot see.
TEST_P(DemoTexts, EveryTextTheScreensDrawHasItsFont)
{
    const std::string language = GetParam();
    logictest::DemoPackages packages(language);
    ASSERT_TRUE(packages.mounted());
    pugi::xml_document common, styles;
    ASSERT_TRUE(read_document("xml/properties.xml", common));
    ASSERT_TRUE(read_document("xml_" + language + "/properties_" + language + ".xml", styles));
    auto has_font = [](const pugi::xml_node& node) {
        for (const pugi::xml_attribute& a : node.attributes())
            if (std::string(a.name()).find("font") != std::string::npos && *a.value())
                return true;
        return false;
    };
    size_t texts = 0;
    bool dialogs_only = false; // in a scene, the dialogs' spots; an action's text_key is no spot
    std::function<void(const pugi::xml_node&, const pugi::xml_node&, const std::string&)> walk =
        [&](const pugi::xml_node& node, const pugi::xml_node& style, const std::string& where) {
            if (node.attribute("text_key") && (!dialogs_only || where.find("/dialogs/") != std::string::npos)) {
                ++texts;
                EXPECT_TRUE(has_font(node) || (style && has_font(style)))
                    << where << " (\"" << node.attribute("text_key").value() << "\") has no font in " << language;
            }
            for (const pugi::xml_node& child : node.children())
                if (child.type() == pugi::node_element)
                    walk(child, style ? style.child(child.name()) : pugi::xml_node(), where + "/" + child.name());
        };
    walk(common.document_element(), styles.document_element(), "root");
    EXPECT_GT(texts, 20u);
    // The scenes' dialogs too, the common scene's hint included: their styles lie under the
    // language's "root/scenes".
    dialogs_only = true;
    for (const char* level : {"common_scene", "hall", "attic", "cellar", "mirror_room", "workshop"}) {
        pugi::xml_document scene;
        ASSERT_TRUE(read_document(std::string("xml/levels/") + level + ".xml", scene)) << level;
        walk(scene.document_element(), styles.document_element(), std::string("root (") + level + ")");
    }
}

// A language's files as the screens read them (the common properties, the language's styles and
// words, the resource manifest) and its image fonts, for measuring the texts they draw.
struct LanguageFiles {
    pugi::xml_document common, styles, words, manifest;
    std::map<std::string, std::shared_ptr<Sexy::ImageFontData>> fonts;

    bool read(const std::string& language)
    {
        fonts = image_fonts(language);
        return read_document("xml/properties.xml", common) &&
               read_document("xml_" + language + "/properties_" + language + ".xml", styles) &&
               read_document("xml_" + language + "/" + language + ".xml", words) &&
               read_document("xml/resources.xml", manifest);
    }
    // The font of a resource id (in any case); null when the manifest or the fonts lack it.
    const Sexy::ImageFontData* font(std::string id) const
    {
        for (char& c : id)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const pugi::xml_node font = manifest.select_node(("//Font[@id='" + id + "']").c_str()).node();
        const auto found = fonts.find(font.attribute("path").value());
        return found == fonts.end() ? nullptr : found->second.get();
    }
    // The language file's text of a key ("root/node/@attribute"); empty when it has none.
    pugi::xml_attribute text(const std::string& key) const
    {
        const size_t at = key.find("/@");
        if (at == std::string::npos)
            return {};
        return words.first_element_by_path(key.substr(0, at).c_str()).attribute(key.substr(at + 2).c_str());
    }
    static int width(const Sexy::ImageFontData& font, const char* text) { return text_width(font, text); }
};

// A caption on the common wooden plate (96 pixels wide) stays on it in either language: its text,
// drawn in the font its language gives it, is narrower than the plate's inner edge.
TEST_P(DemoTexts, EveryCaptionOnTheWoodenPlateFitsOnIt)
{
    const std::string language = GetParam();
    logictest::DemoPackages packages(language);
    ASSERT_TRUE(packages.mounted());
    LanguageFiles files;
    ASSERT_TRUE(files.read(language));
    size_t checked = 0;
    for (const pugi::xpath_node& plate : files.common.select_nodes("//*[@normal_image='common/button']")) {
        const pugi::xml_node text = plate.node().parent().child("text");
        const std::string key = text.attribute("text_key").value();
        if (key.find("/@") == std::string::npos)
            continue;
        std::string path;
        for (pugi::xml_node n = text; n && n != files.common.document_element(); n = n.parent())
            path = "/" + std::string(n.name()) + path;
        const pugi::xml_node style = files.styles.document_element().first_element_by_path(path.substr(1).c_str());
        const std::string font_id =
            style.attribute("normal_font") ? style.attribute("normal_font").value() : style.attribute("font").value();
        const Sexy::ImageFontData* font = files.font(font_id);
        const pugi::xml_attribute caption = files.text(key);
        if (!font || !caption)
            continue; // a caption without its font or text is the business of the tests above
        EXPECT_LE(LanguageFiles::width(*font, caption.value()), 92)
            << path << ": \"" << caption.value() << "\" in " << font_id;
        ++checked;
    }
    EXPECT_GT(checked, 10u);
}

// The small skinned buttons of windows and menu screens (the pause menu's, the player list's, the
// options' ...) draw the caption "root/buttons/@" + their name on the same wooden plate in the font
// of the skin "simple": each such caption of either language stays on the plate.
TEST_P(DemoTexts, EveryWindowButtonsCaptionFitsOnItsPlate)
{
    const std::string language = GetParam();
    logictest::DemoPackages packages(language);
    ASSERT_TRUE(packages.mounted());
    LanguageFiles files;
    ASSERT_TRUE(files.read(language));
    const char* skin = "/root/common/window_buttons/simple";
    ASSERT_STREQ(
        files.common.select_node((std::string(skin) + "/back").c_str()).node().attribute("normal_image").value(),
        "common/button");
    const Sexy::ImageFontData* font = files.font(
        files.styles.select_node((std::string(skin) + "/text").c_str()).node().attribute("normal_font").value());
    ASSERT_TRUE(font);
    size_t checked = 0;
    for (const pugi::xml_attribute& caption : files.words.document_element().child("buttons").attributes()) {
        EXPECT_LE(LanguageFiles::width(*font, caption.value()), 92)
            << caption.name() << ": \"" << caption.value() << "\"";
        ++checked;
    }
    EXPECT_GT(checked, 10u);
}

// A box's question on the board's parchment plate (300 pixels wide, the line centred on it) keeps
// clear of the plate's sides in either language, drawn in the font its language gives it.
TEST_P(DemoTexts, EveryBoxsQuestionStaysClearOfItsPlatesSides)
{
    const std::string language = GetParam();
    logictest::DemoPackages packages(language);
    ASSERT_TRUE(packages.mounted());
    LanguageFiles files;
    ASSERT_TRUE(files.read(language));
    for (const char* box : {"confirm_delete_user", "confirm_exit", "game_menu_confirm_save_and_exit",
                            "cant_create_user_screen", "confirm_hardcore_difficult"}) {
        const std::string path = std::string("/root/gui/") + box + "/back_panel/text";
        const std::string font_id = files.styles.select_node(path.c_str()).node().attribute("font").value();
        const Sexy::ImageFontData* font = files.font(font_id);
        const pugi::xml_attribute question =
            files.text(files.common.select_node(path.c_str()).node().attribute("text_key").value());
        ASSERT_TRUE(font) << box << ": " << font_id;
        ASSERT_TRUE(question) << box;
        EXPECT_LE(LanguageFiles::width(*font, question.value()), 300 - 2 * 8)
            << box << ": \"" << question.value() << "\" in " << font_id;
    }
}

// The diary's first heading stays one line in either language, drawn in the font its language
// gives it: its box wraps it, but the record's body text stands one line of the heading's font
// under it, so a second line would run onto the body. The width is the box's own.
TEST_P(DemoTexts, TheDiarysHeadingFitsItsBoxOnOneLine)
{
    const std::string language = GetParam();
    logictest::DemoPackages packages(language);
    ASSERT_TRUE(packages.mounted());
    LanguageFiles files;
    ASSERT_TRUE(files.read(language));
    const char* heading = "/root/gui/diary/records/hall_arrival/text_1";
    const int width = files.common.select_node(heading).node().attribute("max_width").as_int();
    const Sexy::ImageFontData* font = files.font(files.styles.select_node(heading).node().attribute("font_id").value());
    const pugi::xml_attribute text = files.text("root/diary/hall_arrival/@text_1");
    ASSERT_GT(width, 100);
    ASSERT_TRUE(font);
    ASSERT_TRUE(text);
    EXPECT_LE(LanguageFiles::width(*font, text.value()), width) << "\"" << text.value() << "\"";
}

// Every file a content file of the packages names (an attribute of any of their XML files whose
// value is a path under "data/") is in the packages, as the language's player gets them: the file
// itself, with one of the extensions its loader tries, or the language's own copy under
// "data_<language>/", so that nothing is looked for in vain and no fallback is reported. And each
// animation the diary plays as a film with its texts written on it has its phrase file beside it,
// where the player looks for it.
TEST_P(DemoTexts, EveryFileAContentFileNamesIsInThePackages)
{
    const std::string language = GetParam();
    logictest::DemoPackages packages(language);
    ASSERT_TRUE(packages.mounted());
    auto found = [&](std::string path) {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        for (const std::string& under : {path, "data_" + language + path.substr(4)})
            for (const char* extension : {"", ".png", ".jpg", ".a3d", ".wav", ".ogg", ".txt", ".xml"})
                if (paklib::pak_file_exists(under + extension))
                    return true;
        return false;
    };
    std::vector<std::string> files;
    for (const std::string& folder : {std::string("xml"), "xml_" + language, std::string("data")})
        packaged_files(folder, files);
    ASSERT_GT(files.size(), 10u);
    size_t named = 0;
    std::vector<std::string> films;
    for (const std::string& file : files) {
        pugi::xml_document doc;
        ASSERT_TRUE(read_document(file, doc)) << file;
        for (const pugi::xpath_node& at : doc.select_nodes("//@*")) {
            const std::string value = at.attribute().value();
            if (value.size() <= 5 || lower(value.substr(0, 5)) != "data/" && lower(value.substr(0, 5)) != "data\\")
                continue;
            ++named;
            EXPECT_TRUE(found(value)) << file << " names " << value << " (" << at.parent().name() << "@"
                                      << at.attribute().name() << ")";
            if (file == "data/gui/diary/common.xml")
                films.push_back(value);
        }
    }
    EXPECT_GT(named, 30u);
    ASSERT_FALSE(films.empty()) << "the diary's film";
    for (const std::string& film : films) {
        const std::string phrases = film.substr(0, film.rfind('.')) + "_phrases.bin";
        EXPECT_TRUE(found(phrases)) << film << " is played without " << phrases;
    }
}

// Every thing a player can hold or collect has its name under the pointer, a kind collected by
// type its full cell's name too ("<kind>_collected"), and every cup of the trophy room its name,
// its description and its line on what comes next: the items and kinds taken from the levels, the
// cups from the story's script. A text missing is shown to the player as its path.
TEST_P(DemoTexts, EveryItemAndCupHasItsTexts)
{
    const std::string language = GetParam();
    logictest::DemoPackages packages(language);
    ASSERT_TRUE(packages.mounted());
    pugi::xml_document texts;
    ASSERT_TRUE(read_document("xml_" + language + "/" + language + ".xml", texts));
    const auto has = [&](const std::string& element, const std::string& attribute) {
        const pugi::xml_node node = texts.first_element_by_path(element.c_str());
        return node && node.attribute(attribute.c_str());
    };
    std::vector<std::string> levels;
    packaged_files("xml/levels", levels);
    ASSERT_GE(levels.size(), 3u);
    std::set<std::string> held, kinds;
    for (const std::string& level : levels) {
        pugi::xml_document doc;
        ASSERT_TRUE(read_document(level, doc)) << level;
        for (const pugi::xpath_node& at : doc.select_nodes("//*[@object_type='inventory_item']"))
            held.insert(at.node().name());
        for (const pugi::xpath_node& at : doc.select_nodes("//*[@object_type='item_by_type']"))
            kinds.insert(at.node().attribute("type_name").value());
    }
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(kinds.empty());
    for (const std::string& item : held)
        EXPECT_TRUE(has("root/cursor_names", item)) << item;
    for (const std::string& kind : kinds)
        EXPECT_TRUE(has("root/cursor_names", kind + "_collected")) << kind;

    std::vector<uint8_t> script;
    ASSERT_TRUE(logictest::read_packaged_file("lua/lib/demo.lua", script));
    const std::string code(script.begin(), script.end());
    std::set<std::string> cups;
    for (size_t at = code.find("cup_"); at != std::string::npos; at = code.find("cup_", at + 4)) {
        size_t end = at + 4;
        while (end < code.size() && std::isdigit(static_cast<unsigned char>(code[end])))
            ++end;
        if (end > at + 4)
            cups.insert(code.substr(at, end - at));
    }
    ASSERT_GE(cups.size(), 2u) << "the cups the story awards";
    for (const std::string& cup : cups)
        for (const char* line : {"name", "description", "next"})
            EXPECT_TRUE(has(std::string("root/trophies/room/") + line, cup)) << cup << " has no " << line;
}

INSTANTIATE_TEST_SUITE_P(Languages, DemoTexts, testing::Values("en", "de"));

// The German files give every text and every caption's font and colour the English ones give: a
// text the language lacks, or one without its font, is drawn as nothing (a button without its
// caption, a screen without its title, a guide book without chapters).
TEST(DemoTexts, TheGermanFilesGiveEveryTextAndCaptionStyleOfTheEnglishOnes)
{
    auto names_in = [](const std::string& language, const std::string& file) {
        logictest::DemoPackages packages(language);
        EXPECT_TRUE(packages.mounted()) << language;
        pugi::xml_document doc;
        EXPECT_TRUE(read_document(file, doc)) << file;
        std::vector<std::pair<std::string, std::string>> found;
        texts(doc.document_element(), "", found);
        std::set<std::string> names;
        for (const auto& [where, text] : found)
            names.insert(where);
        return names;
    };
    // The files by their stems, with the fewest places of text each holds: the guide's chapters,
    // titles, lines and pictures are few.
    for (const auto& [stem, least] : {std::pair<std::string, size_t>{"", 50}, {"properties_", 50}, {"guide_", 4}}) {
        const std::set<std::string> english = names_in("en", "xml_en/" + stem + "en.xml");
        const std::set<std::string> german = names_in("de", "xml_de/" + stem + "de.xml");
        EXPECT_GT(english.size(), least) << stem;
        for (const std::string& name : english)
            EXPECT_TRUE(german.count(name)) << "no German " << stem << "de.xml value for " << name;
    }
}

// German words a player read wrong in play: the pause menu's button that saves and leaves for the
// main menu names the leaving (a plain "Speichern" promises to play on), and the housekeeper keeps
// her house in German words, not in the English "keep" turned word for word into "halten".
TEST(DemoTexts, TheGermanWordsSayWhatTheGameDoes)
{
    logictest::DemoPackages packages("de");
    ASSERT_TRUE(packages.mounted());
    LanguageFiles files;
    ASSERT_TRUE(files.read("de"));
    struct Wording {
        const char* key;
        std::vector<std::string> one_of; // the text holds one of these
        const char* never;               // and never this
    };
    const Wording wordings[] = {
        {"root/buttons/@save_and_exit", {"Menü", "Ende", "Verlassen"}, nullptr},
        {"root/dialogs/housekeeper/@greeting", {"Haus"}, "halte dieses Haus"},
    };
    for (const Wording& wording : wordings) {
        const pugi::xml_attribute text = files.text(wording.key);
        ASSERT_TRUE(text) << wording.key;
        const std::string value = text.value();
        bool found = false;
        for (const std::string& word : wording.one_of)
            found = found || value.find(word) != std::string::npos;
        EXPECT_TRUE(found) << wording.key << ": \"" << value << "\"";
        if (wording.never)
            EXPECT_EQ(value.find(wording.never), std::string::npos) << wording.key << ": \"" << value << "\"";
    }
}

} // namespace
