/*
 * Exercises an XML file of interface texts from loading to saving: look-ups by path, edits,
 * listeners, locking, damaged input and the usage report. Tests write a small document to a
 * temporary directory, load it into a LanguageText, and judge the outcome by the values read, the
 * return of flush() and the bytes left on disk. The create-missing switch and the usage lookup are
 * set through free functions and outlive a single LanguageText, so a test that changes them must
 * put them back.
 */
#include "tovak/popcap/LanguageText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace tovak::popcap;

namespace {

// The same padded text stands in an attribute and in an element, so one document shows where
// spaces are kept and where they are trimmed.
const char* menu = "<root><menu caption=\"  Go  \"><title>  Go  </title></menu></root>";

// Keeps the switch on for one scope, also when the scope is left by an exception. The destructor
// turns it off rather than restoring an earlier state, so an inner scope would end an outer one.
struct CreateMissing {
    explicit CreateMissing(bool on) { set_create_missing(on); }
    ~CreateMissing() { set_create_missing(false); }
};

// Puts changes ("path=text") and removals ("-path") into one list, so that their order can be
// checked too. Text is narrowed character by character, which suits plain ASCII only.
class Listener : public TextListener {
public:
    void text_changed(const std::string& path, const std::wstring& text) override
    {
        log.push_back(path + "=" + std::string(text.begin(), text.end()));
    }
    void text_removed(const std::string& path) override { log.push_back("-" + path); }
    std::vector<std::string> log;
};

} // namespace

TEST(LanguageText, ElementsTrimAttributesKeepTheirSpaces)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("t.xml"), menu);
    LanguageText t;
    t.load(dir.file("t.xml"));
    EXPECT_EQ(t.value("root/menu/title"), L"Go");
    EXPECT_EQ(t.value("root\\menu\\title"), L"Go");
    EXPECT_EQ(t.value("root/menu/@caption"), L"  Go  ");
    EXPECT_FALSE(t.is_modified());

    // With the switch off, a missing path is its own value and the look-up adds nothing.
    EXPECT_EQ(t.value("root/menu/@x"), L"root/menu/@x");
    EXPECT_FALSE(t.exists("root/menu/@x"));
    {
        CreateMissing on(true);
        // A missing attribute is created with its own name as text, a missing element with empty
        // text.
        EXPECT_EQ(t.value("root/menu/@x"), L"x");
        EXPECT_TRUE(t.exists("root/menu/@x"));
        EXPECT_EQ(t.value("root/other/text"), L"");
        EXPECT_TRUE(t.exists("root/other/text"));
    }
    // The look-ups that added texts count as edits, unlike the plain reads above.
    EXPECT_TRUE(t.is_modified());
}

// A look-up of a text the file lacks is told once per path, with the file, and the player still
// sees what was shown before: the path, or the empty text the create-missing switch adds.
TEST(LanguageText, AMissingTextIsLoggedOncePerPath)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("lang.xml");
    testsupport::write_file(file, menu);
    const std::string log = testsupport::log_of([&] {
        LanguageText t;
        t.load(file);
        // The backslash form names the same path as the first look-up, so the two together may log
        // only one line. The results are gathered in a bool, and a mismatch is thrown, to be
        // noticed through the "<child failed>" check on the log.
        const bool shown_as_before = t.value("root/menu/@none") == L"root/menu/@none" &&
                                     t.value("root\\menu\\@none") == L"root/menu/@none" &&
                                     t.value("root/gone") == L"root/gone" && t.value("root/menu/title") == L"Go";
        CreateMissing on(true);
        if (!shown_as_before || t.value("root/added/text") != L"" || t.value("root/added/text") != L"")
            throw std::runtime_error("another fallback");
    });
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        // Restarting one character after each match finds every occurrence; the loop ends when
        // find returns npos.
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"root/menu/@none\" is missing from the language file \"" + file + "\"; its path is shown"), 1u)
        << log;
    EXPECT_EQ(count("\"root/gone\" is missing"), 1u) << log;
    EXPECT_EQ(count("\"root/added/text\" is missing from the language file \"" + file + "\"; it is added empty"), 1u)
        << log;
    // Six look-ups, three missing paths: @none and added/text are each asked for twice, gone once,
    // and title exists.
    EXPECT_EQ(count("is missing"), 3u) << log; // nothing for a text the file has
}

TEST(LanguageText, EditsTellListenersAndSaveOnFlush)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("t.xml");
    testsupport::write_file(file, "<root><menu a=\"1\" b=\"2\" c=\"3\"/></root>");
    LanguageText t;
    Listener listener;
    t.add_listener(&listener);
    t.load(file);
    EXPECT_TRUE(t.is_lock_held());

    // An empty path names no text, so the call changes nothing and no listener hears of it.
    t.set_value("", L"ignored");
    EXPECT_FALSE(t.is_modified());
    t.set_value("root/menu/@a", L"one"); // moves to the last place
    t.set_value("root/menu/title", L"Hello");
    t.remove("root/menu/@b");
    t.remove("root/none");
    // Neither the load, the empty path nor the removal of a text that does not exist appears here.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"root/menu/@a=one", "root/menu/title=Hello", "-root/menu/@b"}));

    ASSERT_TRUE(t.flush());
    const std::string saved = testsupport::read_file(file);
    // Setting @a moved it behind c, and the saved file keeps that order.
    EXPECT_LT(saved.find("c=\"3\""), saved.find("a=\"one\""));
    EXPECT_NE(saved.find("<title>Hello</title>"), std::string::npos);
    EXPECT_TRUE(t.is_lock_held());

    // Two flushes after one edit both save; with the lock off nothing is saved.
    testsupport::write_file(file, "changed outside");
    EXPECT_TRUE(t.flush());
    EXPECT_NE(testsupport::read_file(file), "changed outside");
    t.set_locked(false);
    testsupport::write_file(file, "changed outside");
    EXPECT_FALSE(t.flush());
    EXPECT_EQ(testsupport::read_file(file), "changed outside");
    // The listener is declared after t and so is destroyed before it; it has to be taken off while
    // it still exists.
    t.remove_listener(&listener);
}

TEST(LanguageText, AFlushThatCannotSaveSaysSo)
{
    testsupport::TempDir dir;
    LanguageText t;
    t.load(dir.file("missing.xml")); // an empty document, no file to hold
    EXPECT_FALSE(t.is_lock_held());
    t.set_value("root/@a", L"x");
    // The edit is accepted in memory, but with no file held the flush reports failure and creates
    // none.
    EXPECT_FALSE(t.flush());
    EXPECT_FALSE(testsupport::exists(dir.file("missing.xml")));
}

TEST(LanguageText, ADamagedFileGivesNoTextsAndIsNeverSavedOver)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("t.xml");
    // A document cut inside an element, one with a declaration but no root, and an empty file.
    for (const std::string damaged : {"<root><menu caption=\"Go\"/><title>Sta", "<?xml version=\"1.0\"?>\n", ""}) {
        SCOPED_TRACE(damaged);
        testsupport::write_file(file, damaged);
        LanguageText t;
        ASSERT_NO_THROW(t.load(file));
        // The caption stands complete before the cut, yet it is not given: a damaged file yields
        // nothing rather than a part.
        EXPECT_FALSE(t.exists("root/menu/@caption"));
        t.set_value("root/menu/@caption", L"Go");
        // The edit makes the document worth saving, but writing it would replace the damaged file
        // with a nearly empty one, so the flush must refuse.
        EXPECT_FALSE(t.flush());
        EXPECT_EQ(testsupport::read_file(file), damaged);
    }
    // Read whole again, it is saved as usual.
    testsupport::write_file(file, "<root><menu caption=\"Go\"/></root>");
    LanguageText t;
    t.load(file);
    t.set_value("root/menu/@caption", L"Went");
    ASSERT_TRUE(t.flush());
    EXPECT_NE(testsupport::read_file(file).find("caption=\"Went\""), std::string::npos);
}

TEST(LanguageText, EveryCutFileGivesNoTextsOrAllOfThem)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("t.xml");
    const std::string whole = menu;
    // Starts at 1 because the empty file is covered above. The last cut lacks only the final ">",
    // and even then both texts must be absent.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        testsupport::write_file(file, whole.substr(0, cut));
        LanguageText t;
        ASSERT_NO_THROW(t.load(file)) << cut;
        EXPECT_FALSE(t.exists("root/menu/title")) << cut;
        EXPECT_FALSE(t.exists("root/menu/@caption")) << cut;
    }
    testsupport::write_file(file, whole);
    LanguageText t;
    t.load(file);
    EXPECT_TRUE(t.exists("root/menu/title"));
}

TEST(LanguageText, UsageReport)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("t.xml"), menu);
    // Only the untrimmed text has a time. The title's line therefore shows 65 seconds, as 0:1:5,
    // only if the report looks up and prints the text with its spaces, although value() trims it.
    auto previous = set_usage_lookup([](const std::wstring& text) { return text == L"  Go  " ? 65u : 0u; });
    auto t = add_language_text(dir.file("t.xml"));
    std::ostringstream out;
    t->export_to(out);
    EXPECT_EQ(out.str(), "0:1:5\t  Go  \t/root/menu/@caption\n0:1:5\t  Go  \t/root/menu/title\n");

    export_texts(dir.file("text_usage.txt"));
    // The report written to a file ends its lines with \r\n, the one written to a stream with \n.
    EXPECT_NE(testsupport::read_file(dir.file("text_usage.txt")).find("0:1:5\t  Go  \t/root/menu/@caption\r\n"),
              std::string::npos);
    // The registered text and the lookup would otherwise still be in place for later tests.
    remove_language_text(t.get());
    set_usage_lookup(previous);
    // Hours, minutes and seconds without leading zeros: 307 seconds is 0:5:7 and 7201 is 2:0:1.
    EXPECT_EQ(usage_time(5 * 60 + 7), "0:5:7");
    EXPECT_EQ(usage_time(3600 * 2 + 1), "2:0:1");
}

// A text split by a comment reads as its first part; after a save it reads the same.
TEST(LanguageText, ASaveKeepsTextsSplitByACommentApart)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("t.xml");
    testsupport::write_file(file, "<root><a>Hello<!-- later -->World</a><b>One<?pi?>Two<![CDATA[Three]]></b></root>");
    LanguageText t;
    t.load(file);
    EXPECT_EQ(t.value("root/a"), L"Hello");
    // An edit elsewhere in the document, so that the flush has something to save while a and b
    // stay untouched.
    t.set_value("root/c", L"new");
    ASSERT_TRUE(t.flush());
    LanguageText again;
    again.load(file);
    // Had the save joined the parts, this would read "HelloWorld"; b checks the same for a
    // processing instruction and a CDATA section.
    EXPECT_EQ(again.value("root/a"), L"Hello");
    EXPECT_EQ(again.value("root/b"), L"One");
    EXPECT_EQ(again.value("root/c"), L"new");
    // Saved twice, the file does not grow: the separators read as nothing.
    again.set_value("root/c", L"newer");
    ASSERT_TRUE(again.flush());
    LanguageText third;
    third.load(file);
    third.set_value("root/c", L"newer");
    ASSERT_TRUE(third.flush());
    // Two empty comments side by side would mean that a later save had added a separator next to
    // an existing one.
    EXPECT_EQ(testsupport::read_file(file).find("<!----><!---->"), std::string::npos);
}

// A save is written beside the file and renamed into place: when that cannot be done, the file
// keeps its texts.
TEST(LanguageText, AFailedSaveLeavesTheFileAsItWas)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("t.xml");
    testsupport::write_file(file, menu);
    LanguageText t;
    t.load(file);
    t.set_value("root/menu/@caption", L"Changed");
    // Made after the load and the edit, so only the save meets the obstacle.
    testsupport::BlockedTemporaryFiles blocked; // the temporary file cannot be made
    EXPECT_FALSE(t.flush());
    EXPECT_EQ(testsupport::read_file(file), menu);
    // A failed flush does not give up the hold on the file.
    EXPECT_TRUE(t.is_lock_held());
}

// The report walks the file without recursion: an element deeper than the stack could hold
// frames for is reported, and so is what follows it.
TEST(LanguageText, UsageReportOfADeeplyNestedFile)
{
    testsupport::TempDir dir;
    const int depth = 60000;
    std::string text = "<root>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "deep";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    text += "<b>after</b></root>";
    testsupport::write_file(dir.file("t.xml"), text);
    auto previous = set_usage_lookup([](const std::wstring&) { return 0u; });
    LanguageText t;
    t.load(dir.file("t.xml"));
    std::ostringstream out;
    t.export_to(out);
    std::string path = "/root";
    for (int i = 0; i < depth; ++i)
        path += "/a";
    // Elements without text of their own get no line. The second path is back at /root/b, so all
    // 60000 levels must have been taken off again after "deep".
    EXPECT_EQ(out.str(), "0:0:0\tdeep\t" + path + "\n0:0:0\tafter\t/root/b\n");
    set_usage_lookup(previous);
}
