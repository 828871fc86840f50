// The application's resource set-up: loading threads, data path replacers and loaders.
#include "app/ResourceSetup.h"

#include "media/VideoFixtures.h"
#include "resources/DataPathReplacer.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "support/TestSupport.h"
#include "win32/Clock.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

namespace {

using tovak::popcap::DataPathReplacer;

// Members initialise in order, so previous is read before the constructor body changes the folder.
// The destructor body runs before dir is destroyed, so the process has already left the temporary
// folder by then.
struct InFolder {
    testsupport::TempDir dir;
    std::string previous = win32::current_folder();
    InFolder() { win32::set_current_folder(dir.path()); }
    ~InFolder() { win32::set_current_folder(previous); }
};

std::string folder_of(const std::shared_ptr<DataPathReplacer>& replacer)
{
    // A null replacer becomes a visible marker, so the tests can compare "no replacer" as a plain
    // string.
    return replacer ? replacer->replacement() : "<none>";
}

TEST(ResourceSetup, LoadingThreadsLeaveTwoProcessors)
{
    // Two fewer than the processors, but at least one: 4 gives 2 and 16 gives 14. The inputs 0 and
    // 1 matter because an unsigned subtraction of 2 would wrap to a huge count.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {16, 14}};
    for (const auto& [processors, threads] : cases)
        EXPECT_EQ(tovak::popcap::loading_thread_count(processors), threads) << processors;
}

TEST(ResourceSetup, LanguageFolderPrefersDataSlashLanguage)
{
    InFolder f;
    // Folders are added from least to most preferred and none is removed, so each later
    // expectation shows the new folder winning over those already there.
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("en")), "<none>");
    testsupport::write_file("data-en/x.png", "x");
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("en")), "data-en");
    testsupport::write_file("data_en/x.png", "x");
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("en")), "data_en");
    testsupport::write_file("data/en/x.png", "x");
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("en")), "data/en");
    // By now data/ exists as the parent of data/en, yet an empty language still yields no
    // replacer.
    EXPECT_EQ(folder_of(tovak::popcap::make_language_replacer("")), "<none>");
}

TEST(ResourceSetup, ReplacersInLookUpOrderAroundTheQualityTest)
{
    InFolder f;
    testsupport::write_file("data/x.png", "x");
    testsupport::write_file("data_de/x.png", "x");
    testsupport::write_file("data_high/x.png", "x");
    EXPECT_EQ(folder_of(tovak::popcap::make_quality_replacer(0)), "data_high");
    // The data_high folder is present here too, so it is the level alone that rules the replacer
    // out.
    EXPECT_EQ(folder_of(tovak::popcap::make_quality_replacer(1)), "<none>");
    EXPECT_EQ(folder_of(tovak::popcap::make_quality_replacer(2)), "<none>");

    for (int level : {0, 1}) {
        tovak::popcap::ResourceSetup setup;
        setup.create_manager("grm.dat", 2, true);
        ASSERT_TRUE(setup.manager());
        EXPECT_EQ(tovak::popcap::group_resource_manager(), setup.manager());
        // A value the callback cannot plausibly store, so the check below also fails if the
        // callback is never run.
        size_t replacers_at_test = 99;
        setup.set_up_loaders("de", [&] {
            replacers_at_test = setup.replacers().size();
            return level;
        });
        EXPECT_EQ(replacers_at_test, 1u); // after the language replacer, before the quality one
        std::vector<std::string> folders;
        for (const auto& r : setup.replacers())
            folders.push_back(r->replacement());
        // Level 0 puts data_high between the language folder and plain data; level 1 leaves it
        // out.
        const std::vector<std::string> expected = level == 0 ? std::vector<std::string>{"data_de", "data_high", "data"}
                                                             : std::vector<std::string>{"data_de", "data"};
        EXPECT_EQ(folders, expected);
        // The language replacer comes first in the list, so its folder heads the candidate paths.
        EXPECT_EQ(setup.manager()->localized_paths("data/gui/key").front(), "data_de/gui/key");
        for (const char* type : {"img", "opmap", "sexy::font"})
            EXPECT_TRUE(setup.manager()->find_loader(type)) << type;
        setup.shut_down();
        EXPECT_EQ(tovak::popcap::group_resource_manager(), nullptr);
        EXPECT_TRUE(testsupport::exists("data/grm.dat")); // "app/@grm_create": the state file in data
    }
}

} // namespace

namespace {

// Replaces the clock with one that moves step_ms on every reading; restores the previous one.
struct SteppingClock {
    int64_t now = 1'000'000'000;
    int64_t step_ns;
    win32::TimeSource previous;
    explicit SteppingClock(int64_t step_ms) : step_ns(step_ms * 1'000'000)
    {
        // The time advances before it is returned, so the first reading is already one step past
        // the start. The lambda holds this, so the object must stay in place until the destructor
        // puts the previous source back.
        previous = win32::set_time_source([this] { return now += step_ns; });
    }
    ~SteppingClock() { win32::set_time_source(previous); }
};

} // namespace

TEST(ResourceSetup, QualityTestDecodesEveryFrameThriceWithinTheBudget)
{
    InFolder f;
    testsupport::write_file("data/quality_test.ivf", videotest::encode_ivf(64, 48, 10, 30, 1, {0, 5}).ivf);
    std::vector<std::string> posted;
    auto post = [&](const std::string& text) { posted.push_back(text); };
    {
        // With a step of zero no time ever passes, hence time=0 and a full count: 10 frames three
        // times over make 30.
        SteppingClock frozen(0);
        EXPECT_TRUE(tovak::popcap::detect_video_quality(tovak::popcap::quality_test_path(), 60, post));
    }
    {
        SteppingClock slow(100); // the first look at the clock is past the budget already
        EXPECT_FALSE(tovak::popcap::detect_video_quality(tovak::popcap::quality_test_path(), 60, post));
    }
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], "#detect_quality&high&time=0&max_time=60&n_frames=30");
    // Only the prefix is compared, since the elapsed time depends on how often the clock is read.
    EXPECT_EQ(posted[1].rfind("#detect_quality&low&time=", 0), 0u) << posted[1];
    EXPECT_NE(posted[1].find("&max_time=60&n_frames=0"), std::string::npos) << posted[1];

    EXPECT_EQ(tovak::popcap::quality_test_budget_ms(1), 30);
    // Zero gets the same budget as 1, not an empty one.
    EXPECT_EQ(tovak::popcap::quality_test_budget_ms(0), 30);
    EXPECT_EQ(tovak::popcap::quality_test_budget_ms(2), 60);
}
