/*
 * Reads layer_positions.xml files into tables of named records with read_layer_positions, and
 * looks the records up with find_layer_position. The fixture writes one sample file to a temporary
 * folder for each test, and text() turns a lookup into a string that the checks can compare. The
 * tests go from a good file, with shadows folded and unfolded, to missing, foreign and cut files,
 * where the table must end up empty or consistent. The last one reads through a mounted package,
 * with the working folder set to an empty one so that no loose file can answer.
 */
#include "game/engine/support/LayerPositions.h"

#include "paklib/PakInterface.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

using tovak::BasicStrDup;
using tovak::popcap_game::find_layer_position;
using tovak::popcap_game::LayerPositions;
using tovak::popcap_game::NamedProperties;
using tovak::popcap_game::read_layer_positions;

namespace {

// Each line is a case: two lamps that differ only in case, a shadow with its object, one without
// an object, one with a single number, and containers with and without items. The text starts
// right after the bracket because an xml declaration must be the first thing in its file.
const char* const hall = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <Lamp position="1; 1" note="old"/>
  <lamp position="100; 50" name="Лампа"/>
  <lamp_shadow position="104; 60"/>
  <chair_shadow position="5; 5"/>
  <table_shadow position="7"/>
  <table position="1; 2"/>
  <chest position="3; 4"><container/></chest>
  <box position="0; 0"><container items="key; coin"/></box>
</root>)";

// Tells two failures apart: "<no entry>" when the table lacks the name, "<absent>" when the record
// is there but lacks the key.
std::string text(const LayerPositions& table, const std::string& name, const std::string& key)
{
    NamedProperties record;
    if (!find_layer_position(table, name, record))
        return "<no entry>";
    std::string value;
    return record.get_text(BasicStrDup(key), value) ? value : "<absent>";
}

class LayerPositionsTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::write_file(dir.file("Objects/Hall/layer_positions.xml"), hall); }

    testsupport::TempDir dir;
    LayerPositions table;
};

} // namespace

TEST_F(LayerPositionsTest, FoldsShadowsIntoTheirObjectsAndDropsTheRest)
{
    ASSERT_TRUE(read_layer_positions(table, dir.file("Objects/Hall"), true));
    // The offset is the shadow's place less its object's: 104 - 100 = 4 and 60 - 50 = 10.
    EXPECT_EQ(text(table, "lamp", "shadow_offset"), "4; 10");
    EXPECT_EQ(text(table, "lamp", "position"), "100; 50");
    EXPECT_EQ(text(table, "lamp", "note"), "<absent>"); // the later lamp replaced the Lamp
    EXPECT_EQ(text(table, "lamp", "name"), "Лампа");
    // A folded shadow loses its own entry, and so does one that could not be used, such as
    // chair_shadow with no chair. "Lamp" is gone because keys are in lower case.
    for (const char* gone : {"lamp_shadow", "chair_shadow", "table_shadow", "Lamp"})
        EXPECT_EQ(text(table, gone, "position"), "<no entry>") << gone;
    EXPECT_EQ(text(table, "table", "shadow_offset"), "<absent>"); // its shadow has no pair
    EXPECT_EQ(text(table, "chest", "container_items"), "<absent>");
    EXPECT_EQ(text(table, "box", "container_items"), "key; coin");
    NamedProperties record;
    ASSERT_TRUE(find_layer_position(table, "box", record));
    EXPECT_STREQ(record.name.c_str(), "box");
}

TEST_F(LayerPositionsTest, UnfoldedShadowsStayAsTheyAre)
{
    ASSERT_TRUE(read_layer_positions(table, dir.file("Objects/Hall"), false));
    EXPECT_EQ(text(table, "lamp_shadow", "position"), "104; 60");
    EXPECT_EQ(text(table, "lamp", "shadow_offset"), "<absent>");
    // Eight nodes give seven entries, as Lamp and lamp share one.
    EXPECT_EQ(table.size(), 7u);
}

TEST_F(LayerPositionsTest, MissingDamagedOrForeignFilesGiveAnEmptyTable)
{
    // An entry from an earlier read must not survive a failed one, so the table is cleared even
    // when there is no file.
    table["stale"] = NamedProperties();
    EXPECT_FALSE(read_layer_positions(table, dir.file("elsewhere"), true));
    EXPECT_TRUE(table.empty());

    // Well-formed xml with a usable record, refused only because its top node is not named root.
    testsupport::write_file(dir.file("other/layer_positions.xml"), "<layers><lamp position=\"1; 2\"/></layers>");
    EXPECT_FALSE(read_layer_positions(table, dir.file("other"), true));
    EXPECT_TRUE(table.empty());

    // Every cut of a good file either reads or fails cleanly, never with a partial entry named wrong.
    const std::string whole = hall;
    // Steps of seven bytes cut inside tags, values and also the two-byte letters of the Russian
    // name; n = 0 gives an empty file.
    for (size_t n = 0; n < whole.size(); n += 7) {
        testsupport::write_file(dir.file("cut/layer_positions.xml"), whole.substr(0, n));
        if (read_layer_positions(table, dir.file("cut"), true)) {
            for (const auto& [name, record] : table)
                EXPECT_EQ(name, record.name.str());
        } else {
            EXPECT_TRUE(table.empty());
        }
    }
    NamedProperties untouched{BasicStrDup("kept")};
    EXPECT_FALSE(find_layer_position(table, "nothing", untouched));
    EXPECT_STREQ(untouched.name.c_str(), "kept");
}

TEST(LayerPositionsPackaged, TheHallsFileReadsFromTheDemoPackagesInAnyCase)
{
    testsupport::TempDir empty; // nothing loose: the working folder is empty
    // The working folder belongs to the whole process, so it is remembered here and restored on
    // the last line, before the temporary folder is removed.
    const std::string previous = win32::current_folder();
    paklib::PakInterface packages;
    ASSERT_TRUE(packages.mount_archive(std::string(VELMORA_BUILD_DIR) + "/app/packages/data.pak"));
    win32::set_current_folder(empty.path());
    // The same folder in two spellings: lookups in a package must ignore case, and both must give
    // the same records.
    for (const char* folder : {"data/objects/manor/hall", "Data/Objects/Manor/HALL"}) {
        LayerPositions table;
        EXPECT_TRUE(read_layer_positions(table, folder, true)) << folder;
        EXPECT_EQ(text(table, "lamp", "shadow_offset"), "8; 24") << folder;
        EXPECT_EQ(text(table, "chest", "container_items"), "key; medal") << folder;
        EXPECT_EQ(text(table, "lamp_shadow", "position"), "<no entry>") << folder;
    }
    win32::set_current_folder(previous);
}
