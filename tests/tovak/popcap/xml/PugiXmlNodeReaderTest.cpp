/*
 * Checks the XML reader against real files in a temporary directory and against trees built in
 * memory. The load tests cover a missing, an empty, a broken and a truncated file; the save tests
 * compare raw bytes, so byte order mark, declaration and indentation all count. The path tests
 * start from an empty reader, and their steps build on one another: later expectations rely on
 * elements that earlier calls left in the tree, so the order of the calls matters.
 */
#include "tovak/popcap/xml/PugiXmlNodeReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using tovak::popcap::xml::PugiXmlNodeReader;
namespace xml = tovak::popcap::xml;

namespace {

// Turns the thrown error into its text. A missing file does not throw, so it would give "no error"
// here, just like a good one.
std::string load_error(const std::string& path)
{
    PugiXmlNodeReader reader;
    try {
        reader.load(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// The semicolon after each name makes order and duplicates visible: two children named item give
// "item;item;", no children give "".
std::string children(pugi::xml_node n)
{
    std::string s;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        s += std::string(c.name()) + ";";
    return s;
}

} // namespace

TEST(PugiXmlNodeReader, MissingFileIsAnEmptyDocumentSavedAsUtf8WithDeclaration)
{
    testsupport::TempDir dir;
    PugiXmlNodeReader reader;
    EXPECT_TRUE(reader.load(dir.file("absent.xml")));
    EXPECT_FALSE(reader.root().first_child());
    EXPECT_EQ(reader.encoding(), pugi::encoding_auto);

    reader.root().append_child("root").append_child("a").append_attribute("x") = "1";
    ASSERT_TRUE(reader.save(dir.file("out.xml")));
    EXPECT_EQ(testsupport::read_file(dir.file("out.xml")),
              "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n\n<root>\n  <a x=\"1\" />\n</root>\n");
}

TEST(PugiXmlNodeReader, ParseErrorsNameFileOffsetAndDescription)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("empty.xml"), "  <!-- nothing -->  ");
    // The offset is the end of the text: 2 blanks, 16 characters of comment and 2 blanks make 20.
    EXPECT_EQ(load_error(dir.file("empty.xml")), "Error loading " + dir.file("empty.xml") +
                                                     " error offset: 20 error description: No document element found");

    testsupport::write_file(dir.file("a.xml"), "<root><a x=\"1\"><b</root>");
    const std::string e = load_error(dir.file("a.xml"));
    EXPECT_EQ(e.rfind("Error loading " + dir.file("a.xml") + " error offset: ", 0), 0u) << e;
    EXPECT_NE(e.find(" error description: Error parsing"), std::string::npos) << e;

    // A truncated file is an error too, never a partial tree.
    testsupport::write_file(dir.file("cut.xml"), "<root><a x=\"1\"><b y=");
    EXPECT_NE(load_error(dir.file("cut.xml")).find("Error loading"), std::string::npos);
}

TEST(PugiXmlNodeReader, Utf16FileIsWrittenBackInUtf16)
{
    testsupport::TempDir dir;
    // The length is given because the text holds zero bytes, at which a plain literal would end: 2
    // bytes of mark and 4 characters of 2 bytes make 10.
    const std::string utf16("\xFF\xFE<\0r\0/\0>\0", 10);
    testsupport::write_file(dir.file("w.xml"), utf16);
    PugiXmlNodeReader reader(dir.file("w.xml"));
    EXPECT_EQ(reader.encoding(), pugi::encoding_utf16_le);
    ASSERT_TRUE(reader.save(dir.file("w2.xml")));
    const std::string out = testsupport::read_file(dir.file("w2.xml"));
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    EXPECT_NE(out.find(std::string("?\0>\0\n\0\n\0<\0r\0", 12)), std::string::npos);
    PugiXmlNodeReader again(dir.file("w2.xml"));
    EXPECT_STREQ(again.root().first_child().name(), "r");
}

TEST(PugiXmlNodeReader, PathFunctions)
{
    PugiXmlNodeReader reader;
    // The empty name between the slashes ends the walk with a null node, but the "a" made before
    // it stays in the tree.
    EXPECT_FALSE(xml::create_element_path(reader, "a//b"));
    EXPECT_EQ(children(reader.root()), "a;");
    EXPECT_EQ(children(reader.root().child("a")), "");

    pugi::xml_node b1 = xml::create_element_path(reader, "a\\b");
    pugi::xml_node b2 = xml::create_element_path(reader, "a/b");
    EXPECT_NE(b1, b2); // the last name is always appended
    EXPECT_EQ(children(reader.root()), "a;");
    // With two elements named b under a, the lookup gives the first.
    EXPECT_EQ(xml::element_at(reader, "a/b"), b1);

    xml::create_attribute_at(reader, "a/c", "k", "v");
    std::string value;
    EXPECT_TRUE(xml::attribute_at(reader, "a/c", "k", value));
    EXPECT_EQ(value, "v");
    xml::remove_attribute_at(reader, "a/c", "k");
    EXPECT_FALSE(xml::attribute_at(reader, "a/c", "k", value));

    pugi::xml_node n = reader.root().child("a").append_child("n");
    n.append_attribute("p") = "1";
    n.append_attribute("q") = "2";
    n.append_attribute("r") = "3";
    // Replacing removes the old attribute and appends the new one, so p, q, r becomes q, r, p.
    xml::replace_attribute(n, "p", "new");
    EXPECT_STREQ(n.last_attribute().name(), "p");
    EXPECT_STREQ(n.last_attribute().value(), "new");
    EXPECT_STREQ(n.first_attribute().name(), "q");
}

TEST(PugiXmlNodeReader, SelectedPathAppendsUpToThePosition)
{
    PugiXmlNodeReader reader;
    reader.root().append_child("root");
    // There is no item yet, so two are appended before position 2 can be met.
    pugi::xml_node second = xml::create_selected_path(reader, "root/item[2]");
    ASSERT_TRUE(second);
    EXPECT_EQ(children(reader.root().child("root")), "item;item;");
    EXPECT_EQ(second, reader.root().child("root").last_child());
    EXPECT_EQ(xml::create_selected_path(reader, "root/item[1]"), reader.root().child("root").first_child());

    // A selection no appended element satisfies ends after one append.
    EXPECT_FALSE(xml::create_selected_path(reader, "root/x[@id='1']"));
    EXPECT_FALSE(xml::create_selected_path(reader, "root//y"));
}
