/*
 * Loads one scene's resource files into a loader and answers look-ups by id from it. Joining the
 * scene reaches load_resources through ensure_resources, which does nothing once a loader exists;
 * reload_resources always builds a new one. Until then every look-up gives its "unknown" answer
 * instead of failing. The ids passed to unload_resource are kept beside the loader, and only they
 * go through save and load.
 */
#include "game/engine/base/data/SceneResourcesObject.h"

#include "game/logic/Paths.h"

#include "resources/ResourcesLoader.h"
#include "resources/ResourcesWalkerUseLang.h"
#include "resources/SoundResources.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <cctype>

namespace tovak::popcap_game::kr_engine {

namespace {
constexpr uint32_t text_bytes = 4; // the byte count of an empty text

std::string lowered(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

SceneResourcesObject::SceneResourcesObject() = default;
SceneResourcesObject::~SceneResourcesObject() = default;

void SceneResourcesObject::save(io::OStream& out) const
{
    // load reads in this same order: version, count, then the texts.
    out.write_i32_le(version);
    out.write_u32_le(static_cast<uint32_t>(unloaded_.size()));
    for (const std::string& id : unloaded_)
        out.write_string(id);
}

void SceneResourcesObject::load(io::IStream& in)
{
    int32_t stored_version = 0;
    in.read_i32_le(stored_version);
    // Cleared before the version check, so a version 0 or unreadable record leaves an empty set,
    // not the previous ids.
    unloaded_.clear();
    if (stored_version <= 0 || !in.good())
        return;
    for (uint32_t n = logic::read_list_count(in, text_bytes); n > 0 && in.good(); --n) {
        std::string id;
        in.read_string(id);
        // A text whose read failed is dropped, and the loop then ends; ids read before it stay.
        if (in.good())
            unloaded_.insert(std::move(id));
    }
}

void SceneResourcesObject::ensure_resources()
{
    if (!loader_)
        load_resources();
}

void SceneResourcesObject::reload_resources() { load_resources(); }

// An object without an owner loads with an empty scene name.
void SceneResourcesObject::load_resources() { load_resources(owner() ? owner()->name() : std::string()); }

void SceneResourcesObject::load_resources(const std::string& scene)
{
    // Files of the language's data folder replace the common ones of the same name.
    ResourcesWalkerUseLang walker(sub_scene_objects_path(scene, ""), game_data_folder());
    walker.walk("", "layer_positions.xml", "*");
    auto loader = std::make_shared<ResourcesLoader>();
    loader->fill(walker);
    // The new loader replaces the old one only after it is filled, so an exception while filling
    // leaves the old one in use.
    loader_ = std::move(loader);
}

std::shared_ptr<Sexy::Image> SceneResourcesObject::image(const std::string& id) const
{
    return loader_ ? loader_->image(id) : nullptr;
}

std::shared_ptr<popcap::a3d::Animation> SceneResourcesObject::animation(const std::string& id) const
{
    return loader_ ? loader_->animation(id) : nullptr;
}

std::shared_ptr<popcap::Sound> SceneResourcesObject::sound(const std::string& id) const
{
    // Without a loader the caller still gets a Sound object, not null.
    return loader_ ? loader_->sound(id) : std::make_shared<popcap::Sound>();
}

int32_t SceneResourcesObject::resource_type(const std::string& id) const
{
    ResourceDescription description;
    if (!loader_ || !loader_->find_data(id, description))
        return -1;
    return int32_t(description.kind);
}

int SceneResourcesObject::kind(const std::string& id)
{
    const int32_t type = resource_type(id);
    return type < 0 ? int(unknown) : int(type);
}

std::string SceneResourcesObject::path(const std::string& id)
{
    ResourceDescription description;
    if (!loader_ || !loader_->find_data(id, description))
        return {};
    return description.path;
}

void SceneResourcesObject::ids(std::vector<std::string>& out)
{
    out.clear();
    if (!loader_)
        return;
    std::vector<ResourceDescription> descriptions;
    loader_->descriptions(descriptions);
    for (const ResourceDescription& description : descriptions)
        out.push_back(description.id);
    // std::unique drops only neighbouring duplicates, so the sort must come first: b, a, b becomes
    // a, b, b and then a, b.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int32_t SceneResourcesObject::music_id(const std::string& id) { return loader_ ? loader_->music_id(id) : -1; }

int32_t SceneResourcesObject::sound_id(const std::string& id)
{
    if (!loader_)
        return -1;
    // This searches the loader's table directly, with the id in lower case: "Door_Open" is looked
    // up as "door_open".
    auto it = loader_->table().find(lowered(id));
    if (it == loader_->table().end())
        return -1;
    ResourcesLoader::ResourceData& data = *it->second;
    // Loads on first use; if there is still no sound afterwards, the answer is -1.
    if (data.pending || !data.sound)
        loader_->load(data);
    return data.sound ? data.sound->id : -1;
}

void SceneResourcesObject::unload_resource(const std::string& id)
{
    ResourceDescription description;
    if (!loader_ || !loader_->find_data(id, description))
        return;
    unloaded_.insert(id);
    loader_->release(id);
}

std::shared_ptr<void> SceneResourcesObject::named_object(const std::string& name) const
{
    // Uses find, since operator[] would add an empty entry for a missing name and cannot be called
    // on a const map.
    auto it = named_objects_.find(name);
    return it == named_objects_.end() ? nullptr : it->second;
}

void SceneResourcesObject::set_named_object(const std::string& name, std::shared_ptr<void> object)
{
    // Replaces an earlier object of the name. The pointer is untyped, so whoever fetches it must
    // cast back to the type stored.
    named_objects_[name] = std::move(object);
}

} // namespace tovak::popcap_game::kr_engine
