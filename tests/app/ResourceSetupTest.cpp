// The application's resource set-up: loading threads, data path replacers and loaders.
#include "app/ResourceSetup.h"

#include "resources/DataPathReplacer.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

namespace {

using tovak::popcap::DataPathReplacer;

struct InFolder {
    testsupport::TempDir dir;
    std::string previous = win32::current_folder();
    InFolder() { win32::set_current_folder(dir.path()); }
    ~InFolder() { win32::set_current_folder(previous); }
};

std::string folder_of(const std::shared_ptr<DataPathReplacer>& replacer)
{
    return replacer ? replacer->replacement() : "<none>";
}

TEST(ResourceSetup, LoadingThreadsLeaveTwoProcessors)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {16, 14}};
    for (const auto& [processors, threads] : cases)
        EXPECT_EQ(tovak::popcap::loading_thread_count(processors), threads) << processors;
}

TEST(ResourceSetup, LanguageFolderPrefersDataSlashLanguage)
{
    InFolder f;
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("en")), "<none>");
    testsupport::write_file("data-en/x.png", "x");
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("en")), "data-en");
    testsupport::write_file("data_en/x.png", "x");
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("en")), "data_en");
    testsupport::write_file("data/en/x.png", "x");
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("en")), "data/en");
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("")), "<none>");
}

TEST(ResourceSetup, ReplacersInLookUpOrderAroundTheQualityTest)
{
    InFolder f;
    testsupport::write_file("data/x.png", "x");
    testsupport::write_file("data_de/x.png", "x");
    testsupport::write_file("data_high/x.png", "x");
    EXPECT_EQ(folder_of(tovak::popcap::make_quality_replacer(0)), "data_high");
    EXPECT_EQ(folder_of(tovak::popcap::make_quality_replacer(1)), "<none>");
    EXPECT_EQ(folder_of(tovak::popcap::make_quality_replacer(2)), "<none>");

    for (int level : {0, 1}) {
        tovak::popcap::ResourceSetup setup;
        setup.create_manager("grm.dat", 2, true);
        ASSERT_TRUE(setup.manager());
        EXPECT_EQ(tovak::popcap::group_resource_manager(), setup.manager());
        size_t replacers_at_test = 99;
        setup.set_up_loaders("de", [&] {
            replacers_at_test = setup.replacers().size();
            return level;
        });
        EXPECT_EQ(replacers_at_test, 1u); // after the language replacer, before the quality one
        std::vector<std::string> folders;
        for (const auto& r : setup.replacers())
            folders.push_back(r->replacement());
        const std::vector<std::string> expected = level == 0 ? std::vector<std::string>{"data_de", "data_high", "data"}
                                                             : std::vector<std::string>{"data_de", "data"};
        EXPECT_EQ(folders, expected);
        EXPECT_EQ(setup.manager()->localized_paths("data/gui/key").front(), "data_de/gui/key");
        for (const char* type : {"img", "opmap", "sexy::font"})
            EXPECT_TRUE(setup.manager()->find_loader(type)) << type;
        setup.shut_down();
        EXPECT_EQ(tovak::popcap::group_resource_manager(), nullptr);
        EXPECT_TRUE(testsupport::exists("data/grm.dat")); // "app/@grm_create": the state file in data
    }
}

} // namespace
