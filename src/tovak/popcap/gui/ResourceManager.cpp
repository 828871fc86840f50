/*
 * Adds replaceable image and font loaders, shared font objects and sounds by language to the
 * framework's resource manager. A group is loaded by start_load followed by load_next until that
 * returns false. The DoLoad overrides each handle one record: they fill it and report it loaded,
 * or return a failure, which load_next turns into an exception.
 */
#include "tovak/popcap/gui/ResourceManager.h"

#include "paklib/PakApi.h"
#include "resources/ResourceLookup.h"
#include "tovak/Exception.h"
#include "tovak/LogChannel.h"
#include "tovak/Paths.h"
#include "tovak/popcap/gui/Skin.h"

#include "sexy/ImageFont.h"

#include <algorithm>

namespace tovak::popcap {

namespace {

// Makes paths comparable as keys: "Fonts\Main.txt" and "fonts/main.txt" come out the same. The
// lambda takes an unsigned char because tolower is undefined for negative values.
std::string normalised(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return path;
}

const LogChannel& resources_log()
{
    static const LogChannel c("resources", 4, 0);
    return c;
}

} // namespace

ResourceManager::ResourceManager(Sexy::SexyAppBase* app)
    : Sexy::ResourceManager(app),
      image_loader_([](const std::string& path) { return Sexy::get_image_resource(path, ""); }),
      font_loader_([](const std::string& path) { return Sexy::get_font_resource(path); })
{}

void ResourceManager::start_load(const std::string& group)
{
    // An error left from an earlier load would make load_next raise at the end of this group.
    ClearError();
    total_ = GetNumResources(group);
    StartLoadResources(group);
    loaded_ = 0;
}

bool ResourceManager::load_next()
{
    // This way out comes before SetGroupLoaded, so the group is not marked as loaded.
    if (Skin::load_on_demand()) {
        loaded_ = total_;
        return false;
    }
    if (LoadNextResource()) {
        ++loaded_;
        return true;
    }
    // No further resource can mean the end of the group or a failure; only the error flag tells
    // them apart, and only a group without an error is marked loaded.
    if (HadError())
        TOVAK_RAISE("tovak::popcap::ResourceManager::load_next", Exception("Can't load resources" + GetErrorText()));
    SetGroupLoaded(CurrentGroup());
    return false;
}

std::vector<std::string> ResourceManager::split_tags(const std::string& tags)
{
    std::vector<std::string> out;
    std::string piece;
    for (char c : tags) {
        if (c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            // Runs of separators give no empty tags: "a, b,,c" becomes a, b and c.
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last tag has no separator after it to push it out.
    if (!piece.empty())
        out.push_back(piece);
    return out;
}

std::shared_ptr<Sexy::Image> ResourceManager::localized_image(const std::string& path) const
{
    if (!image_loader_)
        return nullptr;
    const std::string localized = Skin::localized_path(path);
    // An unchanged path means there is no separate localized file to try, which saves loading the
    // same path twice.
    std::shared_ptr<Sexy::Image> image = localized != path ? image_loader_(localized) : nullptr;
    return image ? image : image_loader_(path);
}

bool ResourceManager::DoLoadSound(SoundRes& res)
{
    const std::string localized = Skin::localized_path(res.path);
    if (localized != res.path) {
        const size_t slash = localized.find_last_of("/\\");
        // The search for a dot starts at the last slash, so "sounds/v1.2/click" counts as having
        // no extension.
        const bool has_extension = localized.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
        // On disk a name without an extension stands for a file of that name with any extension;
        // in the packages (and their disk fallback) the sound manager's own extensions are tried.
        bool found = paklib::pak_file_exists(localized);
        if (!has_extension) {
            DirectoryIterator on_disk(localized + ".*", DirectoryIterator::files);
            DirectoryEntry entry;
            found = found || (on_disk.valid() && on_disk.next(entry));
            for (const char* extension : {".ogg", ".wav"})
                found = found || paklib::pak_file_exists(localized + extension);
        }
        // If nothing was found the record keeps its path, and the base class loads the original
        // sound.
        if (found)
            res.path = localized;
    }
    return Sexy::ResourceManager::DoLoadSound(res);
}

bool ResourceManager::DoLoadImage(ImageRes& res)
{
    res.image = image_loader_ ? image_loader_(res.path) : nullptr;
    if (!res.image)
        return Fail("Failed to load image: " + res.path);
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::DoLoadFont(FontRes& res)
{
    if (res.sys_font)
        return Sexy::ResourceManager::DoLoadFont(res);
    if (!res.image_path.empty()) {
        // Fonts drawn from one picture are not supported: a failed load rather than no font.
        if (auto s = resources_log().stream())
            s << "font " << res.id << ": fonts drawn from an image file are not supported" << std::endl;
        return Fail("Failed to load font: " + res.path);
    }
    std::shared_ptr<Sexy::Font> font;
    const std::string key = normalised(res.path);
    // A record whose font is already loaded from the same file lends its object, so the file is
    // not loaded again.
    for (FontRes* other : FontRecords())
        if (other != &res && other->font && normalised(other->path) == key) {
            font = other->font;
            break;
        }
    if (!font) {
        // The prefix is five characters long: "!ref:Title" takes the font of the record Title.
        if (res.path.rfind("!ref:", 0) == 0) {
            const std::string id = res.path.substr(5);
            font = GetFont(id);
            if (!font)
                return Fail("Ref font not found: " + id);
        } else if (font_loader_) {
            font = font_loader_(res.path);
        }
    }
    auto* image_font = dynamic_cast<Sexy::ImageFont*>(font.get());
    // An image font can exist without usable data, so it must also be initialised; for other fonts
    // a non-null pointer is enough.
    if (!font || (image_font && !image_font->GetFontData()->mInitialized)) {
        if (auto s = resources_log().stream())
            s << "font " << res.id << ": failed to load " << res.path << std::endl;
        return Fail("Failed to load font: " + res.path);
    }
    // The font may be shared, in which case the tags act on the one object that all its records
    // hold. Prepare runs once, after the last tag.
    if (image_font && !res.tags.empty()) {
        for (const std::string& tag : split_tags(res.tags))
            image_font->AddTag(tag);
        image_font->Prepare();
    }
    res.font = font;
    ResourceLoaded(res);
    return true;
}

} // namespace tovak::popcap
