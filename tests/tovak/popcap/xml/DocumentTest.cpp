/*
 * Builds, loads, saves and reloads XML documents and compares values, node trees and exact file
 * bytes. Most tests write a small file into a temporary directory, load it into a Document, save
 * it and load the result into a fresh one, so reader and writer check each other. The encoding
 * read from a file decides how it is written back: with a byte order mark as UTF-8, otherwise as
 * Windows-1251 where the names allow it. Other tests cover refused files and failed saves, where
 * the bytes already on disk must survive, and the path and attribute operations.
 */
#include "support/TestSupport.h"

#include "tovak/popcap/xml/Document.h"

#include "win32/FileSystem.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <iterator>
#include <stdexcept>

using namespace tovak::popcap::xml;
using testsupport::read_file;
using testsupport::write_file;

TEST(XmlDocument, WritesTheFixedLayout)
{
    Document doc;
    Node::Ptr a = doc.create("a");
    a->add_attribute("x", L"1", 0);
    a->add_attribute("y", L"2", 1);
    a->add_child("b")->text() = L"hi";
    // Attributes and text take a line each, indented by two spaces per level, and no line break
    // follows the last tag. Any change to this layout shows up here, since the whole output is
    // compared.
    EXPECT_EQ(doc.to_bytes(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                              "\r\n"
                              "<a\r\n"
                              "  x=\"1\"\r\n"
                              "  y=\"2\"\r\n"
                              ">\r\n"
                              "  <b>\r\n"
                              "    hi\r\n"
                              "  </b>\r\n"
                              "</a>");
    // A document may have several roots, written with nothing between them. An element without
    // text or children closes itself, with or without attributes.
    Document leafs;
    leafs.create("e");
    leafs.create("f")->add_attribute("k", L"v", 0);
    EXPECT_EQ(leafs.to_bytes(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n<e/><f\r\n  k=\"v\"\r\n/>");

    // Files with either line end read the same.
    testsupport::TempDir dir;
    ASSERT_TRUE(doc.save(dir.file("crlf.xml")));
    std::string lf = read_file(dir.file("crlf.xml"));
    // Erasing the CR leaves the LF at the same index, so searching on from there finds the next
    // pair and cannot loop on the same one.
    for (size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at))
        lf.erase(at, 1);
    write_file(dir.file("lf.xml"), lf);
    for (const char* name : {"crlf.xml", "lf.xml"}) {
        Document back;
        ASSERT_TRUE(back.load(dir.file(name)));
        EXPECT_EQ(back.to_bytes(), doc.to_bytes()) << name;
    }
}

TEST(XmlDocument, RoundTripsEncodingsAndEscapes)
{
    testsupport::TempDir dir;
    // The first three bytes are the UTF-8 mark, D0 94 is one Cyrillic letter, and &cr; is the
    // format's own entity for a line feed.
    write_file(dir.file("u.xml"),
               "\xEF\xBB\xBF<?xml version=\"1.0\"?><r v=\"\xD0\x94\" amp=\"a&amp;b\" cr=\"1&cr;2\"/>");
    Document u;
    ASSERT_TRUE(u.load(dir.file("u.xml")));
    EXPECT_EQ(u.utf8(), 1);
    std::wstring v;
    ASSERT_TRUE(u.attribute("r", "v", v));
    EXPECT_EQ(v, L"\u0414");
    ASSERT_TRUE(u.attribute("r", "amp", v));
    EXPECT_EQ(v, L"a&b");
    ASSERT_TRUE(u.attribute("r", "cr", v));
    EXPECT_EQ(v, L"1\n2");
    ASSERT_TRUE(u.save(dir.file("u2.xml")));
    const std::string saved = read_file(dir.file("u2.xml"));
    // rfind with position 0 matches only at the start. The saved file keeps the mark, and its
    // declaration names no encoding.
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n\r\n", 0), 0u);
    // The line feed goes out as &cr; again, since a raw one in an attribute would be read as a
    // space by standard XML readers.
    EXPECT_NE(saved.find("cr=\"1&cr;2\""), std::string::npos);
    EXPECT_NE(saved.find("amp=\"a&amp;b\""), std::string::npos);
    EXPECT_NE(saved.find("v=\"\xD0\x94\""), std::string::npos);

    // Without the mark: Windows-1251 both ways.
    write_file(dir.file("w.xml"), "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r v=\"\xC4\"><c>text</c></r>");
    Document w;
    ASSERT_TRUE(w.load(dir.file("w.xml")));
    EXPECT_EQ(w.utf8(), 0);
    ASSERT_TRUE(w.attribute("r", "v", v));
    // The single byte C4 stands for the same letter that took two bytes in the UTF-8 file.
    EXPECT_EQ(v, L"\u0414");
    EXPECT_EQ(w.find("r/c")->text(), L"text");
    ASSERT_TRUE(w.save(dir.file("w2.xml")));
    EXPECT_NE(read_file(dir.file("w2.xml")).find("v=\"\xC4\""), std::string::npos);
    Document back;
    ASSERT_TRUE(back.load(dir.file("w2.xml")));
    EXPECT_EQ(back.find("r/c")->text(), L"text");
}

// Characters Windows-1251 lacks survive a write: in values as references, in names (bytes the code
// page leaves undefined) by writing the file as UTF-8; what was written reads back the same.
TEST(XmlDocument, UnicodeFilesAreWrittenBackWhole)
{
    testsupport::TempDir dir;
    const std::string names[] = {"plain", "fuzzed"};
    // The first text is UTF-16 and holds zero bytes, so its length of 22 is given: the mark and
    // ten characters of two bytes. Without it the string would end at the first zero.
    const std::string files[] = {
        std::string("\xFF\xFE<\0r\0 \0v\0=\0\"\0\x2D\x4E\"\0/\0>\0", 22), // v="\u4E2D"
        std::string("\xEF\xFE\x6C\x20\x3C\x72\x6F\x76\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98"
                    "\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x98\x74\x20\x76\x3D\x22\xD0\x94\x22\x20\x63\x72\x3D"
                    "\x22\x31\x2B\x26\x63\x72\x3B\x32\x22\x3E\x3C\x6F\xEF\xBB\xBF\x62\x6A\x65\x63\x74\x73\x20\x61\x3D"
                    "\x22\x62\x22\x2F\x3E\x3C\x2F\x72\x6F\x76" +
                    std::string(28, '\x98') + "t>"),
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        write_file(dir.file("in.xml"), files[i]); // the second: a name with bytes Windows-1251 leaves undefined
        Document doc;
        ASSERT_TRUE(doc.load(dir.file("in.xml")));
        const std::string written = doc.to_bytes();
        if (i == 1) { // a name Windows-1251 cannot hold: the file is UTF-8
            EXPECT_EQ(written.rfind("\xEF\xBB\xBF<?xml version=\"1.0\"?>", 0), 0u);
        }
        write_file(dir.file("again.xml"), written);
        Document again;
        ASSERT_TRUE(again.load(dir.file("again.xml")));
        // Writing what was read back must give the same bytes, so one pass through the writer
        // reaches a stable form.
        EXPECT_EQ(again.to_bytes(), written);
        if (i == 0) {
            std::wstring v;
            ASSERT_TRUE(again.attribute("r", "v", v));
            // The character read from UTF-16 is not in Windows-1251, so this value shows that
            // nothing was replaced on the way out.
            EXPECT_EQ(v, L"\u4E2D");
        }
    }
}

TEST(XmlDocument, AwkwardValuesReadBackAsWritten)
{
    // Each string goes through an attribute and a text. "&amp;lt;" must lose exactly one level of
    // escaping, the literal "&cr;" must not come back as a line feed, and CR, LF, tabs and outer
    // spaces must survive the layout's own white space.
    const std::wstring values[] = {L"&",
                                   L"&amp;lt;",
                                   L"&lt;",
                                   L"a & b",
                                   L"<",
                                   L">",
                                   L"\"",
                                   L"'",
                                   L"&cr;",
                                   L"a\nb",
                                   L"a\r\nb",
                                   L"\r",
                                   L"\n",
                                   L"a\tb",
                                   L"\t",
                                   L"  lead",
                                   L"trail  ",
                                   L" ",
                                   L"\u0414\u0430",
                                   L"\u20AC",
                                   L"\u65E5\u672C",
                                   L"\U0001F600",
                                   L"\u00E9t\u00E9",
                                   L"\x01"};
    testsupport::TempDir dir;
    // Both encodings are run because they differ in which characters can be written directly: the
    // Japanese and the emoji have no byte in Windows-1251.
    for (int utf8 : {0, 1}) {
        Document doc;
        doc.set_utf8(utf8);
        Node::Ptr root = doc.create("r");
        for (size_t i = 0; i < std::size(values); ++i) {
            // The index serves as the name's suffix and as the order, so value 3 is attribute v3
            // and the text of t3.
            root->add_attribute("v" + std::to_string(i), values[i], static_cast<int32_t>(i));
            root->add_child("t" + std::to_string(i))->text() = values[i];
        }
        ASSERT_TRUE(doc.save(dir.file("awkward.xml")));
        Document back;
        ASSERT_TRUE(back.load(dir.file("awkward.xml")));
        EXPECT_EQ(back.utf8(), utf8);
        for (size_t i = 0; i < std::size(values); ++i) {
            std::wstring v;
            EXPECT_TRUE(back.attribute("r", "v" + std::to_string(i), v));
            EXPECT_EQ(v, values[i]) << "attribute " << i << " utf8 " << utf8;
            Node::Ptr t = back.find("r/t" + std::to_string(i));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->text(), values[i]) << "text " << i << " utf8 " << utf8;
        }
        // A standard XML reader sees the same values: the file is well-formed.
        pugi::xml_document standard;
        // Without parse_eol pugixml leaves line ends as they stand instead of turning them into
        // line feeds.
        ASSERT_TRUE(standard.load_file(dir.file("awkward.xml").c_str(), pugi::parse_default & ~pugi::parse_eol))
            << read_file(dir.file("awkward.xml"));
    }
}

TEST(XmlDocument, FilesOfTheOldRulesStillRead)
{
    // Ampersands written as they were, and the format's own entities.
    testsupport::TempDir dir;
    // A lone ampersand, an unknown entity and a malformed reference stay as plain text. In c, &cr;
    // gives a line feed, &#x41; an A and &#66; a B.
    write_file(dir.file("old.xml"), "<r a=\"x & y\" b=\"&unknown; &#zz; &\" c=\"1&nbsp;2&cr;3&#x41;&#66;\">t & u</r>");
    Document doc;
    ASSERT_TRUE(doc.load(dir.file("old.xml")));
    std::wstring v;
    doc.attribute("r", "a", v);
    EXPECT_EQ(v, L"x & y");
    doc.attribute("r", "b", v);
    EXPECT_EQ(v, L"&unknown; &#zz; &");
    doc.attribute("r", "c", v);
    EXPECT_EQ(v, L"1 2\n3AB");
    EXPECT_EQ(doc.find("r")->text(), L"t & u");
}

TEST(XmlDocument, DeepTreesReadWriteAndGoWithoutRecursion)
{
    // Deep enough that a reader, writer or destructor calling itself once per level would risk
    // running out of stack.
    constexpr size_t depth = 100000;
    std::string file;
    for (size_t i = 0; i < depth; ++i)
        file += "<e>";
    file += "<leaf x=\"1\"/>";
    for (size_t i = 0; i < depth; ++i)
        file += "</e>";
    testsupport::TempDir dir;
    write_file(dir.file("deep.xml"), file);

    // Follows first children from the first root down, in a loop for the same reason. Each level
    // here has one child, so the count is the depth, and the leaf adds one.
    auto levels = [](const Document& d) {
        size_t n = 0;
        for (Node::Ptr at = d.roots().empty() ? nullptr : d.roots().front(); at;
             at = at->children().empty() ? nullptr : at->children().front())
            ++n;
        return n;
    };
    {
        Document doc;
        ASSERT_TRUE(doc.load(dir.file("deep.xml")));
        EXPECT_EQ(levels(doc), depth + 1);
        ASSERT_TRUE(doc.save(dir.file("deep2.xml")));
        const std::string saved = read_file(dir.file("deep2.xml"));
        // With two more spaces at each level, the opening tags' indentation alone would come to
        // about depth * depth, ten thousand million bytes. The limit allows 300 bytes a level, 30
        // million in all.
        EXPECT_LT(saved.size(), 300 * depth); // indentation stops growing
        Document back;
        ASSERT_TRUE(back.load(dir.file("deep2.xml")));
        EXPECT_EQ(levels(back), depth + 1);
    }
    // A tree built in code, released with its document.
    Document built;
    Node::Ptr at = built.create("e");
    for (size_t i = 0; i < depth; ++i)
        at = at->add_child("e");
    // With the handle to the deepest node gone, the 100001 nodes are left to the document, whose
    // destructor releases them at the end of the test.
    at.reset();
}

TEST(XmlDocument, AFileThatDoesNotParseWholeIsRefusedReportedAndKept)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("publisher/app.xml");
    const std::string damaged = "<?xml version=\"1.0\"?>\r\n<app\r\n  language=\"de\"\r\n  publi";
    write_file(file, damaged);
    Document doc;
    doc.create("left/over");
    // The lambda runs while the log is captured; it throws if the load succeeds or leaves any root
    // behind.
    const std::string log = testsupport::log_of([&] {
        Document d;
        if (d.load(file) || !d.roots().empty())
            throw std::runtime_error("read");
    });
    EXPECT_NE(log.find("Error loading " + file + " error offset: "), std::string::npos) << log;
    EXPECT_NE(log.find(" error description: "), std::string::npos) << log;
    EXPECT_NE(log.find(file + ".bad"), std::string::npos) << log;
    // The damaged bytes are copied to a file with .bad added to its name, and the original stays
    // as it was, so a later save cannot destroy the only copy.
    EXPECT_EQ(read_file(file + ".bad"), damaged);
    EXPECT_EQ(read_file(file), damaged);

    // Cut anywhere, nothing of it is read, not even an empty document: its first part saved again
    // would write over the rest. The offset is the file's own, in its code page.
    const struct {
        const char* text;
        const char* offset;
    } refused[] = {
        {"", "0"},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n", "49"},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n<!-- levels -->", "64"},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n<a", "50"},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a t=\"\xC0\xC1\"><b x=\"1\"/><c", "68"},
        {"<?xml version=\"1.0\" enco", "23"},
        {"<a><b x=\"1\" full_screen=\"tr", "25"},
        {"<a><b x=\"1\"/></a", "15"},
    };
    for (const auto& cut : refused) {
        write_file(dir.file("cut.xml"), cut.text);
        // Content from before must not survive a refused load, so each round starts with a tree
        // that load has to clear.
        doc.create("left/over");
        std::string cut_log = testsupport::log_of([&] {
            if (doc.load(dir.file("cut.xml")) || !doc.roots().empty())
                throw std::runtime_error("read");
        });
        // The space after the number closes it, so that an expected 15 does not match a reported
        // 150.
        EXPECT_NE(cut_log.find(dir.file("cut.xml") + " error offset: " + cut.offset + " "), std::string::npos)
            << cut.text << "\n"
            << cut_log;
    }

    // A sound file is no damage, comments around its element included.
    write_file(dir.file("sound.xml"), "<?xml version=\"1.0\"?>\n<!-- a -->\n<a x=\"1\"/>\n<!-- end -->\n");
    ASSERT_TRUE(doc.load(dir.file("sound.xml")));
    EXPECT_NE(doc.find("a"), nullptr);
    EXPECT_FALSE(testsupport::exists(dir.file("sound.xml.bad")));
}

TEST(XmlDocument, FailedSaveSaysSoAndLeavesTheOldFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("publisher/app.xml");
    write_file(file, "<app language=\"de\"/>");
    Document doc;
    doc.create("app");
    {
        // The block ends the blocking before the second save, which has to succeed with the same
        // document.
        testsupport::BlockedTemporaryFiles blocked; // the file beside it cannot be made
        EXPECT_FALSE(doc.save(file));
    }
    // The new content is written to a file beside the old one first, so a failure there leaves the
    // old bytes untouched.
    EXPECT_EQ(read_file(file), "<app language=\"de\"/>");
    EXPECT_TRUE(doc.save(file));
    EXPECT_FALSE(testsupport::has_temporary_file(file));
    EXPECT_NE(read_file(file).find("<app"), std::string::npos);
}

TEST(XmlDocument, PathsAndAttributeOrder)
{
    testsupport::TempDir dir;
    write_file(dir.file("d.xml"), "<a p=\"1\" q=\"2\" r=\"3\"><b/></a><a><c/></a>");
    Document doc;
    ASSERT_TRUE(doc.load(dir.file("d.xml")));
    // Either slash separates the parts of a path; equal pointers show that both find the same
    // node.
    EXPECT_EQ(doc.find("a\\b"), doc.find("a/b"));
    EXPECT_EQ(doc.find("a/c"), nullptr); // only the first root named a is searched
    // create reuses the existing a but makes a new b even though one is there, and find keeps
    // returning the first.
    Node::Ptr second_b = doc.create("a/b");
    EXPECT_NE(second_b, doc.find("a/b"));
    EXPECT_EQ(doc.find("a")->children().size(), 2u);

    doc.set_attribute("a", "s", L"4");
    // The attributes read from the file hold orders 0 to 2, so a new one gets 3 and is written
    // after them.
    EXPECT_EQ(doc.find("a")->find_attribute("s")->order, 3);
    doc.set_attribute("a", "p", L"changed");
    std::wstring v;
    doc.attribute("a", "p", v);
    EXPECT_EQ(v, L"1"); // an existing attribute keeps its value
    // Two attributes share the highest order. m is added first, yet k is written before it: equal
    // orders are sorted by name, and the lower order of s comes before both.
    doc.find("a")->add_attribute("m", L"x", INT32_MAX);
    doc.find("a")->add_attribute("k", L"y", INT32_MAX);
    const std::string bytes = doc.to_bytes();
    EXPECT_LT(bytes.find("s=\"4\""), bytes.find("k=\"y\""));
    EXPECT_LT(bytes.find("k=\"y\""), bytes.find("m=\"x\""));
    doc.remove_attribute("a", "q");
    EXPECT_FALSE(doc.attribute("a", "q", v));

    EXPECT_FALSE(doc.load(dir.file("missing.xml")));
    // A file that cannot be opened empties the document just as a damaged one does.
    EXPECT_TRUE(doc.roots().empty());
}

TEST(XmlDocument, PublisherSettingOperations)
{
    Document doc;
    doc.set_attribute("app", "language", L"de");
    EXPECT_EQ(attribute_or_default(doc, "app", "language", "en"), "de");
    // A missing attribute is not only answered with the default but also added to the element,
    // with the highest order so that it is written last.
    EXPECT_EQ(attribute_or_default(doc, "app", "publisher", "brandelore"), "brandelore");
    EXPECT_EQ(doc.find("app")->find_attribute("publisher")->order, INT32_MAX);
    // This free function replaces an existing value, unlike the member of the same name, which
    // keeps it.
    set_attribute(doc, "app", "language", "fr");
    std::string out;
    EXPECT_TRUE(find_attribute(*doc.find("app"), "language", out));
    EXPECT_EQ(out, "fr");
    EXPECT_EQ(doc.find("app")->find_attribute("x"), nullptr);
    Attribute a{"n", L"-12abc", 0};
    // Reading stops at the first character that is no digit, so "-12abc" gives -12.
    EXPECT_EQ(a.int_value(), -12);
    a.value = L"0.5";
    EXPECT_FLOAT_EQ(a.float_value(), 0.5f);
    // "0.5" counts as false although its number is not zero.
    EXPECT_FALSE(a.bool_value());
    a.value = L"true";
    EXPECT_TRUE(a.bool_value());
}

// Element and attribute names of a Windows-1251 file are read into UTF-8 and written back in the
// file's code page, as the values are: a Cyrillic object name reads back as itself.
TEST(XmlDocument, CyrillicNamesRoundTripInWindows1251)
{
    testsupport::TempDir dir;
    // <objects><Ключ имя="Д"/></objects> in Windows-1251.
    write_file(dir.file("w.xml"), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                                  "<objects><\xCA\xEB\xFE\xF7 \xE8\xEC\xFF=\"\xC4\">x</\xCA\xEB\xFE\xF7></objects>");
    Document first;
    ASSERT_TRUE(first.load(dir.file("w.xml")));
    // Paths and attribute names are looked up in UTF-8 whatever the file's code page, so the keys
    // are spelled in those bytes.
    const std::string key = "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87"; // "Ключ" in UTF-8
    const std::string name = "\xD0\xB8\xD0\xBC\xD1\x8F";        // "имя"
    ASSERT_TRUE(first.find("objects/" + key));
    ASSERT_TRUE(first.save(dir.file("w2.xml")));
    const std::string saved = read_file(dir.file("w2.xml"));
    // The name stands directly before a line break because the attribute goes on a line of its
    // own. The opening and the closing tag are checked apart, since both have to be converted
    // back.
    EXPECT_NE(saved.find("<\xCA\xEB\xFE\xF7\r\n"), std::string::npos);
    EXPECT_NE(saved.find("</\xCA\xEB\xFE\xF7>"), std::string::npos);
    Document again;
    ASSERT_TRUE(again.load(dir.file("w2.xml")));
    const auto node = again.find("objects/" + key);
    ASSERT_TRUE(node);
    std::wstring v;
    ASSERT_TRUE(again.attribute("objects/" + key, name, v));
    EXPECT_EQ(v, L"\u0414");
    EXPECT_EQ(node->text(), L"x");
}
