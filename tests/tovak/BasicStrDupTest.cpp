/*
 * Checks that equal texts are pooled to one pointer, within a thread and across several, and that
 * the ordering goes by bytes. The pointer from c_str() serves as the identity of a text in the
 * first two tests.
 */
#include "tovak/BasicStrDup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using tovak::BasicStrDup;

namespace {

TEST(BasicStrDup, EqualTextsShareOnePointer)
{
    std::string text = "scene_01";
    BasicStrDup a(text.data(), text.size());
    // The length bounds the text: 8 takes just "scene_01", so b equals a.
    BasicStrDup b("scene_01 and more", 8);
    BasicStrDup c(std::string("scene_02"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_NE(a, c);
    EXPECT_NE(a.c_str(), text.data()); // the pool keeps its own copy
    EXPECT_EQ(a.str(), "scene_01");
    EXPECT_EQ(a + "/@name", "scene_01/@name");
    EXPECT_EQ(a + nullptr, "scene_01");

    EXPECT_EQ(BasicStrDup("", 0), BasicStrDup());
    EXPECT_EQ(BasicStrDup(nullptr, 0), BasicStrDup());
    EXPECT_STREQ(BasicStrDup().c_str(), "");
}

TEST(BasicStrDup, EqualTextsFromManyThreadsShareOnePointer)
{
    constexpr int threads = 8, names = 200;
    std::vector<std::vector<const char*>> seen(threads, std::vector<const char*>(names));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t, &seen] {
            for (int i = 0; i < names; ++i) {
                // Each thread goes through the names in its own order.
                int n = (i * 7 + t * 13) % names;
                // 7 and 200 share no factor, so a thread meets each name once; thread 1 starts
                // with 13, 20, 27. Threads write separate rows, so no lock is needed. The handle
                // is a temporary: the comparison below relies on the pool keeping the text after
                // it is gone.
                seen[t][n] = BasicStrDup("thread_text_" + std::to_string(n)).c_str();
            }
        });
    // The rows may be read only once their writers have finished.
    for (auto& th : pool)
        th.join();
    for (int i = 0; i < names; ++i) {
        const char* expected = BasicStrDup("thread_text_" + std::to_string(i)).c_str();
        for (int t = 0; t < threads; ++t)
            EXPECT_EQ(seen[t][i], expected);
    }
}

TEST(BasicStrDup, OrdersByteWiseWithPrefixesFirst)
{
    auto less = [](const char* a, const char* b) {
        return BasicStrDup::less(BasicStrDup(std::string(a)), BasicStrDup(std::string(b)));
    };
    EXPECT_TRUE(less("abc", "abcd"));
    EXPECT_FALSE(less("abcd", "abc"));
    EXPECT_TRUE(less("abc", "abd"));
    // 0xE9 is 233, above 'c' at 99; as a signed char it would be -23 and sort first.
    EXPECT_TRUE(less("abc", "ab\xE9")); // bytes compare unsigned
    EXPECT_FALSE(less("abc", "abc"));
    EXPECT_TRUE(less("", "a"));
    EXPECT_FALSE(less("a", ""));

    std::set<BasicStrDup, BasicStrDup::Less> set;
    for (const char* t : {"b", "", "ab", "a"})
        set.insert(BasicStrDup(std::string(t)));
    std::vector<std::string> order;
    for (const auto& h : set)
        order.push_back(h.str());
    EXPECT_EQ(order, (std::vector<std::string>{"", "a", "ab", "b"}));
}

} // namespace
