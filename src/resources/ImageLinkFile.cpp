#include "resources/ImageLinkFile.h"

#include "resources/LinkedImage.h"
#include "resources/ResourceLookup.h"
#include "resources/resources_local.h"

#include "media/ImageLoader.h"
#include "paklib/PakApi.h"
#include "tovak/StringHelpers.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

namespace tovak::popcap {

namespace {

const char* const candidate_extensions[] = {".webp", ".png", ".jpg", ".gif", ".tga"};

// Signed decimals separated by exactly one character that is not white space; stops at the first
// item that is not an integer (or does not fit 32 bits) or at a missing separator. Returns how
// many were read; only the first `capacity` are stored.
size_t read_integers(const std::string& text, size_t pos, int32_t* out, size_t capacity)
{
    size_t count = 0;
    for (;;) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negative = text[pos++] == '-';
        if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
            return count;
        int64_t value = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            value = value * 10 + (text[pos++] - '0');
            if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                return count;
        }
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int32_t>::max())
            return count;
        if (count < capacity)
            out[count] = static_cast<int32_t>(value);
        ++count;
        if (pos >= text.size() || std::isspace(static_cast<unsigned char>(text[pos])))
            return count;
        ++pos;
    }
}

bool starts_with(const std::string& text, const char* head)
{
    return text.compare(0, std::char_traits<char>::length(head), head) == 0;
}

// The texture path of a link in `folder`: each "..\" of the text climbs one folder. Empty (refused)
// when the path would leave the folder's first component or is absolute.
std::string texture_path_of(std::string folder, std::string text)
{
    size_t components = folder.empty() ? 0 : size_t(std::count(folder.begin(), folder.end(), '/')) + 1;
    while (text.find("..\\") != std::string::npos) {
        text.erase(0, 3);
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos) {
            folder.clear();
            return {}; // climbed out of the first folder
        }
        folder.erase(slash);
        --components;
    }
    if (!text.empty() && (text[0] == '/' || text[0] == '\\'))
        return {};
    if (text.find(':') != std::string::npos)
        return {};
    // What is left may still climb with "/" separators or a trailing "..".
    size_t depth = components;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (depth <= 1)
                return {};
            --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return folder.empty() ? text : folder + "/" + text;
}

std::string link_key(const std::string& path)
{
    std::string key = path;
    for (char& c : key)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The links this thread is resolving, outermost first, and those found to be part of a cycle.
// The manager loads a texture on the thread that asked for the linked image, so a cycle always
// comes back on the same thread.
thread_local std::vector<std::string> t_links_in_progress;
thread_local std::vector<std::string> t_links_refused;

class LinkInProgress {
public:
    explicit LinkInProgress(const std::string& key) { t_links_in_progress.push_back(key); }
    ~LinkInProgress() { t_links_in_progress.pop_back(); }
    LinkInProgress(const LinkInProgress&) = delete;
    LinkInProgress& operator=(const LinkInProgress&) = delete;
};

bool take_refusal(const std::string& key)
{
    auto it = std::find(t_links_refused.begin(), t_links_refused.end(), key);
    if (it == t_links_refused.end())
        return false;
    t_links_refused.erase(it);
    return true;
}

void refuse(const std::string& link, const char* why)
{
    if (auto s = resources::detail::resources_log().stream())
        s << "image link refused (" << why << "): " << link << std::endl;
}

} // namespace

void ImageLinkFile::parse(const char* bytes, size_t size)
{
    const std::string content(bytes, std::min(size, max_bytes));
    size_t start = 0;
    for (;;) {
        const size_t lf = content.find('\n', start);
        std::string line = content.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        if (!line.empty() && line.back() == '\r') // also a last line cut after its CR
            line.pop_back();

        int32_t values[4];
        if (starts_with(line, "rect=")) {
            if (read_integers(line, 5, values, 4) == 4) {
                std::copy(values, values + 4, rect);
                rect_given = true;
            }
        } else if (starts_with(line, "dimensions=")) {
            if (read_integers(line, 11, values, 2) == 2) {
                dimensions[0] = values[0];
                dimensions[1] = values[1];
                dimensions_given = true;
            }
        } else if (starts_with(line, "texture=")) {
            texture = line.substr(8);
        }
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
}

std::shared_ptr<Sexy::MemoryImage> ImageLinkFile::sub_image(const std::shared_ptr<Sexy::Image>& texture) const
{
    const int atlas_width = std::max(texture->mWidth, 0), atlas_height = std::max(texture->mHeight, 0);
    int32_t region[4] = {0, 0, atlas_width, atlas_height};
    if (rect_given)
        std::copy(rect, rect + 4, region);
    // Without dimensions, the rect as read (zeros without one).
    int32_t size[2] = {dimensions_given ? dimensions[0] : rect[2], dimensions_given ? dimensions[1] : rect[3]};
    // The image's own pixels, when they are taken, are as many as it reports, and a link may
    // claim any size: both stay within the atlas.
    region[0] = std::clamp(region[0], 0, atlas_width);
    region[1] = std::clamp(region[1], 0, atlas_height);
    region[2] = std::clamp(region[2], 0, atlas_width - region[0]);
    region[3] = std::clamp(region[3], 0, atlas_height - region[1]);
    size[0] = std::clamp(size[0], 0, atlas_width);
    size[1] = std::clamp(size[1], 0, atlas_height);
    auto image = std::make_shared<Sexy::LinkedImage>();
    image->set_parent(texture, Sexy::Rect(region[0], region[1], region[2], region[3]), size[0], size[1]);
    return image;
}

std::string image_link_path(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".ilnk";
}

std::pair<std::string, std::string> resolve_image_files(const std::string& name, bool want_alpha)
{
    const size_t slash = name.find_last_of("/\\");
    const size_t file_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.rfind('.');
    const bool has_extension = dot != std::string::npos && dot >= file_start;
    const std::string base = has_extension ? name.substr(0, dot) : name;
    const std::string extension = has_extension ? name.substr(dot) : std::string();

    std::pair<std::string, std::string> files;
    for (const char* candidate : candidate_extensions) {
        if (has_extension && !equal_no_case(extension, candidate))
            continue;
        if (paklib::pak_file_exists(base + candidate)) {
            files.first = base + candidate;
            break;
        }
    }
    if (want_alpha && ImageLib::alpha_image_lookup()) {
        files.second = resolve_image_files(name.substr(0, file_start) + "_" + name.substr(file_start), false).first;
        if (files.second.empty())
            files.second = resolve_image_files(base + "_", false).first;
    }
    return files;
}

std::shared_ptr<Sexy::MemoryImage> load_image_link(const std::string& name)
{
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    const std::string link = image_link_path(name);
    if (!paklib::pak_file_exists(link))
        return nullptr;

    const std::string key = link_key(link);
    auto in_progress = std::find(t_links_in_progress.begin(), t_links_in_progress.end(), key);
    if (in_progress != t_links_in_progress.end()) {
        // Every link from the first visit of this one to here leads back to it.
        t_links_refused.insert(t_links_refused.end(), in_progress, t_links_in_progress.end());
        refuse(link, "it leads back to itself");
        return nullptr;
    }

    ImageLinkFile record;
    if (paklib::PakFile* file = paklib::pak_fopen(link, "rb")) {
        char bytes[ImageLinkFile::max_bytes];
        const size_t read = paklib::pak_fread(bytes, 1, sizeof bytes, file);
        record.parse(bytes, read);
        paklib::pak_fclose(file);
    }
    if (record.texture.empty())
        return nullptr; // no texture named (or the file did not open): nothing to link to
    const std::string texture_path = texture_path_of(folder, record.texture);
    if (texture_path.empty()) {
        refuse(link, "its texture lies outside the data folder");
        return nullptr;
    }

    std::shared_ptr<Sexy::Image> texture;
    {
        LinkInProgress guard(key);
        texture = Sexy::get_image_resource(texture_path, "");
    }
    if (take_refusal(key) || !texture)
        return nullptr;

    return record.sub_image(texture);
}

} // namespace tovak::popcap
