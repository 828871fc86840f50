#include "support/DataHome.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "app/AppPaths.h"

#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

using namespace tovak::popcap;

TEST(AppPaths, ProductFolderBelowTheUserData)
{
    testsupport::TempDir dir;
    testsupport::DataHome data_home(dir.file("data"));
    testsupport::OnScopeExit no_override(
        [program = win32::module_file_name()] { win32::set_module_file_name_override(program); });
    win32::set_module_file_name_override(dir.file("bin/velmora"));
    set_product_postfix("Brandelore/Velmora/");
    EXPECT_EQ(process_path(), dir.file("bin/"));
    EXPECT_EQ(user_path(), dir.file("data/"));
    EXPECT_EQ(product_path(), dir.file("data/Brandelore/Velmora/")); // no second "/"
    EXPECT_TRUE(testsupport::exists(dir.file("data/Brandelore/Velmora")));
    EXPECT_EQ(product_file_path("dumps"), dir.file("data/Brandelore/Velmora/dumps"));
    set_product_postfix("Other");
    EXPECT_EQ(product_path(), dir.file("data/Other/"));
}

// The folders are worked out at each start: a later one in the same process, for another data
// folder, uses that folder even with the same postfix.
TEST(AppPaths, EachStartTakesTheDataFolderItFinds)
{
    testsupport::TempDir dir;
    testsupport::OnScopeExit no_override(
        [program = win32::module_file_name()] { win32::set_module_file_name_override(program); });
    win32::set_module_file_name_override(dir.file("bin/velmora"));
    for (const char* data : {"first", "second"}) {
        testsupport::DataHome data_home(dir.file(data));
        set_product_postfix("Brandelore/Velmora");
        EXPECT_EQ(product_path(), dir.file(std::string(data) + "/Brandelore/Velmora/"));
    }
}

// Without a data folder (no XDG_DATA_HOME, no HOME) the program says so and keeps its files in its
// own folder, never below the root or the working folder.
TEST(AppPaths, WithoutADataFolderTheProgramsFolderIsUsed)
{
    testsupport::TempDir dir;
    testsupport::EnvVar data_home("XDG_DATA_HOME", std::nullopt);
    testsupport::EnvVar home("HOME", std::nullopt);
    testsupport::OnScopeExit no_override(
        [program = win32::module_file_name()] { win32::set_module_file_name_override(program); });
    win32::set_module_file_name_override(dir.file("bin/velmora"));
    const std::string log = testsupport::log_of([&] {
        set_product_postfix("Brandelore/Velmora");
        if (product_path() != dir.file("bin/Brandelore/Velmora/") || user_path() != dir.file("bin/"))
            throw std::runtime_error("another folder: " + product_path());
    });
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
    EXPECT_NE(log.find("No per-user data folder is known"), std::string::npos) << log;
    EXPECT_NE(log.find(dir.file("bin/") + " is used"), std::string::npos) << log;
}

TEST(AppPaths, LocalizedDataPath)
{
    set_current_language("en");
    EXPECT_EQ(localized_data_path("data/images/a.png"), "data/en/images/a.png");
    EXPECT_EQ(localized_data_path("Data/Images/A.png"), "data/en/images/a.png");
    set_current_language("");
    EXPECT_EQ(localized_data_path("data/images/a.png"), "data//images/a.png");

    // Installed below a folder named "Data": the data folder after the installation folder counts.
    testsupport::TempDir dir;
    testsupport::DataHome data_home(dir.path());
    testsupport::OnScopeExit no_override(
        [program = win32::module_file_name()] { win32::set_module_file_name_override(program); });
    win32::set_module_file_name_override("/games/Data/velmora/velmora");
    set_product_postfix("installed"); // recompute with the new executable
    set_current_language("de");
    EXPECT_EQ(localized_data_path("/games/Data/velmora/data/a.png"), "data/de/a.png");
}
