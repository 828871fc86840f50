#include "app/SurveyPoster.h"

#include "app/ConfigValue.h"
#include "app/ReadFile.h"

#include "sexy/HttpTransfer.h"
#include "tovak/FilePlacement.h"
#include "win32/Process.h"

#include <algorithm>
#include <cctype>

namespace tovak::popcap {

bool is_survey_enabled()
{
    static const bool enabled =
        !config::app_survey_mode_disabled.value() && (file_exists("survey.url") || file_exists("survey"));
    return enabled;
}

void open_survey_url() { win32::shell_open("survey.url"); }

SurveyPoster::~SurveyPoster() { wait(); }

SurveyPoster& SurveyPoster::instance()
{
    static SurveyPoster poster;
    return poster;
}

void SurveyPoster::set_server(const std::string& base_url)
{
    server_ = base_url;
    if (!server_.empty() && server_.back() != '/')
        server_ += '/';
}

const char* SurveyPoster::default_page() { return "survey.html"; }

std::string SurveyPoster::encode(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '!' || c == '\'' ||
            c == '(' || c == ')' || c == '*' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string SurveyPoster::survey_page(const std::string& shortcut_file)
{
    std::string page = default_page();
    std::string content;
    if (!read_whole_file(shortcut_file, content))
        return page;
    size_t begin = 0;
    while (begin < content.size()) {
        size_t end = content.find('\n', begin);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(begin, end - begin);
        if (line.size() > 1023)
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (line.find("url=") != std::string::npos)
            return line.size() > 4 ? line.substr(4) : std::string();
        begin = end + 1;
    }
    return page;
}

std::string SurveyPoster::post_form(const std::string& url, const std::string& body)
{
    Sexy::HttpRequest request;
    request.url = url;
    request.user_agent = "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/535.1 (KHTML, like Gecko) "
                         "Chrome/14.0.835.202 Safari/535.1";
    request.body = body;
    request.follow_redirects = true;
    request.max_reply_bytes = max_page_bytes;
    const Sexy::HttpReply reply = Sexy::HttpTransfer::Post(request);
    return reply.ok ? reply.body : std::string("1");
}

bool SurveyPoster::started() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return started_;
}

void SurveyPoster::start()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (started_ || finished_.load())
        return;
    started_ = true;
    thread_ = std::thread([this, title = title_, server = server_, shortcut = shortcut_] {
        const std::string body = "title=" + encode(title) + "&url=" + encode(survey_page(shortcut));
        if (!server.empty())
            post_form(server + "ws/survey_patch.php", body);
        finished_.store(true);
    });
}

void SurveyPoster::wait()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (thread_.joinable())
        thread_.join();
}

} // namespace tovak::popcap
