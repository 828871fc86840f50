#include "tovak/NameIdRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(NameIdRegistry, NewNamesTakeTheNextIds)
{
    uint32_t n = intern_name_id("name_id_test_first");
    EXPECT_EQ(intern_name_id("name_id_test_second"), n + 1);
    EXPECT_EQ(intern_name_id("name_id_test_first"), n);
    EXPECT_EQ(intern_name_id("name_id_test_third"), n + 2); // the repeat used up no id

    EXPECT_EQ(name_of_id(n), "name_id_test_first");
    EXPECT_EQ(name_of_id(n + 1), "name_id_test_second");
    EXPECT_EQ(&name_of_id(n), &name_of_id(n)); // the text stays in place
}

TEST(NameIdRegistry, UnissuedIdsHaveTheEmptyNameUntilIssued)
{
    uint32_t next = intern_name_id("name_id_test_probe") + 1;
    EXPECT_EQ(name_of_id(next), "");
    EXPECT_EQ(name_of_id(0xFFFFFFFFu), "");
    // Asking early must not keep the id empty once a name gets it.
    EXPECT_EQ(intern_name_id("name_id_test_after_probe"), next);
    EXPECT_EQ(name_of_id(next), "name_id_test_after_probe");
}

TEST(NameIdRegistry, ThreadsInterningTheSameNamesAgree)
{
    constexpr int threads = 8, names = 300;
    std::vector<std::vector<uint32_t>> ids(threads, std::vector<uint32_t>(names));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t, &ids] {
            for (int i = 0; i < names; ++i) {
                int n = (i * 7 + t * 31) % names; // each thread in its own order
                ids[t][n] = intern_name_id("name_id_test_thread_" + std::to_string(n));
            }
        });
    for (auto& th : pool)
        th.join();

    std::set<uint32_t> distinct;
    for (int n = 0; n < names; ++n) {
        for (int t = 1; t < threads; ++t)
            ASSERT_EQ(ids[t][n], ids[0][n]) << "name " << n;
        distinct.insert(ids[0][n]);
        EXPECT_EQ(name_of_id(ids[0][n]), "name_id_test_thread_" + std::to_string(n));
    }
    // No gaps and no id given twice.
    EXPECT_EQ(distinct.size(), size_t(names));
    EXPECT_EQ(*distinct.rbegin() - *distinct.begin(), uint32_t(names - 1));
}

} // namespace
