/*
 * Turns a scene's resource ids into drawable scene objects and registers the classes that can be
 * rebuilt by name. An id passes the id filter, gets its type from the scene's properties, and is
 * built by a registered maker or by the built-in first form. In design mode a layer record read
 * from outside supplies starting values, and the names file is brought in line with the result.
 * Items that share a multi-object name are collected in a table while building and grouped
 * afterwards. register_scene_object_factories has to run before scenes are built, because several
 * types get their own class only through the makers it installs.
 */
#include "game/engine/objects/SceneObjectFactory.h"

#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/MovieSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"

#include "game/engine/objects/BlinksSceneObject.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ClickNotifyMaterialSceneObject.h"
#include "game/engine/objects/ClickPenaltySceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/LanternSceneObjects.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/engine/objects/PhantomOwnerSceneObject.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/SoundsSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/objects/TextSceneObject.h"
#include "game/engine/objects/TriggerSceneObject.h"
#include "game/engine/objects/objects_local.h"
#include "game/engine/util/ValueSelecters.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/core/game/ClassFactories.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/Factory.h"
#include "tovak/HookSlot.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/xml/Document.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>

namespace tovak::popcap_game::kr_engine {

namespace {

// Types that may be built even with no maker registered. A type that is neither here nor in the
// maker table gives a null object.
const char* const known_types[] = {"image",        "material",       "movie",           "text",
                                   "circles",      "object_in_hand", "button",          "container",
                                   "item_by_name", "item_by_type",   "item_by_contour", "phantom_owner",
                                   "ultra_violet", "darkness",       "inventory_item",  "global_inventory_item"};

// The table is created on first use, so a maker can be set even while other globals are still
// being initialised.
std::map<std::string, SceneObjectMaker>& makers()
{
    static std::map<std::string, SceneObjectMaker> table;
    return table;
}

// Initialised at compile time, so setting or reading the slot does not depend on the order in
// which globals are constructed.
constinit tovak::HookSlot<LayerPositionsReader> layer_positions_reader;

// The first form of each type.
SceneObjectMaker first_form(const std::string& type)
{
    // Makers ignore this chain: it is reached only for a known type whose maker is missing or
    // empty.
    if (type == "image")
        return [](const std::string& n, int d) { return std::make_shared<RenderableSceneObject>(n, d); };
    if (type == "item_by_name")
        return [](const std::string& n, int d) { return std::make_shared<ItemByNameSceneObject>(n, d); };
    if (type == "item_by_type")
        return [](const std::string& n, int d) { return std::make_shared<ItemByTypeSceneObject>(n, d); };
    if (type == "item_by_contour")
        return [](const std::string& n, int d) { return std::make_shared<ItemByContourSceneObject>(n, d); };
    if (type == "inventory_item")
        return [](const std::string& n, int d) { return std::make_shared<InventoryItemSceneObject>(n, d); };
    if (type == "global_inventory_item")
        return [](const std::string& n, int d) { return std::make_shared<GlobalInventoryItemSceneObject>(n, d); };
    if (type == "phantom_owner")
        return [](const std::string& n, int d) { return std::make_shared<PhantomOwnerSceneObject>(n, d); };
    // Serves "material" itself and also the known types without a branch above, such as "movie",
    // "text" or "button". Those get a plain material object until register_scene_object_factories
    // has set their makers.
    return [](const std::string& n, int d) { return std::make_shared<MaterialSceneObject>(n, d); };
}

// A registered maker wins over the first form. The result can be null, for an unknown type or when
// a maker returns null, so callers test it before use.
std::shared_ptr<RenderableSceneObject> make_object(const std::string& type, const std::string& name, int deep_level)
{
    auto found = makers().find(type);
    // An empty maker stored for a type counts as none, and the lookup goes on to the known types.
    if (found != makers().end() && found->second)
        return found->second(name, deep_level);
    for (const char* known : known_types)
        if (type == known)
            return first_form(type)(name, deep_level);
    return nullptr;
}

// Succeeds only when both numbers are read: "12 ; 40" and "12;40" both give 12 and 40. On "12" it
// returns false although a has already been overwritten, so the outputs may be used only after
// true.
bool parse_two(const std::string& text, int& a, int& b) { return std::sscanf(text.c_str(), "%d ; %d", &a, &b) == 2; }

bool record_text(const NamedProperties& record, const char* key, std::string& out)
{
    return record.get_text(BasicStrDup(key), out);
}

// Forces the value: the text is passed when getting the property and then set on it, so a value
// already there is replaced too. Does nothing when the holder has no properties.
void set_attribute(popcap::PopCapPropertyHolder& holder, const std::string& name, const std::string& text)
{
    if (holder.properties())
        holder.get_property(name, text, {})->set_value(text);
}

// Separates the ids of objects from those of nested resources. An id without a slash is an object
// of the scene itself; one with a slash must split into a non-empty sub-scene and a name that
// holds no further slash.
bool is_object_id(const std::string& id)
{
    if (id.find('/') == std::string::npos)
        return true;
    std::string name;
    const std::string sub = split_sub_scene_id(id, &name);
    return !sub.empty() && name.find('/') == std::string::npos;
}

} // namespace

// Replaces an earlier maker of the same type. Passing an empty maker brings the first form back
// for a known type.
void set_scene_object_maker(const std::string& type, SceneObjectMaker maker) { makers()[type] = std::move(maker); }

LayerPositionsReader set_layer_positions_reader(LayerPositionsReader reader)
{
    return layer_positions_reader.set(std::move(reader));
}

// Appends to out and never clears it, which the recursive call for phantoms and the callers rely
// on. The table receives the items that name a multi object; turning them into groups is left to
// the caller.
void create_scene_objects(const std::vector<std::string>& names, const std::string& scene, MultiObjectTable& table,
                          SceneObjects& out, bool design)
{
    std::map<std::string, std::map<std::string, NamedProperties>> layers; // by sub-scene, read on first use
    for (const std::string& id : names) {
        std::string name;
        const std::string sub_scene = split_sub_scene_id(id, &name);
        // Stays empty outside design mode, so the blocks below that depend on a record value
        // change nothing there and the properties alone decide.
        NamedProperties record;
        if (design) {
            auto found = layers.find(sub_scene);
            if (found == layers.end()) {
                // The empty entry is stored before reading, so a sub-scene is read at most once
                // per call, even when there is no reader or the read fails.
                found = layers.emplace(sub_scene, std::map<std::string, NamedProperties>()).first;
                // A failed read may have filled part of the map; it is emptied so that no object
                // is built from half a layer.
                if (layer_positions_reader() && !layer_positions_reader()(found->second, scene, sub_scene))
                    found->second.clear();
            }
            auto entry = found->second.find(name);
            if (entry != found->second.end())
                record = entry->second;
        }
        const std::string path = scene_object_path(scene, sub_scene, name);
        popcap::PopCapPropertyHolder holder(path, scene);
        std::string text;
        // The record's type, or "image" without one, is only the fallback handed to the holder.
        // The conditional reads text after record_text has filled it.
        const std::string type = holder.value("object_type", record_text(record, "object_type", text) ? text : "image");
        if (properties::SelecterRegistry* registry = properties::selecter_registry())
            properties::register_value_selecter(*registry, path, "object_type",
                                                ObjectTypePropertyValueSelecter::instance());
        // Stays 0 without a record, and atoi also gives 0 for text that does not start with a
        // number.
        int deep_level = 0;
        if (record_text(record, "deep_level", text))
            deep_level = std::atoi(text.c_str());

        std::shared_ptr<RenderableSceneObject> object;
        std::vector<std::shared_ptr<RenderableSceneObject>> phantoms;
        // The container's lists go to its own "/container" path before the object is made further
        // down. When the record has no list of hidden items, an empty text is passed.
        if (type == "container" && design && record_text(record, "container_items", text)) {
            popcap::PopCapPropertyHolder container(path + "/container", scene);
            container.value("items", text);
            std::string hidden;
            record_text(record, "container_initially_hidden_items", hidden);
            container.value("initially_hidden", hidden);
        }
        if (type == "item_by_name") {
            if (record_text(record, "group", text))
                holder.value("group", text);
            // Read before the object is made, but used only if making it succeeds, so the table
            // never holds an entry for a null object.
            const std::string multi = holder.value("multi_object_name", "");
            object = make_object(type, name, deep_level);
            if (object && record_text(record, "unique_place_tag", text))
                holder.value("unique_place_tag", text);
            // The table keeps weak references; the object stays alive through out, so out must
            // outlive the grouping step.
            if (object && !multi.empty())
                table[multi].push_back(object);
        } else if (type == "item_by_type") {
            if (record_text(record, "type_name", text))
                holder.value("type_name", text);
            object = make_object(type, name, deep_level);
        } else if (type == "phantom_owner") {
            // Phantoms are scene objects of their own, built through this same function under
            // generated names. With a count of 2, phantom_name is called with 0 and 1, and both
            // phantoms land in out before their owner, which is pushed at the end of the loop
            // body.
            const int count = holder.int_value("phantoms_count", 0);
            object = make_object(type, name, deep_level);
            std::vector<std::string> phantom_names;
            for (int i = 1; i <= count; ++i)
                phantom_names.push_back(PhantomOwnerSceneObject::phantom_name(name, i - 1));
            SceneObjects built;
            // Builds into a separate list, so that the phantoms of this owner can be told from
            // what out already holds. The table is shared, so a phantom that names a multi object
            // joins its group as well.
            create_scene_objects(phantom_names, scene, table, built, design);
            // Null if the object was not made or its class keeps no phantoms; the phantoms are
            // then still added to the scene, only without a keeper.
            auto* keeper = dynamic_cast<PhantomKeeper*>(object.get());
            for (const auto& phantom : built) {
                // Phantoms have generated names but use the owner's name for their resources.
                phantom->set_resource_name(name);
                if (keeper)
                    keeper->add_phantom(phantom);
                out.push_back(phantom);
            }
        } else {
            object = make_object(type, name, deep_level);
        }

        int a = 0, b = 0;
        if (object) {
            object->set_sub_scene(sub_scene);
            // A position is applied only when both numbers parse; otherwise the object keeps the
            // one it has. The same holds for the dimensions.
            if (record_text(record, "position", text) && parse_two(text, a, b))
                object->set_position(math::Point2<int>(a, b));
            if (record_text(record, "dimensions", text) && parse_two(text, a, b))
                object->set_dimensions({a, b});
            // Only the exact text "true" shows the object; any other recorded text, "1" included,
            // hides it.
            if (record_text(record, "visible", text))
                object->set_visible(text == "true");
            if (record_text(record, "alpha", text))
                object->set_alpha(static_cast<float>(std::atof(text.c_str())));
            if (record_text(record, "draw_mode", text))
                holder.value("draw_mode", text);
        }
        // An offset of "0 ; 0" is not passed on, while "0 ; 5" is. The parse comes first in the
        // condition, so a and b are tested only after both were read.
        if (record_text(record, "shadow_offset", text) && parse_two(text, a, b) && (a != 0 || b != 0))
            holder.value("shadow_offset", text);
        if (record_text(record, "input_offset", text))
            holder.value("input_offset", text);
        // An object that could not be made is left out of the result, and the loop goes on with
        // the next id.
        if (object)
            out.push_back(object);
    }
}

// The names file is touched only in design mode, and only after building is complete, since the
// sync also needs the groups that are appended last.
void build_scene_objects(const std::string& scene, ObjectResources& resources, SceneObjects& out)
{
    build_scene_objects_only(scene, resources, out);
    if (in_design_mode())
        sync_object_names(scene, out);
}

void build_scene_objects_only(const std::string& scene, ObjectResources& resources, SceneObjects& out)
{
    // Whatever the list held before is dropped, so the result contains this scene's objects alone.
    out.clear();
    std::vector<std::string> ids;
    resources.ids(ids);
    std::vector<std::string> names;
    for (const std::string& id : ids)
        if (is_object_id(id))
            names.push_back(id);
    // Lives only for this call. It must be filled for all names before the loop below, because a
    // group is made only once the number of its members is known.
    MultiObjectTable table;
    const bool design = in_design_mode();
    create_scene_objects(names, scene, table, out, design);
    for (const auto& [multi_name, members] : table) {
        // Two or more items with the same multi name are joined under one new object. If "a" and
        // "b" both name "pair", out ends with a, b and then the group "pair"; the members stay in
        // the list as objects of their own.
        if (members.size() >= 2) {
            std::shared_ptr<RenderableSceneObject> multi = std::make_shared<MultiItemByNameSceneObject>(multi_name, 0);
            auto* group = dynamic_cast<ItemGroup*>(multi.get());
            for (const auto& weak : members) {
                auto member = weak.lock();
                if (!member)
                    continue;
                if (design) {
                    // A member without "group" gets one, so that it is never enabled on its own.
                    popcap::PopCapPropertyHolder holder(scene_object_path(scene, member->sub_scene(), member->name()),
                                                        scene);
                    set_attribute(holder, "group", "never_enabled");
                }
                if (group)
                    group->add_item(weak);
            }
            if (multi)
                out.push_back(multi);
        } else if (members.size() == 1 && design) {
            // A lone item needs no group, so in design mode its multi name is cleared. Outside
            // design mode it is left as it is and acts as an ordinary item.
            if (auto member = members.front().lock()) {
                popcap::PopCapPropertyHolder holder(scene_object_path(scene, member->sub_scene(), member->name()),
                                                    scene);
                set_attribute(holder, "multi_object_name", "");
            }
        }
    }
}

// The language is used twice: "en" gives "xml_en/en.xml".
std::string object_names_file()
{
    const std::string& language = popcap::Skin::language();
    return "xml_" + language + "/" + language + ".xml";
}

// Makes the attributes under the scene's node match the objects: missing names are added with the
// name itself as text, and names without an object are removed. Texts already present for a living
// object are left untouched.
void sync_object_names(const std::string& scene, const SceneObjects& objects)
{
    popcap::xml::Document document;
    const std::string file = object_names_file();
    // Without a readable file nothing is created, neither in the document nor in the skin.
    if (!document.load(file))
        return;
    popcap::Skin* skin = popcap::Skin::instance();
    std::map<std::string, std::vector<RenderableSceneObject*>> groups; // by sub-scene, the scene's own first
    // An empty sub-scene sorts before all other keys of the map, which puts the scene's own
    // objects at the front.
    for (const auto& object : objects)
        groups[object->sub_scene()].push_back(object.get());
    bool changed = false;
    for (const auto& [sub_scene, members] : groups) {
        // Scene "yard" gives "root/object_names/yard", and its sub-scene "shed" gives
        // "root/object_names/yard/shed".
        const std::string path = "root/object_names/" + scene + (sub_scene.empty() ? "" : "/" + sub_scene);
        popcap::xml::Node::Ptr node = document.find(path);
        if (!node)
            node = document.create(path);
        std::set<std::string> names;
        std::vector<std::string> items;
        for (RenderableSceneObject* object : members) {
            const std::string name = object->name();
            if (!node->attributes().count(name)) {
                document.set_attribute(path, name, widen_utf8(name));
                // The loaded skin gets the same text as the document, so the two agree without
                // loading the file again.
                if (skin) {
                    const std::string key = path + "/@" + name;
                    // The touch variant is written only if the last input was touch and that key
                    // already exists; otherwise the plain key is used.
                    const bool touch = popcap::Skin::last_input_touch() && skin->exists(key + "_touch");
                    skin->set_value(touch ? key + "_touch" : key, widen_utf8(name));
                }
                changed = true;
            }
            names.insert(name);
            // A group reports the names of its members; they are taken out of the wanted names
            // below, so the group has an entry and its members have none.
            if (auto* group = dynamic_cast<ItemGroup*>(object))
                group->item_names(items);
        }
        // Done after the loop over all members, since a group may come before or after its items
        // in the list.
        for (const std::string& item : items)
            names.erase(item);
        // Collected first and removed in a second loop, because removing attributes while
        // iterating over them could invalidate the iteration.
        std::vector<std::string> stale;
        for (const auto& [attribute, value] : node->attributes())
            if (!names.count(attribute))
                stale.push_back(attribute);
        for (const std::string& attribute : stale) {
            document.remove_attribute(path, attribute);
            if (skin)
                skin->remove(path + "/@" + attribute);
            changed = true;
        }
    }
    // The file is written only if an attribute was added or removed.
    if (changed)
        document.save(file);
}

// Builds without design mode, so no layer record is read. The table is dropped at the end: an item
// with a multi name comes back as a plain item and no group is made. A phantom owner brings its
// phantoms along, so out can hold more than one object.
void create_scene_object_by_name(const std::string& scene, const std::string& name, SceneObjects& out)
{
    out.clear();
    MultiObjectTable table;
    create_scene_objects({name}, scene, table, out, false);
}

// An empty name gives null. The type chooses between just two classes: any text other than
// "inventory_item_lock", unknown ones included, gives the default mini game.
std::shared_ptr<BaseMiniGameSceneObject> create_mini_game_object(const std::string& type, const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (type == "inventory_item_lock")
        return std::make_shared<InventoryItemLockMiniGameSceneObject>(name);
    return std::make_shared<DefaultMiniGameSceneObject>(name);
}

// The lambda only converts the result to the general scene object pointer that the maker has to
// return.
void install_mini_game_maker()
{
    set_mini_game_maker([](const std::string& type, const std::string& name) -> logic::SceneObjectPtr {
        return create_mini_game_object(type, name);
    });
}

// Looks the type up by exact text. The ranks rise with the rows, from -1000 for "button" to -990
// for "material", so a new row needs a rank that fits its place.
ObjectTypeStyle object_type_style(const std::string& type)
{
    struct Entry {
        const char* type;
        uint32_t color;
        int rank;
    };
    static const Entry table[] = {
        {"button", 0x646464, -1000},
        {"container", 0x0096FF, -999},
        {"circles", 0xC83C96, -998},
        {"inventory_item", 0x64FF64, -997},
        {"global_inventory_item", 0x009B00, -996},
        {"object_in_hand", 0xFFC896, -995},
        {"item_by_name", 0xFF0000, -994},
        {"item_by_type", 0xFFFF64, -993},
        {"item_by_contour", 0xFF64FF, -992},
        {"movie", 0xFA32FA, -991},
        {"material", 0x825FC8, -990},
    };
    for (const Entry& e : table)
        if (type == e.type) {
            ObjectTypeStyle style;
            style.color = e.color;
            style.has_color = true;
            style.flags[3] = false;
            style.rank = e.rank;
            return style;
        }
    // Types without a row, such as "image" or "text", get the style's default values.
    return {};
}

namespace {

// Compares the text of the names, not the pointers. A name without a row throws, so a class added
// below but not to the table fails at registration rather than later at loading.
const ClassFactoryRow& factory_row(const char* name)
{
    for (const ClassFactoryRow& row : class_factory_table())
        if (std::string_view(row.name) == name)
            return row;
    throw std::logic_error(std::string("no class factory row for ") + name);
}

// Has the signature of a maker, so it can be stored directly for a class. The explicit template
// argument sets it apart from the make_object above, which takes a type text first.
template <class T>
std::shared_ptr<RenderableSceneObject> make_object(const std::string& name, int deep_level)
{
    return std::make_shared<T>(name, deep_level);
}

template <class T>
void register_class(const char* name)
{
    const ClassFactoryRow& row = factory_row(name);
    // One static per class T, built by the first call for that class and kept until the program
    // ends. A second call with the same T would not register another current key, whatever name it
    // passes.
    static Factory<T, 2> current(current_key(row));
    // Not every row has a legacy key; an empty one means that only the current key is registered.
    if (const std::string key = legacy_key(row); !key.empty())
        legacy_factory<T>(key);
}

} // namespace

// May be called repeatedly: the work is done once, and concurrent callers wait for it to finish.
// If a missing row throws, the flag stays unset, the exception reaches the caller and the next
// call starts the list again.
void register_scene_object_factories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        register_class<RenderableSceneObject>("RenderableSceneObject");
        register_class<MaterialSceneObject>("MaterialSceneObject");
        register_class<ClickNotifyMaterialSceneObject>("ClickNotifyMaterialSceneObject");
        register_class<ZoomSceneFaderSceneObject>("ZoomSceneFaderSceneObject");
        register_class<TakeableSceneObject>("TakeableSceneObject");
        register_class<ItemByNameSceneObject>("ItemByNameSceneObject");
        register_class<ItemByTypeSceneObject>("ItemByTypeSceneObject");
        register_class<KeyHolderSceneObject>("KeyHolderSceneObject");
        register_class<DynamicSceneObject>("DynamicSceneObject");
        register_class<ItemsByNameGroupManagerSceneObject>("ItemsByNameGroupManagerSceneObject");
        register_class<TriggerSceneObject>("TriggerSceneObject");
        register_class<NecessaryObjectsByNameSceneObject>("NecessaryObjectsByNameSceneObject");
        register_class<CompleteConditionSceneObject>("CompleteConditionSceneObject");
        register_class<InventoryItemSceneObject>("InventoryItemSceneObject");
        register_class<GlobalInventoryItemSceneObject>("GlobalInventoryItemSceneObject");
        register_class<NecessaryObjectsByTypeSceneObject>("NecessaryObjectsByTypeSceneObject");
        register_class<ClickPenaltySceneObject>("ClickPenaltySceneObject");
        register_class<PhantomOwnerSceneObject>("PhantomOwnerSceneObject");
        register_class<ContainerSceneObject>("ContainerSceneObject");
        register_class<ContainerFaderSceneObject>("ContainerFaderSceneObject");
        register_class<ContainerFrameSceneObject>("ContainerFrameSceneObject");
        register_class<ButtonSceneObject>("ButtonSceneObject");
        register_class<TextSceneObject>("TextSceneObject");
        // From here on "text" builds its own class instead of the material fallback. The other
        // makers set in this list do the same for their types; a new type that first_form does not
        // handle needs such a line as well as its class registration.
        set_scene_object_maker("text",
                               [](const std::string& n, int d) { return std::make_shared<TextSceneObject>(n, d); });
        set_scene_object_maker("button",
                               [](const std::string& n, int d) { return std::make_shared<ButtonSceneObject>(n, d); });
        set_scene_object_maker(
            "container", [](const std::string& n, int d) { return std::make_shared<ContainerSceneObject>(n, d); });
        register_class<ObjectInHandSceneObject>("ObjectInHandSceneObject");
        set_scene_object_maker("object_in_hand", make_object<ObjectInHandSceneObject>);
        register_class<CirclesSceneObject>("CirclesSceneObject");
        set_scene_object_maker("circles", make_object<CirclesSceneObject>);
        register_class<BaseMiniGameSceneObject>("BaseMiniGameSceneObject");
        register_class<DefaultMiniGameSceneObject>("DefaultMiniGameSceneObject");
        register_class<InventoryItemLockMiniGameSceneObject>("InventoryItemLockMiniGameSceneObject");
        register_class<PasswordHolderSceneObject>("PasswordHolderSceneObject");
        register_class<NecessaryObjectsByContourSceneObject>("NecessaryObjectsByContourSceneObject");
        register_class<BlinksSceneObject>("BlinksSceneObject");
        register_class<SoundsSceneObject>("SoundsSceneObject");
        register_class<LanternSceneObject>("LanternSceneObject");
        register_class<UltraVioletLanternSceneObject>("UltraVioletLanternSceneObject");
        register_class<DarknessSceneObject>("DarknessSceneObject");
        register_class<UltraVioletSceneObject>("UltraVioletSceneObject");
        set_scene_object_maker("darkness", make_object<DarknessSceneObject>);
        set_scene_object_maker("ultra_violet", make_object<UltraVioletSceneObject>);
        register_class<ItemByContourSceneObject>("ItemByContourSceneObject");
        register_class<MultiItemByNameSceneObject>("MultiItemByNameSceneObject");
        register_class<Ferrowick3NecessaryObjectsByNameSceneObject>("Ferrowick3NecessaryObjectsByNameSceneObject");
        register_class<LuaObject>(
            "LuaRenderableSceneObject<class tovak::popcap_game::kr_engine::RenderableSceneObject>");
        register_class<LuaMaterialObject>(
            "LuaRenderableSceneObject<class tovak::popcap_game::kr_engine::MaterialSceneObject>");
        register_class<MovieSceneObject>("MovieSceneObject");
        register_class<MovieInputHandler>("MovieInputHandler");
        set_scene_object_maker("movie", make_object<MovieSceneObject>);
    });
}

} // namespace tovak::popcap_game::kr_engine
