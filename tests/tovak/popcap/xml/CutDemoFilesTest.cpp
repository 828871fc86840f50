// Every XML file of the demo's packages cut short at offsets across it: each XML reader refuses
// the cut file, or reads it as it reads the whole file when all that is missing is white space.
#include "support/TestSupport.h"

#include "tovak/popcap/xml/Document.h"
#include "tovak/popcap/xml/PugiXmlNodeReader.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

using namespace tovak::popcap::xml;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> demo_xml_files()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELMORA_TEST_DATA) / "../../demo/packages"))
        if (entry.is_regular_file() && entry.path().extension() == ".xml")
            files.push_back(entry.path());
    // The directory iterator promises no order; sorting makes each run visit the files alike.
    std::sort(files.begin(), files.end());
    return files;
}

// The start, the first bytes, each byte of the declaration's end and of the first tag, sixteen
// offsets spread over the file and the last bytes.
std::set<size_t> cuts(const std::string& whole)
{
    // A set, because the offsets overlap in short files and each cut needs trying only once.
    std::set<size_t> at = {0, 1, 2};
    const size_t declaration_end = whole.find("?>");
    for (size_t i = 0; declaration_end != std::string::npos && i < 6; ++i)
        at.insert(declaration_end + i);
    // Integer arithmetic: a file of 1600 bytes is cut at 100, 200 and so on up to 1500.
    for (size_t i = 1; i < 16; ++i)
        at.insert(whole.size() * i / 16);
    // The second condition keeps size() - back from wrapping below zero in a file shorter than 12
    // bytes.
    for (size_t back = 1; back <= 12 && back <= whole.size(); ++back)
        at.insert(whole.size() - back);
    // An offset at or past the end would cut nothing off; the declaration's offsets can land there
    // in a tiny file.
    std::erase_if(at, [&](size_t n) { return n >= whole.size(); });
    return at;
}

bool only_white_space_after(const std::string& whole, size_t n)
{
    // n is the number of bytes kept, so the search starts at the first byte lost. Finding nothing
    // but white space means the cut file still holds its whole content.
    return whole.find_first_not_of(" \t\r\n", n) == std::string::npos;
}

std::string reader_bytes(PugiXmlNodeReader& reader, const std::string& file)
{
    reader.save(file);
    return testsupport::read_file(file);
}

} // namespace

TEST(CutDemoFiles, AreRefusedOrReadWhole)
{
    const std::vector<fs::path> files = demo_xml_files();
    // Without this a wrong data path would give an empty list and a test that passes without
    // reading anything.
    ASSERT_GE(files.size(), 20u);
    testsupport::TempDir dir;
    const std::string cut_file = dir.file("cut.xml");
    size_t refused = 0;
    for (const fs::path& path : files) {
        const std::string whole = testsupport::read_file(path.string());
        SCOPED_TRACE(path.string());
        Document whole_doc;
        ASSERT_TRUE(whole_doc.load(path.string()));
        ASSERT_FALSE(whole_doc.roots().empty());
        PugiXmlNodeReader whole_reader(path.string());
        // What the reader saves from the whole file is the yardstick: a cut file that is accepted
        // must save to the same bytes.
        const std::string whole_written = reader_bytes(whole_reader, dir.file("whole_out.xml"));

        for (size_t n : cuts(whole)) {
            SCOPED_TRACE(n);
            testsupport::write_file(cut_file, whole.substr(0, n));
            const bool complete = only_white_space_after(whole, n);

            Document doc;
            const bool loaded = doc.load(cut_file);
            // Checked both ways: a cut that loses content must fail, and one that loses only white
            // space must load.
            EXPECT_EQ(loaded, complete);
            if (loaded)
                EXPECT_EQ(doc.to_bytes(), whole_doc.to_bytes());
            else
                EXPECT_TRUE(doc.roots().empty());

            PugiXmlNodeReader reader;
            bool raised = false;
            try {
                reader.load(cut_file, true);
            } catch (const std::exception& e) {
                raised = true;
                // The second reader reports by exception where Document returns false, and its
                // message must name the file and an offset.
                EXPECT_NE(std::string(e.what()).find("Error loading " + cut_file + " error offset: "),
                          std::string::npos);
            }
            EXPECT_EQ(raised, !complete);
            if (!raised) {
                EXPECT_EQ(reader_bytes(reader, dir.file("cut_out.xml")), whole_written);
            }
            refused += !complete;
        }
    }
    // At most 36 offsets are tried per file; more than 20 of them on average must have lost
    // content, or the cuts proved little.
    EXPECT_GT(refused, files.size() * 20);
}
