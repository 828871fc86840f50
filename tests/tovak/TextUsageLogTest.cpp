/*
 * Checks a log that remembers, for each text, how many whole seconds had passed when it was first
 * noted. The fixture swaps the platform's time source for a counter that moves just when a test
 * adds to it, so the expected seconds are exact, and puts the former source back afterwards. The
 * last test works on the process-wide instance instead and has to leave it switched off.
 */
#include "tovak/TextUsageLog.h"

#include "support/GlobalGuard.h"

#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using tovak::TextUsageLog;

namespace {

// One millisecond in the time source's unit, nanoseconds.
constexpr int64_t ms = 1000000;

class TextUsageLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = win32::set_time_source([this] { return now_.load(); });
    }
    void TearDown() override { win32::set_time_source(previous_); }

    std::atomic<int64_t> now_{5000 * ms};

private:
    win32::TimeSource previous_;
};

TEST_F(TextUsageLogTest, KeepsTheFirstTimeInWholeSeconds)
{
    TextUsageLog log;
    log.set_enabled(true);
    now_ += 900 * ms;
    log.note_text(L"New game");
    now_ += 1800 * ms;
    // 2700 ms have passed by now, cut down to 2 s; the later repeats leave the first times alone.
    log.note_text(L"Options");
    log.note_text(L"New game");
    now_ += 10000 * ms;
    log.note_text(L"New game");

    EXPECT_EQ(log.first_use(L"New game"), 0u); // shown within the first second
    EXPECT_EQ(log.first_use(L"Options"), 2u);
    // 0 also means not found, hence the size check below.
    EXPECT_EQ(log.first_use(L"never shown"), 0u);
    EXPECT_EQ(log.texts().size(), 2u);
}

TEST_F(TextUsageLogTest, DisabledAndEmptyTextsChangeNothing)
{
    TextUsageLog log;
    log.note_text(L"before switching on");
    EXPECT_TRUE(log.empty());

    log.set_enabled(true);
    log.note_text(L"");
    EXPECT_TRUE(log.empty());
    log.note_text(L"kept");

    log.set_enabled(false);
    now_ += 3000 * ms;
    log.note_text(L"after switching off");
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.texts().count(L"kept"));
}

TEST_F(TextUsageLogTest, SurvivesTheTickCountWrapping)
{
    // The clock starts 500 ms short of 2^32 - 1 ms; adding 1500 ms takes a 32-bit millisecond
    // count past zero to 999, yet the difference, taken modulo 2^32, is still 1500 ms.
    now_ = (int64_t(0xFFFFFFFF) - 500) * ms;
    TextUsageLog log;
    log.set_enabled(true);
    now_ += 1500 * ms;
    log.note_text(L"x");
    EXPECT_EQ(log.first_use(L"x"), 1u);
}

TEST_F(TextUsageLogTest, OrdersTextsAsUtf16CodeUnits)
{
    TextUsageLog log;
    log.set_enabled(true);
    // As UTF-16 a character beyond the basic plane starts with a surrogate (D800..DBFF), so it
    // sorts before U+E000 although its code point is larger.
    for (const wchar_t* t : {L"\uE000", L"\U0001F600", L"b", L"a", L"ab", L"\U00010000x", L"\U00010000"})
        log.note_text(t);
    std::vector<std::wstring> order;
    for (const auto& [text, seconds] : log.texts())
        order.push_back(text);
    EXPECT_EQ(order,
              (std::vector<std::wstring>{L"a", L"ab", L"b", L"\U00010000", L"\U00010000x", L"\U0001F600", L"\uE000"}));
}

// What the program notes anywhere lands in the one process-wide log, which starts switched off.
TEST(TextUsageLog, TheProcessLogIsSharedAndStartsSwitchedOff)
{
    TextUsageLog& log = TextUsageLog::instance();
    log.note_text(L"before switching on");
    EXPECT_TRUE(TextUsageLog::instance().empty());
    // The instance outlives the test, so the guard switches it off again on leaving.
    testsupport::OnScopeExit switched_off_again([] { TextUsageLog::instance().set_enabled(false); });
    log.set_enabled(true);
    log.note_text(L"shared");
    EXPECT_EQ(TextUsageLog::instance().texts().count(L"shared"), 1u);
}

} // namespace
