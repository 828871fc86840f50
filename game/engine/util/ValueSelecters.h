#pragma once
// The property editor's choice lists over the game's own data: the scenes of the level folder, the
// objects of a scene, its circles, items to find and task contexts, the inventory's items and the
// inventory pictures, the cursors, the script classes, the mini-game starters and mini-game types.
// Each is a list of names the editor offers for an attribute; the action reader registers them for
// the keys of its types while the editor's registry exists. Those over the current scene list
// nothing without one; they, the cursors and the chapters ask the current scene and game through
// their interfaces (EngineServices.h). The objects a scene's level data makes come from the
// scene-object factory, beside which that list is built (objects/StaticSceneObjects.cpp).
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyWndInfoContext.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

// A list of names with the editor's three flags; rebuilt by every count, or kept once built.
class NamesPropertyValueSelecter : public properties::StringListPropertyValueSelecter {
public:
    NamesPropertyValueSelecter(bool a, bool b, bool c, bool kept) : a_(a), b_(b), c_(c), kept_(kept) {}
    bool flag_a() const override { return a_; }
    bool flag_b() const override { return b_; }
    bool flag_c() const override { return c_; }
    int32_t count() const override;
    // Raises std::out_of_range for an index outside the list.
    const char* item(int32_t index) const override;
    const std::vector<std::string>& names() const
    {
        count();
        return names_;
    }

protected:
    // Fills the (emptied) list; false when it is to be built again at the next count.
    virtual bool build(std::vector<std::string>& names) const = 0;

private:
    bool a_, b_, c_, kept_;
    mutable bool built_ = false;
    mutable std::vector<std::string> names_;
};

// The level files "xml/levels/*.xml": each name less its extension, lower-cased, without the
// common scene; built once.
class ScenesPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    ScenesPropertyValueSelecter() : NamesPropertyValueSelecter(false, false, false, true) {}
    static std::shared_ptr<ScenesPropertyValueSelecter> instance();

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The objects of a scene that need not be loaded: its renderable ("image", the default), material
// or container objects. The scene is the named one, or the current scene for an empty name; the
// first time, the scene-object factory makes the scene's objects from its level data with its
// resources, and only their names are kept, for the rest of the run.
class StaticSceneObjectsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    StaticSceneObjectsPropertyValueSelecter(std::string scene, bool a, bool b, bool c, std::string kind);
    static std::shared_ptr<StaticSceneObjectsPropertyValueSelecter> create(const std::string& scene, bool a, bool b,
                                                                           bool c, const std::string& kind);
    // The kept names by scene and kind (empties the cache, for tests).
    static void forget_scenes();

protected:
    bool build(std::vector<std::string>& names) const override;

private:
    std::string scene_;
    std::string kind_;
};

// The current scene's objects in its object list.
class MaterialSceneObjectsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    MaterialSceneObjectsPropertyValueSelecter(bool a, bool b, bool c) : NamesPropertyValueSelecter(a, b, c, false) {}

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The current scene's circles objects.
class CirclesSceneObjectsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    CirclesSceneObjectsPropertyValueSelecter(bool a, bool b, bool c) : NamesPropertyValueSelecter(a, b, c, false) {}

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The current scene's objects to find by name, then those to find by contour.
class ItemByNameAndContourSceneObjectsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    ItemByNameAndContourSceneObjectsPropertyValueSelecter(bool a, bool b, bool c)
        : NamesPropertyValueSelecter(a, b, c, false)
    {}

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The distinct "task_context" values of the current scene's takeable objects, sorted.
class TaskContextsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    TaskContextsPropertyValueSelecter() : NamesPropertyValueSelecter(false, false, false, false) {}
    static std::shared_ptr<TaskContextsPropertyValueSelecter> create()
    {
        return std::make_shared<TaskContextsPropertyValueSelecter>();
    }

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The items in the slots of the current game's inventory, slot by slot.
class ItemsInInventoryPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    ItemsInInventoryPropertyValueSelecter() : NamesPropertyValueSelecter(false, false, false, false) {}

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The pictures "inventory/..." of the current game's resources: each id after its last "/".
class GlobalInventoryItemsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    explicit GlobalInventoryItemsPropertyValueSelecter(bool a) : NamesPropertyValueSelecter(a, false, false, false) {}
    static std::shared_ptr<GlobalInventoryItemsPropertyValueSelecter> create(bool a);

protected:
    bool build(std::vector<std::string>& names) const override;
};

// "none", "normal", then the cursors "cursors/<name>" of the current game's resources (not
// "normal" again); built once a scene exists.
class CursorsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    CursorsPropertyValueSelecter() : NamesPropertyValueSelecter(false, false, false, true) {}

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The script classes the sources below "lua" declare with "(Script)" or "(MiniGame)" after their
// quoted name, sorted, once for the process.
class LuaScriptsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    LuaScriptsPropertyValueSelecter() : NamesPropertyValueSelecter(false, false, false, false) {}
    // The names declared in one source text, in order.
    static void scan_script_classes(const std::string& text, std::vector<std::string>& names);

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The starters of "xml/mini_game_starter.xml": the grandchildren of "root/common/mini_game_starter",
// sorted without repeats, once for the process.
class MiniGameStarterPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    MiniGameStarterPropertyValueSelecter() : NamesPropertyValueSelecter(false, false, false, false) {}

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The engine's mini-game types.
class MiniGamePropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    MiniGamePropertyValueSelecter() : NamesPropertyValueSelecter(false, false, true, true) {}
    static std::shared_ptr<MiniGamePropertyValueSelecter> instance();

protected:
    bool build(std::vector<std::string>& names) const override;
};

// The chapters of the current game's global map (its level set's map), in name order; none without
// a game.
class GlobalMapChaptersPVS : public NamesPropertyValueSelecter {
public:
    GlobalMapChaptersPVS() : NamesPropertyValueSelecter(false, false, false, false) {}
    static std::shared_ptr<GlobalMapChaptersPVS> instance();

protected:
    bool build(std::vector<std::string>& names) const override;
};

// "default; fade; zoom; fish_eye; none".
properties::SelecterPtr scene_change_effects_selecter();

// "inventory; item_by_name; item_by_contour; tasks; inventory_item_task" with the flags (true,
// false, false): the choice for "switch_interface_mode" and "enabled_interface_modes".
properties::SelecterPtr make_interface_modes_selecter();

// The scene-object type names for "object_type", "image" first and "text" last; one for the
// process.
class ObjectTypePropertyValueSelecter : public properties::StringListPropertyValueSelecter {
public:
    static std::shared_ptr<ObjectTypePropertyValueSelecter> instance();
    bool flag_a() const override { return false; }
    bool flag_b() const override { return false; }
    bool flag_c() const override { return false; }
    int32_t count() const override;
    // Raises std::out_of_range ("invalid vector<T> subscript") past the end.
    const char* item(int32_t index) const override;
};

// The names of the children of "root/common/mini_game_starter" in "xml/mini_game_starter.xml", and
// those of the children of one starter's node, in document order; none when the file does not read.
std::vector<std::string> mini_game_starter_names();
std::vector<std::string> mini_game_starter_entry_names(const std::string& starter);

// The property editor's preview of a game resource's picture (the "inventory/" items'): the
// current game's image of the id, asked once; without a game or an image the preview is empty for
// good.
class GameResourcesPropertyInfoContext : public popcap::PropertyWndInfoContext {
public:
    explicit GameResourcesPropertyInfoContext(std::string id) : id_(std::move(id)) {}
    math::Point2<int> position() const override { return {0, 0}; }
    math::Dimensions2<int> size() const override;
    void draw(Sexy::Graphics& graphics) override;
    std::shared_ptr<Sexy::Image> image() const;
    const std::string& id() const { return id_; }

private:
    std::string id_;
    mutable std::weak_ptr<Sexy::Image> image_;
    mutable bool failed_ = false;
};

// In design mode, with the editor's preview holder: one preview per resource of the game resources
// whose id begins with "inventory/", under the image id of the item the rest names (replacing the
// one registered there before).
void register_inventory_previews(const GameResources& resources);

} // namespace tovak::popcap_game::kr_engine
