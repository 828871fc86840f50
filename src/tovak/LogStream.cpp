/*
 * Turns the characters of a log entry into prefixed, indented text for the log file and, for
 * errors and warnings under a debugger, for the debugger output. begin_entry sets the prefix,
 * characters gather in a page-sized block, and overflow or sync has write_out send them on,
 * opening the file when first needed. A Sentry holds the entry lock while its entry is open.
 */
#include "tovak/LogStream.h"

#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"

#include "win32/Process.h"

#include <cstring>

namespace tovak {

LogFileBuf::LogFileBuf() : debugger_(win32::is_debugger_present()) {}

LogFileBuf::~LogFileBuf()
{
    // The base class does not flush on destruction, so waiting text is written while the file can
    // still take it.
    sync();
    file_.close();
}

void LogFileBuf::set_file(const std::string& name, uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> lock(entry_lock_);
    file_.close();
    file_name_ = name;
    mode_ = name.empty() ? 0 : mode;
}

void LogFileBuf::begin_entry(const char* name, int class_index, int32_t level)
{
    const bool same_name = has_entry_name_ && name && entry_name_ == name;
    // Waiting text of another name or class must leave under its own prefix before prefix_
    // changes; with both equal it stays in the block.
    if (pbase() && pptr() > pbase() && (!same_name || class_index != class_))
        write_out(nullptr, 0);
    has_entry_name_ = name != nullptr;
    entry_name_ = name ? name : "";
    class_ = class_index;
    level_ = level;
    // Channel "tovak.io" with class 0 gives "[tovak.io] error: ", 18 characters, so its
    // continuation lines start with 18 spaces; info adds no word.
    prefix_.clear();
    if (name) {
        prefix_ += "[";
        prefix_ += name;
        prefix_ += "] ";
    }
    if (class_index == log_error)
        prefix_ += "error: ";
    else if (class_index == log_warning)
        prefix_ += "warning: ";
    at_entry_start_ = true;
    pending_indent_ = false;
}

bool LogFileBuf::allocate()
{
    if (block_)
        return true;
    size_t page = AbstractFile::page_size();
    block_size_ = page < 64 ? 4096 : page;
    block_.reset(new (std::nothrow) char[block_size_]);
    if (!block_)
        return false;
    // The last two bytes leave room for the character that overflowed and a terminator.
    setp(block_.get(), block_.get() + block_size_ - 2);
    return true;
}

// True when at least one destination took the text or there was none to write. The block is
// emptied either way, so text that failed is not tried again.
bool LogFileBuf::write_out(const char* extra, size_t extra_len)
{
    const char* text = pbase();
    size_t len = pbase() ? static_cast<size_t>(pptr() - pbase()) : 0;

    if (!file_.is_open() && !file_name_.empty()) {
        // Opening may log messages of its own, and the recursive entry lock would let them back
        // into this buffer.
        LogSuspension suspended;
        bool ok = open_at_first_writable_place(file_, file_name_, mode_);
        if (!ok)
            file_name_.clear();
    }

    std::string out;
    out.reserve(prefix_.size() + len + extra_len + 32);
    if (len + extra_len > 0) {
        if (at_entry_start_) {
            out += prefix_;
            at_entry_start_ = false;
        } else if (pending_indent_) {
            out.append(prefix_.size(), ' ');
        }
        pending_indent_ = false;
        auto emit = [&](const char* p, size_t n) {
            for (size_t i = 0; i < n; ++i) {
                // The indent waits for a character after the line end, even across calls, so a
                // final newline leaves no trailing spaces. With the prefix "[a] ", lines x and y
                // come out as "[a] x" and "    y".
                if (pending_indent_) {
                    out.append(prefix_.size(), ' ');
                    pending_indent_ = false;
                }
                out += p[i];
                if (p[i] == '\n')
                    pending_indent_ = true;
            }
        };
        emit(text, len);
        emit(extra, extra_len);
    }

    bool ok = false;
    if (!out.empty()) {
        if (debugger_ && (class_ == log_error || class_ == log_warning)) {
            win32::output_debug_string(out);
            ok = true;
        }
        if (file_.is_open()) {
            bool written = false;
            {
                // A failed write logs its failure, which would come back to this very file.
                LogSuspension suspended;
                written = file_.write(out.data(), static_cast<uint32_t>(out.size())) == out.size();
            }
            if (written)
                ok = true;
            else
                give_up_file();
        }
    } else {
        ok = true;
    }
    if (block_)
        setp(block_.get(), block_.get() + block_size_ - 2);
    return ok;
}

void LogFileBuf::give_up_file()
{
    // Said once on the standard error stream; later text goes only to the debugger output.
    win32::write_standard_error("log file '" + file_.name() + "' cannot be written: " + file_.error_info().text() +
                                "; no more log text is written to it\n");
    file_.close();
    // An empty name keeps write_out from opening the file again.
    file_name_.clear();
}

LogFileBuf::int_type LogFileBuf::overflow(int_type c)
{
    if (!(mode_ & file_write))
        return traits_type::eof();
    // The first character creates the block and is stored in it; a later call sends the block out
    // with its character behind it.
    if (!block_) {
        if (!allocate())
            return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    char ch = traits_type::to_char_type(c);
    bool has_char = !traits_type::eq_int_type(c, traits_type::eof());
    if (!write_out(has_char ? &ch : nullptr, has_char ? 1 : 0))
        return traits_type::eof();
    return has_char ? c : traits_type::not_eof(c);
}

int LogFileBuf::sync()
{
    if (!pbase() || pptr() == pbase())
        return 0;
    return write_out(nullptr, 0) ? 0 : -1;
}

LogStream::LogStream(LogFileBuf* buf, const std::string& file_name, uint32_t mode) : std::ostream(buf), buf_(buf)
{
    buf_->set_file(file_name, mode | file_write);
}

LogStream::Sentry::Sentry(LogStream& s) : stream_(s)
{
    if (s.good() && s.tie())
        s.tie()->flush();
    // The lock is recursive, so a thread may open an entry inside another. The last SentryRef copy
    // must go on the thread that opened the entry, since only the owner may unlock.
    s.buffer()->entry_lock().lock();
}

LogStream::Sentry::~Sentry()
{
    stream_.buffer()->entry_lock().unlock();
    if ((stream_.flags() & std::ios_base::unitbuf) && !std::uncaught_exceptions())
        stream_.flush();
}

} // namespace tovak
