/*
 * Holds XML text files in memory, answers and edits texts by path, and saves them while holding a
 * file lock. A path has its backslashes turned and a trailing attribute split off before the
 * pugixml tree is searched; edits mark the file modified and tell the listeners. flush writes only
 * a modified file that was read whole and whose lock is held, so loading and locking come before
 * saving. The files share one process-wide state: their list, the create-missing switch and the
 * usage lookup.
 */
#include "tovak/popcap/LanguageText.h"

#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/xml/PugiXmlNodeReader.h"

#include "win32/FileSystem.h"

#include <algorithm>
#include <cwctype>
#include <ostream>
#include <sstream>

namespace tovak::popcap {

namespace {

// Process-wide state behind the free functions. destroyed stays set once the list is torn down, so
// a late call gets null instead of a fresh list; an empty usage leaves the answer to the process's
// usage log.
struct ListState {
    std::unique_ptr<LanguageTextList> list;
    bool destroyed = false;
    bool create_missing = false;
    UsageLookup usage;
};

ListState& state()
{
    static ListState s;
    return s;
}

const LogChannel& texts_log()
{
    static const LogChannel c("resources", 4, 0);
    return c;
}

const LogChannel& texts_warning()
{
    static const LogChannel c("resources", 2, 0);
    return c;
}

std::wstring widen(const std::string& text)
{
    std::wstring out;
    to_wide(text.data(), int(text.size()), out, code_page_utf8);
    return out;
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    to_narrow(text.data(), int(text.size()), out, code_page_utf8);
    return out;
}

std::wstring widen_path(const std::string& path)
{
    std::wstring out;
    to_wide(path.data(), int(path.size()), out);
    return out;
}

// A "\" in a path is read as "/".
std::string slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Cuts at the last "/@": "menu/play/@hint" gives the element "menu/play" and the attribute "hint".
// Without that mark the path names an element and both outputs stay untouched.
bool split_attribute(const std::string& path, std::string& element, std::string& attribute)
{
    const size_t at = path.rfind("/@");
    if (at == std::string::npos)
        return false;
    element = path.substr(0, at);
    attribute = path.substr(at + 2);
    return true;
}

std::wstring trimmed(const std::wstring& text)
{
    size_t b = 0, e = text.size();
    while (b < e && std::iswspace(text[b]))
        ++b;
    while (e > b && std::iswspace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

uint32_t first_use(const std::wstring& text)
{
    return state().usage ? state().usage(text) : TextUsageLog::instance().first_use(text);
}

void write_line(std::ostream& out, const std::string& text, const std::string& path)
{
    out << usage_time(first_use(widen(text))) << '\t' << text << '\t' << path << '\n';
}

// The report's walker: every element in document order.
class Exporter : public xml::ElementPathWalker {
public:
    explicit Exporter(std::ostream& out) : out_(out) {}

protected:
    void element(const pugi::xml_node& node, const std::string& path) override
    {
        // This is the element's own first text node; texts of nested elements come out when the
        // walker reaches those elements.
        const std::string text = node.child_value();
        if (!text.empty())
            write_line(out_, text, path);
        // Name and path are joined with "/@", the form split_attribute takes apart, so a reported
        // path can be looked up again.
        for (pugi::xml_attribute a : node.attributes())
            if (*a.value())
                write_line(out_, a.value(), path + "/@" + a.name());
    }

private:
    std::ostream& out_;
};

} // namespace

// 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds: "1:2:5".
std::string usage_time(uint32_t s)
{
    return std::to_string(s / 3600) + ":" + std::to_string((s % 3600) / 60) + ":" + std::to_string(s % 60);
}

LanguageText::LanguageText() = default;

LanguageText::~LanguageText() { close_lock(); }

// A repeated call keeps the handle already held. Failure is not reported here: lock_ stays
// negative, which flush takes as not held.
void LanguageText::open_lock()
{
    if (lock_ < 0 && !file_name_.empty())
        lock_ = win32::file_open(file_name_, win32::ACCESS_READ, win32::Creation::open_existing);
}

void LanguageText::close_lock()
{
    if (lock_ >= 0)
        win32::file_close(lock_);
    lock_ = -1;
}

void LanguageText::load(const std::string& file_name)
{
    // The old handle goes first: open_lock keeps a held one, so the lock would otherwise stay on
    // the previous file.
    close_lock();
    auto reader = std::make_shared<xml::PugiXmlNodeReader>();
    damaged_ = false;
    try {
        reader->load(file_name);
    } catch (const std::exception&) {
        // A damaged file (the reader has logged where) gives no texts, and texts added later are
        // not saved over it.
        reader = std::make_shared<xml::PugiXmlNodeReader>();
        damaged_ = true;
        if (auto s = logs::error().stream())
            s << "The language text file " << file_name << " is damaged and is read as empty; it is not saved over"
              << std::endl;
    }
    reader_ = reader;
    modified_ = false;
    file_name_ = file_name;
    if (!locking_disabled_)
        open_lock();
}

bool LanguageText::exists(const std::string& asked) const
{
    const std::string path = slashed(asked);
    if (!reader_)
        return false;
    std::string element, attribute;
    if (split_attribute(path, element, attribute)) {
        const pugi::xml_node node = xml::element_at(*reader_, element);
        return node && node.attribute(attribute.c_str());
    }
    return bool(xml::element_at(*reader_, path));
}

std::wstring LanguageText::value(const std::string& asked)
{
    const std::string path = slashed(asked);
    if (!reader_)
        reader_ = std::make_shared<xml::PugiXmlNodeReader>();
    std::string element, attribute;
    const bool is_attribute = split_attribute(path, element, attribute);
    // The first pass looks the path up; when it is missing and create-missing is on, set_value
    // adds it and the second pass reads the new entry. If it still is not found, the loop ends and
    // the path itself is returned.
    for (int pass = 0; pass < 2; ++pass) {
        if (is_attribute) {
            const pugi::xml_node node = xml::element_at(*reader_, element);
            if (node && node.attribute(attribute.c_str()))
                return widen(node.attribute(attribute.c_str()).value());
        } else if (const pugi::xml_node node = xml::element_at(*reader_, path)) {
            return trimmed(widen(node.child_value()));
        }
        // insert reports success only for a path not yet in the set, which limits the warning to
        // one per path, even across a later load.
        if (pass == 0 && reported_missing_.insert(path).second)
            if (auto s = texts_warning().stream())
                s << "the text \"" << path << "\" is missing from the language file \"" << file_name_ << "\"; "
                  << (state().create_missing ? "it is added empty" : "its path is shown instead") << std::endl;
        if (pass == 0 && state().create_missing)
            set_value(path, L"");
        else
            break;
    }
    return widen_path(path);
}

void LanguageText::set_value(const std::string& asked, const std::wstring& text)
{
    const std::string path = slashed(asked);
    if (path.empty())
        return;
    if (!reader_)
        reader_ = std::make_shared<xml::PugiXmlNodeReader>();
    modified_ = true;
    std::string element, attribute;
    const bool is_attribute = split_attribute(path, element, attribute);
    if (!exists(path)) {
        if (is_attribute) {
            if (attribute.empty())
                return;
            // A new attribute given an empty text takes its own name as value: setting
            // "menu/@title" to "" stores "title", and the listeners are told "title" too. An
            // attribute that already exists can be set empty.
            const std::wstring stored = text.empty() ? widen_path(attribute) : text;
            xml::create_attribute_at(*reader_, element, attribute, narrow(stored));
            for (TextListener* l : listeners_)
                l->text_changed(path, stored);
            return;
        }
        xml::create_element_path(*reader_, path);
    }
    if (is_attribute) {
        xml::replace_attribute(xml::element_at(*reader_, element), attribute, narrow(text));
    } else {
        pugi::xml_node node = xml::element_at(*reader_, path);
        // Looks past child elements to the first text or CDATA node, the one child_value reads, so
        // value finds what is stored here. The child elements are kept.
        pugi::xml_node first = node.first_child();
        while (first && first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata)
            first = first.next_sibling();
        if (first)
            first.set_value(narrow(text).c_str());
        else if (!text.empty())
            node.append_child(pugi::node_pcdata).set_value(narrow(text).c_str());
    }
    // The loop runs over listeners_ itself, so a listener must not add or remove listeners from
    // inside the call.
    for (TextListener* l : listeners_)
        l->text_changed(path, text);
}

void LanguageText::remove(const std::string& asked)
{
    const std::string path = slashed(asked);
    if (!reader_ || !exists(path))
        return;
    std::string element, attribute;
    if (split_attribute(path, element, attribute)) {
        xml::element_at(*reader_, element).remove_attribute(attribute.c_str());
    } else {
        pugi::xml_node node = xml::element_at(*reader_, path);
        // A node without a parent is the document itself and is left alone; nothing is then
        // reported or marked modified.
        if (!node.parent())
            return;
        node.parent().remove_child(node);
    }
    for (TextListener* l : listeners_)
        l->text_removed(path);
    modified_ = true;
}

// Also decides whether flush may write: with locking off it returns false at once, so locking has
// to be on before saving.
void LanguageText::set_locked(bool locked)
{
    locking_disabled_ = !locked;
    if (locked)
        open_lock();
    else
        close_lock();
}

bool LanguageText::flush()
{
    if (locking_disabled_ || !modified_ || !reader_)
        return false;
    if (damaged_) {
        if (auto s = texts_log().stream())
            s << "texts of " << file_name_ << " not saved: the file did not read whole" << std::endl;
        return false;
    }
    if (lock_ < 0) {
        // A file found only in a package, or one whose lock could not be taken, is not written.
        if (auto s = texts_log().stream())
            s << "texts of " << file_name_ << " not saved: the file is not held" << std::endl;
        return false;
    }
    // The object's own handle is let go so that it does not stand in the way of replacing the
    // file; it is asked for again below whether or not the save worked.
    close_lock();
    // Through a temporary file, so that a failed or interrupted save leaves the texts as they were.
    const bool saved = write_file_atomically(file_name_, [&](const std::string& temp) { return reader_->save(temp); });
    if (!saved)
        if (auto s = texts_log().stream())
            s << "texts of " << file_name_ << " not saved: the file could not be written" << std::endl;
    open_lock();
    return saved;
}

bool LanguageText::export_to(std::ostream& out) const
{
    if (reader_) {
        Exporter exporter(out);
        reader_->root().traverse(exporter);
    }
    return bool(out);
}

// Listeners are not owned and must be removed before they are destroyed. One added twice is called
// twice, and a single remove_listener drops both entries.
void LanguageText::add_listener(TextListener* listener) { listeners_.push_back(listener); }

void LanguageText::remove_listener(TextListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

LanguageTextList* language_texts()
{
    ListState& s = state();
    if (!s.list && !s.destroyed)
        s.list = std::make_unique<LanguageTextList>();
    return s.list.get();
}

std::shared_ptr<LanguageText> add_language_text(const std::string& file_name)
{
    auto text = std::make_shared<LanguageText>();
    // After destroy_language_texts there is no list; the text is still loaded and belongs to the
    // caller alone.
    if (LanguageTextList* list = language_texts())
        list->push_back(text);
    text->load(file_name);
    return text;
}

// Matches by address. Other holders of the shared pointer keep the text and its lock alive; the
// lock goes with the last of them.
void remove_language_text(const LanguageText* text)
{
    if (LanguageTextList* list = language_texts()) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == text; });
        if (it != list->end())
            list->erase(it);
    }
}

void flush_all()
{
    if (LanguageTextList* list = language_texts())
        for (auto& t : *list)
            t->flush();
}

void set_locked_all(bool locked)
{
    if (LanguageTextList* list = language_texts())
        for (auto& t : *list)
            t->set_locked(locked);
}

void destroy_language_texts()
{
    state().list.reset();
    state().destroyed = true;
}

void set_create_missing(bool create) { state().create_missing = create; }
bool create_missing() { return state().create_missing; }

UsageLookup set_usage_lookup(UsageLookup lookup)
{
    // After the swap, lookup holds the former function, so a caller can put it back later.
    std::swap(lookup, state().usage);
    return lookup;
}

void export_texts(const std::string& file_name)
{
    // The lines are gathered in list order before the file is opened. Each "\n" then becomes
    // "\r\n", including those inside a text.
    std::ostringstream out;
    if (LanguageTextList* list = language_texts())
        for (auto& t : *list)
            t->export_to(out);
    std::string text;
    for (char c : out.str()) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    const win32::FileHandle h = win32::file_open(file_name, win32::ACCESS_WRITE, win32::Creation::create_always);
    if (h == win32::INVALID_HANDLE)
        return;
    win32::file_write(h, text.data(), uint32_t(text.size()));
    win32::file_close(h);
}

} // namespace tovak::popcap
