/*
 * Packs a generated folder tree with the packer, then mounts the result and compares each file
 * with the bytes kept in memory, once plain and once scrambled.
 */
#include "PakTestSupport.h"

#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"

#include <gtest/gtest.h>

namespace {

// The packer's archive of a tree of 1000 files reads back byte for byte, plain and scrambled.
TEST(PakRoundTrip, ThousandFiles)
{
    testsupport::TempDir dir;
    std::vector<std::pair<std::string, std::string>> files;
    // A fixed seed gives the same tree on every run, so a failure can be repeated.
    uint32_t seed = 1140;
    for (int i = 0; i < 1000; ++i) {
        const std::string rel =
            "Tree/F" + std::to_string(i % 7) + "/s" + std::to_string(i % 3) + "/File" + std::to_string(i) + ".bin";
        // Lengths run from 0 to 699, so empty files may occur.
        std::string bytes(testsupport::random_u32(seed) % 700, '\0');
        for (char& c : bytes)
            c = char(testsupport::random_u32(seed));
        testsupport::write_file(dir.file(rel), bytes);
        // Cuts off "Tree/", because the packer stores names relative to the folder it is given.
        files.emplace_back(rel.substr(5), bytes);
    }
    for (bool scrambled : {false, true}) {
        const std::string target = dir.file(scrambled ? "s.pak" : "p.pak");
        std::string error;
        ASSERT_TRUE(pakwriter::pack_folder(dir.file("Tree"), target, scrambled, error)) << error;
        // Starts as the opposite of the expected value, so the check below fails unless
        // list_archive sets it.
        bool listed_scrambled = !scrambled;
        std::vector<pakwriter::PakListing> listing;
        ASSERT_TRUE(pakwriter::list_archive(target, listed_scrambled, listing, error)) << error;
        EXPECT_EQ(listed_scrambled, scrambled);
        EXPECT_EQ(listing.size(), files.size());

        paklib::PakInterface iface;
        ASSERT_TRUE(iface.mount_archive(target));
        for (const auto& [rel, bytes] : files) {
            paklib::PakFile* f = paklib::pak_fopen(rel, "rb");
            ASSERT_NE(f, nullptr) << rel;
            // One byte more than the file has is asked for, so an entry that ran on into its
            // neighbour would return too large a count.
            std::string back(bytes.size() + 1, '\0');
            EXPECT_EQ(paklib::pak_fread(back.data(), 1, back.size(), f), bytes.size());
            back.resize(bytes.size());
            EXPECT_EQ(back, bytes) << rel;
            paklib::pak_fclose(f);
        }
    }
}

} // namespace
