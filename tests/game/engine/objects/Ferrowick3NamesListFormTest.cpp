// The saved form of the sibling title's list of objects to find by name: the table of cells after
// the engine list's form, its counts checked against the bytes left, and cut streams.
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectByNameSlot.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

using List = Ferrowick3NecessaryObjectsByNameSceneObject;
using Record = List::SlotRecord;

// The engine list's form of a fresh list.
std::string engine_form() { return saved(NecessaryObjectsByNameSceneObject()); }

// A list loaded from the version, the engine form and the table's bytes (hex).
List loaded(const std::string& table_hex, bool* good = nullptr)
{
    List list;
    load_from(list, unhex("00000000") + engine_form() + unhex(table_hex), good);
    return list;
}

} // namespace

TEST(Ferrowick3NamesListForm, TheTableFollowsTheEngineListsForm)
{
    List list;
    list.assign_slot(NecessaryObjectByNameSlot("", "a", L"A"));
    EXPECT_EQ(hex(saved(list)),
              hex(unhex("00000000") + engine_form() +
                  unhex("01000000 00000000 01000000 01000000 00000000 01000000 61 01000000 4100 01")));
    List two;
    two.assign_slot(NecessaryObjectByNameSlot("b", "x", L"Ё"));
    two.assign_slot(NecessaryObjectByNameSlot("a", "y", L"Y"));
    const std::string bytes = saved(two);
    const std::string table = hex(bytes.substr(4 + engine_form().size()));
    EXPECT_EQ(table, hex(unhex("02000000 01000000 61 01000000 01000000 01000000 61 01000000 79 01000000 5900 01"
                               "01000000 62 01000000 01000000 01000000 62 01000000 78 01000000 0104 01")))
        << "ascending keys; the text two bytes per character";
    List back;
    bool good = false;
    load_from(back, bytes, &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back.slot_table(), two.slot_table());
}

TEST(Ferrowick3NamesListForm, OlderAndAnnouncedFormsRead)
{
    bool good = false;
    // A count of -2 announces the real one; a record of version 0 has no task context.
    const List list = loaded("01000000 01000000 6B FEFFFFFF 02000000"
                             "00000000 01000000 61 01000000 4100 01"
                             "07000000 01000000 6B 01000000 62 00000000 00",
                             &good);
    EXPECT_TRUE(good);
    ASSERT_EQ(list.slot_table().count("k"), 1u);
    EXPECT_EQ(list.slot_table().at("k"), (std::vector<Record>{{"", "a", L"A", true}, {"k", "b", L"", false}}));
}

TEST(Ferrowick3NamesListForm, CountsBeyondTheBytesLeftFailBeforeAnythingIsMade)
{
    for (const char* table :
         {"FFFFFF7F", "01000000 00000000 FFFFFF7F", "01000000 00000000 FEFFFFFF FFFFFF7F", "FEFFFFFF FFFFFF7F"}) {
        SCOPED_TRACE(table);
        bool good = true;
        const List list = loaded(table, &good);
        EXPECT_FALSE(good);
        EXPECT_TRUE(list.slot_table().empty() || list.slot_table().begin()->second.empty());
    }
}

TEST(Ferrowick3NamesListForm, ACutStreamKeepsWhatWasRead)
{
    List two;
    two.assign_slot(NecessaryObjectByNameSlot("a", "x", L"X"));
    two.assign_slot(NecessaryObjectByNameSlot("a", "y", L"Y"));
    two.assign_slot(NecessaryObjectByNameSlot("b", "z", L"Z"));
    const std::string bytes = saved(two);
    const size_t table_start = 4 + engine_form().size();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        List list;
        bool good = true;
        load_from(list, bytes.substr(0, cut), &good);
        EXPECT_FALSE(good) << cut;
        for (const auto& [key, records] : list.slot_table()) {
            const auto& full = two.slot_table().at(key);
            ASSERT_LE(records.size(), full.size()) << cut;
            EXPECT_TRUE(std::equal(records.begin(), records.end(), full.begin())) << cut;
        }
        if (cut >= table_start + 4 + 5 + 4 + 2 * 21) { // both records of "a" were read
            EXPECT_EQ(list.slot_table().at("a").size(), 2u) << cut;
        }
    }
}
