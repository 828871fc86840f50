#include "game/engine/util/ValueSelecters.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/base/data/FileSearch.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/support/GlobalMapResources.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"

#include "app/ConfigValue.h"
#include "game/engine/base/data/LevelPaths.h"
#include "paklib/PakApi.h"
#include "properties/popcap/PropertyWndInfoHolder.h"
#include "resources/GameResources.h"
#include "resources/ResourceDescription.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/xml/Document.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

std::shared_ptr<KestrelRoadScene> live_scene() { return std::dynamic_pointer_cast<KestrelRoadScene>(current_scene()); }

logic::BaseGame* live_game() { return dynamic_cast<logic::BaseGame*>(current_game()); }

std::shared_ptr<GameResources> live_resources()
{
    logic::BaseGame* game = live_game();
    return game ? resources_of_game(*game) : nullptr;
}

const std::string& text_of(const std::string& name) { return name; }
std::string text_of(const BasicStrDup& name) { return name.str(); }

template <class T>
void names_of(const logic::BaseScene& scene, std::vector<std::string>& names)
{
    std::vector<std::shared_ptr<T>> objects;
    collect_scene_objects<T>(scene, objects);
    for (const auto& object : objects)
        names.push_back(text_of(object->name()));
}

// Scene name -> kind -> object names, kept for the run.
struct StaticObjects {
    std::mutex lock;
    std::map<std::string, std::map<std::string, std::vector<std::string>>> scenes;
};

StaticObjects& static_objects()
{
    static StaticObjects cache;
    return cache;
}

void read_script_file(const std::string& path, std::string& text)
{
    paklib::PakFile* file = paklib::pak_fopen(path, "r");
    if (!file)
        return;
    char buffer[1024];
    while (const size_t n = paklib::pak_fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, n);
    paklib::pak_fclose(file);
}

void scan_scripts_folder(const std::string& folder, std::set<std::string>& classes)
{
    for (const paklib::FindData& entry : find_files(folder + "/*")) {
        const std::string name = entry.file_name;
        if (name == "." || name == ".." || (entry.file_attributes & paklib::FILE_ATTRIBUTE_HIDDEN))
            continue;
        if (entry.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY) {
            scan_scripts_folder(folder + "/" + name, classes);
            continue;
        }
        if (lower_case(name).find(".lua") == std::string::npos)
            continue;
        std::string text;
        read_script_file(folder + "/" + name, text);
        std::vector<std::string> found;
        LuaScriptsPropertyValueSelecter::scan_script_classes(text, found);
        classes.insert(found.begin(), found.end());
    }
}

} // namespace

int32_t NamesPropertyValueSelecter::count() const
{
    if (!kept_ || !built_) {
        names_.clear();
        built_ = build(names_);
    }
    return static_cast<int32_t>(names_.size());
}

const char* NamesPropertyValueSelecter::item(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= names_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return names_[static_cast<size_t>(index)].c_str();
}

std::shared_ptr<ScenesPropertyValueSelecter> ScenesPropertyValueSelecter::instance()
{
    static const auto selecter = std::make_shared<ScenesPropertyValueSelecter>();
    return selecter;
}

bool ScenesPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    for (const paklib::FindData& file : find_files("xml/levels/*.xml")) {
        if (file.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string name = lower_case(file.file_name);
        name = name.substr(0, name.rfind('.'));
        if (name != "common_scene")
            names.push_back(name);
    }
    return true;
}

StaticSceneObjectsPropertyValueSelecter::StaticSceneObjectsPropertyValueSelecter(std::string scene, bool a, bool b,
                                                                                 bool c, std::string kind)
    : NamesPropertyValueSelecter(a, b, c, false), scene_(std::move(scene)), kind_(std::move(kind))
{}

std::shared_ptr<StaticSceneObjectsPropertyValueSelecter>
StaticSceneObjectsPropertyValueSelecter::create(const std::string& scene, bool a, bool b, bool c,
                                                const std::string& kind)
{
    return std::make_shared<StaticSceneObjectsPropertyValueSelecter>(scene, a, b, c, kind);
}

void StaticSceneObjectsPropertyValueSelecter::forget_scenes()
{
    std::lock_guard<std::mutex> hold(static_objects().lock);
    static_objects().scenes.clear();
}

bool StaticSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    const std::shared_ptr<KestrelRoadScene> current = live_scene();
    const std::string scene = scene_.empty() ? (current ? current->name() : std::string()) : scene_;
    if (scene.empty())
        return true;
    StaticObjects& cache = static_objects();
    std::lock_guard<std::mutex> hold(cache.lock);
    auto found = cache.scenes.find(scene);
    if (found == cache.scenes.end()) {
        // The objects the level data makes, built with the scene's resources and dropped again.
        level_files(scene);
        SceneResourcesObject resources;
        resources.load_resources(scene);
        SceneObjects objects;
        build_scene_objects_only(scene, resources, objects);
        auto& kinds = cache.scenes[scene];
        kinds["image"];
        for (const auto& object : objects) {
            const std::string name = text_of(object->name());
            kinds["image"].push_back(name);
            if (dynamic_cast<const MaterialSceneObject*>(object.get()))
                kinds["material"].push_back(name);
            if (dynamic_cast<const ContainerSceneObject*>(object.get()))
                kinds["container"].push_back(name);
        }
        found = cache.scenes.find(scene);
    }
    const std::string kind = kind_.empty() ? "image" : kind_;
    if (kind != "image" && kind != "material" && kind != "container")
        return true;
    names = found->second[kind];
    return true;
}

bool MaterialSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<KestrelRoadScene> scene = live_scene())
        for (const auto& weak : scene->material_objects())
            if (const auto object = weak.lock())
                names.push_back(text_of(object->name()));
    return false;
}

bool CirclesSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<KestrelRoadScene> scene = live_scene())
        names_of<CirclesSceneObject>(*scene, names);
    return false;
}

bool ItemByNameAndContourSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<KestrelRoadScene> scene = live_scene()) {
        names_of<ItemByNameSceneObject>(*scene, names);
        names_of<ItemByContourSceneObject>(*scene, names);
    }
    return false;
}

bool TaskContextsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    const std::shared_ptr<KestrelRoadScene> scene = live_scene();
    if (!scene)
        return false;
    std::vector<std::shared_ptr<TakeableSceneObject>> objects;
    collect_scene_objects<TakeableSceneObject>(*scene, objects);
    std::set<std::string> contexts;
    for (const auto& object : objects)
        contexts.insert(object->task_context());
    names.assign(contexts.begin(), contexts.end());
    return false;
}

bool ItemsInInventoryPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    logic::BaseGame* game = live_game();
    const auto inventory = game ? find_game_object<BaseInventoryGameObject>(*game) : nullptr;
    if (inventory)
        for (unsigned i = 0; i < inventory->slots_count(); ++i)
            for (unsigned j = 0; j < inventory->slot_size(i); ++j)
                names.push_back(inventory->slot_object(i, j)->item_name().str());
    return false;
}

std::shared_ptr<GlobalInventoryItemsPropertyValueSelecter> GlobalInventoryItemsPropertyValueSelecter::create(bool a)
{
    return std::make_shared<GlobalInventoryItemsPropertyValueSelecter>(a);
}

bool GlobalInventoryItemsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (!live_scene())
        return false;
    if (const std::shared_ptr<GameResources> resources = live_resources()) {
        std::vector<ResourceDescription> descriptions;
        resources->descriptions(descriptions);
        for (const ResourceDescription& d : descriptions)
            if (d.id.rfind("inventory/", 0) == 0)
                names.push_back(d.id.substr(d.id.rfind('/') + 1));
    }
    return false;
}

bool CursorsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (!live_scene())
        return false;
    names = {"none", "normal"};
    if (const std::shared_ptr<GameResources> resources = live_resources()) {
        std::vector<ResourceDescription> descriptions;
        resources->descriptions(descriptions);
        for (const ResourceDescription& d : descriptions) {
            if (d.id.rfind("cursors/", 0) != 0)
                continue;
            const std::string name = d.id.substr(8);
            if (name.find('/') == std::string::npos && name != "normal")
                names.push_back(name);
        }
    }
    return true;
}

void LuaScriptsPropertyValueSelecter::scan_script_classes(const std::string& text, std::vector<std::string>& names)
{
    auto is_name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const char* tag : {"(Script)", "(MiniGame)"}) {
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
            size_t end = at;
            while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
                --end;
            if (end == 0 || text[end - 1] != '\'')
                continue;
            size_t begin = end - 1;
            while (begin > 0 && is_name(text[begin - 1]))
                --begin;
            if (begin == 0 || text[begin - 1] != '\'')
                continue;
            names.push_back(text.substr(begin, end - 1 - begin));
        }
    }
}

bool LuaScriptsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    static const std::vector<std::string> classes = [] {
        std::set<std::string> found;
        scan_scripts_folder("lua", found);
        return std::vector<std::string>(found.begin(), found.end());
    }();
    names = classes;
    return true;
}

bool MiniGameStarterPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    static const std::vector<std::string> starters = [] {
        std::set<std::string> found;
        popcap::xml::Document document;
        if (document.load("xml/mini_game_starter.xml"))
            if (const popcap::xml::Node::Ptr root = document.find("root/common/mini_game_starter"))
                for (const popcap::xml::Node::Ptr& child : root->children())
                    for (const popcap::xml::Node::Ptr& grandchild : child->children())
                        found.insert(grandchild->name());
        return std::vector<std::string>(found.begin(), found.end());
    }();
    names = starters;
    return true;
}

std::shared_ptr<MiniGamePropertyValueSelecter> MiniGamePropertyValueSelecter::instance()
{
    static const auto selecter = std::make_shared<MiniGamePropertyValueSelecter>();
    return selecter;
}

bool MiniGamePropertyValueSelecter::build(std::vector<std::string>& names) const
{
    names = {"find_differencies", "pipes",       "monolith_plate", "star_sky",           "shoot_bats", "shyup",
             "bee_rondo",         "swap_blocks", "move_blocks",    "inventory_item_lock"};
    return true;
}

std::shared_ptr<GlobalMapChaptersPVS> GlobalMapChaptersPVS::instance()
{
    static const auto selecter = std::make_shared<GlobalMapChaptersPVS>();
    return selecter;
}

bool GlobalMapChaptersPVS::build(std::vector<std::string>& names) const
{
    const auto* game = dynamic_cast<const KestrelRoadGame*>(current_game());
    if (!game)
        return false;
    std::set<std::string> chapters;
    GlobalMapResourcesParser::instance(game->level_set_name())->chapter_names(chapters);
    names.assign(chapters.begin(), chapters.end());
    return false;
}

properties::SelecterPtr scene_change_effects_selecter()
{
    return properties::make_strings_selecter("default; fade; zoom; fish_eye; none");
}

properties::SelecterPtr make_interface_modes_selecter()
{
    return properties::make_strings_selecter("inventory; item_by_name; item_by_contour; tasks; inventory_item_task",
                                             true, false, false);
}

namespace {
const std::vector<std::string>& object_type_names()
{
    static const std::vector<std::string> names{
        "image",         "material",     "movie",           "circles",        "container",
        "item_by_name",  "item_by_type", "item_by_contour", "inventory_item", "global_inventory_item",
        "phantom_owner", "ultra_violet", "darkness",        "button",         "object_in_hand",
        "text"};
    return names;
}

std::vector<std::string> child_names_of(const std::string& path)
{
    std::vector<std::string> names;
    popcap::xml::Document document;
    if (document.load("xml/mini_game_starter.xml"))
        if (const popcap::xml::Node::Ptr node = document.find(path))
            for (const popcap::xml::Node::Ptr& child : node->children())
                names.push_back(child->name());
    return names;
}
} // namespace

std::shared_ptr<ObjectTypePropertyValueSelecter> ObjectTypePropertyValueSelecter::instance()
{
    static const auto selecter = std::make_shared<ObjectTypePropertyValueSelecter>();
    return selecter;
}

int32_t ObjectTypePropertyValueSelecter::count() const { return static_cast<int32_t>(object_type_names().size()); }

const char* ObjectTypePropertyValueSelecter::item(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= object_type_names().size())
        throw std::out_of_range("invalid vector<T> subscript");
    return object_type_names()[static_cast<size_t>(index)].c_str();
}

std::vector<std::string> mini_game_starter_names() { return child_names_of("root/common/mini_game_starter"); }

std::vector<std::string> mini_game_starter_entry_names(const std::string& starter)
{
    return child_names_of("root/common/mini_game_starter/" + starter);
}

std::shared_ptr<Sexy::Image> GameResourcesPropertyInfoContext::image() const
{
    if (std::shared_ptr<Sexy::Image> kept = image_.lock())
        return kept;
    if (failed_)
        return nullptr;
    const auto* game = dynamic_cast<const logic::BaseGame*>(current_game());
    const std::shared_ptr<GameResources> resources = game ? resources_of_game(*game) : nullptr;
    std::shared_ptr<Sexy::Image> found = resources ? resources->image(id_) : nullptr;
    if (!found) {
        failed_ = true;
        return nullptr;
    }
    image_ = found;
    return found;
}

math::Dimensions2<int> GameResourcesPropertyInfoContext::size() const
{
    const std::shared_ptr<Sexy::Image> picture = image();
    return picture ? math::Dimensions2<int>(picture->GetWidth(), picture->GetHeight()) : math::Dimensions2<int>(0, 0);
}

void GameResourcesPropertyInfoContext::draw(Sexy::Graphics& graphics)
{
    if (const std::shared_ptr<Sexy::Image> picture = image())
        graphics.DrawImage(picture.get(), 0, 0);
}

void register_inventory_previews(const GameResources& resources)
{
    popcap::PropertyWndInfoHolder* previews = popcap::PropertyWndInfoHolder::instance();
    if (!popcap::config::design_mode.value() || !previews)
        return;
    std::vector<ResourceDescription> descriptions;
    resources.descriptions(descriptions);
    for (const ResourceDescription& d : descriptions) {
        if (d.id.rfind("inventory/", 0) != 0)
            continue;
        const std::string path = inventory_image_id(d.id);
        previews->remove(path);
        previews->add(path, std::make_shared<GameResourcesPropertyInfoContext>(d.id), 1);
    }
}

} // namespace tovak::popcap_game::kr_engine
