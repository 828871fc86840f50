#include "support/GlobalGuard.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include "app/WebStatistics.h"

#include "tovak/File.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"

#include "win32/AtomicFile.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <stdexcept>
#include <thread>

using namespace tovak::popcap;
using testsupport::form_fields;

namespace {

constexpr int64_t second = 1'000'000'000;

struct State {
    uint32_t version = 99;
    std::vector<std::string> queue;
    std::vector<std::string> once;
    std::string user;
    uint64_t total = 0;
    uint32_t session = 0;
};

State read_state(const std::string& path)
{
    State s;
    tovak::io::IFStream in(path, tovak::file_read, 13);
    in.read_u32_le(s.version);
    uint32_t n = 0;
    in.read_u32_le(n);
    for (uint32_t i = 0; i < n; ++i) {
        std::string r;
        in.read_string(r);
        s.queue.push_back(r);
    }
    in.read_u32_le(n);
    for (uint32_t i = 0; i < n; ++i) {
        std::string r;
        in.read_string(r);
        s.once.push_back(r);
    }
    in.read_string(s.user);
    in.read_u64_le(s.total);
    in.read_u32_le(s.session);
    return s;
}

// A state file of a former run holding `count` queued records "old0", "old1" ...
void write_state(const std::string& path, size_t count)
{
    tovak::io::OFStream out(path, tovak::file_write | tovak::file_create, 13);
    out.write_u32_le(0);
    out.write_u32_le(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i)
        out.write_string("old" + std::to_string(i));
    out.write_u32_le(0);
    out.write_string("0123456789abcdef0123456789abcdef");
    out.write_u64_le(0);
    out.write_u32_le(1);
}

void set_facts(WebStatistics& ws)
{
    ws.set_title("Velmora");
    ws.set_publisher("Brandelore & Co");
    ws.set_language("en");
    ws.set_version("1.0.2 (build 7)");
}

// Statistics started against a live service; the start records have been posted.
struct StartedWithService {
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    testsupport::LoopbackHttpServer up;
    WebStatistics ws;

    StartedWithService()
    {
        set_facts(ws);
        ws.set_server(up.base_url());
        ws.start(dir.file("ws.dat"));
        ws.wait_for_worker();
    }
};

// The decoded "post<n>" values of a body, in order.
std::vector<std::string> posts_of(const std::string& body)
{
    std::vector<std::string> posts;
    for (const auto& [name, value] : form_fields(body))
        if (name.rfind("post", 0) == 0) {
            EXPECT_EQ(name, "post" + std::to_string(posts.size()));
            posts.push_back(value);
        }
    return posts;
}

} // namespace

TEST(WebStatistics, FirstStartWithoutServiceKeepsTheStartRecords)
{
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    const std::string file = dir.file("ws/ws.dat");
    {
        testsupport::ClosedLoopbackPort down;
        WebStatistics ws;
        set_facts(ws);
        ws.set_server(down.base_url());
        ws.start(file);
        ws.wait_for_worker();
        const State s = read_state(file);
        EXPECT_EQ(s.version, 0u);
        ASSERT_EQ(s.queue.size(), 4u);
        EXPECT_EQ(s.queue[0], "session=1&game=0&stime=0&gtime=0&value=#start");
        EXPECT_EQ(s.queue[1].rfind("session=1&game=0&stime=0&gtime=0&value=#exe&size=", 0), 0u);
        EXPECT_NE(
            s.queue[1].find("&version=1.0.2 (build 7)&publisher=Brandelore & Co&title=Velmora&language=en&fname="),
            std::string::npos);
        EXPECT_NE(s.queue[2].find("value=#hardware&lx="), std::string::npos);
        // The kernel's release ("6.1.0-18-amd64") gives the system version.
        const std::string release = testsupport::read_file("/proc/sys/kernel/osrelease");
        const size_t second_dot = release.find('.', release.find('.') + 1);
        const std::string major_minor =
            release.substr(0, std::min(second_dot, release.find_first_not_of("0123456789.")));
        EXPECT_EQ(s.queue[2].substr(s.queue[2].size() - 4 - major_minor.size()), "&os=" + major_minor) << s.queue[2];
        EXPECT_EQ(s.queue[3], "session=1&game=0&stime=0&gtime=0&value=#computer_guid&guid=");
        ASSERT_EQ(s.once.size(), 2u);
        EXPECT_EQ(s.once[0], "#computer_guid&guid=");
        EXPECT_TRUE(std::regex_match(s.user, std::regex("[0-9a-f]{32}")));
        EXPECT_EQ(s.total, 0u);
        EXPECT_EQ(s.session, 1u);
        // The state is renamed into place: no temporary file is left beside it.
        EXPECT_EQ(testsupport::list_folder(dir.file("ws")), std::vector<std::string>{"ws.dat"});
    }
    // The next start brings the session, the user and the undelivered records back.
    testsupport::LoopbackHttpServer up;
    const std::string user = read_state(file).user;
    WebStatistics ws;
    set_facts(ws);
    ws.set_server(up.base_url());
    ws.start(file);
    ws.wait_for_worker();
    EXPECT_EQ(ws.session(), 2u);
    EXPECT_EQ(ws.user_id(), user);
    const auto requests = up.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<std::string> posts = posts_of(requests[0].body);
    ASSERT_EQ(posts.size(), 7u); // the five old ones (with "#exit"), then "#start" and "#exe"
    EXPECT_EQ(posts[0], "session=1&game=0&stime=0&gtime=0&value=#start");
    EXPECT_EQ(posts[4], "session=1&game=0&stime=0&gtime=0&value=#exit");
    EXPECT_EQ(posts[5], "session=2&game=0&stime=0&gtime=0&value=#start");
    EXPECT_TRUE(ws.queue().empty());
}

TEST(WebStatistics, PostsEveryFieldEncodedAsQueued)
{
    StartedWithService started;
    const testsupport::LoopbackHttpServer& up = started.up;
    WebStatistics& ws = started.ws;
    const auto requests = up.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.rfind("POST /ws/ws.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(requests[0].header("User-Agent"), "WebStatistics 1");
    EXPECT_EQ(
        requests[0].body.rfind("user=" + ws.user_id() +
                                   "&publisher=Brandelore%20%26%20Co&title=Velmora&language=en&version=1%2e0%2e2%20"
                                   "(build%207)&post0=session%3d1%26game%3d0",
                               0),
        0u);
    const auto fields = form_fields(requests[0].body);
    ASSERT_GE(fields.size(), 6u);
    EXPECT_EQ(fields[1].second, "Brandelore & Co");
    EXPECT_EQ(fields[4].second, "1.0.2 (build 7)");
    EXPECT_EQ(fields[5].second, "session=1&game=0&stime=0&gtime=0&value=#start");
    EXPECT_TRUE(ws.queue().empty());
    EXPECT_TRUE(read_state(started.dir.file("ws.dat")).queue.empty());
}

TEST(WebStatistics, EncodingKeepsOnlyLettersDigitsAndMarks)
{
    EXPECT_EQ(WebStatistics::url_encode("aZ09~!*()'"), "aZ09~!*()'");
    EXPECT_EQ(WebStatistics::url_encode("a b&c=d-_./"), "a%20b%26c%3dd%2d%5f%2e%2f");
    EXPECT_EQ(WebStatistics::url_encode(std::string("\xff\x00", 2)), "%ff%00");
}

TEST(WebStatistics, ManyRecordsArriveInBatchesInOrder)
{
    StartedWithService started;
    const testsupport::LoopbackHttpServer& up = started.up;
    WebStatistics& ws = started.ws;
    std::vector<std::string> sent;
    for (int i = 0; i < 600; ++i) {
        ws.send_event("e" + std::to_string(i));
        sent.push_back(ws.queue().back());
    }
    started.clock.advance(301 * second); // the five-minute posting
    ws.tick(false);
    ws.wait_for_worker();
    const auto requests = up.requests();
    ASSERT_GE(requests.size(), 3u);
    std::vector<std::string> received;
    for (size_t r = 1; r < requests.size(); ++r) {
        const std::vector<std::string> posts = posts_of(requests[r].body);
        EXPECT_LE(posts.size(), WebStatistics::max_records_per_post);
        // A body stops at the first record that takes it past the limit.
        if (r + 1 < requests.size()) {
            EXPECT_GT(requests[r].body.size(), WebStatistics::body_limit);
            const size_t last = requests[r].body.rfind("&post");
            EXPECT_LE(last, WebStatistics::body_limit);
        }
        received.insert(received.end(), posts.begin(), posts.end());
    }
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(ws.queue().empty());
}

TEST(WebStatistics, ErrorStatusCountsAsDeliveredAndDeadServiceKeeps)
{
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    {
        testsupport::LoopbackHttpServer failing(500);
        WebStatistics ws;
        set_facts(ws);
        ws.set_server(failing.base_url());
        ws.start(dir.file("a.dat"));
        ws.wait_for_worker();
        EXPECT_EQ(failing.requests().size(), 1u);
        EXPECT_TRUE(ws.queue().empty());
    }
    testsupport::ClosedLoopbackPort down;
    WebStatistics ws;
    set_facts(ws);
    ws.set_server(down.base_url());
    ws.start(dir.file("b.dat"));
    ws.wait_for_worker();
    ws.exit(); // returns: the refused connection ends the posting at once
    EXPECT_EQ(read_state(dir.file("b.dat")).queue.size(), 5u);
}

TEST(WebStatistics, EmptyServerSendsNothing)
{
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    WebStatistics ws;
    set_facts(ws);
    ws.start(dir.file("ws.dat"));
    ws.exit();
    EXPECT_EQ(read_state(dir.file("ws.dat")).queue.size(), 5u);
}

TEST(WebStatistics, PlayTimeCountsOnlyWhileActive)
{
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    WebStatistics ws;
    ws.tick(true); // before start: nothing
    ws.start(dir.file("ws.dat"));
    clock.advance(second * 9 / 10);
    ws.tick(true);
    EXPECT_EQ(ws.stime(), 0u);
    clock.advance(second * 2 / 10);
    ws.tick(true);
    EXPECT_EQ(ws.stime(), 1u);
    EXPECT_EQ(ws.gtime(), 0u); // no game yet
    clock.advance(50 * second);
    ws.tick(false);
    EXPECT_EQ(ws.stime(), 1u);
    ws.new_game();
    clock.advance(3 * second);
    ws.tick(true);
    EXPECT_EQ(ws.stime(), 4u);
    EXPECT_EQ(ws.gtime(), 3u);
    EXPECT_EQ(ws.total(), 4u);
    EXPECT_EQ(ws.game(), 1u);
}

TEST(WebStatistics, HourIsQueuedOnceAfterSeventyMinutes)
{
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    auto hours = [](const WebStatistics& ws) {
        int n = 0;
        for (const std::string& r : ws.queue())
            n += r.find("value=#hour") != std::string::npos;
        return n;
    };
    {
        WebStatistics ws;
        ws.start(dir.file("ws.dat"));
        clock.advance(4200 * second);
        ws.tick(true);
        ws.tick(true);
        EXPECT_EQ(hours(ws), 0); // 4200 is not past 4200
        clock.advance(second);
        ws.tick(true);
        ws.tick(true);
        EXPECT_EQ(hours(ws), 1);
        ws.tick(true);
        EXPECT_EQ(hours(ws), 1);
    }
    WebStatistics again;
    again.start(dir.file("ws.dat"));
    again.tick(true);
    EXPECT_EQ(hours(again), 1); // the one of the first session, still queued
    EXPECT_EQ(again.total(), 4201u);
}

TEST(WebStatistics, DamagedOrTruncatedStateGetsANewUser)
{
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    const std::string file = dir.file("ws.dat");
    {
        WebStatistics ws;
        ws.start(file);
    }
    const std::string good = testsupport::read_file(file);
    const std::string user = read_state(file).user;
    for (size_t cut : {size_t(0), size_t(10), good.size() / 2, good.size() - 1}) {
        testsupport::write_file(file, good.substr(0, cut));
        WebStatistics ws;
        ws.start(file);
        EXPECT_EQ(ws.user_id().size(), 32u) << cut;
        EXPECT_EQ(read_state(file).session, ws.session());
    }
    // A huge count in a short file is refused without reading on.
    {
        tovak::io::OFStream out(file, tovak::file_write | tovak::file_create, 13);
        out.write_u32_le(0);
        out.write_u32_le(0x7FFFFFFF);
        out.write_u32_le(3);
    }
    WebStatistics ws;
    ws.start(file);
    EXPECT_NE(ws.user_id(), user);
    EXPECT_EQ(ws.session(), 1u);
    EXPECT_EQ(read_state(file).queue.size(), 4u);
}

TEST(WebStatistics, ExitBeforeStartDoesNothing)
{
    testsupport::ManualClock clock;
    WebStatistics ws;
    ws.send_event("x");
    ws.exit();
    EXPECT_EQ(ws.queue().size(), 1u);
}

TEST(WebStatistics, TheQueueKeepsItsNewestRecords)
{
    // No service configured, and a queue grown by former runs: before, every record of every run
    // stayed and the whole queue was rewritten at each event.
    testsupport::TempDir dir;
    const std::string file = dir.file("ws.dat");
    write_state(file, 2500);
    const std::string log = testsupport::log_of([&] {
        testsupport::ManualClock clock;
        WebStatistics ws;
        ws.start(file);
        ws.send_event("newest");
    });
    const State s = read_state(file);
    ASSERT_EQ(s.queue.size(), WebStatistics::max_queued_records);
    // 2500 old, 4 start records, one more and "#exit": 506 dropped.
    EXPECT_EQ(s.queue.front(), "old506");
    EXPECT_EQ(s.queue[s.queue.size() - 2], "session=2&game=0&stime=0&gtime=0&value=newest");
    EXPECT_NE(log.find("[tovak.ws] The statistics queue keeps its newest 2000 records: 500 older ones dropped"),
              std::string::npos)
        << log;
}

TEST(WebStatistics, QuittingWaitsForOneTransferAtMost)
{
    // 1000 records against a service that answers in 0.4 s: before, quitting posted all of them
    // (five transfers); now the posting gets one transfer and the rest stays in the state file. The
    // service's requests and the file tell how many transfers the quit waited for, whatever the
    // machine's speed: an answer the limit did not cut (3 s) would have delivered its records.
    enum class AtExit { posting, idle, slower_than_the_limit };
    for (AtExit at_exit : {AtExit::posting, AtExit::idle, AtExit::slower_than_the_limit}) {
        testsupport::ManualClock clock;
        testsupport::TempDir dir;
        const std::string file = dir.file("ws.dat");
        write_state(file, 1000);
        testsupport::LoopbackReply late;
        late.delay_ms = at_exit == AtExit::slower_than_the_limit ? 3000 : 400;
        testsupport::LoopbackHttpServer up(late);
        testsupport::ClosedLoopbackPort down;
        WebStatistics ws;
        set_facts(ws);
        ws.set_transfer_limit_ms(at_exit == AtExit::slower_than_the_limit ? 300 : 5000);
        ws.set_server(at_exit == AtExit::posting ? up.base_url() : down.base_url());
        ws.start(file); // posts at once, or fails at once against the closed port
        if (at_exit != AtExit::posting) {
            ws.wait_for_worker();
            ws.set_server(up.base_url());
        }
        ws.exit();
        const size_t delivered = at_exit == AtExit::slower_than_the_limit ? 0 : WebStatistics::max_records_per_post;
        EXPECT_EQ(read_state(file).queue.size(), 1000 + 4 + 1 - delivered) << int(at_exit);
        EXPECT_EQ(up.requests().size(), 1u) << int(at_exit);
    }
}

TEST(WebStatistics, EventsLeaveTheDiskToTheSavingThread)
{
    // Before, every event rewrote and synced the state file on the caller's thread.
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    const std::string file = dir.file("ws/ws.dat");
    WebStatistics ws;
    ws.start(file);
    const uint64_t before = win32::synced_writes_on_main_thread();
    for (int i = 0; i < 50; ++i)
        ws.send_event("click_object&name=o" + std::to_string(i));
    ws.new_game();
    EXPECT_EQ(win32::synced_writes_on_main_thread(), before);
    ws.wait_for_worker();
    const State s = read_state(file);
    ASSERT_EQ(s.queue.size(), 4u + 50 + 1);
    EXPECT_EQ(s.queue[53], "session=1&game=0&stime=0&gtime=0&value=click_object&name=o49");
    EXPECT_EQ(s.queue.back(), "session=1&game=1&stime=0&gtime=0&value=#new_game");
    EXPECT_EQ(testsupport::list_folder(dir.file("ws")), std::vector<std::string>{"ws.dat"});
}

// A start writes the state once with all its records, a first start (a new user id) as well as a
// later one, even when the saving thread is slow with its first write.
TEST(WebStatistics, AStartWritesTheStateOnce)
{
    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    const std::string file = dir.file("ws/ws.dat");
    std::atomic<int> writes{0};
    testsupport::Replaced<win32::AtomicWriteHook> hook(win32::set_atomic_write_hook, [&](const std::string& temp) {
        if (temp.find("ws.dat") == std::string::npos)
            return;
        // A slow first write, so that the start's later records would come while it goes on.
        if (writes++ == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    for (const uint32_t session : {1u, 2u}) {
        writes = 0;
        WebStatistics ws;
        ws.start(file);
        EXPECT_EQ(writes.load(), 1) << "session " << session;
        const State s = read_state(file);
        EXPECT_EQ(s.session, session);
        EXPECT_EQ(s.queue.size(), session == 1 ? 4u : 7u); // then the first run's #exit, #start and #exe
    }
}

// A state file the saving thread cannot write is logged with its path and the reason, and the
// caller that waits learns it: a folder in the way of the file, and a sync that fails, which
// leaves the previous state whole.
TEST(WebStatistics, AStateFileThatCannotBeWrittenIsLoggedAndTold)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("blocked"), "a file where the folder should be");
    const std::string blocked = dir.file("blocked/ws/ws.dat");
    std::string log = testsupport::log_of([&] {
        testsupport::ManualClock clock;
        WebStatistics ws;
        ws.start(blocked);
        ws.send_event("lost");
        if (ws.wait_for_worker())
            throw std::runtime_error("told as saved");
    });
    EXPECT_NE(log.find("can't save the statistics state \"" + blocked + "\": Not a directory"), std::string::npos)
        << log;

    const std::string file = dir.file("ws.dat");
    log = testsupport::log_of([&] {
        testsupport::ManualClock clock;
        WebStatistics ws;
        ws.start(file);
        win32::set_atomic_write_hook([](const std::string& temp) { ::unlink(temp.c_str()); });
        ws.send_event("lost");
        const bool told = !ws.wait_for_worker();
        win32::set_atomic_write_hook(nullptr);
        if (read_state(file).queue.size() != 4) // the start records only, whole
            throw std::runtime_error("the previous state is gone");
        ws.send_event("kept");
        if (!told || !ws.wait_for_worker())
            throw std::runtime_error("the failure was not told, or the next save was");
    });
    EXPECT_NE(log.find("can't save the statistics state \"" + file + "\""), std::string::npos) << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
    // Nothing queued is lost by the failed save: the next one holds it, and the exit after it.
    const State s = read_state(file);
    ASSERT_EQ(s.queue.size(), 4u + 3);
    EXPECT_EQ(s.queue[4], "session=1&game=0&stime=0&gtime=0&value=lost");
    EXPECT_EQ(s.queue[5], "session=1&game=0&stime=0&gtime=0&value=kept");
}

TEST(WebStatistics, AKillWhileTheStateIsWrittenKeepsThePreviousState)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("ws.dat");
    const int status = testsupport::run_in_child([&] {
        testsupport::ManualClock clock;
        WebStatistics ws;
        ws.start(file); // the start records are on the disk
        win32::set_atomic_write_hook([](const std::string&) { ::kill(::getpid(), SIGKILL); });
        ws.send_event("lost");
        ws.wait_for_worker();
        return 0;
    });
    EXPECT_EQ(status, 128 + SIGKILL);
    const State s = read_state(file);
    EXPECT_EQ(s.queue.size(), 4u);
    EXPECT_EQ(s.session, 1u);
    EXPECT_EQ(testsupport::list_folder(dir.path()).front(), "ws.dat");
}
