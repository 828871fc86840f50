#pragma once
// One HTTP transfer over libcurl: a form POST whose reply body is collected. Every transfer has a
// connection and a whole-transfer time limit, so a dead network never holds a caller for long, and
// a reply size limit, so an endless body never fills the memory: a longer reply fails the transfer.
#include <atomic>
#include <cstddef>
#include <string>

namespace Sexy {

struct HttpRequest {
    std::string url;        // "http://host[:port]/path"
    std::string user_agent; // empty sends none
    std::string body;       // form-encoded fields, copied by the transfer
    bool follow_redirects = false;
    long connect_timeout_ms = 3000;
    long timeout_ms = 5000;
    size_t max_reply_bytes = 16 * 1024; // the reply body
};

struct HttpReply {
    bool ok = false;  // the transfer completed (whatever the status)
    long status = 0;  // the HTTP status, 0 when there was no reply
    std::string body; // the reply body
};

class HttpTransfer {
public:
    // Initialises libcurl for the process once; every transfer calls it, so it may be called early.
    static void GlobalInit();
    static HttpReply Post(const HttpRequest& request);
    // Sends a complete request text (head and body) to "host[:port]" over plain HTTP and reads the
    // reply until the server closes; ok when a status line came back within the time limit and the
    // whole reply (head and body) within the size limit. Setting *stop (a window's abort) ends the
    // transfer as failed within a few hundredths of a second.
    static HttpReply SendRequest(const std::string& host, const std::string& request_text,
                                 long connect_timeout_ms = 3000, long timeout_ms = 10000,
                                 size_t max_reply_bytes = 16 * 1024, const std::atomic<bool>* stop = nullptr);
};

} // namespace Sexy
