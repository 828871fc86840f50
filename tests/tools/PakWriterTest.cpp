/*
 * Packs a small archive, then drives the pak writer through failing inputs, checking after each
 * bad source that the archive's bytes are unchanged and no temporary file is left. The accepted
 * edge follows: a name of exactly 255 bytes is written and read back through the listing, which in
 * turn refuses a file that is no archive. The runs share one target, so order matters: the
 * 255-byte case replaces the archive the failing runs are compared with.
 */
#include "pak/PakWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::read_file;
using testsupport::write_file;

namespace {

// Each failing run reports why and leaves the archive of an earlier run as it was, with no
// temporary file behind.
TEST(PakWriter, FailuresLeaveTheExistingArchive)
{
    testsupport::TempDir dir;
    write_file(dir.file("tree/a.txt"), "a");
    const std::string target = dir.file("out.pak");
    std::string error;
    ASSERT_TRUE(pakwriter::pack_folder(dir.file("tree"), target, false, error)) << error;
    const std::string good = read_file(target);

    // One byte over the limit, with its data given in memory, so no file read can be the cause of
    // this failure.
    pakwriter::PakSource long_name;
    long_name.name = std::string(256, 'n');
    long_name.data = "x";
    pakwriter::PakSource missing;
    missing.name = "GONE.TXT";
    missing.path = dir.file("tree/gone.txt");
    pakwriter::PakSource folder;
    folder.name = "TREE";
    folder.path = dir.file("tree");

    const std::pair<std::vector<pakwriter::PakSource>, const char*> cases[] = {
        {{long_name}, "name longer than 255 bytes"},
        {{missing}, "cannot read '"},
        {{folder}, "cannot read '"},
    };
    for (const auto& [entries, message] : cases) {
        // Emptied so that a message left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(pakwriter::write_archive(target, entries, true, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(read_file(target), good);
        EXPECT_FALSE(testsupport::has_temporary_file(target));
    }

    EXPECT_FALSE(pakwriter::pack_folder(dir.file("none"), target, false, error));
    EXPECT_EQ(error, "folder '" + dir.file("none") + "' not found");
    EXPECT_FALSE(pakwriter::write_archive(dir.file("no/such/folder.pak"), {}, false, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);

    pakwriter::PakSource max_name;
    max_name.name = std::string(255, 'm');
    max_name.data = "ok";
    EXPECT_TRUE(pakwriter::write_archive(target, {max_name}, false, error)) << error;
    // Starts as true so that the false expected below must have been set by list_archive.
    bool scrambled = true;
    std::vector<pakwriter::PakListing> listing;
    ASSERT_TRUE(pakwriter::list_archive(target, scrambled, listing, error)) << error;
    EXPECT_FALSE(scrambled);
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].name, max_name.name);
    EXPECT_EQ(listing[0].size, 2);

    write_file(dir.file("junk.pak"), "not an archive");
    EXPECT_FALSE(pakwriter::list_archive(dir.file("junk.pak"), scrambled, listing, error));
    EXPECT_NE(error.find("wrong magic"), std::string::npos) << error;
}

} // namespace
