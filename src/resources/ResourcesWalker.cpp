/*
 * Turns a folder tree into a flat list of resource descriptions. A walk empties the previous
 * results, splits the exclusion list and scans recursively; each folder is first probed for
 * animations, then its entries are filtered, classified and added, and its description file is
 * read last. Everything ends in one add step that drops repeats, so the set of known keys must be
 * emptied together with the results. Names are put in lower case as they are listed, and the
 * comparisons here rely on that.
 */
#include "resources/ResourcesWalker.h"

#include "resources/SoundResources.h"

#include "resources/SplitList.h"
#include "resources/resources_local.h"

#include "paklib/PakApi.h"
#include "tovak/Exception.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/xml/PugiXmlNodeReader.h"

#include <atomic>
#include <cctype>
#include <locale>
#include <set>

namespace tovak::popcap_game {

namespace {

std::atomic<bool> g_write_duplicates{false};

std::string lower(const std::string& text) { return lower_case(text, std::locale()); }

// The text before its last "."; the text itself when it has none.
std::string cut_at_last_dot(const std::string& text)
{
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

// Joins the folder below the root and the name without its extension: "ui" and "stone.png" give
// "ui/stone", and an empty rel gives "stone".
std::string make_id(const std::string& rel, const std::string& name)
{
    const std::string stem = cut_at_last_dot(name);
    return rel.empty() ? stem : rel + "/" + stem;
}

// Expects a lower case name. "texture_0.png" is refused because a digit follows the prefix, while
// "texture_wood.png" passes. Exclusions match anywhere in the name and are compared as given, so a
// part with capitals matches nothing, and an empty part matches every name.
bool passes_filter(const std::string& name, const std::vector<std::string>& exclusions)
{
    if (name == "." || name == ".." || name == "thumbs.db")
        return false;
    if (name.size() > 8 && name.compare(0, 8, "texture_") == 0 && std::isdigit(static_cast<unsigned char>(name[8])))
        return false;
    for (const std::string& part : exclusions)
        if (name.find(part) != std::string::npos)
            return false;
    return true;
}

struct Entry {
    std::string name; // lower case
    uint32_t attributes;
};

// An enumeration that finds nothing gives an empty list and has no handle to close.
std::vector<Entry> list_folder(const std::string& pattern)
{
    std::vector<Entry> entries;
    paklib::FindData data;
    paklib::FindHandle handle = paklib::pak_find_first_file(pattern, data);
    if (handle == paklib::INVALID_HANDLE_VALUE)
        return entries;
    do
        entries.push_back({lower(data.file_name), data.file_attributes});
    while (paklib::pak_find_next_file(handle, data));
    paklib::pak_find_close(handle);
    return entries;
}

// stone_.png beside stone.jpg: the picture's separate alpha, read together with it.
bool is_alpha_companion(const std::set<std::string>& folder, const std::string& name)
{
    const size_t at = name.rfind("_.");
    if (at == std::string::npos)
        return false;
    const std::string prefix = name.substr(0, at) + ".";
    // Names that start with the prefix sort directly from the prefix on, so the first name not
    // below it settles the question: for "stone_.png" the prefix is "stone." and the search lands
    // on "stone.jpg".
    auto it = folder.lower_bound(prefix);
    return it != folder.end() && it->compare(0, prefix.size(), prefix) == 0;
}

// _arial.png and arial_.png beside arial.txt: pages of an image font.
bool is_font_page(const std::set<std::string>& folder, const std::string& name)
{
    std::string base = name;
    if (!base.empty() && base.front() == '_')
        base.erase(0, 1);
    base = cut_at_last_dot(base);
    if (!base.empty() && base.back() == '_')
        base.pop_back();
    base += ".txt";
    // A plain "arial.png" beside "arial.txt" is a page too. Without the first test "arial.txt"
    // would count as a page of itself and the font would be lost.
    return base != name && folder.count(base) != 0;
}

} // namespace

// Compares extensions in lower case only. A dot inside a folder name is no extension: in
// "v1.2/stone" it lies before the name, so the text counts as an image, like any text without an
// extension. For sound files "music" is looked for in the whole text, folders included when the
// caller passes them.
ResourceKind classify_resource(const std::string& text)
{
    const size_t slash = text.find_last_of("/\\");
    const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = text.rfind('.');
    const std::string extension = dot == std::string::npos || dot < name_start ? std::string() : text.substr(dot);
    if (extension.empty())
        return ResourceKind::image;
    if (extension == ".txt")
        return ResourceKind::font;
    if (extension == ".a3d")
        return ResourceKind::animation;
    if (extension == ".webp" || extension == ".ilnk" || extension == ".png" || extension == ".jpg" ||
        extension == ".gif")
        return ResourceKind::image;
    if (extension == ".om")
        return ResourceKind::opacity_map;
    if (extension == ".wav" || extension == ".ogg" || extension == ".mp3")
        return text.find("music") != std::string::npos ? ResourceKind::music : ResourceKind::sound;
    return ResourceKind::none;
}

// Replaces the content of out. "a; b;" gives "a" and "b": nothing is added for the end after a
// last ";". An empty piece between two separators is kept, so "a;;b" gives three parts.
void split_list(std::vector<std::string>& out, const std::string& text)
{
    out.clear();
    const std::locale locale;
    auto trim = [&](size_t begin, size_t end) {
        while (begin < end && std::isspace(text[begin], locale))
            ++begin;
        while (end > begin && std::isspace(text[end - 1], locale))
            --end;
        return text.substr(begin, end - begin);
    };
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(';', start);
        if (at == std::string::npos)
            break;
        out.push_back(trim(start, at));
        start = at + 1;
        while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32)
            ++start;
    }
    if (start < text.size())
        out.push_back(trim(start, text.size()));
}

void set_write_objects_duplicates(bool on) { g_write_duplicates.store(on); }
bool write_objects_duplicates() { return g_write_duplicates.load(); }

ResourcesWalker::ResourcesWalker(const std::string& root) : root_(lower(root)) {}

void ResourcesWalker::walk(const std::string& start_folder, const std::string& exclusions, const std::string& mask)
{
    results.clear();
    entries_.clear();
    std::vector<std::string> parts;
    split_list(parts, exclusions);
    scan(lower(start_folder), parts, mask);
}

// The line breaks keep kind, id and path from running together in the key. The delayed flag is not
// part of it, so of two entries that differ only in that flag the first one found stays.
void ResourcesWalker::add(const ResourceDescription& description)
{
    std::string key = std::to_string(static_cast<int32_t>(description.kind));
    key += '\n';
    key += description.id;
    key += '\n';
    key += description.path;
    if (entries_.insert(std::move(key)).second)
        results.push_back(description);
}

// Subfolders are entered at the moment they are met, so their entries come before the remaining
// files of this folder. Folders and "common.xml" come from the same masked enumeration as the
// files, so a narrower mask can hide them as well.
void ResourcesWalker::scan(const std::string& rel, const std::vector<std::string>& exclusions, const std::string& mask)
{
    const std::string folder_path = rel.empty() ? root_ : root_ + "/" + rel;

    // A folder holding animations is an animation folder: nothing else of it counts.
    const std::vector<Entry> animations = list_folder(folder_path + "/*.a3d");
    // Tested before the filter: even when every animation is hidden or excluded, the folder yields
    // nothing else and its subfolders are not entered.
    if (!animations.empty()) {
        for (const Entry& entry : animations)
            if (!(entry.attributes & paklib::FILE_ATTRIBUTE_HIDDEN) && passes_filter(entry.name, exclusions))
                add({ResourceKind::animation, make_id(rel, entry.name), folder_path + "/" + entry.name, false});
        return;
    }

    // Every name of the folder (as the package search or the disk lists it, in lower case), for
    // telling alpha pictures and font pages apart without a look-up per file.
    const std::vector<Entry> entries = list_folder(folder_path + "/" + mask);
    // Holds hidden and excluded names too, and names outside the mask, so "stone_.png" is still
    // recognized as alpha when "stone.jpg" itself is not listed.
    std::set<std::string> names;
    if (mask == "*")
        for (const Entry& e : entries)
            names.insert(e.name);
    else
        for (const Entry& e : list_folder(folder_path + "/*"))
            names.insert(e.name);

    bool has_description_file = false;
    for (const Entry& entry : entries) {
        if (entry.attributes & paklib::FILE_ATTRIBUTE_HIDDEN)
            continue;
        const std::string& name = entry.name;
        if (!passes_filter(name, exclusions))
            continue;
        if (entry.attributes & paklib::FILE_ATTRIBUTE_DIRECTORY) {
            if (name != "retina")
                scan(rel.empty() ? name : rel + "/" + name, exclusions, mask);
            continue;
        }
        if (name == "common.xml") {
            has_description_file = true;
            continue;
        }
        if (is_alpha_companion(names, name) || is_font_page(names, name))
            continue;
        const ResourceKind kind = classify_resource(name);
        // Images are stored without their extension, so "stone.png" and "stone.jpg" in one folder
        // give the same key and become one entry.
        const std::string file = kind == ResourceKind::image ? cut_at_last_dot(name) : name;
        add({kind, make_id(rel, name), folder_path + "/" + file, false});
    }
    if (has_description_file)
        read_description_file(rel, folder_path);
}

// In each of the four elements an attribute's name gives the id, placed below rel, and its value
// gives the path, which is stored without the folder in front. A file that fails to load adds
// nothing and leaves the entries already found in place.
void ResourcesWalker::read_description_file(const std::string& rel, const std::string& folder_path)
{
    popcap::xml::PugiXmlNodeReader reader;
    try {
        reader.load(folder_path + "/common.xml");
    } catch (const std::exception&) {
        return; // the reader has logged why
    }
    struct Node {
        const char* path;
        bool delayed;
        bool sounds;
    };
    static const Node nodes[] = {{"root/objects", false, false},
                                 {"root/delay_load_objects", true, false},
                                 {"root/sounds", false, true},
                                 {"root/delay_load_sounds", true, true}};
    for (const Node& node : nodes) {
        const pugi::xml_node element = popcap::xml::element_at(reader, node.path);
        if (!element)
            continue;
        // The reader's text is UTF-8, this system's ANSI code page: only the case changes.
        for (const pugi::xml_attribute& attribute : element.attributes()) {
            const std::string name = lower(attribute.name());
            const std::string value = lower(attribute.value());
            ResourceDescription d;
            d.delayed = node.delayed;
            d.id = make_id(rel, name);
            if (node.sounds) {
                d.kind = value.find("music") != std::string::npos ? ResourceKind::music : ResourceKind::sound;
                d.path = cut_at_last_dot(value);
            } else {
                d.kind = classify_resource(value);
                d.path = d.kind == ResourceKind::image ? cut_at_last_dot(value) : value;
            }
            if (d.kind == ResourceKind::music) {
                // The music track is opened by its file name: put the extension back. Without a
                // file the ".wav" name stays, with its silent placeholder written.
                std::string found;
                // The order decides when several files exist, not the extension written in the
                // value: "music/theme.mp3" becomes "music/theme.ogg" when both of these exist but
                // no ".wav" does.
                for (const char* extension : {".wav", ".ogg", ".mp3"})
                    if (paklib::pak_file_exists(d.path + extension)) {
                        found = d.path + extension;
                        break;
                    }
                if (found.empty()) {
                    found = d.path + ".wav";
                    popcap::create_placeholder_sound(found);
                }
                d.path = found;
            }
            add(d);
        }
    }
}

} // namespace tovak::popcap_game
