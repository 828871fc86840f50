/*
 * Decides whether a log entry may be written and opens it on the channel's stream. A request
 * passes the thread's suspension count, then the global filter, then the channel's own or the
 * default filter; a refusal comes back as an empty reference. The first unsuspended request also
 * reads the configuration file, whose text ConfigReader turns into tokens that parse_log_config
 * applies to the filter thresholds. The filter table, the opening of entries and the configuration
 * share one recursive lock, and channels keep pointers into the table.
 */
#include "tovak/LogChannel.h"

#include "tovak/Exception.h"
#include "tovak/FilePlacement.h"
#include "tovak/Paths.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <map>
#include <mutex>

namespace tovak {

namespace {

// Recursive because the holders call each other: stream_named holds it while find_log_filter and
// open_entry take it again, and read_log_config holds it through parse_log_config. As a function's
// static it is ready for channels built while other files start.
std::recursive_mutex& log_lock()
{
    static std::recursive_mutex m;
    return m;
}

// Channels store the address of their entry, so an entry may be assigned to but must not be
// erased.
std::map<std::string, LogFilter>& filter_table()
{
    static std::map<std::string, LogFilter> table; // node-based: entries never move
    return table;
}

// Stays true until one attempt to read the configuration has finished, whether or not a file was
// found.
std::atomic<bool> g_config_pending{true};
// A count rather than a flag, so suspensions nest and logging resumes on this thread when the
// outermost one ends.
thread_local int t_suspended = 0;

// The lowest of the first two bits wins and anything else is info: 3 gives error, 6 gives warning,
// 4 and 0 give info.
int class_of_mask(uint32_t mask) { return (mask & 1) ? log_error : (mask & 2) ? log_warning : log_info; }

} // namespace

LogSuspension::LogSuspension() { ++t_suspended; }
LogSuspension::~LogSuspension() { --t_suspended; }
bool LogSuspension::active() { return t_suspended > 0; }

// Applied to every channel on top of its own filter, so lowering it silences named channels too.
LogFilter& global_log_filter()
{
    static LogFilter f;
    return f;
}

// Has two roles: the live filter of channels without one of their own, and the starting value
// copied into each new table entry.
LogFilter& default_log_filter()
{
    static LogFilter f;
    return f;
}

// Creates the entry on first use as a copy of the default filter at that moment. Later changes to
// the default reach it only through a "*" section in parse_log_config.
LogFilter& log_filter_for(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(log_lock());
    auto& table = filter_table();
    auto it = table.find(name);
    if (it == table.end())
        it = table.emplace(name, default_log_filter()).first;
    return it->second;
}

// Looks up without creating, and gives null for an unknown name. The pointer stays good after the
// lock is released because entries do not move.
LogFilter* find_log_filter(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(log_lock());
    auto& table = filter_table();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

const std::string& log_file_name()
{
    static const std::string name = executable_stem().empty() ? "_tovak.log" : executable_stem() + ".log";
    return name;
}

const std::string& log_config_file_name()
{
    static const std::string name = executable_stem().empty() ? "_tovak.log.ini" : executable_stem() + ".log.ini";
    return name;
}

// The buffer is declared before the stream that points to it, so at exit it is destroyed after the
// stream.
LogStream& default_log_stream()
{
    std::lock_guard<std::recursive_mutex> lock(log_lock());
    static LogFileBuf buf;
    static LogStream stream(&buf, log_file_name(), file_write | file_create);
    return stream;
}

// An unfiltered channel keeps a null filter_ and consults the default filter at each use, so it
// follows later changes. The stream is only fetched through getter_ when the first entry opens.
// name_ must be initialized before filter_, which is looked up by it.
LogChannel::LogChannel(const char* name, uint32_t class_mask, int32_t level, bool unfiltered)
    : getter_(&default_log_stream), name_(name ? name : ""), filter_(unfiltered ? nullptr : &log_filter_for(name_)),
      class_(class_of_mask(class_mask)), level_(level)
{}

// Takes a table entry in every case, even for an empty name, unlike an unfiltered channel.
LogChannel::LogChannel(LogStream* stream, const char* name, uint32_t class_mask, int32_t level)
    : stream_(stream), name_(name ? name : ""), filter_(&log_filter_for(name_)), class_(class_of_mask(class_mask)),
      level_(level)
{}

bool LogChannel::passes(int32_t level) const
{
    if (t_suspended)
        return false;
    const LogFilter& f = filter_ ? *filter_ : default_log_filter();
    return global_log_filter().passes(class_, level) && f.passes(class_, level);
}

LogStream::SentryRef LogChannel::stream(int32_t level) const
{
    // The acquire load pairs with the release store in read_log_config, so a thread that sees
    // false also sees the thresholds read there. It comes before the filter check because the
    // configuration may change the outcome.
    if (g_config_pending.load(std::memory_order_acquire))
        read_log_config();
    if (!passes(level))
        return {};
    return open_entry(name_.c_str(), filter_ ? *filter_ : default_log_filter(), level);
}

// Uses the given name instead of the channel's own, looked up afresh on each call. An unknown name
// falls back to the default filter and gets no table entry, so passing many different names does
// not grow the table.
LogStream::SentryRef LogChannel::stream_named(const char* name, int32_t level) const
{
    if (g_config_pending.load(std::memory_order_acquire))
        read_log_config();
    std::lock_guard<std::recursive_mutex> lock(log_lock());
    if (t_suspended)
        return {};
    const LogFilter* f = find_log_filter(name ? name : "");
    const LogFilter& filter = f ? *f : default_log_filter();
    if (!global_log_filter().passes(class_, level) || !filter.passes(class_, level))
        return {};
    return open_entry(name ? name : "", filter, level);
}

// Expects the filters to have been passed already. Gives an empty reference when the channel has
// no stream.
LogStream::SentryRef LogChannel::open_entry(const char* name, const LogFilter&, int32_t level) const
{
    std::lock_guard<std::recursive_mutex> lock(log_lock());
    if (!stream_ && getter_)
        stream_ = &getter_();
    if (!stream_)
        return {};
    // Made before the entry begins and handed out inside the reference, so it lives on while the
    // caller writes the text.
    auto sentry = std::make_shared<LogStream::Sentry>(*stream_);
    stream_->buffer()->begin_entry(name, class_, level);
    return LogStream::SentryRef(stream_, std::move(sentry));
}

// Returns the reference so that the caller can add to the same entry; it is empty when the entry
// was refused.
LogStream::SentryRef LogChannel::log_text(const std::string& text) const
{
    LogStream::SentryRef s = stream();
    if (s)
        s << text;
    return s;
}

// Only ever lowers thresholds: level 1 gives a limit of 0, so 5 becomes 0 and -1 stays. Existing
// named entries are not touched, but the global filter holds them back as well.
void disable_log_classes(uint32_t class_mask, int32_t level)
{
    std::lock_guard<std::recursive_mutex> lock(log_lock());
    for (int c = 0; c < 3; ++c) {
        if (!(class_mask & (1u << c)))
            continue;
        // INT32_MIN has no value below it, and subtracting 1 would overflow.
        int32_t limit = level == INT32_MIN ? INT32_MIN : level - 1;
        for (LogFilter* f : {&global_log_filter(), &default_log_filter()})
            if (f->threshold[c] > limit)
                f->threshold[c] = limit;
    }
}

// --- configuration -----------------------------------------------------------------------------

namespace {

enum class Tok { end, section, class_word, level, other };

struct Token {
    Tok kind = Tok::end;
    int cls = 0;       // for class words
    int32_t value = 0; // for level words
    std::string name;  // for section headers
};

Token make_token(Tok kind)
{
    Token t;
    t.kind = kind;
    return t;
}

// Cuts the configuration text into tokens with a single cursor, i_. Each token moves the cursor
// forward, so reading comes to an end on any text. Unknown characters become "other" tokens
// instead of errors, and these matter to parse_log_config because they part a class word from the
// level after it.
class ConfigReader {
public:
    explicit ConfigReader(const std::string& t) : s_(t) {}

    // Returns false at the end of input. Comments produce no token.
    bool next(Token& tok)
    {
        for (;;) {
            skip_ws();
            if (eof())
                return false;
            char c = s_[i_];
            if (c == ';') {
                skip_line();
                continue;
            }
            if (c == '/') {
                if (peek(1) == '/') {
                    skip_line();
                    continue;
                }
                // The min keeps the cursor inside the text when "/" is its last character.
                i_ += std::min<size_t>(2, s_.size() - i_); // "/" and the character after it are dropped
                tok = make_token(Tok::other);
                return true;
            }
            if (c == '[')
                return section(tok);
            // The first letter alone picks the class and the rest of the word is skipped, so "e",
            // "err" and "error" are the same. Only lower-case letters start a class word.
            if (c == 'e' || c == 'w' || c == 'i') {
                tok = make_token(Tok::class_word);
                tok.cls = c == 'e' ? log_error : c == 'w' ? log_warning : log_info;
                while (!eof() && std::isalpha(static_cast<unsigned char>(s_[i_])))
                    ++i_;
                return true;
            }
            if (c == '+' || c == '-') {
                ++i_;
                // A sign with nothing but blanks after it ends the input without a token.
                if (!signed_level(c == '-', tok))
                    return false;
                return true;
            }
            if (c == '=') {
                ++i_;
                equals_level(tok);
                return true;
            }
            if (c == '*') {
                ++i_;
                tok = make_token(Tok::level);
                tok.value = INT32_MAX;
                return true;
            }
            if (c == '#') {
                ++i_;
                while (!eof() && std::isalpha(static_cast<unsigned char>(s_[i_])))
                    ++i_;
                skip_ws();
                skip_line();
                tok = make_token(Tok::other);
                return true;
            }
            ++i_; // any other character is dropped
            tok = make_token(Tok::other);
            return true;
        }
    }

private:
    bool eof() const { return i_ >= s_.size(); }
    char peek(size_t k) const { return i_ + k < s_.size() ? s_[i_ + k] : '\0'; }
    static bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void skip_ws()
    {
        while (!eof() && is_ws(s_[i_]))
            ++i_;
    }
    void skip_line()
    {
        while (!eof() && s_[i_] != '\n')
            ++i_;
    }

    char escaped(char c)
    {
        switch (c) {
        case 'a': return 7;
        case 'b': return 8;
        case 'f': return 12;
        case 'n': return 10;
        case 'r': return 13;
        case 't': return 9;
        case 'v': return 11;
        default: return c;
        }
    }

    // Reads a name with or without quotes. A quoted name also stops at "]", so a forgotten closing
    // quote does not swallow the sections that follow. A header cut off by the end of the text
    // still counts, with the name read so far.
    bool section(Token& tok)
    {
        ++i_; // "["
        skip_ws();
        tok = make_token(Tok::section);
        if (eof())
            return true;
        char q = s_[i_];
        if (q == '"' || q == '\'') {
            ++i_;
            while (!eof() && s_[i_] != q && s_[i_] != ']')
                take(tok.name);
            if (!eof() && s_[i_] == q)
                ++i_;
            skip_ws();
            if (!eof())
                ++i_; // the closing "]"
        } else {
            while (!eof() && s_[i_] != ']')
                take(tok.name);
            if (!eof())
                ++i_;
        }
        return true;
    }

    // Takes one character of a name, or a backslash pair as one. The loops in section() test the
    // character before calling this, so "\]" puts a "]" into the name without ending it. A
    // backslash at the very end of the text is kept as it is.
    void take(std::string& out)
    {
        char c = s_[i_++];
        if (c == '\\' && !eof())
            c = escaped(s_[i_++]);
        out += c;
    }

    // Turns an optional sign and digits into a level, held to the int32_t range; a text without
    // digits gives 0.
    static int32_t number(const std::string& text)
    {
        long long v = 0;
        size_t k = 0;
        bool neg = false;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            neg = text[k++] == '-';
        if (k >= text.size() || !std::isdigit(static_cast<unsigned char>(text[k])))
            return 0;
        for (; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k) {
            v = v * 10 + (text[k] - '0');
            // Capping at each step keeps long digit runs from overflowing. The cap is 2^31, not
            // INT32_MAX, so that "-9999999999" can still reach INT32_MIN; a positive value is cut
            // to INT32_MAX below.
            if (v > 2147483648LL)
                v = 2147483648LL;
        }
        if (neg)
            v = -v;
        if (v > INT32_MAX)
            v = INT32_MAX;
        if (v < INT32_MIN)
            v = INT32_MIN;
        return static_cast<int32_t>(v);
    }

    std::string digits()
    {
        std::string d;
        while (!eof() && std::isdigit(static_cast<unsigned char>(s_[i_])))
            d += s_[i_++];
        return d;
    }

    bool signed_level(bool minus, Token& tok)
    {
        skip_ws();
        if (eof())
            return false;
        char c = s_[i_];
        if (c == '=')
            throw_exception("NOT IMPLEMENTED");
        tok = make_token(Tok::level);
        if (c == '*') {
            ++i_;
            // apply_level treats -INT32_MAX as its mark for closing a class entirely, so the two
            // must stay in step.
            tok.value = minus ? -INT32_MAX : INT32_MAX;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            tok.value = number((minus ? "-" : "+") + digits());
        } else {
            tok.value = minus ? -INT32_MAX : INT32_MAX; // the character is read again
        }
        return true;
    }

    // Always produces a level, even at the end of the text, where it is 0. The token does not
    // record the "=": "=5" and "+5" both arrive as 5.
    void equals_level(Token& tok)
    {
        skip_ws();
        bool minus = false;
        std::string sign;
        if (!eof() && (s_[i_] == '+' || s_[i_] == '-')) {
            minus = s_[i_] == '-';
            sign = s_[i_++];
        }
        skip_ws();
        tok = make_token(Tok::level);
        if (!eof() && s_[i_] == '*') {
            ++i_;
            tok.value = minus ? -INT32_MAX : INT32_MAX;
        } else if (!eof() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            tok.value = number(sign + digits());
        } else {
            tok.value = 0; // "*" as a text is not a number
        }
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string& s_;
    size_t i_ = 0;
};

// A positive level raises the threshold to at least that value, and 0 sets it to 0. A negative one
// lowers it to just below its size: -3 turns 5 into min(5, 3 - 1) = 2 and leaves 1 alone. Order
// therefore counts: from 0, "+5" then "-3" ends at 2, while "-3" then "+5" ends at 5.
void apply_level(LogFilter& f, int cls, int32_t v)
{
    int32_t& t = f.threshold[cls];
    if (v > 0)
        t = std::max(t, v);
    else if (v == -INT32_MAX)
        t = std::min(t, -1);
    else if (v < 0)
        t = static_cast<int32_t>(std::min<int64_t>(t, -int64_t(v) - 1)); // -INT32_MIN - 1 fits in int64
    else
        t = 0;
}

} // namespace

// Applies the text from top to bottom while holding the lock. "!" addresses the global filter, "*"
// the default filter and other names their table entries; levels before the first header go to the
// entry with the empty name.
void parse_log_config(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(log_lock());
    ConfigReader reader(text);
    std::string section;
    Token tok, prev;
    bool have_prev = false;
    while (reader.next(tok)) {
        if (tok.kind == Tok::section) {
            section = tok.name;
            // A header alone creates the entry, which copies the default filter as it stands at
            // this point.
            if (section != "!" && section != "*")
                log_filter_for(section);
        } else if (tok.kind == Tok::level) {
            LogFilter& f = section == "!"   ? global_log_filter()
                           : section == "*" ? default_log_filter()
                                            : log_filter_for(section);
            // A level belongs to a class word only when that is the token right before it. "w +2"
            // changes warnings alone; in "w +2 -1" the -1 follows a level, so it applies to all
            // three classes, as it would after a stray character such as a comma.
            if (have_prev && prev.kind == Tok::class_word) {
                apply_level(f, prev.cls, tok.value);
            } else {
                for (int c = 0; c < 3; ++c)
                    apply_level(f, c, tok.value);
            }
            // Each level under "*" overwrites every entry, including what named sections set
            // earlier, so "*" has to come before them in the file. Assigning in place keeps the
            // channels' pointers good.
            if (section == "*")
                for (auto& [name, entry] : filter_table())
                    entry = default_log_filter();
        }
        prev = tok;
        have_prev = true;
    }
}

void read_log_config()
{
    // Threads that log while another reads the configuration wait for it here.
    std::lock_guard<std::recursive_mutex> lock(log_lock());
    // Checked again under the lock: a thread that waited here finds the work done. A suspended
    // thread leaves the flag set, and a later call reads the file.
    if (!g_config_pending.load() || t_suspended)
        return;
    // Opening and reading the file can log, which would come back here through stream() on the
    // same thread and pass the recursive lock. The suspension makes that inner call return at
    // once.
    LogSuspension suspended;
    // Clears the flag on every way out, a missing file or an exception included, so the file is
    // tried once. Declared after the suspension and before the File, it runs once the file is
    // closed and while this thread still cannot log.
    struct Done {
        ~Done() { g_config_pending.store(false, std::memory_order_release); }
    } done;
    File f;
    if (!open_at_first_writable_place(f, log_config_file_name(), file_read))
        return;
    std::string text;
    char buf[4096];
    for (;;) {
        uint32_t n = f.read(buf, sizeof buf);
        if (n == 0)
            break;
        text.append(buf, n);
    }
    parse_log_config(text);
}

namespace logs {
// The unnamed channels use the default filter; the named ones their table entries.
#define TOVAK_CHANNEL(fn, name, mask, unfiltered)                                                                      \
    const LogChannel& fn()                                                                                             \
    {                                                                                                                  \
        static const LogChannel c(name, mask, 0, unfiltered);                                                          \
        return c;                                                                                                      \
    }
// Each function builds its channel on first call, which also serves callers that log before the
// load-time pass below. Channels with the same name share one filter entry and differ in class: a
// "[tovak.io]" section governs io_info, io_warning and io_error together.
TOVAK_CHANNEL(error, "", 1, true)
TOVAK_CHANNEL(warning, "", 2, true)
TOVAK_CHANNEL(info, "", 4, true)
TOVAK_CHANNEL(exception, "exception", 1, false)
TOVAK_CHANNEL(io_info, "tovak.io", 4, false)
TOVAK_CHANNEL(io_warning, "tovak.io", 2, false)
TOVAK_CHANNEL(io_error, "tovak.io", 1, false)
TOVAK_CHANNEL(assertion, "assertion", 1, false)
TOVAK_CHANNEL(assertion_info, "assertion", 4, false)
#undef TOVAK_CHANNEL

namespace {
// Build the channels at load time, as global channels are, so that they take the default filter as
// it is before start-up closes it.
const bool g_channels_built = [] {
    // The call itself builds the channel, so the returned reference can be dropped.
    for (auto fn : {error, warning, info, exception, io_info, io_warning, io_error, assertion, assertion_info})
        fn();
    return true;
}();
} // namespace
} // namespace logs

} // namespace tovak
