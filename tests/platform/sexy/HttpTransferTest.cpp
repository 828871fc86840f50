#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include "sexy/HttpTransfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using Sexy::HttpReply;
using Sexy::HttpRequest;
using Sexy::HttpTransfer;

namespace {

HttpRequest post_to(const testsupport::LoopbackHttpServer& server)
{
    HttpRequest request;
    request.url = server.base_url() + "ws/ws.php";
    request.body = "a=1";
    return request;
}

std::string request_text()
{
    return "POST /dumps/dump.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\na=1";
}

std::string host_of(const testsupport::LoopbackHttpServer& server)
{
    return "127.0.0.1:" + std::to_string(server.port());
}

double seconds_since(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace

TEST(HttpTransfer, ARepliedBodyWithinTheLimitIsKept)
{
    testsupport::LoopbackHttpServer server(testsupport::LoopbackReply{200, 0, std::string(1000, 'x'), 16});
    const HttpReply reply = HttpTransfer::Post(post_to(server));
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.size(), 16000u);
    const HttpReply sent = HttpTransfer::SendRequest(host_of(server), request_text());
    EXPECT_TRUE(sent.ok);
    EXPECT_EQ(sent.body.size(), 16000u);
}

TEST(HttpTransfer, ABodyLongerThanTheLimitFailsTheTransfer)
{
    // 2 MB in 64 KB pieces: more than the default limit of a few kilobytes and more than the 1 MB
    // a caller may allow. Before, the whole of it (or an endless body) was collected.
    testsupport::LoopbackHttpServer server(testsupport::LoopbackReply{200, 0, std::string(65536, 'x'), 32});
    for (size_t limit : {size_t(16 * 1024), size_t(1024 * 1024)}) {
        HttpRequest request = post_to(server);
        request.max_reply_bytes = limit;
        const HttpReply reply = HttpTransfer::Post(request);
        EXPECT_FALSE(reply.ok) << limit;
        EXPECT_LE(reply.body.size(), limit);
        const HttpReply sent = HttpTransfer::SendRequest(host_of(server), request_text(), 3000, 10000, limit);
        EXPECT_FALSE(sent.ok) << limit;
        EXPECT_LE(sent.body.size(), limit);
    }
}

TEST(HttpTransfer, TheTimeLimitHoldsWhileDataKeepsArriving)
{
    // A byte every 5 ms for up to ten seconds: data always waits when the reader looks, so before
    // the limit was never checked and the request ran as long as the server went on.
    testsupport::LoopbackHttpServer server(testsupport::LoopbackReply{200, 0, "x", 2000, 5});
    const auto begin = std::chrono::steady_clock::now();
    const HttpReply sent = HttpTransfer::SendRequest(host_of(server), request_text(), 1000, 400);
    EXPECT_FALSE(sent.ok);
    EXPECT_LT(seconds_since(begin), 2.0);
}

TEST(HttpTransfer, AStopRequestEndsTheRawRequestAtOnce)
{
    testsupport::LoopbackReply late;
    late.delay_ms = 5000;
    testsupport::LoopbackHttpServer server(late);
    std::atomic<bool> stop{false};
    std::thread window([&] {
        // The person presses "Abort" while the request, sent, waits for its answer.
        testsupport::eventually([&] { return server.requests().size() == 1; });
        stop = true;
    });
    const auto begin = std::chrono::steady_clock::now();
    const HttpReply sent = HttpTransfer::SendRequest(host_of(server), request_text(), 1000, 10000, 16 * 1024, &stop);
    window.join();
    EXPECT_FALSE(sent.ok);
    EXPECT_LT(seconds_since(begin), 1.0);
}
