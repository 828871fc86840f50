#pragma once
// Tells the survey service which page the exit survey will show, from one background thread per
// process. The service's address is a setting; while it is empty nothing is posted.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace tovak::popcap {

class SurveyPoster {
public:
    SurveyPoster() = default;
    ~SurveyPoster(); // waits for the posting, which has a time limit
    SurveyPoster(const SurveyPoster&) = delete;
    SurveyPoster& operator=(const SurveyPoster&) = delete;

    static SurveyPoster& instance();

    void set_title(const std::string& text) { title_ = text; }
    // The service's base address ("http://host:port/"); "ws/survey_patch.php" is added.
    void set_server(const std::string& base_url);
    // The shortcut file read for the page ("survey.url" in the working folder).
    void set_shortcut_file(const std::string& path) { shortcut_ = path; }

    // Starts the posting thread once per process.
    void start();
    void wait();
    bool finished() const { return finished_.load(); }
    bool started() const;

    // The page named by the shortcut's first line containing "url=", in lower case; the default
    // page when there is none.
    static std::string survey_page(const std::string& shortcut_file);
    static std::string encode(const std::string& text);
    static const char* default_page();
    // One form POST; the reply body, or "1" when the transfer failed (a reply longer than
    // max_page_bytes fails it).
    static constexpr size_t max_page_bytes = 1024 * 1024;
    static std::string post_form(const std::string& url, const std::string& body);

private:
    void run();

    mutable std::mutex lock_;
    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> finished_{false};
    std::string title_;
    std::string server_;
    std::string shortcut_ = "survey.url";
};

// The survey page opened after the program ends when "survey.url" or "survey" exists and the
// survey is not switched off.
bool is_survey_enabled();
void open_survey_url();

} // namespace tovak::popcap
