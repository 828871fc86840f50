/*
 * Checks how a property manager loads an XML file into nodes keyed by path and saves them back.
 * The main concern is that a file which could not be read is not saved over, and that a failed
 * write leaves the old contents. Managers also write when they are destroyed, so the tests use
 * inner blocks to force that write and set_read_only to prevent it. Numbered list items,
 * attributes that are not written, the previous copy and the overlay file are covered too. The
 * overlay and link switches are process-wide and are reset after each test.
 */
#include "properties/PropertyHolder.h"
#include "properties/PropertySwitches.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyManager.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

#include "win32/FileSystem.h"

namespace props = tovak::properties;
using props::Properties;
using props::Property;
using tovak::popcap::PopCapPropertyManager;

namespace {

// The element b and the second list item have no attributes, which shows what becomes of an empty
// element outside a list and inside one.
const char* const sample = "<root><a x=\"1\"><b/><c y=\"2\"/></a>"
                           "<list><item. v=\"1\"/><item./><item. v=\"3\"/></list></root>";

// Every node as "path: name=value ...", one per line, in path order.
std::string dump(const props::PropertyManager& m)
{
    // The order comes from the manager's node list unchanged, so comparing dumps also checks that
    // the nodes are sorted by path.
    std::string s;
    for (const auto& n : m.nodes()) {
        s += n->path().str() + ":";
        for (const auto& a : n->attribute_list())
            s += " " + a->name().str() + "=" + a->value().str();
        s += "\n";
    }
    return s;
}

std::string load_error(PopCapPropertyManager& m, const std::string& file)
{
    try {
        m.open(file);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

struct PropertyFile : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::MessageBoxRecorder boxes;
    // Initialized from dir, which must therefore stay declared before it.
    std::string file = dir.file("xml/props.xml");
    // These settings belong to the process, not to a manager, and would change how the next test
    // loads and saves its files.
    void TearDown() override
    {
        props::set_overlay_folder("");
        props::set_write_edits_to_overlay(false);
        props::set_follow_links(false);
    }
};

} // namespace

TEST_F(PropertyFile, ReadsNodesAndNumberedItemsAndSavesTheSameTree)
{
    testsupport::write_file(file, sample);
    std::string saved;
    {
        PopCapPropertyManager m;
        m.open(file);
        // Only elements with attributes become nodes, so b is missing. The empty list item is
        // missing too, but it still counts: the items around it are numbered 1 and 3.
        EXPECT_EQ(dump(m), "root/a: x=1\n"
                           "root/a/c: y=2\n"
                           "root/list/item.00001: v=1\n"
                           "root/list/item.00003: v=3\n");
        // The tree was only read, so it is marked by hand to have something to save.
        m.set_modified();
        m.save_if_modified();
        saved = testsupport::read_file(file);
        // The empty item is written again because it holds place 2; without it the third item
        // would come back as number 2. The element b holds no such place and is dropped.
        EXPECT_EQ(saved, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n\n"
                         "<root>\n"
                         "  <a x=\"1\">\n"
                         "    <c y=\"2\" />\n"
                         "  </a>\n"
                         "  <list>\n"
                         "    <item. v=\"1\" />\n"
                         "    <item. />\n"
                         "    <item. v=\"3\" />\n"
                         "  </list>\n"
                         "</root>\n");
        // A successful save leaves neither a temporary file nor a previous copy behind.
        EXPECT_EQ(testsupport::list_folder(dir.file("xml")), std::vector<std::string>{"props.xml"});

        PopCapPropertyManager again;
        again.open(file);
        EXPECT_EQ(dump(again), dump(m));
        // Read-only keeps this second manager from writing when the block ends, so the check below
        // sees what the first one wrote.
        again.set_read_only();
    }
    // The destructors wrote the unchanged tree once more.
    EXPECT_EQ(testsupport::read_file(file), saved);
}

TEST_F(PropertyFile, FirstElementOfAPathWinsAndOrderIsByPath)
{
    // Two elements share the path root/obj. The first to give an attribute wins, so n and p stay
    // 1, while the child m, found only in the second element, is still added.
    testsupport::write_file(file, "<root><zeta z=\"1\"/><alpha a=\"1\"/>"
                                  "<obj n=\"1\"><k p=\"1\"/></obj><obj n=\"2\"><k p=\"2\"/><m q=\"2\"/></obj></root>");
    PopCapPropertyManager m;
    m.open(file);
    EXPECT_EQ(dump(m), "root/alpha: a=1\nroot/obj: n=1\nroot/obj/k: p=1\nroot/obj/m: q=2\nroot/zeta: z=1\n");
    m.save(file.c_str());
    const std::string text = testsupport::read_file(file);
    EXPECT_LT(text.find("alpha"), text.find("zeta"));
    m.set_read_only();
}

TEST_F(PropertyFile, MissingListItemsAreFilledAndNumbersSurvive)
{
    {
        PopCapPropertyManager m;
        m.open(file); // missing: empty tree, no error
        // Item 2 is created without an item 1, so the save must put an empty one before it. The
        // next two names contain a blank, which XML does not allow, and their nodes are left out,
        // so the reopened tree holds the list item alone.
        m.create_node("root/list/item.00002")->add_property(std::make_shared<Property>("v", "2"));
        m.create_node("root/x")->add_property(std::make_shared<Property>("bad name", "1"));
        m.create_node("root/has space/y")->add_property(std::make_shared<Property>("v", "1"));
    }
    EXPECT_NE(testsupport::read_file(file).find("<list>\n    <item. />\n    <item. v=\"2\" />"), std::string::npos);
    PopCapPropertyManager m;
    m.open(file);
    EXPECT_EQ(dump(m), "root/list/item.00002: v=2\n");
    m.set_read_only();
}

TEST_F(PropertyFile, AHighListNumberIsFilledInOneWalk)
{
    // A few bytes that name item 99999: the save writes 99998 empty items before it, and must do
    // so without a query per item.
    testsupport::write_file(file, "<root><list><a.99999 v=\"1\"/></list><b.00003 w=\"3\"/></root>");
    PopCapPropertyManager m;
    m.open(file);
    EXPECT_EQ(dump(m), "root/b.00003: w=3\nroot/list/a.99999: v=1\n");
    // The steady clock is not moved by changes of the system time. The limit is generous: it is
    // there to catch work that grows with the square of the item count, not to measure speed.
    const auto start = std::chrono::steady_clock::now();
    m.save(file.c_str());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::string text = testsupport::read_file(file);
    size_t empty_items = 0;
    // The search text matches empty items of this list alone: the b items have another name, and
    // item 99999 carries an attribute. Hence 99999 - 1 = 99998 matches.
    for (size_t at = text.find("<a. />"); at != std::string::npos; at = text.find("<a. />", at + 1))
        ++empty_items;
    EXPECT_EQ(empty_items, 99998u);
    // The item with the value must come directly after the last filler and close the list, or it
    // would be read back under another number.
    EXPECT_NE(text.find("<a. />\n    <a. v=\"1\" />\n  </list>"), std::string::npos);
    EXPECT_NE(text.find("<b. />\n  <b. />\n  <b. w=\"3\" />"), std::string::npos);

    PopCapPropertyManager again;
    again.open(file);
    EXPECT_EQ(dump(again), dump(m));
    again.set_read_only();
    m.set_read_only();
}

TEST_F(PropertyFile, TransientAndDerivedAreNotWritten)
{
    {
        // Three things must stay out of the file: a transient attribute, an attribute derived from
        // another property, and a transient node. The parents deep and er have nothing left to
        // hold, so they are not written either.
        PopCapPropertyManager m;
        m.open(file);
        auto keep = m.create_node("root/keep");
        keep->add_property(std::make_shared<Property>("k", "1"));
        auto t = m.create_node("root/deep/er/gone");
        t->add_property(std::make_shared<Property>("t", "1"));
        t->find_property(std::string("t"))->set_transient(true);
        auto r = m.create_node("root/deep/ref");
        // A Property built from another Property takes its value from that one and counts as
        // derived, so the value is saved at root/keep alone.
        r->add_property(std::make_shared<Property>(keep->find_property(std::string("k"))));
        m.create_node("root/hidden")->set_transient();
    }
    EXPECT_EQ(testsupport::read_file(file),
              "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n\n<root>\n  <keep k=\"1\" />\n</root>\n");

    // Here the whole node is transient, although its attribute is not. With root/keep removed
    // there is nothing left to save.
    PopCapPropertyManager m;
    m.open(file);
    auto only = m.create_node("root/only");
    only->add_property(std::make_shared<Property>("t", "1"));
    only->set_transient();
    m.remove("root/keep");
    m.save(file.c_str());
    // Nothing to write still leaves a document the next open reads.
    EXPECT_EQ(testsupport::read_file(file), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n\n<root />\n");
    m.set_read_only();
    PopCapPropertyManager again;
    EXPECT_EQ(load_error(again, file), "no error");
    EXPECT_EQ(dump(again), "");
    again.set_read_only();
}

TEST_F(PropertyFile, TheOldEmptyTreeIsReadAndACutFileIsNeverSavedOver)
{
    // The declaration alone, as an empty tree was once saved, is an empty tree saved readable.
    testsupport::write_file(file, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n\n");
    const std::string log = testsupport::log_of([&] {
        PopCapPropertyManager m;
        m.open(file);
        if (!m.nodes().empty())
            throw std::runtime_error("not empty");
        // Keeps the file as it is, so the next block opens the same declaration without an
        // element.
        m.set_read_only();
    });
    EXPECT_NE(log.find("'" + file + "' holds no element and is read as an empty property file"), std::string::npos)
        << log;
    {
        PopCapPropertyManager m;
        ASSERT_EQ(load_error(m, file), "no error");
        m.create_node("root/a")->add_property(std::make_shared<Property>("x", "1"));
        // Saved explicitly because the second manager reads the file while this one is still
        // alive.
        m.save_if_modified();
        PopCapPropertyManager back;
        back.open(file);
        EXPECT_EQ(dump(back), "root/a: x=1\n");
        back.set_read_only();
    }

    // Cut anywhere else (nothing left, the declaration or a comment with no element, or part of an
    // element), or not XML at all: the open raises with the offset and a change is not saved over
    // the file.
    const std::string whole = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n\n<root>\n  <a x=\"1\" />\n</root>\n";
    // The byte order mark and the declaration take 24 bytes, so the cuts at 24 and 25 lose one or
    // both of the line breaks that the accepted empty form has. The cut at 33 ends after the
    // opening root tag, and the last cut leaves "</roo".
    for (const std::string& text : {std::string(), whole.substr(0, 24), whole.substr(0, 25), whole.substr(0, 33),
                                    whole.substr(0, whole.size() - 3), std::string("<?xml version=\"1.0\"?><!-- a -->"),
                                    std::string("not xml <")}) {
        SCOPED_TRACE(text);
        testsupport::write_file(file, text);
        PopCapPropertyManager m;
        EXPECT_NE(load_error(m, file).find("Error loading " + file + " error offset: "), std::string::npos);
        // A new node and an explicit set_modified are both tried, to show that neither lifts the
        // block left by the failed open.
        m.create_node("root/b")->add_property(std::make_shared<Property>("y", "2"));
        m.set_modified();
        m.save_if_modified();
        EXPECT_EQ(testsupport::read_file(file), text);
    }
}

// The previous copy of a name too long to take ".prev" whole is found by its name cut to fit.
TEST_F(PropertyFile, PreviousCopyIsReadWhenTheFileIsMissing)
{
    // A file name may have 255 bytes and ".prev" takes 5, so at most 250 bytes of the name are
    // kept. In the last case byte 250 is the first half of a two-byte character; the cut moves
    // back to 249 so as not to split it.
    const struct {
        std::string file, previous;
    } cases[] = {
        {file, file + ".prev"},
        {dir.file(std::string(250, 'p')), dir.file(std::string(250, 'p') + ".prev")},
        {dir.file(std::string(255, 'q')), dir.file(std::string(250, 'q') + ".prev")},
        {dir.file(std::string(249, 'r') + "\xD0\x96r"), dir.file(std::string(249, 'r') + ".prev")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.size());
        testsupport::write_file(c.previous, "<root><a x=\"prev\"/></root>");
        PopCapPropertyManager m;
        m.open(c.file);
        EXPECT_EQ(dump(m), "root/a: x=prev\n");
        // Once the file itself is written again, the previous copy is no longer needed and is
        // removed. The check for a temporary file shows that the save finished its replacement
        // step.
        m.save(c.file.c_str());
        EXPECT_TRUE(testsupport::exists(c.file));
        EXPECT_FALSE(testsupport::exists(c.previous));
        EXPECT_FALSE(testsupport::has_temporary_file(c.file));
        m.set_read_only();
    }
}

TEST_F(PropertyFile, UnparsableFileRaisesAndIsNeverOverwritten)
{
    // The element a is not closed, so the parser fails after it has already seen a valid
    // attribute.
    const std::string broken = "<root><a x=\"1\"></root>";
    testsupport::write_file(file, broken);
    {
        PopCapPropertyManager m;
        const std::string e = load_error(m, file);
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the given text.
        EXPECT_EQ(e.rfind("Error loading " + file + " error offset: ", 0), 0u) << e;
        EXPECT_NE(e.find("error description: "), std::string::npos);
        // The failed open itself makes the manager read-only. That protects the file from the
        // explicit save below and from the destructor at the end of the block.
        EXPECT_TRUE(m.is_read_only());
        m.create_node("root/new")->add_property(std::make_shared<Property>("x", "2"));
        m.save_if_modified();
    }
    EXPECT_EQ(testsupport::read_file(file), broken);
    // Refusing to save after a failed open shows no message box, unlike a write that fails.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PropertyFile, FailedWriteKeepsTheFileAndSaysSo)
{
    testsupport::write_file(file, "<root><a x=\"1\"/></root>");
    PopCapPropertyManager m;
    m.open(file);
    // Changing a value marks the manager as modified, so the save below really tries to write.
    m.find("root/a")->find_property(std::string("x"))->set_value("2");
    {
        // The block lasts for this one save. As the new text goes to a temporary file first,
        // failing there leaves the original untouched and no previous copy is made.
        testsupport::BlockedTemporaryFiles blocked; // the temporary file cannot be created
        m.save_if_modified();
    }
    // ASSERT ends the test here when the count is wrong, before the entries are indexed.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Properties was not saved: " + file);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    EXPECT_EQ(testsupport::read_file(file), "<root><a x=\"1\"/></root>");
    EXPECT_FALSE(testsupport::exists(file + ".prev"));
    // The edit is still unsaved and writing is possible again, so this keeps the destructor from
    // trying once more.
    m.set_read_only();
}

TEST_F(PropertyFile, ReopeningDetachesHoldersFromTheDiscardedNodes)
{
    testsupport::write_file(file, "<root><a x=\"1\"/></root>");
    PopCapPropertyManager m;
    m.open(file);
    props::PropertyHolder h(m, "root/a");
    int x = 0;
    h.int_value("x", 0, props::make_value_updater(&x));
    EXPECT_EQ(x, 1);
    // The second open replaces all nodes. The holder must let go of its old node and does not
    // attach itself to the new one at the same path.
    m.open(file);
    EXPECT_EQ(h.properties(), nullptr);
    // Without a node the read returns the default passed in, 7, although the file still says 1.
    EXPECT_EQ(h.int_value("x", 7), 7);
    m.find("root/a")->find_property(std::string("x"))->set_value("3");
    // The updater was attached to the discarded attribute, so an edit of the new one does not
    // reach x.
    EXPECT_EQ(x, 1);
    m.set_read_only();
}

TEST_F(PropertyFile, OverlayWinsAndReceivesEdits)
{
    const std::string folder = dir.file("overlay");
    testsupport::write_file(file, "<root><a x=\"base\" y=\"base\"/></root>");
    // The overlay file lies under the overlay folder at the full path of the base file, so its
    // name is the folder, a slash and that path.
    testsupport::write_file(folder + "/" + file, "<root><a x=\"overlay\"/><b z=\"only overlay\"/></root>");
    // The folder must be set before the open, which is when the overlay is loaded and merged.
    props::set_overlay_folder(folder);
    props::set_follow_links(true); // as the application does when it sets the overlay folder
    {
        PopCapPropertyManager m;
        m.open(file);
        ASSERT_NE(m.overlay(), nullptr);
        EXPECT_TRUE(m.overlay()->is_overlay_file());
        // The overlay is a manager of its own but does not look for a further overlay, so the
        // search stops after one level.
        EXPECT_EQ(m.overlay()->overlay(), nullptr);
        // The merge goes attribute by attribute: x comes from the overlay, y stays from the base,
        // and root/b exists in the overlay alone.
        EXPECT_EQ(dump(m), "root/a: x=overlay y=base\nroot/b: z=only overlay\n");
        // Derived attributes are not written, which keeps values that come from the overlay out of
        // the base file.
        EXPECT_TRUE(m.find("root/b")->find_property(std::string("z"))->is_derived());

        props::set_write_edits_to_overlay(true);
        props::PropertyHolder h(m, "root/a");
        std::string y;
        // The updater is attached to an attribute that comes from the base file and must keep
        // following it when the edit is redirected to the overlay.
        h.value("y", "", props::make_value_updater(&y));
        m.find("root/a")->find_property(std::string("y"))->set_value("edited");
        EXPECT_EQ(y, "edited");
    }
    // The edit went to the overlay file; the base file keeps its own values.
    const std::string base = testsupport::read_file(file);
    // The managers wrote their files when the block ended. The base still has its own x and y,
    // although the merged tree showed other values for both.
    EXPECT_NE(base.find("x=\"base\" y=\"base\""), std::string::npos) << base;
    EXPECT_EQ(base.find("only overlay"), std::string::npos) << base;
    const std::string overlay = testsupport::read_file(folder + "/" + file);
    EXPECT_NE(overlay.find("y=\"edited\""), std::string::npos) << overlay;
}

TEST_F(PropertyFile, EveryTruncationRaisesOrReadsNothingAndIsNeverOverwritten)
{
    // (An empty file is an empty tree, written back readable: see above.)
    const std::string whole = sample;
    // Cuts run from 1 byte to one byte short of the whole text, so the complete document is not
    // among them.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        const std::string part = whole.substr(0, cut);
        testsupport::write_file(file, part);
        {
            PopCapPropertyManager m;
            const std::string e = load_error(m, file);
            // Two outcomes are allowed for a cut text: an open without error that yields no nodes,
            // or an error that leaves the manager read-only. A partly filled tree without an error
            // would fail here.
            if (e == "no error")
                EXPECT_EQ(dump(m), "") << cut;
            else
                EXPECT_TRUE(m.is_read_only()) << cut;
            m.save_if_modified();
        }
        // Compared after the block, so the write of the destructor is covered as well as the
        // explicit save.
        EXPECT_EQ(testsupport::read_file(file), part) << cut;
    }
}
