#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "tovak/LogChannel.h"
#include "tovak/MemoryUsageScope.h"

#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

namespace {

constexpr size_t block_size = 64u << 20;

// Logging reads its configuration once per process, so the scenario runs in a freshly started copy
// of this program (the threadsafe death-test style starts one) and reports through its exit code.
int free_inside_a_scope()
{
    int result = 0;
    {
        testsupport::TempDir dir;
        win32::set_module_file_name_override(dir.path() + "/game");
        testsupport::write_file(dir.file("game.log.ini"), "[!] +*\n[*] +*\n");
        tovak::disable_log_classes(7, -2147483647);

        // A block this large is given back to the system when freed.
        char* block = static_cast<char*>(std::malloc(block_size));
        std::memset(block, 1, block_size);
        double growth = 0;
        {
            tovak::MemoryUsageScope scope("level");
            std::free(block);
            growth = scope.growth_mb();
        }
        tovak::default_log_stream().flush();
        std::string log = testsupport::read_file(dir.file("game.log"));
        if (growth > -32.0) {
            std::fprintf(stderr, "growth %f\n", growth);
            result = 1;
        } else if (!std::regex_search(log, std::regex(R"(\] sizeof\(level\) = -[0-9.]+\n)"))) {
            std::fprintf(stderr, "log: %s\n", log.c_str());
            result = 2;
        }
    }
    std::exit(result);
}

TEST(MemoryUsageScope, FreeingMoreThanAllocatedLogsANegativeGrowth)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed blocks back in a quarantine; the child must give the block back.
    const char* options = std::getenv("ASAN_OPTIONS");
    testsupport::EnvVar no_quarantine("ASAN_OPTIONS", std::string(options ? options : "") + ":quarantine_size_mb=0");
#endif
    EXPECT_EXIT(free_inside_a_scope(), ::testing::ExitedWithCode(0), "");
}

} // namespace
