#pragma once
// Language text files: the texts a player reads, in XML files addressed by "element/path" (an
// element's text) or "element/path/@attribute" (an attribute's value), editable in place, written
// back on request and locked against outside writes while loaded. All files of the process are in
// one list, which also writes the text-usage report.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap {

namespace xml {
class PugiXmlNodeReader;
}

class TextListener {
public:
    virtual ~TextListener() = default;
    virtual void text_changed(const std::string& path, const std::wstring& text) = 0;
    virtual void text_removed(const std::string& path) = 0;
};

class LanguageText {
public:
    LanguageText();
    ~LanguageText();
    LanguageText(const LanguageText&) = delete;
    LanguageText& operator=(const LanguageText&) = delete;

    // Reads the file from the packages (a missing file is an empty document) and locks it unless
    // locking is off. A file that does not parse whole gives no texts and is never saved over.
    void load(const std::string& file_name);
    bool exists(const std::string& path) const;
    // An element's trimmed text or an attribute's value; a missing path gives the path itself,
    // or, with the create-missing switch on, is created first. The first look-up of each missing
    // path is logged as a warning with the path and the file.
    std::wstring value(const std::string& path);
    void set_value(const std::string& path, const std::wstring& text);
    void remove(const std::string& path);
    void set_locked(bool locked);
    // Saves a modified file (releasing its lock while it writes). A save that cannot be made, or
    // that would write over a damaged file, is logged; false then.
    bool flush();
    bool export_to(std::ostream& out) const;

    void add_listener(TextListener* listener);
    void remove_listener(TextListener* listener);

    const std::string& file_name() const { return file_name_; }
    bool is_modified() const { return modified_; }
    bool is_lock_held() const { return lock_ >= 0; }

private:
    void open_lock();
    void close_lock();

    std::string file_name_;
    bool locking_disabled_ = false;
    bool modified_ = false;
    bool damaged_ = false; // the file did not parse whole
    std::shared_ptr<xml::PugiXmlNodeReader> reader_;
    int lock_ = -1;
    std::vector<TextListener*> listeners_;
    std::set<std::string> reported_missing_;
};

using LanguageTextList = std::vector<std::shared_ptr<LanguageText>>;

// The process-wide list; null after destroy_language_texts.
LanguageTextList* language_texts();
std::shared_ptr<LanguageText> add_language_text(const std::string& file_name);
void remove_language_text(const LanguageText* text);
void flush_all();
void set_locked_all(bool locked);
void destroy_language_texts();
void set_create_missing(bool create);
bool create_missing();
// The text-usage report of every file of the list; nothing when the file cannot be opened.
void export_texts(const std::string& file_name);
// The first-use time in seconds of a text; by default the process's text-usage log.
using UsageLookup = std::function<uint32_t(const std::wstring& text)>;
UsageLookup set_usage_lookup(UsageLookup lookup); // returns the previous one; empty restores the default
// "h:m:s" of a count of seconds, without padding.
std::string usage_time(uint32_t seconds);

} // namespace tovak::popcap
