/*
 * Runs blocking HTTP transfers over libcurl, each with its own handle that is released before
 * returning. Post lets libcurl speak HTTP and collects the body through a callback that enforces
 * the size limit. SendRequest uses libcurl only to connect, then sends the caller's text and reads
 * the raw answer itself under one deadline. Both report failure through the ok field of the reply
 * instead of throwing errors of their own.
 */
#include "sexy/HttpTransfer.h"

#include <curl/curl.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace Sexy {

namespace {

// Passed to append_reply as its user pointer; it borrows the reply's body, so both must outlive
// curl_easy_perform.
struct ReplySink {
    std::string* body;
    size_t limit;
};

// Taking fewer bytes than offered makes libcurl end the transfer with a write error.
size_t append_reply(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<ReplySink*>(user);
    const size_t n = size * count;
    // The subtraction can't wrap, since the body starts empty and never grows past the limit. With
    // a limit of 16384 and 16000 bytes held, 384 more are taken and 385 are refused.
    if (!sink || !sink->body || n > sink->limit - sink->body->size())
        return 0;
    sink->body->append(data, n);
    return n;
}

// libcurl's process-wide set-up, before any transfer.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_ALL); }
};
const CurlGlobal g_curl_global;

} // namespace

void HttpTransfer::GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

HttpReply HttpTransfer::Post(const HttpRequest& request)
{
    GlobalInit();
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl)
        return reply;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    if (!request.user_agent.empty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, request.user_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connect_timeout_ms);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeout_ms);
    // The size must be set before the copy option: libcurl then copies that many bytes instead of
    // stopping at the first zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    ReplySink sink{&reply.body, request.max_reply_bytes};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_reply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = curl_easy_perform(curl);
    // An HTTP error status is still a completed transfer: a 404 gives ok with status 404. After a
    // failure status stays 0, though body may hold the part that arrived.
    if (result == CURLE_OK) {
        reply.ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    }
    curl_easy_cleanup(curl);
    return reply;
}

namespace {

// Waits until the connection can be read or written, or the time is up.
void wait_socket(curl_socket_t socket, bool for_reading, long timeout_ms)
{
    // The result of poll is not needed: the callers try the socket again and check the time
    // themselves.
    pollfd p{};
    p.fd = socket;
    p.events = for_reading ? POLLIN : POLLOUT;
    ::poll(&p, 1, static_cast<int>(timeout_ms));
}

} // namespace

HttpReply HttpTransfer::SendRequest(const std::string& host, const std::string& request_text, long connect_timeout_ms,
                                    long timeout_ms, size_t max_reply_bytes, const std::atomic<bool>* stop)
{
    GlobalInit();
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl)
        return reply;
    const std::string url = "http://" + host + "/";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl stops after connecting, so the path in the URL is never requested; the request line
    // comes from request_text.
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms);
    // Taken before connecting, so the time spent on the connection counts against the whole limit.
    // The steady clock is not moved by changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    auto left_ms = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Never negative, because a negative timeout would make poll wait without end.
        return left.count() > 0 ? static_cast<long>(left.count()) : 0L;
    };
    // The waits are short, so that a stop request is seen within a few hundredths of a second.
    auto ended = [&] { return left_ms() == 0 || (stop && stop->load()); };
    auto wait_a_little = [&] { return std::min(left_ms(), 50L); };
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_perform(curl) == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
        socket != CURL_SOCKET_BAD) {
        // The time limit holds whether or not data keeps arriving, and so does the size limit.
        size_t sent = 0;
        bool failed = false;
        while (sent < request_text.size() && !failed) {
            size_t n = 0;
            // A send may take only part of the text; n tells how much, and the next round goes on
            // from there.
            const CURLcode r = curl_easy_send(curl, request_text.data() + sent, request_text.size() - sent, &n);
            if (r == CURLE_AGAIN)
                wait_socket(socket, false, wait_a_little());
            else if (r != CURLE_OK)
                failed = true;
            sent += n;
            // Checked after every send, so even a request that was fully sent fails if the time
            // ran out meanwhile.
            failed = failed || ended();
        }
        std::string answer;
        while (!failed) {
            char buffer[4096];
            size_t n = 0;
            const CURLcode r = curl_easy_recv(curl, buffer, sizeof buffer, &n);
            if (r == CURLE_AGAIN) {
                wait_socket(socket, true, wait_a_little());
                failed = ended();
            } else if (r != CURLE_OK || n == 0) {
                // Success with zero bytes means the server closed the connection, which is the
                // normal end of the answer.
                break;
            } else if (n > max_reply_bytes - answer.size()) {
                // The limit counts the head as well as the body, unlike in Post.
                failed = true;
            } else {
                answer.append(buffer, n);
                failed = ended();
            }
        }
        // In "HTTP/1.1 200 OK" the first blank is at index 8, so the number is read from index 9
        // and ends at the next blank, giving 200. Without a blank line after the head, the body
        // stays empty but the reply is still ok.
        if (!failed && answer.rfind("HTTP/", 0) == 0) {
            reply.ok = true;
            const size_t blank = answer.find(' ');
            reply.status = blank == std::string::npos ? 0 : std::strtol(answer.c_str() + blank + 1, nullptr, 10);
            const size_t body = answer.find("\r\n\r\n");
            if (body != std::string::npos)
                reply.body = answer.substr(body + 4);
        }
    }
    curl_easy_cleanup(curl);
    return reply;
}

} // namespace Sexy
