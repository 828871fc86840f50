/*
 * Gives the interface its texts, property values, images, fonts, animations and frame data, looked
 * up by path or id. Two skins can exist, one for the language and one common, and both share the
 * settings and the language texts. Creating a skin reads its property file into a flat table;
 * typed reads ask the live property tree first and turn to that table when the tree has no such
 * attribute. Files and folders therefore have to be set before a skin is created. Pictures,
 * animations, fonts and frame data found by path are kept in caches inside each skin.
 */
#include "tovak/popcap/gui/Skin.h"

#include "animation/render/AnimationRender.h"
#include "paklib/PakApi.h"
#include "properties/EditorTypes.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyViewHolder.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceLookup.h"
#include "tovak/Exception.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/AnimationData.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/Particles.h"
#include "tovak/popcap/xml/DamagedFile.h"
#include "tovak/popcap/xml/PugiXmlNodeReader.h"

#include "sexy/FileReader.h"
#include "sexy/Image.h"
#include "sexy/ResourceManager.h"
#include "tovak/StringHelpers.h"

#include <boost/lexical_cast.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <vector>

namespace tovak::popcap {

namespace {

// State shared by both skins. The setters only store a value: the properties, text and resources
// file names take effect at the next create, while the language, data folder, image loader and
// load_on_demand are looked at on each use.
struct Settings {
    std::string language;
    std::string lang_properties_file;
    std::string common_properties_file;
    std::string lang_text_file;
    std::string resources_file = "properties/resources.xml";
    std::string lang_resources_file;
    std::string data_folder = "data";
    bool load_on_demand = false;
    Skin::Pair screen_size{0, 0};
    Skin::ImageLoader image_loader;
    bool touch = false;
    std::shared_ptr<LanguageText> texts;
};

// A local static is built on first use, so other static objects may call the setters while the
// program starts, whatever the order of their construction.
Settings& settings()
{
    static Settings s;
    return s;
}

std::unique_ptr<Skin>& language_skin()
{
    static std::unique_ptr<Skin> skin;
    return skin;
}

std::unique_ptr<Skin>& common_skin()
{
    static std::unique_ptr<Skin> skin;
    return skin;
}

std::mutex& group_lock()
{
    static std::mutex m;
    return m;
}

// Guards the frame data caches of both skins. It may be held while image_lock is taken, as
// frame_data_by_path does, so code that holds image_lock must not ask for this one.
std::mutex& frame_lock()
{
    static std::mutex m;
    return m;
}

std::mutex& image_lock()
{
    static std::mutex m;
    return m;
}

std::mutex& animation_lock()
{
    static std::mutex m;
    return m;
}

const LogChannel& skin_log()
{
    static const LogChannel c("resources", 4, 0);
    return c;
}

// Passes on plain pointers while ownership stays with the two unique pointers above. It has to run
// after each change to either of them; a skin that does not exist is passed as null.
void install_skins() { SkinAccess::install(language_skin().get(), common_skin().get()); }

// The attribute table's number lists: a decimal integer after white space, then one separator
// character after white space, until a number cannot be read or max numbers were read.
std::vector<int> read_numbers(const std::string& text, size_t max)
{
    std::vector<int> out;
    size_t i = 0;
    const auto skip = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    while (out.size() < max) {
        skip();
        size_t j = i;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        // A missing number ends the list without an error: "1,,2" gives only 1, because a second
        // comma stands where a digit is expected.
        if (j >= text.size() || !std::isdigit(static_cast<unsigned char>(text[j])))
            break;
        long long v = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            // Holding the value at 2^32 keeps a long run of digits from overflowing, yet leaves it
            // outside the 32-bit range, so the test below still rejects it.
            v = std::min<long long>(v * 10 + (text[j] - '0'), 1LL << 32);
            ++j;
        }
        // The index i has not moved yet and still points at the sign, if there was one.
        if (text[i] == '-')
            v = -v;
        if (v > INT32_MAX || v < INT32_MIN)
            break;
        out.push_back(int(v));
        i = j;
        skip();
        if (i < text.size())
            ++i; // the separator
    }
    return out;
}

// Asks for up to three numbers so that a surplus one is noticed: "640,480" gives (640, 480), while
// "640" and "1,2,3" both give (0, 0).
Skin::Pair table_pair(const std::string& text)
{
    const std::vector<int> n = read_numbers(text, 3);
    return n.size() == 2 ? Skin::Pair(n[0], n[1]) : Skin::Pair(0, 0);
}

// Stops after two numbers, so here "1,2,3" gives (1, 2), unlike in table_pair.
Skin::Pair tree_pair(const std::string& text)
{
    const std::vector<int> n = read_numbers(text, 2);
    return n.size() == 2 ? Skin::Pair(n[0], n[1]) : Skin::Pair(0, 0);
}

// Fewer than three numbers give opaque black, which is also the colour of a missing attribute.
// "255,128,0" gets alpha 255; numbers after the fourth are ignored.
Sexy::Color numbers_color(const std::vector<int>& n)
{
    if (n.size() < 3)
        return Sexy::Color(0, 0, 0, 255);
    return Sexy::Color(n[0], n[1], n[2], n.size() > 3 ? n[3] : 255);
}

// Marked noreturn, so the float readers can go straight on to their return after calling it for
// text that is no number.
[[noreturn]] void report_cast_error(const std::string& attribute, const std::string& path)
{
    TOVAK_RAISE("tovak::popcap::report_cast_error",
                Exception("Attempt to read incorrect value of parameter '" + attribute + "' on a path '" + path + "'"));
}

// The whole text has to be a number: "1.5" converts, while "12px" and an empty text fail. The
// float readers rely on the empty case to notice a missing attribute.
bool to_float(const std::string& text, float& out) { return boost::conversion::try_lexical_convert(text, out); }

// Brings paths to one form for comparing and for cache keys: "Data\UI" becomes "data/ui". The
// characters go through unsigned char because tolower is undefined for negative values.
std::string normalised(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return path;
}

// The table's entries in document order; a later entry of the same key replaces the earlier.
class TableFiller : public xml::ElementPathWalker {
public:
    explicit TableFiller(std::map<std::string, std::string>& table) : table_(table) {}

protected:
    // Fills the table with two kinds of key. A button element with width="5" below root gives
    // "root/button/@width" with the value "5", and a title element holding nothing but text gives
    // "root/title" with that text.
    void element(const pugi::xml_node& node, const std::string& walked) override
    {
        const std::string_view path = std::string_view(walked).substr(1); // no leading "/"
        for (pugi::xml_attribute a : node.attributes())
            table_[std::string(path) + "/@" + a.name()] = a.value();
        const pugi::xml_node first = node.first_child();
        // Text counts only as the sole child; an element that mixes text with other elements gets
        // no entry for its text.
        if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata) && !first.next_sibling())
            table_[std::string(path)] = first.value();
    }

private:
    std::map<std::string, std::string>& table_;
};

// Float to a 32-bit integer by truncation, clamped to the integer's range; not-a-number gives 0.
int truncated_int(float v)
{
    // Has to come first: every comparison below is false for not-a-number, and converting it to
    // int is undefined.
    if (std::isnan(v))
        return 0;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    // The largest int has no exact float, so the limit is 2^31 itself; the next float below it,
    // 2147483520, still fits.
    if (v >= 2147483648.0f)
        return INT32_MAX;
    return int(v);
}

} // namespace

void Skin::set_language(const std::string& v) { settings().language = v; }
const std::string& Skin::language() { return settings().language; }
void Skin::set_lang_properties_file(const std::string& v) { settings().lang_properties_file = v; }
const std::string& Skin::lang_properties_file() { return settings().lang_properties_file; }
void Skin::set_common_properties_file(const std::string& v) { settings().common_properties_file = v; }
const std::string& Skin::common_properties_file() { return settings().common_properties_file; }
void Skin::set_lang_text_file(const std::string& v) { settings().lang_text_file = v; }
const std::string& Skin::lang_text_file() { return settings().lang_text_file; }
void Skin::set_resources_file(const std::string& v) { settings().resources_file = v; }
const std::string& Skin::resources_file() { return settings().resources_file; }
void Skin::set_lang_resources_file(const std::string& v) { settings().lang_resources_file = v; }
const std::string& Skin::lang_resources_file() { return settings().lang_resources_file; }
void Skin::set_load_on_demand(bool v) { settings().load_on_demand = v; }
bool Skin::load_on_demand() { return settings().load_on_demand; }
void Skin::set_screen_size(int width, int height) { settings().screen_size = Pair(width, height); }
Skin::Pair Skin::screen_size() { return settings().screen_size; }

// Takes off one closing slash, because data_path adds its own and localized_path expects a slash
// right after the folder name. "data/" is stored as "data".
void Skin::set_data_folder(const std::string& v)
{
    std::string folder = v;
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    settings().data_folder = folder;
}

const std::string& Skin::data_folder() { return settings().data_folder; }

std::string Skin::data_path(const std::string& relative) { return settings().data_folder + "/" + relative; }

// A file set explicitly wins. Otherwise the language goes before the extension:
// "properties/resources.xml" with language "en" gives "properties/resources_en.xml".
std::string Skin::derived_lang_resources_file()
{
    if (!settings().lang_resources_file.empty())
        return settings().lang_resources_file;
    const std::string& file = settings().resources_file;
    const size_t slash = file.find_last_of("/\\");
    const size_t dot = file.rfind('.');
    const std::string suffix = "_" + settings().language;
    // A dot before the last slash belongs to a folder, so "my.set/resources" becomes
    // "my.set/resources_en" and the folder name is left whole.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return file + suffix;
    return file.substr(0, dot) + suffix + file.substr(dot);
}

// Returns the loader that was set before, so a caller can put it back later. With an empty loader
// image_by_path uses the framework's own image lookup. Pictures already cached stay as they are.
Skin::ImageLoader Skin::set_image_loader(ImageLoader loader)
{
    std::swap(loader, settings().image_loader);
    return loader;
}

// Moves a path inside the data folder to the language's folder. With folder "data" and language
// "en", "data/ui/A.png" becomes "data/en/ui/a.png" if "data/en" exists; "data_en" and "data-en"
// are tried next. Only the folder is checked, not the file, so callers need a fallback. A path
// that does not qualify comes back unchanged, which callers use as the sign that there is nothing
// localized to try.
std::string Skin::localized_path(const std::string& path)
{
    const std::string& folder = settings().data_folder;
    const std::string& language = settings().language;
    // The size test comes before path[folder.size()] is read and keeps that index valid. The slash
    // test keeps "database/x" from passing as part of "data".
    if (language.empty() || path.size() <= folder.size() ||
        normalised(path.substr(0, folder.size())) != normalised(folder) ||
        (path[folder.size()] != '/' && path[folder.size()] != '\\'))
        return path;
    for (const std::string& candidate : {folder + "/" + language, folder + "_" + language, folder + "-" + language})
        if (paklib::pak_folder_exists(candidate))
            return normalised(candidate + path.substr(folder.size()));
    return path;
}

std::string Skin::localized_file(const std::string& path)
{
    const std::string localized = localized_path(path);
    return localized != path && !paklib::pak_file_exists(localized) ? path : localized;
}

Skin::Skin(bool common, Sexy::ResourceManager* manager) : common_(common), manager_(manager) {}

Skin::~Skin() = default;

// The new skin is filled while still held locally and replaces the installed one only afterwards,
// so an exception while parsing or reading leaves the earlier skin in place. The general resources
// file is parsed before the language's own.
void Skin::create(Sexy::ResourceManager* manager)
{
    std::unique_ptr<Skin> skin(new Skin(false, manager));
    if (manager) {
        manager->ParseResourcesFile(settings().resources_file);
        manager->ParseResourcesFile(derived_lang_resources_file());
    }
    skin->read_properties(settings().lang_properties_file);
    language_skin() = std::move(skin);
    install_skins();
    // The texts of the earlier language are taken out first, so the settings hold one set of
    // language texts at a time.
    if (settings().texts)
        remove_language_text(settings().texts.get());
    settings().texts = add_language_text(settings().lang_text_file);
}

// Unlike create, it parses no resources file and leaves the language texts alone; both have to
// come from create or from the caller.
void Skin::create_common(Sexy::ResourceManager* manager)
{
    std::unique_ptr<Skin> skin(new Skin(true, manager));
    skin->read_properties(settings().common_properties_file);
    common_skin() = std::move(skin);
    install_skins();
}

// The skin is installed before its group is loaded, so it stays installed when load_resources
// raises.
void Skin::create_and_load(Sexy::ResourceManager* manager, const std::string& group)
{
    create(manager);
    instance()->load_resources(group);
}

void Skin::create_common_and_load(Sexy::ResourceManager* manager, const std::string& group)
{
    create_common(manager);
    common()->load_resources(group);
}

// The language texts outlive the skin; they go with release_texts or are replaced at the next
// create.
void Skin::destroy()
{
    language_skin().reset();
    install_skins();
}

void Skin::destroy_common()
{
    common_skin().reset();
    install_skins();
}

Skin* Skin::instance() { return language_skin().get(); }
Skin* Skin::common() { return common_skin().get(); }
std::shared_ptr<LanguageText> Skin::texts() { return settings().texts; }

// Drops the texts from the language list and from the settings. From then on value(path) gives
// back the path itself, and calls that change or save texts do nothing.
void Skin::release_texts()
{
    if (settings().texts)
        remove_language_text(settings().texts.get());
    settings().texts.reset();
}
void Skin::set_last_input_touch(bool touch) { settings().touch = touch; }
bool Skin::last_input_touch() { return settings().touch; }

// After touch input, "root/hint" is redirected to "root/hint_touch" if such a text exists. Reading
// and set_value both go through here, so a changed text is the one shown; exists and remove use
// the path as given.
std::string Skin::touch_path(const std::string& path) const
{
    if (settings().touch && settings().texts && settings().texts->exists(path + "_touch"))
        return path + "_touch";
    return path;
}

// Without language texts the path itself is returned, so a label shows its key and is not left
// blank.
std::wstring Skin::value(const std::string& path) const
{
    if (!settings().texts)
        return widen_utf8(path);
    return settings().texts->value(touch_path(path));
}

std::wstring Skin::text(const std::string& path, const std::map<std::wstring, std::wstring>& substitutions) const
{
    std::wstring result = value(path);
    for (const auto& [key, replacement] : substitutions) {
        // An empty key is found at every position, so the loop below would not end.
        if (key.empty())
            continue;
        // The search goes on behind the inserted text, so a replacement that contains its own key
        // is not replaced again. Keys are handled in sorted order, and a later key also matches
        // inside text that an earlier one put in.
        for (size_t at = result.find(key); at != std::wstring::npos; at = result.find(key, at + replacement.size()))
            result.replace(at, key.size(), replacement);
    }
    return result;
}

void Skin::set_value(const std::string& path, const std::wstring& text)
{
    if (settings().texts)
        settings().texts->set_value(touch_path(path), text);
}

bool Skin::exists(const std::string& path) const { return settings().texts && settings().texts->exists(path); }

bool Skin::exists(const std::string& path, const std::string& attribute) const
{
    return exists(path + "/@" + attribute);
}

void Skin::remove(const std::string& path)
{
    if (settings().texts)
        settings().texts->remove(path);
}

void Skin::remove(const std::string& path, const std::string& attribute) { remove(path + "/@" + attribute); }

void Skin::add_text_listener(TextListener* listener)
{
    if (settings().texts)
        settings().texts->add_listener(listener);
}

void Skin::remove_text_listener(TextListener* listener)
{
    if (settings().texts)
        settings().texts->remove_listener(listener);
}

void Skin::save_texts()
{
    if (!texts_saving_off_ && settings().texts && settings().texts->is_modified())
        settings().texts->flush();
}

// Works one way: save_texts of this skin writes nothing from here on, even if texts are changed
// later.
void Skin::disable_text_saving()
{
    texts_saving_off_ = true;
    if (settings().texts)
        settings().texts->set_locked(false);
}

// A missing name or unreadable file is accepted silently and a damaged one is logged; in each case
// the table stays as it was, and reads from it fall back to their defaults.
void Skin::read_properties(const std::string& file)
{
    if (file.empty())
        return;
    std::vector<uint8_t> bytes;
    if (!Sexy::ReadFile(file, bytes))
        return;
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
    if (!xml::read_whole(result)) {
        // Nothing of a file cut short: half a table would pass for the whole.
        if (auto s = logs::error().stream())
            s << "Error loading " << file << " error offset: " << result.offset
              << " error description: " << result.description() << std::endl;
        return;
    }
    // Names and values are copied into the table's strings, so the document may go when this
    // method ends.
    TableFiller filler(table_);
    doc.traverse(filler);
}

void Skin::load_resources(const std::string& group)
{
    // The lock is shared by both skins, so their groups load one after the other.
    std::lock_guard<std::mutex> lock(group_lock());
    // With loading on demand nothing is fetched ahead; find_image_id and find_font pass the same
    // switch to the manager when a resource is asked for.
    if (settings().load_on_demand || !manager_)
        return;
    if (!manager_->LoadResources(group)) {
        const std::string error = manager_->GetErrorText();
        if (auto s = skin_log().stream())
            s << error << std::endl;
        TOVAK_RAISE("tovak::popcap::Skin::load_resources", Exception(error));
    }
}

// Affects the manager's group only. This skin's caches hold shared pointers of their own and are
// emptied by the clear methods.
void Skin::unload_resources(const std::string& group)
{
    if (manager_)
        manager_->DeleteResources(group);
}

std::shared_ptr<Sexy::Image> Skin::find_image_id(const std::string& id) const
{
    return manager_ ? manager_->GetImage(id, settings().load_on_demand) : nullptr;
}

std::shared_ptr<Sexy::Font> Skin::find_font(const std::string& id) const
{
    return manager_ ? manager_->GetFont(id, settings().load_on_demand) : nullptr;
}

// For resources that must exist: a missing one raises, where find_image_id returns null.
std::shared_ptr<Sexy::Image> Skin::image(const std::string& id) const
{
    auto result = find_image_id(id);
    if (!result)
        TOVAK_RAISE("tovak::popcap::Skin::image", Exception("Image resource not found: " + id));
    return result;
}

std::shared_ptr<Sexy::Font> Skin::font(const std::string& id) const
{
    auto result = find_font(id);
    if (!result)
        TOVAK_RAISE("tovak::popcap::Skin::font", Exception("Font resource not found: " + id));
    return result;
}

const char* Skin::manager_id() const { return common_ ? common_property_manager_id : lang_property_manager_id; }

// Reads an attribute from the live property tree and returns false, with out untouched, if the
// manager, the node or the attribute is missing. An attribute present with empty text returns
// true, so the caller then uses neither the table nor its default.
bool Skin::tree_text(const std::string& path, const std::string& attribute, std::string& out) const
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    if (!selecter || !selecter->manager(manager_id()))
        return false;
    // Looked up without the holder's typed read, which would add the attribute to the tree.
    PopCapPropertyHolder holder(path, manager_id());
    properties::Properties* node = holder.properties();
    if (!node)
        return false;
    const auto property = node->find_property(attribute);
    if (!property)
        return false;
    out = property->value().str();
    return true;
}

// The default stands in only for a missing key; an attribute written as empty gives an empty text.
std::string Skin::table_value(const std::string& path, const std::string& attribute,
                              const std::string& default_value) const
{
    auto it = table_.find(path + "/@" + attribute);
    return it == table_.end() ? default_value : it->second;
}

// Splits a table key together with attribute_of: "root/button/@width" gives "root/button" here and
// "width" there. A path without "/@" is returned whole, and its attribute is empty.
std::string Skin::node_path_of(const std::string& attribute_path)
{
    const size_t at = attribute_path.rfind("/@");
    return at == std::string::npos ? attribute_path : attribute_path.substr(0, at);
}

std::string Skin::attribute_of(const std::string& attribute_path)
{
    const size_t at = attribute_path.rfind("/@");
    return at == std::string::npos ? std::string() : attribute_path.substr(at + 2);
}

// Makes an attribute that was looked up in the table known to the property view under an editor
// type. Without a view, or with a null type, it does nothing, so ordinary reads build no holder
// for it.
void Skin::announce(const std::string& path, const std::string& attribute, const char* editor_type) const
{
    if (!editor_type || !properties::PropertyViewHolder::instance())
        return;
    PopCapPropertyHolder holder(path, manager_id());
    holder.announce(attribute, editor_type);
}

// The tree wins over the table, and only a read that falls through to the table is announced. The
// two sources also treat surplus numbers differently; see table_pair and tree_pair.
Skin::Pair Skin::pair_read(const std::string& path, const char* attribute, const char* editor_type) const
{
    std::string text;
    if (tree_text(path, attribute, text))
        return tree_pair(text);
    const Pair result = table_pair(table_value(path, attribute, ""));
    announce(path, attribute, editor_type);
    return result;
}

Skin::Pair Skin::dimensions(const std::string& path) const
{
    return pair_read(path, "dimensions", properties::dimensions_editor_type);
}

Skin::Pair Skin::position(const std::string& path) const
{
    return pair_read(path, "position", properties::position_editor_type);
}

// A plain pair: the holder records no editor type for it.
Skin::Pair Skin::offset(const std::string& path) const { return pair_read(path, "offset", nullptr); }

Sexy::Color Skin::color(const std::string& path) const
{
    std::string text;
    if (tree_text(path, "color", text))
        return numbers_color(read_numbers(text, 4));
    announce(path, "color", properties::color_editor_type);
    return numbers_color(read_numbers(table_value(path, "color", ""), 5));
}

// The attribute is required here: if it is missing, the table gives an empty text, which does not
// convert and raises. The attribute is announced only once its table text has proved to be a
// number.
float Skin::float_value(const std::string& path, const std::string& attribute) const
{
    std::string text;
    float v = 0;
    if (tree_text(path, attribute, text)) {
        if (!to_float(text, v))
            report_cast_error(attribute, path);
        return v;
    }
    if (!to_float(table_value(path, attribute, ""), v))
        report_cast_error(attribute, path);
    announce(path, attribute, properties::float_editor_type);
    return v;
}

// The default covers a missing or unreadable table entry. Text from the tree that is no number
// still raises, and the default does not hide it. The attribute is announced even when it is
// missing from the table.
float Skin::float_value(const std::string& path, const std::string& attribute, float default_value) const
{
    std::string text;
    float v = 0;
    if (tree_text(path, attribute, text)) {
        if (!to_float(text, v))
            report_cast_error(attribute, path);
        return v;
    }
    announce(path, attribute, properties::float_editor_type);
    return to_float(table_value(path, attribute, ""), v) ? v : default_value;
}

// The float read, truncated toward zero and clamped to the integer's range (not-a-number: 0), as
// the property readers do.
int Skin::int_value(const std::string& path, const std::string& attribute) const
{
    // "2.9" gives 2 and "-2.9" gives -2. As the value passes through a float, whole numbers are
    // exact only up to 16777216.
    return truncated_int(float_value(path, attribute));
}

int Skin::int_value(const std::string& path, const std::string& attribute, int default_value) const
{
    // The default takes the same way through float, so the same limit on exact whole numbers holds
    // for it.
    return truncated_int(float_value(path, attribute, float(default_value)));
}

// Only "true" in any letter case counts as true; "1" and "yes" give false. An empty table entry
// gives the default, while an empty text in the tree gives false.
bool Skin::bool_value(const std::string& path, const std::string& attribute, bool default_value) const
{
    std::string text;
    if (!tree_text(path, attribute, text)) {
        announce(path, attribute, properties::string_editor_type);
        text = table_value(path, attribute, "");
        if (text.empty())
            return default_value;
    }
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text == "true";
}

std::string Skin::string_value(const std::string& path, const std::string& attribute,
                               const std::string& default_value) const
{
    std::string text;
    if (tree_text(path, attribute, text))
        return text;
    announce(path, attribute, properties::string_editor_type);
    return table_value(path, attribute, default_value);
}

std::string Skin::id(const std::string& path) const { return string_value(path, "id"); }

// Takes the full form "root/button/@width" and raises if there is no "@". The live tree is asked
// before the table, and only an attribute found in the table is announced.
bool Skin::value_exist(const std::string& attribute_path) const
{
    const size_t at = attribute_path.rfind('@');
    if (at == std::string::npos)
        TOVAK_RAISE("tovak::popcap::Skin::value_exist",
                    Exception("Invalid path at attempt to check up existence of attribute"));
    // Cuts one character before the "@" as well, the slash; with "@" in first place there is none,
    // and the node path is empty.
    const std::string node = at == 0 ? std::string() : attribute_path.substr(0, at - 1);
    const std::string attribute = attribute_path.substr(at + 1);
    adopt_attribute(node, attribute, common_);
    if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance())
        if (properties::PropertyManager* manager = selecter->manager(manager_id()))
            if (const auto found = manager->find(node); found && found->find_property(attribute))
                return true;
    if (table_.count(attribute_path) == 0)
        return false;
    announce(node, attribute, properties::string_editor_type);
    return true;
}

bool Skin::value_exist(const std::string& path, const std::string& attribute) const
{
    return value_exist(path + "/@" + attribute);
}

// Leaves out untouched when the attribute is missing, so a caller can put its default there
// beforehand.
bool Skin::find_value(const std::string& path, const std::string& attribute, std::string& out) const
{
    if (!value_exist(path, attribute))
        return false;
    out = string_value(path, attribute);
    return true;
}

// Gives a yes or no like value_exist, but neither adopts nor announces the attribute, for callers
// that only want to look.
bool Skin::has_value(const std::string& path, const std::string& attribute) const
{
    std::string text;
    return tree_text(path, attribute, text) || table_.count(path + "/@" + attribute) != 0;
}

// Reads a property attribute, unlike value with a path alone, which reads the language texts.
std::string Skin::value(const std::string& path, const std::string& attribute) const
{
    return string_value(path, attribute);
}

std::string Skin::language_text(const std::string& path) const { return pugi::as_utf8(value(path)); }

std::shared_ptr<Sexy::Image> Skin::find_image(const std::string& path) const
{
    // A node of the property documents (they all hang below "root") is no file: its picture is the
    // one its "path" value names, or the resource of its id. Handing the node's path to the image
    // loader would only look for a file that is never there, on the drawing thread.
    Skin& self = *const_cast<Skin*>(this);
    // A search from the end limited to position 0 tests only the beginning of the path.
    // "data/ui/a.png" therefore goes to the image loader, and "root/button" to the property lookup
    // below.
    if (path.rfind("root/", 0) != 0)
        return self.image_by_path(path);
    if (!string_value(path, "path").empty())
        return self.path_image(path);
    // Without a "path" value the node's own path serves as the resource id, and null is returned
    // if nothing has it.
    return find_image_id(path);
}

// Looks in the cache, then for the localized file, then for the plain one. The lock is held while
// loading and is not recursive, so an image loader must not call back into this method. With
// no_cache a stored picture is still returned; only the storing is left out.
std::shared_ptr<Sexy::Image> Skin::image_by_path(const std::string& path, bool no_cache)
{
    std::lock_guard<std::mutex> lock(image_lock());
    auto it = images_.find(path);
    if (it != images_.end())
        return it->second;
    const auto load = [](const std::string& p) {
        return settings().image_loader ? settings().image_loader(p) : Sexy::get_image_resource(p, "");
    };
    const std::string localized = localized_path(path);
    std::shared_ptr<Sexy::Image> result = localized != path ? load(localized) : nullptr;
    if (!result)
        result = load(path);
    // Stored under the path as asked for, not the localized one, and a failed load is stored as
    // null, so a missing file is not looked for again. After a change of language or loader the
    // cache has to be cleared for the change to show.
    if (!no_cache)
        images_[path] = result;
    return result;
}

// Works like image_by_path, with a lock of its own: a missing animation is also remembered as null
// until clear_animation_cache.
std::shared_ptr<a3d::Animation> Skin::animation_by_path(const std::string& path, bool no_cache)
{
    std::lock_guard<std::mutex> lock(animation_lock());
    auto it = animations_.find(path);
    if (it != animations_.end())
        return it->second;
    const std::string localized = localized_path(path);
    std::shared_ptr<a3d::Animation> result = localized != path ? get_animation_resource(localized) : nullptr;
    if (!result)
        result = get_animation_resource(path);
    if (!no_cache)
        animations_[path] = result;
    return result;
}

std::shared_ptr<Sexy::Font> Skin::font_by_path(const std::string& path, bool no_cache)
{
    const std::string key = normalised(path);
    if (key.empty())
        return {};
    // A font stored under the localized path comes before one under the plain path;
    // fill_font_cache can have put in either.
    auto it = fonts_.find(localized_path(key));
    if (it == fonts_.end())
        it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    std::shared_ptr<Sexy::Font> result = Sexy::get_font_resource(key);
    // Only a font that was found is stored, so unlike a missing image a missing font is looked for
    // again at the next call.
    if (result && !no_cache)
        fonts_[key] = result;
    return result;
}

// Takes over the fonts the manager has already loaded, under the same normalised keys that
// font_by_path searches, so they are not loaded a second time. Records whose font is not loaded
// yet are skipped.
void Skin::fill_font_cache()
{
    if (!manager_)
        return;
    for (auto* record : manager_->FontRecords())
        if (record->font)
            fonts_[normalised(record->path)] = record->font;
}

// Empties only this skin's cache; a picture still held elsewhere lives on through its shared
// pointer.
void Skin::clear_image_cache()
{
    std::lock_guard<std::mutex> lock(image_lock());
    images_.clear();
}

void Skin::clear_font_cache()
{
    std::lock_guard<std::mutex> lock(image_lock());
    fonts_.clear();
}

void Skin::clear_animation_cache()
{
    std::lock_guard<std::mutex> lock(animation_lock());
    animations_.clear();
}

// Builds the file path from the node's "path" value: "ui/{n}.png" with "{n}" replaced by "3" and
// the folder "data" gives "data/ui/3.png". An empty value would still give "data/", so path_image
// and path_animation test the value itself first.
std::string Skin::path_value(const std::string& path, const Substitutions& substitutions) const
{
    std::string text = string_value(path, "path");
    for (const auto& [key, replacement] : substitutions) {
        if (key.empty())
            continue;
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + replacement.size()))
            text.replace(at, key.size(), replacement);
    }
    return data_path(text);
}

std::shared_ptr<Sexy::Image> Skin::path_image(const std::string& path, const Substitutions& substitutions,
                                              bool no_cache)
{
    if (string_value(path, "path").empty())
        return {};
    return image_by_path(path_value(path, substitutions), no_cache);
}

// Returns a new player at each call, not null even when no animation is found; the player then
// simply has none set. The file is asked for directly, without localized_path or this skin's
// animation cache.
std::shared_ptr<a3d::AnimationRender> Skin::path_animation(const std::string& path,
                                                           const Substitutions& substitutions) const
{
    auto player = std::make_shared<a3d::AnimationRender>();
    if (!string_value(path, "path").empty())
        if (std::shared_ptr<a3d::Animation> animation = get_animation_resource(path_value(path, substitutions)))
            player->set_animation(std::move(animation));
    return player;
}

// A node without an id gives null, but an id that names no font raises through font().
std::shared_ptr<Sexy::Font> Skin::id_font(const std::string& path) const
{
    const std::string font_id = id(path);
    return font_id.empty() ? nullptr : font(font_id);
}

ParticleSettings Skin::particle_system(const std::string& path) const
{
    return load_particle_settings(data_path(string_value(path, "psi")));
}

// Null means that no frame file could be loaded for the picture; callers then fall back to regular
// frame data made from the picture's size.
std::shared_ptr<AnimationData> Skin::load_frame_file(const std::string& image_path) const
{
    auto data = std::make_shared<AnimationOptimizedData>();
    if (!data->load(frame_file_of(image_path)))
        return nullptr;
    return data;
}

std::shared_ptr<AnimationData> Skin::frame_data_for_image(const std::shared_ptr<Sexy::Image>& image, bool no_cache)
{
    if (!image)
        return nullptr;
    std::lock_guard<std::mutex> lock(frame_lock());
    // A picture without a file path has no key to be stored under, so each call makes new frame
    // data for it.
    if (image->mFilePath.empty())
        return std::make_shared<AnimationRegularData>(*image);
    auto it = frame_data_.find(image->mFilePath);
    if (it != frame_data_.end())
        return it->second;
    std::shared_ptr<AnimationData> data = load_frame_file(image->mFilePath);
    if (!data)
        data = std::make_shared<AnimationRegularData>(*image);
    // The fallback is stored as well, so the frame file is not tried again for this picture.
    if (!no_cache)
        frame_data_[image->mFilePath] = data;
    return data;
}

// The inner block exists for the lock: frame_data_for_image takes frame_lock itself, and the mutex
// is not recursive, so calling it with the lock still held would block the thread for good.
std::shared_ptr<AnimationData> Skin::frame_data_by_path(const std::string& path, bool no_cache)
{
    {
        std::lock_guard<std::mutex> lock(frame_lock());
        auto it = frame_data_.find(path);
        if (it != frame_data_.end())
            return it->second;
        if (std::shared_ptr<AnimationData> data = load_frame_file(path)) {
            if (!no_cache)
                frame_data_[path] = data;
            return data;
        }
    }
    // The image itself is not cached here.
    return frame_data_for_image(image_by_path(path, true), no_cache);
}

// Uses a frame file if there is one, otherwise cuts the picture into the given columns and rows.
// An empty path or a picture that cannot be loaded gives the grid with size 0 by 0, so the result
// is not null when nothing is cached.
std::shared_ptr<AnimationData> Skin::frame_data_by_path(const std::string& path, int columns, int rows, bool no_cache)
{
    std::lock_guard<std::mutex> lock(frame_lock());
    auto it = frame_data_.find(path);
    if (it != frame_data_.end())
        return it->second;
    std::shared_ptr<AnimationData> data = path.empty() ? nullptr : load_frame_file(path);
    if (!data) {
        // Takes image_lock while frame_lock is held; this is the one order in which the two may be
        // nested.
        std::shared_ptr<Sexy::Image> image = path.empty() ? nullptr : image_by_path(path, true);
        data = image ? std::make_shared<AnimationRegularData>(image->GetWidth(), image->GetHeight(), columns, rows)
                     : std::make_shared<AnimationRegularData>(0, 0, columns, rows);
    }
    // Data for an empty path is not stored, since unrelated callers would then share one entry.
    if (!no_cache && !path.empty())
        frame_data_[path] = data;
    return data;
}

} // namespace tovak::popcap
