/*
 * Splits ";"-separated texts into fixed choice lists, files selecters under a node path and an
 * attribute name, and takes brace-list texts apart. Registering and finding work on whatever
 * registry the caller passes in; the process-wide one sits in a file-level pointer that is set by
 * create and cleared by destroy. Outside that span selecter_registry gives null, so its result
 * needs a check before use.
 */
#include "properties/ValueSelecter.h"

#include <cctype>
#include <stdexcept>

namespace tovak::properties {

namespace {
std::unique_ptr<SelecterRegistry> g_registry;

std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // The cast is needed because std::isspace is undefined for negative values, which bytes above
    // 127 become where char is signed.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}
} // namespace

void PropertyValueSelecter::prepare(const char*, const char*, void*) {}

const char* StringsContainerPropertyValueSelecter::item(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= texts_.size())
        throw std::out_of_range("invalid selecter item index");
    // The pointer leads into the selecter's own string, so it is valid only while the selecter
    // lives.
    return texts_[static_cast<size_t>(index)].c_str();
}

SelecterPtr make_strings_selecter(const std::string& text, bool a, bool b, bool c)
{
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (;;) {
        // The piece after the last ";" is stored before the loop ends, so "a;;b" gives "a", "" and
        // "b", and an empty text gives one empty piece.
        const size_t at = text.find(';', begin);
        pieces.push_back(trimmed(text.substr(begin, at == std::string::npos ? std::string::npos : at - begin)));
        if (at == std::string::npos)
            break;
        begin = at + 1;
    }
    return std::make_shared<StringsContainerPropertyValueSelecter>(std::move(pieces), a, b, c);
}

SelecterPtr make_strings_selecter(const std::vector<std::string>& texts, bool a, bool b, bool c)
{
    return std::make_shared<StringsContainerPropertyValueSelecter>(texts, a, b, c);
}

void register_value_selecter(SelecterRegistry& registry, const std::string& path, const std::string& name,
                             SelecterPtr selecter)
{
    // Creates the path's inner map when needed; a second selecter for the same path and name
    // replaces the first.
    registry[path][name] = std::move(selecter);
}

void register_alignment_selecters(SelecterRegistry& registry, const std::string& path,
                                  std::initializer_list<const char*> horizontal,
                                  std::initializer_list<const char*> vertical)
{
    for (const char* name : horizontal)
        register_value_selecter(registry, path, name, make_strings_selecter("left; center; right"));
    for (const char* name : vertical)
        register_value_selecter(registry, path, name, make_strings_selecter("top; center; bottom"));
}

SelecterPtr find_value_selecter(const SelecterRegistry& registry, const std::string& path, const std::string& name)
{
    // Looks up with find, so a miss adds no empty node to the registry.
    const auto node = registry.find(path);
    if (node == registry.end())
        return nullptr;
    const auto entry = node->second.find(name);
    return entry == node->second.end() ? nullptr : entry->second;
}

SelecterRegistry* selecter_registry() { return g_registry.get(); }
void create_selecter_registry()
{
    // A repeated call keeps the existing registry and its entries.
    if (!g_registry)
        g_registry = std::make_unique<SelecterRegistry>();
}
void destroy_selecter_registry() { g_registry.reset(); }

bool parse_brace_list(const std::string& text, std::vector<std::string>& list)
{
    list.clear();
    size_t start = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            start = i;
        } else if (text[i] == '}') {
            const size_t from = start == std::string::npos ? 0 : start + 1;
            list.push_back(text.substr(from, i - from));
            start = std::string::npos;
        }
    }
    return true;
}

bool parse_brace_groups(const std::string& text, std::vector<std::vector<std::string>>& lists)
{
    lists.clear();
    int depth = 0;
    size_t start = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (text[i] == '}') {
            // Only a brace closing the outermost level ends a group: in "{{a}{b}}{{c}}" the one at
            // index 7 cuts out "{a}{b}", which parse_brace_list then splits into a and b.
            if (depth == 1) {
                const size_t from = start == std::string::npos ? 0 : start + 1;
                lists.emplace_back();
                parse_brace_list(text.substr(from, i - from), lists.back());
                start = std::string::npos;
            }
            --depth;
        }
    }
    return true;
}

} // namespace tovak::properties
