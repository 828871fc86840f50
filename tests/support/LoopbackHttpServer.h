/*
 * Serves one connection at a time: the server thread accepts a client, reads its whole request,
 * stores it under the lock, sends the configured reply and closes the connection. The test's
 * thread reads copies of the stored requests meanwhile, and the destructor stops and joins the
 * server thread. A second type reserves a port where connecting fails, and two free functions take
 * apart form bodies such as those the server has stored.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the web clients: it accepts connections on a
// thread of its own, keeps every request (head and body) and answers each with a fixed status, or
// as a LoopbackReply says: late, with a long body, or a body that trickles in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpRequestSeen {
    std::string head; // request line and header lines
    std::string body;
    std::string header(const std::string& name) const
    {
        size_t at = 0;
        // The search starts at the first line break, which skips the request line. The name must
        // stand right after a break and be followed by a colon, so "Length" does not match
        // "Content-Length"; case counts.
        while ((at = head.find("\r\n", at)) != std::string::npos) {
            at += 2;
            if (head.compare(at, name.size() + 1, name + ":") == 0) {
                size_t begin = at + name.size() + 1;
                while (begin < head.size() && head[begin] == ' ')
                    ++begin;
                // The last header line has no line break left in head, so find gives npos and
                // substr takes the rest of the text.
                return head.substr(begin, head.find("\r\n", begin) - begin);
            }
        }
        return {};
    }
};

// How the server answers. A piece repeated more than once is sent without a length, and the body
// ends when the connection closes; every answer ends within ten seconds.
struct LoopbackReply {
    int status = 200;
    int delay_ms = 0; // before the answer starts
    std::string piece = "ok";
    size_t repeat = 1;
    int piece_delay_ms = 0; // between two pieces
};

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(int status = 200) : LoopbackHttpServer(LoopbackReply{status}) {}
    explicit LoopbackHttpServer(const LoopbackReply& reply) : reply_(reply)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname then reads back, so servers
        // running side by side do not collide.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 16);
        // The thread starts last, when the socket already listens: a client may connect as soon as
        // the constructor returns, even before the first accept.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer()
    {
        // The flag comes before the shutdown, so that a reply in progress stops at its next check
        // and a woken accept does not lead to another round. The join keeps the members alive
        // until the thread is done with them.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<HttpRequestSeen> requests() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return requests_;
    }

private:
    void serve()
    {
        while (!stop_) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0)
                break;
            handle(client);
            ::close(client);
        }
    }
    void handle(int client)
    {
        std::string data;
        char buffer[65536];
        size_t head_end = std::string::npos;
        size_t length = 0;
        for (;;) {
            // The 4 is the blank line's "\r\n\r\n": with the head ending at 120 and a length of
            // 10, the request is complete at 134 bytes.
            if (head_end != std::string::npos && data.size() >= head_end + 4 + length)
                break;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            // A client that closes or fails before its request is complete gets no answer, and
            // nothing is stored.
            if (n <= 0)
                return;
            data.append(buffer, static_cast<size_t>(n));
            if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos) {
                HttpRequestSeen seen{data.substr(0, head_end), {}};
                const std::string l = seen.header("Content-Length");
                length = l.empty() ? 0 : std::stoul(l);
                // A client that sends this header may hold its body back until it is told to go
                // on, while the loop here waits for that body.
                if (seen.header("Expect") == "100-continue") {
                    const char* go = "HTTP/1.1 100 Continue\r\n\r\n";
                    ::send(client, go, std::strlen(go), MSG_NOSIGNAL);
                }
            }
        }
        {
            // Stored before the answer goes out, so a test that has received its reply finds the
            // request in requests().
            std::lock_guard<std::mutex> guard(lock_);
            requests_.push_back({data.substr(0, head_end), data.substr(head_end + 4, length)});
        }
        const auto begin = std::chrono::steady_clock::now();
        auto pause = [&](int ms) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            // Sleeps in steps of at most 5 ms, so a long delay does not hold up the destructor.
            while (!stop_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
        };
        pause(reply_.delay_ms);
        // A client that stops reading would block send once the buffers are full; the limit makes
        // such a send give up after a second.
        const timeval send_limit{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &send_limit, sizeof send_limit);
        std::string head = "HTTP/1.1 " + std::to_string(reply_.status) + " Answer\r\n";
        if (reply_.repeat == 1)
            head += "Content-Length: " + std::to_string(reply_.piece.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (::send(client, head.data(), head.size(), MSG_NOSIGNAL) < 0)
            return;
        for (size_t i = 0; i < reply_.repeat && !stop_; ++i) {
            if (i > 0)
                pause(reply_.piece_delay_ms);
            if (::send(client, reply_.piece.data(), reply_.piece.size(), MSG_NOSIGNAL) < 0 ||
                std::chrono::steady_clock::now() - begin > std::chrono::seconds(10))
                return;
        }
    }

    int fd_ = -1;
    int port_ = 0;
    LoopbackReply reply_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    std::vector<HttpRequestSeen> requests_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listened on, closed at the end.
class ClosedLoopbackPort {
public:
    // Keeping the socket bound reserves the port number, so no other server is given it while the
    // test expects a refusal.
    ClosedLoopbackPort()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~ClosedLoopbackPort() { ::close(fd_); }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Undoes the form encoding of one field value ("%xx" and "+").
inline std::string url_decode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign without two characters after it is copied as it is; "%41" becomes "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The fields of a form body in order, values decoded.
inline std::vector<std::pair<std::string, std::string>> form_fields(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    size_t begin = 0;
    // With <= an empty body still gives one field with an empty name, and "a=1&" gives a second,
    // empty one after "a". Names are kept undecoded.
    while (begin <= body.size()) {
        size_t end = body.find('&', begin);
        if (end == std::string::npos)
            end = body.size();
        const std::string field = body.substr(begin, end - begin);
        const size_t eq = field.find('=');
        fields.emplace_back(field.substr(0, eq), eq == std::string::npos ? "" : url_decode(field.substr(eq + 1)));
        begin = end + 1;
    }
    return fields;
}

} // namespace testsupport
