// The level maintenance commands on loose files in a working folder of their own: "-cleanup"
// answered through the box hook, each clean-up step's edge, and "-trim_wide" cutting the scene
// pictures to the 4:3 screen with the overlay positions.
#include "devtools/maintenance/LevelMaintenance.h"

#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/base/app/EngineApp.h"

#include "media/ImageLoader.h"
#include "sexy/ImageLib.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/xml/Document.h"
#include "win32/MessageBox.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace dev = tovak::popcap_game::devtools;
namespace kr = tovak::popcap_game::kr_engine;
namespace fs = std::filesystem;
namespace xml = tovak::popcap::xml;

// An empty working folder for as long as it lives, made current after it was made (the
// application makes its own folder current), with the language "en".
struct WorkingFolder {
    WorkingFolder() : previous(fs::current_path()), language(tovak::popcap::Skin::language())
    {
        fs::current_path(folder.path());
        tovak::popcap::Skin::set_language("en");
    }
    // Leaves the folder before the TempDir member removes it, which happens after this body.
    ~WorkingFolder()
    {
        tovak::popcap::Skin::set_language(language);
        fs::current_path(previous);
    }
    // Binary, so the bytes on the disk are the ones given, and tests can compare whole files. The
    // stream is a temporary and is closed at the end of the statement, before anything reads the
    // file.
    static void write(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty text, the same as an empty file.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    testsupport::TempDir folder;
    fs::path previous;
    std::string language;
};

std::string level(const std::string& scene, const std::string& body)
{
    return "<root><scenes><" + scene + ">" + body + "</" + scene + "></scenes></root>";
}

// Null means either that the file did not load or that the path is not in it. The document ends
// with this call; the returned pointer keeps the node for the caller.
xml::Node::Ptr find(const std::string& file, const std::string& path)
{
    xml::Document doc;
    return doc.load(file) ? doc.find(path) : nullptr;
}

// A missing file, node or attribute all give the empty text.
std::string attribute(const std::string& file, const std::string& path, const std::string& name)
{
    xml::Node::Ptr node = find(file, path);
    std::string text;
    if (node)
        xml::find_attribute(*node, name, text);
    return text;
}

// The colour comes from a plain function pointer, so a lambda passed here cannot capture. A
// failing ASSERT leaves only this function, not the test that called it.
void write_picture(const std::string& path, int width, int height, uint32_t (*pixel)(int x, int y))
{
    ImageLib::Image image;
    ASSERT_TRUE(image.Create(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.GetBits()[y * width + x] = pixel(x, y);
    fs::create_directories(fs::path(path).parent_path());
    // The ending chooses the format, and anything but a lower-case ".jpg" is written as PNG. Only
    // PNG keeps the column colours exactly, so the tests read pixels back from PNG files alone.
    if (path.ends_with(".jpg"))
        ASSERT_TRUE(ImageLib::write_jpeg(path, image, 90));
    else
        ASSERT_TRUE(ImageLib::write_png(path, image));
}

// Each column's own colour, so a cut shows which columns it kept.
uint32_t column_colour(int x, int) { return 0xFF000000u | uint32_t(x); }

// Answers message boxes in place of the user, with Yes unless told otherwise, and keeps what was
// shown. The hook holds this object's address, so the object must stay where it is until the
// destructor puts the previous hook back.
struct Boxes {
    std::vector<win32::MessageBoxRequest> shown;
    int answer = win32::IDYES;
    win32::MessageBoxHook previous;
    Boxes()
    {
        previous = win32::set_message_box_hook([this](const win32::MessageBoxRequest& box) {
            shown.push_back(box);
            return answer;
        });
    }
    ~Boxes() { win32::set_message_box_hook(previous); }
};

class MaintenanceApp : public kr::KRApp {};

// The clean-up's working folder: every step's case at once.
void write_clean_up_data()
{
    WorkingFolder::write("xml/levels/Forest.xml", level("Forest", "<objects><tree/></objects>"));
    fs::create_directories("data/objects/Forest");
    fs::create_directories("data/objects/s");
    // No folder of pictures is made for this level, which is what gets it deleted.
    WorkingFolder::write("xml/levels/Gone.xml", level("Gone", "<objects/>"));
    // x has neither a picture nor a reason to stay; y_phantom_1 is spared by its name, z has no
    // object type, and w gets a picture below. P lists a and b: a is inactive and c is not listed,
    // so only b survives. The same P under "dialogs" must be left alone. "talk" has one unknown
    // and one empty text key, "hello" a known one.
    WorkingFolder::write("xml/levels/s.xml",
                         level("s",
                               "<objects><x object_type=\"t\"/><y_phantom_1 object_type=\"t\"/><z name=\"z\"/>"
                               "<w object_type=\"t\"/></objects>"
                               "<P actions=\"a; b\"><a active=\"false\"/><b x=\"1\"/><c x=\"1\"/></P>"
                               "<dialogs><P actions=\"a; b\"><a active=\"false\"/><b x=\"1\"/><c x=\"1\"/></P>"
                               "<talk><page spots=\"s1; s2\"><s1 text_key=\"root/missing\"/><s2 text_key=\"\"/>"
                               "</page></talk>"
                               "<hello><page spots=\"s1\"><s1 text_key=\"root/known\"/></page></hello></dialogs>"));
    write_picture("data/objects/s/w.png", 2, 2, column_colour);
    // Two levels whose only object has no picture. They differ in the "params" node alone, which
    // decides whether the emptied level stays.
    fs::create_directories("data/objects/params_only");
    WorkingFolder::write("xml/levels/params_only.xml",
                         level("params_only", "<objects><v object_type=\"t\"/></objects><params a=\"1\"/>"));
    fs::create_directories("data/objects/nothing_else");
    WorkingFolder::write("xml/levels/nothing_else.xml",
                         level("nothing_else", "<objects><v object_type=\"t\"/></objects>"));
    WorkingFolder::write("xml/levels/common_scene.xml",
                         level("common_scene", "<objects><coin><inventory_actions/></coin></objects>"));
    WorkingFolder::write("xml_en/properties_en.xml",
                         "<root><scenes><s><dialogs><talk t=\"1\"/><hello t=\"2\"/></dialogs></s></scenes></root>");
}

TEST(LevelCleanUp, AnsweredYesRemovesWhatNothingUses)
{
    MaintenanceApp app; // makes its own folder current: the working folder comes after it
    WorkingFolder work;
    write_clean_up_data();
    const std::string common_before = WorkingFolder::read("xml/levels/common_scene.xml");
    {
        Boxes boxes;
        ASSERT_TRUE(app.handle_command_line_param("-cleanup", ""));
        EXPECT_TRUE(app.mShutdown);
        // Both boxes were answered Yes by the hook. The inner block ends the hook before the files
        // are looked at.
        ASSERT_EQ(boxes.shown.size(), 2u);
    }
    EXPECT_TRUE(fs::exists("xml/levels/Forest.xml")); // "data/objects/Forest" found in its case
    EXPECT_FALSE(fs::exists("xml/levels/Gone.xml"));

    const std::string s = "xml/levels/s.xml";
    const std::string objects = "root/scenes/s/objects";
    EXPECT_FALSE(find(s, objects + "/x"));
    for (const char* kept : {"y_phantom_1", "z", "w"})
        EXPECT_TRUE(find(s, objects + "/" + kept)) << kept;
    // The list shrinks together with its nodes: a leaves both, b stays in both, and c was never in
    // the list, so only its node goes.
    EXPECT_EQ(attribute(s, "root/scenes/s/P", "actions"), "b");
    EXPECT_FALSE(find(s, "root/scenes/s/P/a"));
    EXPECT_TRUE(find(s, "root/scenes/s/P/b"));
    EXPECT_FALSE(find(s, "root/scenes/s/P/c"));
    EXPECT_EQ(attribute(s, "root/scenes/s/dialogs/P", "actions"), "a; b");
    EXPECT_TRUE(find(s, "root/scenes/s/dialogs/P/c"));

    // The skin of this process knows no text: without one no dialog is judged.
    if (!tovak::popcap::Skin::instance()) {
        EXPECT_TRUE(find(s, "root/scenes/s/dialogs/talk"));
    }

    // Params keep the level with an empty objects node; nothing else left deletes it.
    xml::Node::Ptr params_objects = find("xml/levels/params_only.xml", "root/scenes/params_only/objects");
    ASSERT_TRUE(params_objects);
    EXPECT_TRUE(params_objects->children().empty());
    EXPECT_FALSE(fs::exists("xml/levels/nothing_else.xml"));
    // The inventory registry is empty here: the shared scene keeps every item.
    EXPECT_EQ(WorkingFolder::read("xml/levels/common_scene.xml"), common_before);
}

TEST(LevelCleanUp, AnsweredNoChangesNothing)
{
    MaintenanceApp app;
    WorkingFolder work;
    write_clean_up_data();
    // Path and content of every file in the working folder, so a file added, deleted or changed
    // would make the two maps differ.
    std::map<std::string, std::string> before;
    for (const auto& file : fs::recursive_directory_iterator("."))
        if (file.is_regular_file())
            before[file.path().string()] = WorkingFolder::read(file.path().string());
    Boxes boxes;
    boxes.answer = win32::IDNO;
    ASSERT_TRUE(app.handle_command_line_param("-cleanup", ""));
    // After No the command is still taken as handled, but the application is not told to end.
    EXPECT_FALSE(app.mShutdown);
    std::map<std::string, std::string> after;
    for (const auto& file : fs::recursive_directory_iterator("."))
        if (file.is_regular_file())
            after[file.path().string()] = WorkingFolder::read(file.path().string());
    EXPECT_EQ(after, before);
}

TEST(LevelCleanUp, InventoryOfTheSharedSceneByTheRegistry)
{
    WorkingFolder work;
    WorkingFolder::write("xml/levels/common_scene.xml",
                         level("common_scene", "<objects><coin><inventory_actions/></coin><Key><inventory_actions/>"
                                               "</Key><folder><ring><inventory_actions/></ring></folder></objects>"));
    const std::string before = WorkingFolder::read("xml/levels/common_scene.xml");
    // An empty registry must not be read as "nothing is used", which would delete all the items.
    dev::cleanup_common_inventory({});
    EXPECT_EQ(WorkingFolder::read("xml/levels/common_scene.xml"), before);

    // The coin is not registered and goes. "Key" matches "key" in spite of its capital, and the
    // ring is found although it lies inside a folder node.
    dev::cleanup_common_inventory({"key", "ring"});
    const std::string objects = "root/scenes/common_scene/objects";
    EXPECT_FALSE(find("xml/levels/common_scene.xml", objects + "/coin"));
    EXPECT_TRUE(find("xml/levels/common_scene.xml", objects + "/Key"));
    EXPECT_TRUE(find("xml/levels/common_scene.xml", objects + "/folder/ring"));
}

TEST(LevelCleanUp, DialogsWithoutTextsAndTheLanguageFile)
{
    WorkingFolder work;
    write_clean_up_data();
    // Knows a single text, the one of "hello". Passing the lookup in makes the result independent
    // of the skin, which has no texts in this process.
    auto known = [](const std::string& key) { return key == "root/known"; };
    dev::cleanup_dialogs(known);
    const std::string s = "xml/levels/s.xml";
    // Neither of the spots of "talk" leads to a text, so the dialog leaves the level and the
    // language file alike.
    EXPECT_FALSE(find(s, "root/scenes/s/dialogs/talk"));
    EXPECT_TRUE(find(s, "root/scenes/s/dialogs/hello"));
    const std::string texts = "xml_en/properties_en.xml";
    EXPECT_FALSE(find(texts, "root/scenes/s/dialogs/talk"));
    EXPECT_TRUE(find(texts, "root/scenes/s/dialogs/hello"));

    // A language file that cannot be read is not written as an empty document.
    WorkingFolder::write(s, level("s", "<dialogs><talk><page spots=\"a\"/></talk></dialogs>"));
    // "talk" is back in the level while its language file is gone. The level must still be
    // cleaned, and saving must not create the language file.
    fs::remove(texts);
    dev::cleanup_dialogs(known);
    EXPECT_FALSE(find(s, "root/scenes/s/dialogs/talk"));
    EXPECT_FALSE(fs::exists(texts));
}

// A level as a designer keeps it: a header of its own, comments, empty elements, attributes on
// lines of their own and elements in no order.
const char* const kept_level = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<!-- The hall, edited by hand. -->\n"
                               "<root>\n"
                               "  <scenes>\n"
                               "    <s>\n"
                               "      <params background=\"back\"/>\n"
                               "      <objects>\n"
                               "        <!-- the picture first -->\n"
                               "        <back object_type=\"material\" visible=\"true\"/>\n"
                               "        <lamp object_type=\"static\"\n"
                               "              position=\"10; 20\"/>\n"
                               "        <gone object_type=\"static\"/>\n"
                               "        <empty/>\n"
                               "      </objects>\n"
                               "      <triggers></triggers>\n"
                               "      <zeta actions=\"open; close\" note=\"a &amp; b\">\n"
                               "        <open x=\"1\"/>\n"
                               "        <close active=\"false\"/>\n"
                               "        <stray x=\"2\">\n"
                               "          <inner y=\"3\"/> <!-- inside -->\n"
                               "        </stray>\n"
                               "      </zeta>\n"
                               "      <dialogs>\n"
                               "        <talk><page spots=\"s1\"><s1 text_key=\"root/missing\"/></page></talk>\n"
                               "        <hello><page spots=\"s1\"><s1 text_key=\"root/known\"/></page></hello>\n"
                               "      </dialogs>\n"
                               "      <alpha a=\"1\"/>\n"
                               "    </s>\n"
                               "  </scenes>\n"
                               "</root>\n";

// The newline at the end gives no extra empty line. Carriage returns stay in the lines, so a
// change of line endings would show in a comparison.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(LevelCleanUp, KeepsWhatItDoesNotMeanToChange)
{
    WorkingFolder work;
    WorkingFolder::write("xml/levels/s.xml", kept_level);
    // Pictures for "back" and "lamp" only, so "gone" is the typed object that has none. "empty"
    // has no type and stays.
    write_picture("data/objects/s/back.png", 2, 2, column_colour);
    write_picture("data/objects/s/lamp.png", 2, 2, column_colour);
    const std::string texts = "<?xml version=\"1.0\"?>\n<root>\n  <!-- dialogs -->\n  <scenes><s><dialogs>\n"
                              "    <talk t=\"1\"/>\n    <hello t=\"2\"/>\n  </dialogs></s></scenes>\n</root>\n";
    WorkingFolder::write("xml_en/properties_en.xml", texts);
    dev::run_level_cleanup();
    // Run directly with its own lookup, because the clean-up before it judges dialogs by the
    // skin's texts.
    dev::cleanup_dialogs([](const std::string& key) { return key == "root/known"; });

    // Each step's change, and nothing else: the object without a picture, the action not listed
    // and the one listed but not active (which leaves the list), the dialog without a text.
    std::vector<std::string> expected;
    for (std::string line : lines_of(kept_level)) {
        // Picks the lines to drop by their text. "close active" meets the node but not the list
        // "open; close" on its parent, and "stray" with "inner" covers the element from its start
        // tag to its end tag, with the comment inside.
        if (line.find("gone") != std::string::npos || line.find("close active") != std::string::npos ||
            line.find("stray") != std::string::npos || line.find("inner") != std::string::npos ||
            line.find("<talk>") != std::string::npos)
            continue;
        // The 11 characters of "open; close" become "open"; the rest of the line, its escaped
        // ampersand included, has to stay as typed.
        if (const size_t at = line.find("open; close"); at != std::string::npos)
            line.replace(at, 11, "open");
        expected.push_back(line);
    }
    EXPECT_EQ(lines_of(WorkingFolder::read("xml/levels/s.xml")), expected);
    std::vector<std::string> expected_texts = lines_of(texts);
    // The fifth line, index 4, holds "talk" in the language file.
    expected_texts.erase(expected_texts.begin() + 4);
    EXPECT_EQ(lines_of(WorkingFolder::read("xml_en/properties_en.xml")), expected_texts);

    // Nothing more to remove: a second clean-up changes nothing.
    const std::string once = WorkingFolder::read("xml/levels/s.xml");
    dev::run_level_cleanup();
    EXPECT_EQ(WorkingFolder::read("xml/levels/s.xml"), once);
}

TEST(LevelCleanUp, AFileCutShortIsLeftAsItIs)
{
    WorkingFolder work;
    // "lamp" and "gone" have no picture here, so a clean-up that worked on the part it could read
    // would have something to remove.
    write_picture("data/objects/s/back.png", 2, 2, column_colour);
    const std::string level_text = kept_level;
    const std::string texts = "<root><scenes><s><dialogs><talk t=\"1\"/><hello t=\"2\"/></dialogs></s></scenes></root>";
    // Cut after the declaration, inside the objects, inside the actions, before the last end tag.
    for (size_t cut : {size_t(40), level_text.find("<gone"), level_text.find("<stray"), level_text.size() - 3}) {
        SCOPED_TRACE(cut);
        const std::string level_cut = level_text.substr(0, cut);
        // The texts are cut in the same proportion as the level. The cut is below the level's size
        // and the division rounds down, so at least one character is missing.
        const std::string texts_cut = texts.substr(0, texts.size() * cut / level_text.size());
        WorkingFolder::write("xml/levels/s.xml", level_cut);
        WorkingFolder::write("xml/levels/common_scene.xml", level_cut);
        WorkingFolder::write("xml_en/properties_en.xml", texts_cut);
        dev::run_level_cleanup();
        dev::cleanup_common_inventory({"key"});
        // No key is known, so any dialog that could be read from the cut files would count as one
        // without texts.
        dev::cleanup_dialogs([](const std::string&) { return false; });
        EXPECT_EQ(WorkingFolder::read("xml/levels/s.xml"), level_cut);
        EXPECT_EQ(WorkingFolder::read("xml/levels/common_scene.xml"), level_cut);
        EXPECT_EQ(WorkingFolder::read("xml_en/properties_en.xml"), texts_cut);
    }
}

// The narrow copy's working folder: a level of five objects and the picture folder.
void write_trim_data()
{
    // The narrow screen is the middle 1024 of 1280 columns, from 128 to 1152. "cut" and "photo"
    // cover 100 to 200 and cross the left edge, "outside" ends at 100 before it, "inside" lies
    // within, and "thin" is a single column at 0.
    WorkingFolder::write("xml/levels/s.xml",
                         level("s", "<objects><cut position=\"100; 0\" input_offset=\"5; 5\"/>"
                                    "<outside position=\"0; 0\"/><inside position=\"200; 10\"/>"
                                    "<thin position=\"0; 0\"/><photo position=\"100; 0\"/></objects>"));
    write_picture("data/objects/s/cut.png", 100, 50, column_colour);
    write_picture("data/objects/s/outside.png", 100, 50, column_colour);
    write_picture("data/objects/s/inside.png", 20, 20, column_colour);
    write_picture("data/objects/s/thin.png", 1, 30, column_colour);
    write_picture("data/objects/s/photo.jpg", 100, 50, column_colour);
    // A scene whose pictures stand in a scenario folder, written as the demo writes it.
    WorkingFolder::write(
        "xml/scenario.xml",
        "<root><part1><scenario><scenes><h objects_folder=\"Ch\\H\"/></scenes></scenario></part1></root>");
    WorkingFolder::write("xml/levels/h.xml", level("h", "<objects><lamp position=\"100; 0\"/></objects>"));
    // The scenario names the folder "Ch\H", while the pictures lie in "ch/h": the separator and
    // the capitals both have to be matched.
    write_picture("data/objects/ch/h/lamp.png", 100, 50, column_colour);
}

// In order: the wide size, the narrow size, the platform and the language.
dev::TrimWideSettings trim_settings(const std::string& platform) { return {1280, 768, 1024, 768, platform, "en"}; }

TEST(TrimWide, CutsEveryPictureToTheNarrowScreen)
{
    MaintenanceApp app;
    WorkingFolder work;
    write_trim_data();
    const std::string level_before = WorkingFolder::read("xml/levels/s.xml");
    {
        Boxes boxes;
        // The command takes both sizes from the application, so they are set before it runs.
        app.mWidth = 1280;
        app.mHeight = 768;
        app.m3x4Width = 1024;
        app.m3x4Height = 768;
        ASSERT_TRUE(app.handle_command_line_param("-trim_wide", ""));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Trim wide complete");
        EXPECT_EQ(boxes.shown[0].caption, "Trim wide info");
        EXPECT_TRUE(app.mShutdown);
    }
    const std::string overlay = "xml_no_wide/xml/levels/s.xml";
    const std::string objects = "root/scenes/s/objects/";
    auto cut = ImageLib::read_png("data_no_wide/objects/s/cut.png");
    ASSERT_TRUE(cut);
    // The picture starts at 100 and the screen at 128, so 28 columns go and 100 - 28 = 72 remain.
    EXPECT_EQ(cut->GetWidth(), 72);
    EXPECT_EQ(cut->GetHeight(), 50);
    // The first column kept is the old column 28 and the last is 99, so the cut is on the left
    // side alone.
    EXPECT_EQ(cut->GetBits()[0], column_colour(28, 0));
    EXPECT_EQ(cut->GetBits()[71], column_colour(99, 0));
    EXPECT_EQ(attribute(overlay, objects + "cut", "position"), "128; 0");
    // The offset moves by the same 28 columns as the picture's edge, 5 + 28 = 33; the y value
    // stays, as nothing was cut above.
    EXPECT_EQ(attribute(overlay, objects + "cut", "input_offset"), "33; 5");

    auto outside = ImageLib::read_png("data_no_wide/objects/s/outside.png");
    ASSERT_TRUE(outside);
    // Nothing of it is visible, so a single transparent pixel at the screen's edge takes its place
    // and the object still has a picture.
    EXPECT_EQ(outside->GetWidth(), 1);
    EXPECT_EQ(outside->GetHeight(), 1);
    EXPECT_EQ(outside->GetBits()[0], 0u);
    EXPECT_EQ(attribute(overlay, objects + "outside", "position"), "128; 0");

    // Compared as files, so a picture that needs no cut has to be copied and not encoded again.
    EXPECT_EQ(WorkingFolder::read("data_no_wide/objects/s/inside.png"),
              WorkingFolder::read("data/objects/s/inside.png"));
    EXPECT_EQ(attribute(overlay, objects + "inside", "position"), "200; 10");
    EXPECT_EQ(WorkingFolder::read("data_no_wide/objects/s/thin.png"), WorkingFolder::read("data/objects/s/thin.png"));
    // The one-column picture is copied unchanged, and only its position is moved to the edge.
    EXPECT_EQ(attribute(overlay, objects + "thin", "position"), "128; 0");

    // Another format of a cut picture leaves only the cut PNG in the copy; the data keeps it.
    EXPECT_FALSE(fs::exists("data_no_wide/objects/s/photo.jpg"));
    EXPECT_TRUE(fs::exists("data_no_wide/objects/s/photo.png"));
    EXPECT_TRUE(fs::exists("data/objects/s/photo.jpg"));
    EXPECT_FALSE(fs::exists("data/objects/s/photo.png"));

    // The scenario folder's scene is cut in its own folder.
    auto lamp = ImageLib::read_png("data_no_wide/objects/ch/h/lamp.png");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->GetWidth(), 72);
    // The overlay is named after the scene, not after its scenario folder, which shapes only the
    // path of the pictures.
    EXPECT_EQ(attribute("xml_no_wide/xml/levels/h.xml", "root/scenes/h/objects/lamp", "position"), "128; 0");

    // Positions are changed in the overlay alone; the level they come from stays byte for byte.
    EXPECT_EQ(WorkingFolder::read("xml/levels/s.xml"), level_before);
}

TEST(TrimWide, FoldersOfThePlatformAndRefusedNames)
{
    WorkingFolder work;
    write_trim_data();
    dev::trim_wide(trim_settings("X"));
    // A platform and a language go into the folder names, while an empty platform gives the two
    // fixed names checked next.
    EXPECT_TRUE(fs::exists("data_X/objects/s/cut.png"));
    EXPECT_TRUE(fs::exists("properties_base_X_en/xml/levels/s.xml"));
    EXPECT_EQ(dev::no_wide_data_folder(""), "data_no_wide");
    EXPECT_EQ(dev::no_wide_properties_folder("", "en"), "xml_no_wide");

    // A platform that is no plain folder name neither deletes nor writes anything.
    for (const char* bad : {"../x", "a/b", "a\\b", ".."}) {
        const std::string data = dev::no_wide_data_folder(bad);
        // A file planted where the copy would go: it survives only if the refusal comes before the
        // old copy is deleted.
        WorkingFolder::write(data + "/file", "x");
        dev::trim_wide(trim_settings(bad));
        EXPECT_EQ(WorkingFolder::read(data + "/file"), "x") << bad;
        EXPECT_FALSE(fs::exists(data + "/objects")) << bad;
        EXPECT_FALSE(fs::exists(dev::no_wide_properties_folder(bad, "en"))) << bad;
    }
    // The copy made for the good name is still there after the refused ones.
    EXPECT_TRUE(fs::exists("data_X/objects/s/cut.png"));

    // Without a narrow size nothing happens.
    fs::remove_all("data_X");
    // The earlier copy was removed first, so a folder found now could only come from this call.
    dev::trim_wide({1280, 768, 0, 0, "X", "en"});
    EXPECT_FALSE(fs::exists("data_X"));
}

TEST(TrimWide, IntegerPairs)
{
    int a = 0, b = 0;
    EXPECT_TRUE(kr::parse_pair("12; -4", a, b));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -4);
    // Numbers after the second are ignored, while a single number or an empty text is refused.
    EXPECT_TRUE(kr::parse_pair("1; 2; 3", a, b));
    EXPECT_FALSE(kr::parse_pair("7", a, b));
    EXPECT_FALSE(kr::parse_pair("", a, b));
}

} // namespace

namespace {

// The demo's loose levels, texts and pictures as the content build leaves them.
void copy_demo_data()
{
    // The build folder holds one folder inside another of the same name. Only the last part of the
    // path is kept, so "data/data" lands as "data" in the current folder, which has to be the
    // test's own by then.
    const std::string built = std::string(VELMORA_BUILD_DIR) + "/demo/packages/";
    for (const char* folder : {"data/data", "xml/xml", "xml_en/xml_en"})
        fs::copy(built + folder, fs::path(folder).filename(), fs::copy_options::recursive);
}

// Every object name and every "actions" list of the level files, by level and path.
std::map<std::string, std::string> objects_and_actions()
{
    std::map<std::string, std::string> found;
    // Held in a std::function because the walk calls itself. Siblings with one name share a path,
    // and the last one's list is kept.
    std::function<void(const std::string&, const xml::Node&)> walk = [&](const std::string& path,
                                                                         const xml::Node& node) {
        std::string actions;
        if (xml::find_attribute(node, "actions", actions))
            found[path] = actions;
        for (const xml::Node::Ptr& child : node.children())
            walk(path + "/" + child->name(), *child);
    };
    for (const auto& file : fs::directory_iterator("xml/levels")) {
        xml::Document doc;
        EXPECT_TRUE(doc.load(file.path().string())) << file.path();
        // The file's name without its ending is taken as the scene's name, so a level whose node
        // is named otherwise adds no objects here.
        const std::string scene = file.path().stem().string();
        if (xml::Node::Ptr objects = doc.find("root/scenes/" + scene + "/objects"))
            for (const xml::Node::Ptr& object : objects->children())
                found[scene + "/objects/" + object->name()] = "object";
        // These keys have a colon after the scene, as in "hall:root/scenes", while the object keys
        // have a slash, so the two kinds never meet in the map.
        for (const xml::Node::Ptr& root : doc.roots())
            walk(scene + ":" + root->name(), *root);
    }
    return found;
}

} // namespace

TEST(LevelMaintenanceOnTheDemo, CleanUpKeepsWhatTheDemoUsesAndTheCopyFitsTheNarrowScreen)
{
    MaintenanceApp app;
    app.mWidth = 1280;
    app.mHeight = 768;
    app.m3x4Width = 1024;
    app.m3x4Height = 768;
    WorkingFolder work;
    copy_demo_data();
    std::map<std::string, std::string> before;
    // Taken before anything is planted. Equality after the clean-up therefore means that the
    // planted parts went and that no object or action list of the demo did.
    objects_and_actions().swap(before);
    ASSERT_FALSE(before.empty());

    // A level nothing shows, and an action child its parent does not list.
    WorkingFolder::write("xml/levels/planted.xml", level("planted", "<objects><o object_type=\"t\"/></objects>"));
    std::string hall = WorkingFolder::read("xml/levels/hall.xml");
    const std::string listed = "<play_sound name=\"lamp_switch\"/>";
    // Checked first, because replace throws when it is given the position of a text that was not
    // found.
    ASSERT_NE(hall.find(listed), std::string::npos);
    // Put right after the listed action, without adding its name to the parent's "actions".
    hall.replace(hall.find(listed), listed.size(), listed + "<stop_sound name=\"lamp_switch\"/>");
    WorkingFolder::write("xml/levels/hall.xml", hall);
    {
        Boxes boxes;
        ASSERT_TRUE(app.handle_command_line_param("-cleanup", ""));
    }
    EXPECT_FALSE(fs::exists("xml/levels/planted.xml"));
    const std::string hall_objects = "root/scenes/hall/objects";
    EXPECT_FALSE(find("xml/levels/hall.xml", hall_objects + "/lamp_switch/button/actions/stop_sound"));
    EXPECT_TRUE(find("xml/levels/hall.xml", hall_objects + "/lamp_switch/button/actions/play_sound"));
    EXPECT_EQ(objects_and_actions(), before);

    // The clean-up answered Yes sets this flag, so it is cleared before the second command.
    app.mShutdown = false;
    {
        Boxes boxes;
        ASSERT_TRUE(app.handle_command_line_param("-trim_wide", ""));
    }
    const std::string overlay = "xml_no_wide/xml/levels/hall.xml";
    xml::Node::Ptr placed = find(overlay, hall_objects);
    ASSERT_TRUE(placed);
    EXPECT_FALSE(placed->children().empty());
    for (const xml::Node::Ptr& object : placed->children()) {
        int x = 0, y = 0;
        std::string position;
        ASSERT_TRUE(xml::find_attribute(*object, "position", position));
        ASSERT_TRUE(kr::parse_pair(position, x, y));
        // The name is given without an ending, so whichever format the copy holds is found. The
        // hall's pictures lie in the scenario's folder "manor".
        std::unique_ptr<ImageLib::Image> picture =
            ImageLib::get_image("data_no_wide/objects/manor/hall/" + object->name());
        ASSERT_TRUE(picture) << object->name();
        // Such pictures are either the single pixel left for an object off the screen or were
        // copied without a cut, so the limits below do not apply to them.
        if (picture->GetWidth() <= 1 || picture->GetHeight() <= 1)
            continue;
        // The middle of the wide screen: (1280 - 1024) / 2 is 128, and 128 + 1024 is 1152.
        EXPECT_GE(x, 128) << object->name();
        EXPECT_GE(y, 0) << object->name();
        EXPECT_LE(x + picture->GetWidth(), 1152) << object->name();
        EXPECT_LE(y + picture->GetHeight(), 768) << object->name();
    }
}
