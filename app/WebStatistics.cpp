#include "app/WebStatistics.h"

#include "crypt/Md5.h"
#include "tovak/ExceptionText.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/Paths.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"

#include "sexy/HttpTransfer.h"
#include "win32/Clock.h"
#include "win32/Display.h"
#include "win32/Errors.h"
#include "win32/Process.h"

#include <cerrno>
#include <thread>

namespace tovak::popcap {

namespace {

const LogChannel& ws_log()
{
    static const LogChannel c("tovak.ws", 4, 0);
    return c;
}

const char hex_digits[] = "0123456789abcdef";

int64_t ticks_per_second()
{
    int64_t f = 0;
    if (!win32::query_performance_frequency(f) || f <= 0)
        f = 1000000000;
    return f;
}

} // namespace

WebStatistics::WebStatistics() = default;

WebStatistics::~WebStatistics()
{
    exit();
    if (worker_.joinable())
        worker_.join();
    {
        std::lock_guard<std::mutex> guard(save_lock_);
        saver_stop_ = true;
    }
    save_wake_.notify_all();
    if (saver_.joinable())
        saver_.join(); // after the last asked save is written
}

WebStatistics& WebStatistics::instance()
{
    static WebStatistics client;
    return client;
}

void WebStatistics::set_server(const std::string& base_url)
{
    server_ = base_url;
    if (!server_.empty() && server_.back() != '/')
        server_ += '/';
}

std::string WebStatistics::url_encode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '~' ||
                           c == '!' || c == '*' || c == '(' || c == ')' || c == '\'';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex_digits[c >> 4];
            out += hex_digits[c & 15];
        }
    }
    return out;
}

std::string WebStatistics::record(const std::string& value) const
{
    return "session=" + std::to_string(session_) + "&game=" + std::to_string(game_) +
           "&stime=" + std::to_string(stime_) + "&gtime=" + std::to_string(gtime_) + "&value=" + value;
}

std::list<std::string> WebStatistics::queue() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return queue_;
}

std::set<std::string> WebStatistics::sent_once() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return sent_once_;
}

void WebStatistics::send_event(const std::string& value)
{
    if (!enabled_)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    queue_.push_back(record(value));
    drop_oldest_records();
    save_state();
}

void WebStatistics::drop_oldest_records()
{
    if (queue_.size() <= max_queued_records)
        return;
    // Counted in the log at the first drop of the run and at every further queue's worth.
    const uint64_t before = dropped_;
    while (queue_.size() > max_queued_records) {
        queue_.pop_front();
        ++dropped_;
    }
    if (before == 0 || before / max_queued_records != dropped_ / max_queued_records)
        if (auto s = ws_log().stream())
            s << "The statistics queue keeps its newest " << max_queued_records << " records: " << dropped_
              << " older ones dropped in this run" << std::endl;
}

void WebStatistics::send_once(const std::string& value)
{
    if (!enabled_)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (!sent_once_.insert(value).second)
            return;
    }
    send_event(value);
}

void WebStatistics::save_state()
{
    if (state_file_.empty() || !writes_state_)
        return;
    {
        std::lock_guard<std::mutex> guard(save_lock_);
        ++saves_asked_;
        if (!saver_.joinable())
            saver_ = std::thread([this] { run_saver(); });
    }
    save_wake_.notify_all();
}

void WebStatistics::run_saver()
{
    std::unique_lock<std::mutex> guard(save_lock_);
    for (;;) {
        save_wake_.wait(guard, [&] { return saver_stop_ || (!saves_held_ && saves_asked_ != saves_written_); });
        if (saves_asked_ == saves_written_)
            return; // stopped with nothing left to write
        const uint64_t asked = saves_asked_;
        guard.unlock();
        const bool saved = write_state_file();
        guard.lock();
        last_save_failed_ = !saved;
        saves_written_ = asked;
        save_wake_.notify_all();
    }
}

bool WebStatistics::wait_for_saved()
{
    std::unique_lock<std::mutex> guard(save_lock_);
    save_wake_.wait(guard, [&] { return saves_asked_ == saves_written_; });
    return !last_save_failed_;
}

bool WebStatistics::write_state_file()
{
    // The state is copied under the lock and written outside it, so events go on meanwhile.
    std::list<std::string> queue;
    std::set<std::string> once;
    std::string user, path;
    uint64_t total = 0;
    uint32_t session = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        queue = queue_;
        once = sent_once_;
        user = user_id_;
        total = total_;
        session = session_;
        path = state_file_;
    }
    bool saved = false;
    try {
        create_parent_folders(path);
        // Written beside the file and renamed over it: a failed write keeps the previous state.
        saved = write_file_atomically(path, [&](const std::string& temp) {
            io::OFStream out(temp, file_write | file_create, 13);
            if (!out.is_open())
                return false;
            out.write_u32_le(0);
            out.write_u32_le(static_cast<uint32_t>(queue.size()));
            for (const std::string& r : queue)
                out.write_string(r);
            out.write_u32_le(static_cast<uint32_t>(once.size()));
            for (const std::string& v : once)
                out.write_string(v);
            out.write_string(user);
            out.write_u64_le(total);
            out.write_u32_le(session);
            const bool ok = out.clean() && out.buffer()->pubsync() == 0 && out.file_buffer().close() != nullptr;
            out.close();
            return ok;
        });
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "the web statistics state was not saved: " << current_exception_text() << std::endl;
    }
    if (!saved)
        if (auto s = logs::error().stream())
            s << "can't save the statistics state \"" << path << "\": " << win32::system_error_text(errno)
              << "; the previous state is kept" << std::endl;
    return saved;
}

void WebStatistics::load_state()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (file_exists(state_file_)) {
        try {
            // Counts are checked against the bytes left by the stream before anything is made.
            io::IFStream in(state_file_, file_read, 13);
            io::read_block_version(in, "ws_version", 0);
            uint32_t count = 0;
            in.read_u32_le(count);
            if (count == 0xFFFFFFFEu)
                in.read_u32_le(count);
            std::list<std::string> queue;
            for (uint32_t i = 0; i < count; ++i) {
                std::string r;
                in.read_string(r);
                queue.push_back(std::move(r));
            }
            queue_ = std::move(queue);
            drop_oldest_records();
            in.read_u32_le(count);
            std::set<std::string> once;
            for (uint32_t i = 0; i < count; ++i) {
                std::string v;
                in.read_string(v);
                once.insert(std::move(v));
            }
            sent_once_ = std::move(once);
            std::string id;
            in.read_string(id);
            user_id_ = id;
            uint64_t total = 0;
            in.read_u64_le(total);
            total_ = total;
            uint32_t session = 0;
            in.read_u32_le(session);
            session_ = session;
            return;
        } catch (...) { // a damaged state starts anew
            if (auto s = logs::warning().stream())
                s << "the web statistics state " << state_file_ << " was not read: " << current_exception_text()
                  << std::endl;
        }
    }
    user_id_ = new_user_id();
    save_state();
}

std::string WebStatistics::new_user_id() const
{
    const std::string text = win32::guid_text(win32::new_guid());
    crypt::Md5 md5;
    md5.init();
    md5.update(text.data(), text.size());
    const uint8_t* digest = md5.finish();
    std::string id;
    for (size_t i = 0; i < crypt::Md5::digest_size; ++i) {
        id += hex_digits[digest[i] >> 4];
        id += hex_digits[digest[i] & 15];
    }
    return id;
}

void WebStatistics::start(const std::string& state_file, bool write_state)
{
    exit_sent_ = false;
    state_file_ = state_file;
    writes_state_ = write_state;
    // The start's events (and a new user id) go to the disk in one write, at the end of the start.
    const auto hold_saves = [this](bool hold) {
        {
            std::lock_guard<std::mutex> guard(save_lock_);
            saves_held_ = hold;
        }
        save_wake_.notify_all();
    };
    hold_saves(true);
    load_state();
    ++session_;
    send_event("#start");

    const std::string exe = module_path().str();
    const PathParts parts = split_path(exe);
    const std::string name = std::string(parts.stem) + std::string(parts.extension);
    send_event("#exe&size=" + std::to_string(exe.empty() ? 0 : file_size(exe)) + "&version=" + version_ +
               "&publisher=" + publisher_ + "&title=" + title_ + "&language=" + language_ + "&fname=" + name);

    const win32::ScreenSize screen = win32::primary_screen_size();
    win32::OsVersion os;
    const std::string os_text =
        win32::os_version(os) ? std::to_string(os.major) + "." + std::to_string(os.minor) : "0.0";
    uint64_t memory = 0, available = 0;
    if (!win32::machine_memory(memory, available))
        memory = 0;
    send_once("#hardware&lx=" + std::to_string(screen.width) + "&ly=" + std::to_string(screen.height) +
              "&mem=" + std::to_string(memory >> 20) + "&cores=" + std::to_string(std::thread::hardware_concurrency()) +
              "&os=" + os_text);
    send_once("#computer_guid&guid=" + computer_id_);

    started_ = true;
    play_timer_.restart();
    hold_saves(false);
    wait_for_saved(); // the session counted is on the disk before the program goes on
    start_worker();
    if (auto s = ws_log().stream())
        s << "User id: " << user_id_ << std::endl;
}

void WebStatistics::tick(bool active)
{
    if (!enabled_ || !started_)
        return;
    if (total_ > 4200)
        send_once("#hour");
    if (flush_timer_.elapsed_ms() > 300000) {
        flush_timer_.restart();
        start_worker();
    }
    if (active) {
        const int64_t per_second = ticks_per_second();
        const uint64_t ticks = play_timer_.ticks();
        const uint64_t s = ticks / static_cast<uint64_t>(per_second);
        if (s == 0)
            return;
        stime_ += s;
        total_ += s;
        if (game_ != 0)
            gtime_ += s;
        play_timer_.restart(ticks - s * static_cast<uint64_t>(per_second));
    } else {
        play_timer_.restart();
    }
}

void WebStatistics::new_game()
{
    ++game_;
    gtime_ = 0;
    send_event("#new_game");
}

void WebStatistics::heatmap(const std::string& group, const std::string& location, int x, int y)
{
    send_event("#heatmap&group=" + group + "&location=" + location + "&x=" + std::to_string(x) +
               "&y=" + std::to_string(y));
}

void WebStatistics::save_ingame(io::OStream& out) const
{
    out.write_u32_le(0);
    out.write_u32_le(game_);
    out.write_u64_le(gtime_);
}

WebStatistics::InGame WebStatistics::read_ingame(io::IStream& in)
{
    io::read_block_version(in, "ws_ingame_data", 0);
    InGame state;
    in.read_u32_le(state.game);
    in.read_u64_le(state.gtime);
    return state;
}

void WebStatistics::set_ingame(const InGame& state)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    game_ = state.game;
    gtime_ = state.gtime;
}

void WebStatistics::start_worker()
{
    if (server_.empty() || worker_running_.load())
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (queue_.empty())
            return;
    }
    if (worker_.joinable())
        worker_.join(); // the last posting has ended already
    worker_running_.store(true);
    worker_ = std::thread([this] { post_records(); });
}

void WebStatistics::post_records()
{
    Sexy::HttpRequest request;
    request.url = server_ + "ws/ws.php";
    request.user_agent = "WebStatistics 1";
    const std::string prefix = "user=" + url_encode(user_id_) + "&publisher=" + url_encode(publisher_) +
                               "&title=" + url_encode(title_) + "&language=" + url_encode(language_) +
                               "&version=" + url_encode(version_);
    for (;;) {
        std::string body = prefix;
        size_t appended = 0;
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            for (auto it = queue_.begin(); it != queue_.end() && appended < max_records_per_post; ++it) {
                body += "&post" + std::to_string(appended) + "=" + url_encode(*it);
                ++appended;
                if (body.size() > body_limit)
                    break;
            }
        }
        if (appended == 0)
            break;
        request.body = body;
        request.timeout_ms = transfer_limit_ms_;
        if (!Sexy::HttpTransfer::Post(request).ok)
            break;
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            for (size_t i = 0; i < appended && !queue_.empty(); ++i)
                queue_.pop_front();
        }
        if (last_transfer_.load())
            break;
    }
    save_state();
    worker_running_.store(false);
}

bool WebStatistics::wait_for_worker()
{
    if (worker_.joinable())
        worker_.join();
    return wait_for_saved();
}

void WebStatistics::exit()
{
    if (exit_sent_ || !started_)
        return;
    exit_sent_ = true;
    send_event("#exit");
    // Quitting waits for one transfer at most, not for the whole queue.
    last_transfer_.store(true);
    if (!worker_running_.load()) {
        wait_for_worker();
        start_worker();
    }
    wait_for_worker();
}

std::string encode_statistics_name(const std::string& name)
{
    std::string out;
    for (const char c : name) {
        if (c == '&')
            out += "%26";
        else if (c == '=')
            out += "%3D";
        else if (c == '%')
            out += "%25";
        else
            out += c;
    }
    return out;
}

} // namespace tovak::popcap
