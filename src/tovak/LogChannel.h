#pragma once
// Named log channels. A message has a class (error, warning, info) and a level and is written when
// both the global filter and its channel's filter let it pass. Usage:
//     if (auto s = tovak::logs::io_error().stream()) s << "writing failed: " << text << std::endl;
// The end of line with its flush is what moves the text to the log file.
#include "tovak/LogStream.h"

#include <cstdint>
#include <string>

namespace tovak {

struct LogFilter {
    int32_t suspension = 0;                                      // nothing passes while above 0
    int32_t threshold[3] = {2147483647, 2147483647, 2147483647}; // error, warning, info
    bool passes(int class_index, int32_t level) const { return suspension <= 0 && threshold[class_index] >= level; }
};

enum LogClass : int { log_error = 0, log_warning = 1, log_info = 2 };

LogFilter& global_log_filter(); // "!" in the configuration
// While the log opens its own files, the messages those opens write are dropped on that thread only.
struct LogSuspension {
    LogSuspension();
    ~LogSuspension();
    static bool active();
};
LogFilter& default_log_filter(); // "*": channels without a filter of their own, and new entries
// The table entry of a channel name, made from the default filter when missing. Entries never move.
LogFilter& log_filter_for(const std::string& name);
LogFilter* find_log_filter(const std::string& name);

class LogChannel {
public:
    using StreamGetter = LogStream& (*)();

    // Class mask: bit 1 error, else bit 2 warning, else info. Writes to the default log stream. With
    // `unfiltered` the channel has no filter entry and uses the default filter (the unnamed channels).
    LogChannel(const char* name, uint32_t class_mask, int32_t level, bool unfiltered = false);
    // Writes to the given stream.
    LogChannel(LogStream* stream, const char* name, uint32_t class_mask, int32_t level);

    LogStream::SentryRef stream(int32_t level) const;
    LogStream::SentryRef stream() const { return stream(level_); }
    // Opens an entry under another channel name and its filter.
    LogStream::SentryRef stream_named(const char* name, int32_t level) const;
    LogStream::SentryRef log_text(const std::string& text) const;

    bool passes(int32_t level) const;
    const std::string& name() const { return name_; }
    int class_index() const { return class_; }
    int32_t level() const { return level_; }
    LogStream* log_stream() const { return stream_; } // empty until the first entry

private:
    LogStream::SentryRef open_entry(const char* name, const LogFilter& filter, int32_t level) const;

    mutable LogStream* stream_ = nullptr;
    StreamGetter getter_ = nullptr;
    std::string name_;
    LogFilter* filter_ = nullptr;
    int class_ = log_info;
    int32_t level_ = 0;
};

// Lowers the thresholds of the global and default filters for the classes of the mask (bits 1 error,
// 2 warning, 4 info) to at most level - 1.
void disable_log_classes(uint32_t class_mask, int32_t level);
// Reads the executable's ".log.ini" once; later calls do nothing.
void read_log_config();
// Applies configuration text (throws tovak::Exception "NOT IMPLEMENTED" for a sign followed by "=").
void parse_log_config(const std::string& text);

LogStream& default_log_stream();
const std::string& log_file_name();        // the executable's stem + ".log"
const std::string& log_config_file_name(); // the executable's stem + ".log.ini"

// The core library's channels.
namespace logs {
const LogChannel& error();          // unnamed error channel
const LogChannel& warning();        // unnamed warning channel
const LogChannel& info();           // unnamed info channel (its file is the one reports read back)
const LogChannel& exception();      // "exception", error
const LogChannel& io_info();        // "tovak.io", info
const LogChannel& io_warning();     // "tovak.io", warning
const LogChannel& io_error();       // "tovak.io", error
const LogChannel& assertion();      // "assertion", error
const LogChannel& assertion_info(); // "assertion", info
} // namespace logs

} // namespace tovak
