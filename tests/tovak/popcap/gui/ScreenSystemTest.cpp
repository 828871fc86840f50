/*
 * Drives a screen system with recording screens and compares the journal they share, so both the
 * events and their order are checked. A push attaches the screen at once but only queues it; the
 * next update moves it into the list and then updates the screens from the top down. Dropping
 * everything, or destroying the system, detaches queued and active screens alike. The journal is
 * held by reference and is declared before the system in each test, so it is still there for the
 * last detach.
 */
#include "tovak/popcap/gui/ScreenSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using tovak::screens::Screen;
using tovak::screens::ScreenSystem;

namespace {

// A screen that writes what happens to it into a shared journal.
struct Recorder : Screen {
    Recorder(std::string name_, std::vector<std::string>& journal_) : name(std::move(name_)), journal(journal_) {}
    void attached() override { journal.push_back(name + " attached"); }
    void detached() override { journal.push_back(name + " detached"); }
    void update(float seconds) override
    {
        // Time is written in whole milliseconds, which keeps the text comparable: 0.016 gives
        // "update 16" and 0.5 gives "update 500".
        journal.push_back(name + " update " + std::to_string(static_cast<int>(seconds * 1000)));
        if (on_update)
            on_update();
    }
    std::string name;
    std::vector<std::string>& journal;
    std::function<void()> on_update;
};

using Journal = std::vector<std::string>;

} // namespace

TEST(ScreenSystem, APushedScreenIsAttachedAtOnceAndRunsFromTheNextUpdate)
{
    Journal journal;
    ScreenSystem system;
    auto menu = std::make_shared<Recorder>("menu", journal);
    system.push(menu);
    EXPECT_EQ(journal, Journal{"menu attached"});
    EXPECT_TRUE(system.screens().empty()); // queued until the next update

    system.update(0.016f);
    ASSERT_EQ(system.screens().size(), 1u);
    EXPECT_EQ(system.screens()[0], menu);
    EXPECT_EQ(journal, (Journal{"menu attached", "menu update 16"}));
    system.push(nullptr); // nothing to push
    system.update(0.0f);
    EXPECT_EQ(system.screens().size(), 1u);
}

TEST(ScreenSystem, UpdatesRunFromTheTopScreenDown)
{
    Journal journal;
    ScreenSystem system;
    system.push(std::make_shared<Recorder>("game", journal));
    system.push(std::make_shared<Recorder>("pause", journal));
    // One update takes in both queued screens before it runs any: "pause", pushed last, is on top
    // and goes first.
    system.update(0.5f);
    EXPECT_EQ(journal, (Journal{"game attached", "pause attached", "pause update 500", "game update 500"}));
}

// A screen may push another while it updates: the new one waits for the next update, and the
// screens of this update all still run.
TEST(ScreenSystem, AScreenPushedDuringAnUpdateRunsFromTheNextOne)
{
    Journal journal;
    ScreenSystem system;
    auto logo = std::make_shared<Recorder>("logo", journal);
    auto title = std::make_shared<Recorder>("title", journal);
    logo->on_update = [&] {
        // The size is 1 only in the first update. Without this test logo would push title again in
        // the second one.
        if (system.screens().size() == 1)
            system.push(title);
    };
    system.push(logo);
    system.update(0.001f);
    EXPECT_EQ(journal, (Journal{"logo attached", "logo update 1", "title attached"}));
    journal.clear();
    system.update(0.002f);
    EXPECT_EQ(journal, (Journal{"title update 2", "logo update 2"}));
}

TEST(ScreenSystem, DroppingAllDetachesQueuedAndActiveScreensOnce)
{
    Journal journal;
    {
        ScreenSystem system;
        system.push(std::make_shared<Recorder>("active", journal));
        system.update(0.0f);
        system.push(std::make_shared<Recorder>("queued", journal));
        // Removes the entries for attaching and updating, so the comparison sees the detaching
        // alone.
        journal.clear();
        system.drop_all();
        // The queue is emptied before the active list.
        EXPECT_EQ(journal, (Journal{"queued detached", "active detached"}));
        EXPECT_TRUE(system.screens().empty());
        system.update(0.0f); // the dropped queue does not come back
        EXPECT_TRUE(system.screens().empty());
        journal.clear();
        // Left queued on purpose: the end of the scope must detach a screen that no update has
        // taken in.
        system.push(std::make_shared<Recorder>("last", journal));
    }
    // Destroying the system detaches what is left.
    EXPECT_EQ(journal, (Journal{"last attached", "last detached"}));
}
