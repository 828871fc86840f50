/*
 * Turns manifest XML into a flat list of records and loads or releases their payloads by group or
 * by id. Group loading, stepwise loading and the getters all end in LoadRecord, which picks the
 * loader by kind and marks the record loaded, so nothing loads twice. A use count for each group
 * decides when its payloads are dropped; the records stay, so the group can be loaded again.
 */
#include "sexy/ResourceManager.h"

#include "sexy/FileReader.h"
#include "sexy/ImageFont.h"
#include "sexy/SysFont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace Sexy {

namespace {

// A missing attribute reads as empty text and so as false. "True" and "TRUE" count as true, "1"
// and "yes" do not.
bool bool_attribute(const pugi::xml_node& node, const char* name)
{
    std::string text = node.attribute(name).as_string();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text == "true";
}

// Bounds the size on both sides: 5000 reads as 1000 and -5000 as -1000.
constexpr int max_font_size = 1000;

} // namespace

ResourceManager::ResourceManager(SexyAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager() = default;

bool ResourceManager::Fail(const std::string& error)
{
    mError = error;
    mHasFailed = true;
    return false;
}

void ResourceManager::ClearError()
{
    mError.clear();
    mHasFailed = false;
}

bool ResourceManager::ParseResourcesFile(const std::string& file)
{
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes)) {
        // Parse errors set the text directly and not through Fail, so HadError does not change;
        // the caller has to look at the return value.
        mError = "Resource manifest not found: " + file;
        return false;
    }
    return ParseResourcesText(std::string(bytes.begin(), bytes.end()), file);
}

bool ResourceManager::ParseResourcesText(const std::string& text, const std::string& file_name)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        mError = file_name + ": " + parsed.description() + " at offset " + std::to_string(parsed.offset);
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "ResourceManifest") != 0) {
        mError = file_name + ": the root element is not ResourceManifest";
        return false;
    }
    // Everything is checked before anything is added, so that a bad file adds nothing.
    std::vector<std::unique_ptr<BaseRes>> records;
    for (pugi::xml_node group : root.children("Resources")) {
        const pugi::xml_attribute group_id = group.attribute("id");
        if (!group_id) {
            mError = file_name + ": Resources without id";
            return false;
        }
        for (pugi::xml_node item : group.children()) {
            if (item.type() != pugi::node_element)
                continue;
            const std::string name = item.name();
            std::unique_ptr<BaseRes> res;
            if (name == "Image") {
                res = std::make_unique<ImageRes>();
                res->kind = Kind::image;
            } else if (name == "Sound") {
                res = std::make_unique<SoundRes>();
                res->kind = Kind::sound;
            } else if (name == "Font") {
                auto font = std::make_unique<FontRes>();
                font->kind = Kind::font;
                font->image_path = item.attribute("image").as_string();
                font->sys_font = bool_attribute(item, "isSysFont");
                // Point sizes beyond any face's (the system font draws at most 1000 pixels) are
                // clamped as they are read.
                font->size = std::clamp(item.attribute("size").as_int(), -max_font_size, max_font_size);
                font->bold = bool_attribute(item, "bold");
                font->italic = bool_attribute(item, "italic");
                font->underline = bool_attribute(item, "underline");
                font->tags = item.attribute("tags").as_string();
                res = std::move(font);
            } else {
                // Unknown elements are passed over before the check below, so they need neither id
                // nor path.
                continue;
            }
            if (!item.attribute("id") || !item.attribute("path")) {
                mError = file_name + ": " + name + " without id or path in group " + group_id.as_string();
                return false;
            }
            res->id = item.attribute("id").as_string();
            res->path = item.attribute("path").as_string();
            res->group = group_id.as_string();
            records.push_back(std::move(res));
        }
        // emplace leaves an existing entry alone: a second manifest that names a group already in
        // use does not reset its count.
        mGroupUses.emplace(group_id.as_string(), 0);
    }
    // Manifest order is kept because Find searches from the back and mNext is an index into this
    // list. Growing the vector moves only the owning pointers, so BaseRes pointers handed out
    // earlier stay valid.
    for (auto& r : records)
        mRecords.push_back(std::move(r));
    mParsedFiles.push_back(file_name);
    return true;
}

// A group is known once it has an entry in the use table, even with a count of 0 or without any
// records.
bool ResourceManager::HasGroup(const std::string& group) const { return mGroupUses.count(group) != 0; }

// Kind and id must both match, so an image and a sound may share an id. The record still belongs
// to mRecords.
ResourceManager::BaseRes* ResourceManager::Find(Kind kind, const std::string& id) const
{
    // A later manifest (the language's) overrides an earlier record of the same id.
    for (auto it = mRecords.rbegin(); it != mRecords.rend(); ++it)
        if ((*it)->kind == kind && (*it)->id == id)
            return it->get();
    return nullptr;
}

// The casts rely on kind agreeing with the type that ParseResourcesText created. A failed record
// stays unloaded, so a later request tries it again.
bool ResourceManager::LoadRecord(BaseRes& res)
{
    bool ok = false;
    switch (res.kind) {
    case Kind::image: ok = DoLoadImage(static_cast<ImageRes&>(res)); break;
    case Kind::sound: ok = DoLoadSound(static_cast<SoundRes&>(res)); break;
    case Kind::font: ok = DoLoadFont(static_cast<FontRes&>(res)); break;
    }
    if (ok)
        res.loaded = true;
    return ok;
}

// The use is counted before loading and kept when a record fails, so a failed call also needs its
// DeleteResources. One failure does not stop the loop: the remaining records are still tried.
bool ResourceManager::LoadResources(const std::string& group)
{
    if (!HasGroup(group))
        return Fail("Resource group not found: " + group);
    ++mGroupUses[group];
    bool ok = true;
    for (auto& r : mRecords)
        if (r->group == group && !r->loaded && !LoadRecord(*r))
            ok = false;
    return ok;
}

// After two LoadResources calls the first delete only lowers the count from 2 to 1; the second
// reaches 0 and releases. A count already at 0 stays there and still releases, which covers
// records loaded singly through a getter.
void ResourceManager::DeleteResources(const std::string& group)
{
    auto it = mGroupUses.find(group);
    if (it == mGroupUses.end())
        return;
    if (it->second > 0)
        --it->second;
    if (it->second > 0)
        return;
    // Only the manager's own reference is dropped: an image or font that a caller still holds
    // lives on until that caller lets go.
    for (auto& r : mRecords) {
        if (r->group != group)
            continue;
        r->loaded = false;
        if (r->kind == Kind::image)
            static_cast<ImageRes&>(*r).image.reset();
        else if (r->kind == Kind::font)
            static_cast<FontRes&>(*r).font.reset();
        else
            static_cast<SoundRes&>(*r).sound_id = -1;
    }
}

// A named group gains a use, to be matched by DeleteResources; the empty name counts for no group.
void ResourceManager::StartLoadResources(const std::string& group)
{
    if (!group.empty())
        ++mGroupUses[group];
    mCurrentGroup = group;
    mNext = 0;
}

// Goes by the loaded flag and not by the step position, so a record whose load failed is still
// counted.
int ResourceManager::GetNumResources(const std::string& group) const
{
    return int(std::count_if(mRecords.begin(), mRecords.end(), [&](const std::unique_ptr<BaseRes>& r) {
        return (group.empty() || r->group == group) && !r->loaded;
    }));
}

// The position moves on before the load, so a failing record is not tried again until
// StartLoadResources resets it, and calling on after a failure continues with the next one. Since
// false also means the end, a caller that must tell the two apart needs the error state, which
// Fail sets.
bool ResourceManager::LoadNextResource()
{
    while (mNext < mRecords.size()) {
        BaseRes& r = *mRecords[mNext++];
        if ((!mCurrentGroup.empty() && r.group != mCurrentGroup) || r.loaded)
            continue;
        return LoadRecord(r);
    }
    return false;
}

// Loads nothing and marks no record: it enters the group with a count of 0 if it is new, which is
// enough for HasGroup.
void ResourceManager::SetGroupLoaded(const std::string& group) { mGroupUses.emplace(group, 0); }

// Gives null for an unknown id, a failed load, or a record not loaded yet when load is false.
// Loading this way adds no use to the group, so the group's next release drops the image as well.
std::shared_ptr<Image> ResourceManager::GetImage(const std::string& id, bool load)
{
    auto* r = static_cast<ImageRes*>(Find(Kind::image, id));
    if (!r)
        return {};
    if (!r->loaded && load)
        LoadRecord(*r);
    return r->image;
}

std::shared_ptr<Font> ResourceManager::GetFont(const std::string& id, bool load)
{
    auto* r = static_cast<FontRes*>(Find(Kind::font, id));
    if (!r)
        return {};
    if (!r->loaded && load)
        LoadRecord(*r);
    return r->font;
}

// -1 stands for no sound. The base DoLoadSound assigns no number, so with it even a loaded record
// answers -1.
int ResourceManager::GetSound(const std::string& id, bool load)
{
    auto* r = static_cast<SoundRes*>(Find(Kind::sound, id));
    if (!r)
        return -1;
    if (!r->loaded && load)
        LoadRecord(*r);
    return r->sound_id;
}

// The pointers stay owned by the manager. Records overridden by a later manifest are listed too,
// since this does not go through Find.
std::vector<ResourceManager::FontRes*> ResourceManager::FontRecords() const
{
    std::vector<FontRes*> out;
    for (auto& r : mRecords)
        if (r->kind == Kind::font)
            out.push_back(static_cast<FontRes*>(r.get()));
    return out;
}

// Loading an image fails unless a derived class overrides this.
bool ResourceManager::DoLoadImage(ImageRes& res)
{
    (void)res;
    return Fail("No image loading for " + res.path);
}

bool ResourceManager::DoLoadSound(SoundRes& res)
{
    (void)res;
    return true; // sounds are played by the layer above; the record only keeps its path
}

// A system font counts as loaded once constructed. An image font is stored only after its data
// reports itself initialized, so a failure leaves res.font as it was.
bool ResourceManager::DoLoadFont(FontRes& res)
{
    if (res.sys_font) {
        res.font = std::make_shared<SysFont>(mApp, res.path, res.size, 0, res.bold, res.italic, res.underline);
        return true;
    }
    auto font = std::make_shared<ImageFont>(mApp, res.path);
    if (!font->GetFontData()->mInitialized)
        return Fail("Failed to load font: " + res.path);
    res.font = font;
    return true;
}

} // namespace Sexy
