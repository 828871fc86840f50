/*
 * Covers the registry of factories that turns a class name into an object, and the replaceable
 * allocator. Factory objects register themselves on construction and leave on destruction, the
 * newest one hiding older ones of the same name; AbstractFactory::find and copy_by_name then go by
 * the class name. Allocators nest in the same way: constructing one makes it the current one until
 * it is destroyed. Scopes in the tests therefore matter, as closing one is what unregisters.
 */
#include "StreamTestSupport.h"

#include "tovak/Allocator.h"
#include "tovak/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace streamtest;

namespace {

TEST(Factory, ShadowingAndUnregistering)
{
    const std::string name = "class tovak::test::Shadowed";
    {
        tovak::Factory<Node> first(name);
        {
            tovak::Factory<Node> second(name);
            EXPECT_EQ(tovak::AbstractFactory::find(name), &second);
            EXPECT_EQ(second.next(), &first);
        }
        // With the newer one gone, the older entry answers again.
        EXPECT_EQ(tovak::AbstractFactory::find(name), &first);
    }
    EXPECT_EQ(tovak::AbstractFactory::find(name), nullptr);
    {
        tovak::Factory<Node> unnamed;
        EXPECT_TRUE(unnamed.name().empty());
    }
    EXPECT_EQ(tovak::AbstractFactory::find(""), nullptr);
}

TEST(Factory, NamespaceWordsAreRewritten)
{
    tovak::Factory<Node> shortform("class tovak::g::win::Thing<class tovak::g::Key>");
    // The look-up shortens the name it is given, graphics to g and windows to win, also inside
    // template arguments; registered names stay as written. That is why the long registration
    // below is not found by its short form.
    EXPECT_EQ(tovak::AbstractFactory::find("class tovak::graphics::windows::Thing<class tovak::graphics::Key>"),
              &shortform);
    tovak::Factory<Node> longform("class tovak::graphics::Other");
    EXPECT_EQ(tovak::AbstractFactory::find("class tovak::g::Other"), nullptr);

    std::string text = "mathematics::scene_graph::direct3d::x";
    EXPECT_TRUE(tovak::normalize_factory_name(text));
    EXPECT_EQ(text, "math::sg::d3d::x");
    // False means that nothing was left to rewrite.
    EXPECT_FALSE(tovak::normalize_factory_name(text));
}

TEST(Factory, CopyingByName)
{
    Node n;
    n.value = 7;
    n.label = "seven";
    // The object's class_name picks the factory, and the caller owns the copy.
    std::unique_ptr<tovak::io::Object> copy(tovak::copy_by_name(n));
    auto* c = dynamic_cast<Node*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, &n);
    EXPECT_EQ(c->value, 7);
    EXPECT_EQ(c->label, "seven");

    Sloppy s; // registered with a factory that cannot copy
    try {
        tovak::copy_by_name(s);
        FAIL();
    } catch (const tovak::FactoryExc& e) {
        EXPECT_STREQ(e.what(),
                     "Factory<t::Factory::uninitialized_copy(): The factory does not support this method.> not found");
    }
    Unknown u;
    try {
        tovak::copy_by_name(u);
        FAIL();
    } catch (const tovak::FactoryExc& e) {
        EXPECT_STREQ(e.what(), "Factory<class tovak::test::Unknown> not found");
    }
}

// Classes may register late (an animation's on its first load) while another thread reads objects
// and looks their classes up: every look-up meanwhile finds the class it asks for.
TEST(Factory, LookUpsFindTheirClassWhileOtherClassesRegister)
{
    const std::string name = "class tovak::test::Steady";
    tovak::Factory<Node> steady(name);
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!done.load())
                if (tovak::AbstractFactory::find(name) != &steady)
                    misses.fetch_add(1);
        });
    // Four rounds of 3000 registrations and as many removals change the registry while three
    // readers search it.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::unique_ptr<tovak::Factory<Node>>> late;
        for (int i = 0; i < 3000; ++i)
            late.push_back(std::make_unique<tovak::Factory<Node>>("class tovak::test::Late" + std::to_string(i)));
        while (!late.empty())
            late.pop_back(); // unregistered newest first
    }
    // Readers run until here; they are joined before the count is read, so no look-up is still
    // under way.
    done.store(true);
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(tovak::AbstractFactory::find("class tovak::test::Late0"), nullptr);
}

TEST(Allocator, StackAndFailure)
{
    struct Refusing : tovak::Allocator {
        int calls = 0;
        void* do_allocate(size_t) override
        {
            ++calls;
            return nullptr;
        }
        void do_free(void*) override {}
    };
    // A zero size still gives a block that has to be freed.
    void* p = tovak::Allocator::allocate(0);
    EXPECT_NE(p, nullptr);
    tovak::Allocator::free(p);
    {
        Refusing r;
        EXPECT_EQ(&tovak::Allocator::current(), &r);
        try {
            tovak::Allocator::allocate(16);
            FAIL();
        } catch (const tovak::Exception& e) {
            EXPECT_STREQ(e.what(), "Allocator: Memory allocation failed.");
        }
        // One call: a refusal raises at once, without a second try.
        EXPECT_EQ(r.calls, 1);
    }
    p = tovak::Allocator::allocate(16);
    EXPECT_NE(p, nullptr);
    tovak::Allocator::free(p);
}

} // namespace
