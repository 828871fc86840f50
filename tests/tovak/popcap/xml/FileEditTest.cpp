// Changes made in a file's own bytes: what is removed or set changes, and every other byte stays,
// in files of forms the node document never writes.
#include "support/TestSupport.h"

#include "tovak/popcap/xml/FileEdit.h"

#include <gtest/gtest.h>

using namespace tovak::popcap::xml;

namespace {

size_t element_named(const FileEdit& file, const std::string& name)
{
    for (size_t i = 0; i < file.elements().size(); ++i)
        if (file.elements()[i].name == name)
            return i;
    return FileEdit::npos;
}

} // namespace

TEST(XmlFileEdit, ChangesOnlyWhatItIsAskedTo)
{
    const struct {
        const char* name;
        std::string before;
        const char* remove; // an element's name, or none
        const char* value;  // a new value of the attribute "v" of the element "e", or none
        std::string after;
    } cases[] = {
        {"own lines with CR LF", "<r>\r\n  <a/>\r\n  <b x='1'/>\r\n</r>", "a", nullptr, "<r>\r\n  <b x='1'/>\r\n</r>"},
        {"a tag over lines", "<r>\n  <a x=\"1\"\n     y=\"2\">\n    <c/>\n  </a>\n  <b/>\n</r>", "a", nullptr,
         "<r>\n  <b/>\n</r>"},
        {"beside another on its line", "<r><a/><b/></r>", "a", nullptr, "<r><b/></r>"},
        {"tags in comments and sections", "<r><!-- <a/> --><![CDATA[<a/>]]><a/></r>", "a", nullptr,
         "<r><!-- <a/> --><![CDATA[<a/>]]></r>"},
        {"Windows-1251 bytes and the header kept",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r t=\"\xC0\xC1\">\n  <a/>\n  <e v=\"\xC2\"/>\n</r>\n",
         "a", "\xC3",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r t=\"\xC0\xC1\">\n  <e v=\"\xC3\"/>\n</r>\n"},
        {"escaped in its own quotes", "<r><e w=\"&amp;\" v='x' u=\"y\"/></r>", nullptr, "it's \"&\" <",
         "<r><e w=\"&amp;\" v='it&apos;s \"&amp;\" &lt;' u=\"y\"/></r>"},
        {"inside a removed element", "<r>\n  <a>\n    <e v=\"1\"/>\n  </a>\n</r>", "a", "2", "<r>\n</r>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileEdit file;
        ASSERT_TRUE(file.parse(c.before));
        if (c.remove) {
            ASSERT_NE(element_named(file, c.remove), FileEdit::npos);
            file.remove(element_named(file, c.remove));
        }
        if (c.value) {
            EXPECT_TRUE(file.set_attribute(element_named(file, "e"), "v", c.value));
        }
        EXPECT_TRUE(file.changed());
        EXPECT_EQ(file.bytes(), c.after);
    }

    // Nothing asked, nothing changes; an attribute the element lacks is not added.
    FileEdit file;
    ASSERT_TRUE(file.parse("<r a=\"1\"/>"));
    EXPECT_FALSE(file.set_attribute(0, "b", "2"));
    EXPECT_FALSE(file.changed());
    EXPECT_EQ(file.bytes(), "<r a=\"1\"/>");

    // Tags that do not nest, and UTF-16, are not taken.
    for (const std::string& refused : {std::string("<r><a></r>"), std::string("<r><a/>"), std::string("<r a=1/>"),
                                       std::string("\xFF\xFE<\0r\0/\0>\0", 10)})
        EXPECT_FALSE(FileEdit().parse(refused)) << refused;
}

TEST(XmlFileEdit, RemovesWhatTheDocumentNoLongerHolds)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("level.xml");
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- kept -->\n<root>\n"
                             "  <a x=\"1\"/>\n  <b>\n    <c/>\n    <d y=\"2\"/>\n  </b>\n  <a x=\"3\"/>\n</root>\n";
    testsupport::write_file(path, text);
    Document doc;
    ASSERT_TRUE(doc.load(path));
    FileEdit file;
    ASSERT_TRUE(file.load(path));
    ASSERT_TRUE(file.tie(doc));
    Node::Ptr root = doc.find("root");
    root->children().erase(root->children().begin() + 2);                         // the second a
    doc.find("root/b")->children().erase(doc.find("root/b")->children().begin()); // c
    file.apply_removals(doc);
    ASSERT_TRUE(file.save(path));
    EXPECT_EQ(testsupport::read_file(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- kept -->\n<root>\n"
                                            "  <a x=\"1\"/>\n  <b>\n    <d y=\"2\"/>\n  </b>\n</root>\n");

    // A document of another tree is not tied.
    Document other;
    other.create("root/a");
    EXPECT_FALSE(file.tie(other));
}
