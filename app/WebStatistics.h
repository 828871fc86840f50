#pragma once
// The usage-statistics client: event records queued in a state file that survives restarts and
// posted in batches to the statistics service from a background thread. The service's address is
// a setting; while it is empty nothing is posted and the records stay queued. The queue keeps its
// newest max_queued_records records, so its file and the rewrite after every event stay small.
// The state file is written by a thread of its own (atomically, the newest state each time), so an
// event never waits for the disk; start and exit wait until the file holds their state.
#include "tovak/Timer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap {

class WebStatistics {
public:
    WebStatistics();
    ~WebStatistics(); // runs exit
    WebStatistics(const WebStatistics&) = delete;
    WebStatistics& operator=(const WebStatistics&) = delete;

    static WebStatistics& instance();

    void set_title(const std::string& text) { title_ = text; }
    void set_publisher(const std::string& text) { publisher_ = text; }
    void set_language(const std::string& text) { language_ = text; }
    void set_version(const std::string& text) { version_ = text; }
    // The service's base address ("http://host:port/"); "ws/ws.php" is added. Empty sends nothing.
    void set_server(const std::string& base_url);

    // Reads the state file and goes on from it; without `write_state` the file is left as it was
    // read (a demo's playback writes nothing).
    void start(const std::string& state_file, bool write_state = true);
    void send_event(const std::string& value);
    void send_once(const std::string& value);
    void tick(bool active);
    void new_game();
    void heatmap(const std::string& group, const std::string& location, int x, int y);
    // The statistics block of a saved game: the game counter and the play time of that game.
    struct InGame {
        uint32_t game = 0;
        uint64_t gtime = 0;
    };
    void save_ingame(io::OStream& out) const;
    void load_ingame(io::IStream& in) { set_ingame(read_ingame(in)); }
    // The halves of load_ingame, so that a saved game that fails later on changes nothing.
    static InGame read_ingame(io::IStream& in);
    void set_ingame(const InGame& state);
    // Queues "#exit" and gives the posting one transfer more: a running posting ends after its
    // current transfer, else one transfer is made. What is left stays queued in the state file.
    void exit();
    // The time limit of one transfer (5 s unless changed).
    void set_transfer_limit_ms(long ms) { transfer_limit_ms_ = ms; }

    // Waits for a running posting to end and for the state file to hold the state as it is then.
    // False when the last write of the state file failed (the log says why; the previous file stays).
    bool wait_for_worker();

    const std::string& user_id() const { return user_id_; }
    uint32_t session() const { return session_; }
    uint32_t game() const { return game_; }
    uint64_t stime() const { return stime_; }
    uint64_t gtime() const { return gtime_; }
    uint64_t total() const { return total_; }
    std::list<std::string> queue() const;
    std::set<std::string> sent_once() const;

    // Record texts: every byte but letters, digits and ~!*()' becomes "%" and two lower-case digits.
    static std::string url_encode(const std::string& text);
    static constexpr size_t max_records_per_post = 250;
    static constexpr size_t body_limit = 10000;
    static constexpr size_t max_queued_records = 2000;

private:
    std::string record(const std::string& value) const;
    void save_state();       // asks the saving thread for a write of the state as it is now
    bool write_state_file(); // false (logged) when the file could not be written
    void run_saver();
    bool wait_for_saved();      // until every save asked so far is written; false when the last one failed
    void drop_oldest_records(); // under the lock
    void load_state();
    void start_worker();
    void post_records();
    std::string new_user_id() const;

    mutable std::recursive_mutex lock_;
    std::list<std::string> queue_;
    std::set<std::string> sent_once_;
    std::string user_id_;
    std::string computer_id_;
    uint32_t session_ = 0;
    uint32_t game_ = 0;
    uint64_t gtime_ = 0;
    uint64_t stime_ = 0;
    uint64_t total_ = 0;
    std::string title_, publisher_, language_, version_;
    std::string state_file_;
    bool writes_state_ = true;
    std::string server_;
    Timer flush_timer_;
    std::atomic<bool> worker_running_{false};
    std::atomic<bool> last_transfer_{false}; // exit: the posting stops after its current transfer
    long transfer_limit_ms_ = 5000;
    uint64_t dropped_ = 0; // records dropped from the full queue during this run
    bool exit_sent_ = true;
    std::thread worker_;
    std::mutex save_lock_;
    std::condition_variable save_wake_;
    uint64_t saves_asked_ = 0, saves_written_ = 0;
    bool last_save_failed_ = false;
    bool saver_stop_ = false;
    bool saves_held_ = false; // while start queues its events: one write of them all
    std::thread saver_;
    Timer play_timer_;
    bool enabled_ = true;
    bool started_ = false;
};

// A name inside an event's "key=value&key=value" text: "&", "=" and "%" become "%26", "%3D" and
// "%25", so that a name holding them neither splits nor garbles the event's pairs.
std::string encode_statistics_name(const std::string& name);

} // namespace tovak::popcap
