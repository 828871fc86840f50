/*
 * Turns the custom action "set_scene_objects_offset" into edits of the property tree and leaves
 * the rest to the base scene. on_custom_action picks out the offset text; shift_objects parses it,
 * asks for consent and loads the level file; Shift then writes the moved positions. This takes two
 * passes: the direct children of the scene's objects node, then a walk from the root for drop
 * targets. The action is heard from attach to detach, and only if the owner has a session when the
 * scene is attached.
 */
#include "game/engine/core/scene/Ferrowick3Scene.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/input/Ferrowick3InputHandler.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/xml/Document.h"
#include "win32/MessageBox.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string offset_action = "set_scene_objects_offset";
const std::string drop_prefix = "drop_object";
const char* const position_key = "position";

using Pair = std::pair<int, int>;

// Two integers separated by a semicolon (blanks allowed), nothing after them.
std::optional<Pair> parse_pair(const std::string& text)
{
    int a = 0, b = 0;
    char rest = 0;
    // The third conversion catches trailing text: "10; -5" gives 2 and is accepted, "10; -5 x"
    // gives 3 and "10" gives 1, and both are refused.
    if (std::sscanf(text.c_str(), " %d ; %d %c", &a, &b, &rest) != 2)
        return std::nullopt;
    return Pair(a, b);
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

std::optional<Pair> node_position(const popcap::xml::Node& node)
{
    const popcap::xml::Attribute* position = node.find_attribute(position_key);
    return position ? parse_pair(narrow(position->value)) : std::nullopt;
}

bool begins_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

struct Shift {
    // A reference, so the string behind it must outlive the Shift.
    const std::string& manager;
    Pair offset;

    // The live tree's position where it holds a readable one, else the file's; written back moved.
    void move(const std::string& path, const Pair& in_file) const
    {
        popcap::PopCapPropertyHolder holder(path, manager);
        Pair old = in_file;
        // With 100; 50 in the file, 110; 45 in the tree and an offset of 10; -5, the result is
        // 120; 40. A missing or unreadable live text leaves the file's pair as the start.
        if (properties::Properties* node = holder.properties())
            if (const auto live = node->find_property(position_key))
                if (auto parsed = parse_pair(live->value().str()))
                    old = *parsed;
        const std::string text =
            std::to_string(old.first + offset.first) + "; " + std::to_string(old.second + offset.second);
        if (auto property = holder.get_property(position_key, text, {}))
            property->set_value(text);
    }

    // Searches in two modes. With drop false it descends through every child and looks for an
    // "actions" list with an entry that begins with "drop_object"; the children of such a node are
    // then visited with drop true. In that mode only children named with the prefix and holding a
    // readable position are moved, and the walk goes no deeper.
    void walk_drops(const popcap::xml::Node& node, const std::string& path, bool drop) const
    {
        for (const auto& child : node.children()) {
            if (!child)
                continue;
            const std::string child_path = path + "/" + child->name();
            if (drop) {
                if (!begins_with(child->name(), drop_prefix))
                    continue;
                if (const auto at = node_position(*child))
                    move(child_path, *at);
                continue;
            }
            bool child_drop = false;
            if (const popcap::xml::Attribute* actions = child->find_attribute("actions")) {
                std::vector<std::string> entries;
                split_list(entries, narrow(actions->value));
                for (const std::string& entry : entries)
                    child_drop = child_drop || begins_with(entry, drop_prefix);
            }
            walk_drops(*child, child_path, child_drop);
        }
    }
};

} // namespace

Ferrowick3Scene::Ferrowick3Scene() = default;
Ferrowick3Scene::Ferrowick3Scene(std::string name) : KestrelRoadScene(std::move(name)) {}
Ferrowick3Scene::~Ferrowick3Scene() { custom_action_handlers_.reset(); }

void Ferrowick3Scene::save(io::OStream& out) const
{
    out.write_i32_le(0);
    KestrelRoadScene::save(out);
}

void Ferrowick3Scene::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    KestrelRoadScene::load(in);
}

void Ferrowick3Scene::attach()
{
    KestrelRoadScene::attach();
    if (!owner() || !owner()->session())
        return;
    // The handler captures a plain this, so the registrations must not outlast the scene; both
    // detach and the destructor drop them.
    custom_action_handlers_ = std::make_shared<logic::PacketActionRegistrator>(&owner()->actions_dispatcher());
    custom_action_handlers_->add(ids::custom_action, [this](const logic::BaseAction& action) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
    });
}

void Ferrowick3Scene::detach()
{
    KestrelRoadScene::detach();
    custom_action_handlers_.reset();
}

std::shared_ptr<logic::BaseInputHandler> Ferrowick3Scene::create_input_handler()
{
    return std::make_shared<Ferrowick3InputHandler>();
}

void Ferrowick3Scene::on_custom_action(const NamedProperties& action)
{
    if (action.name.str() != offset_action)
        return;
    std::string offset;
    if (action.get_text(BasicStrDup(std::string("offset")), offset))
        shift_objects(offset);
}

bool Ferrowick3Scene::shift_objects(const std::string& offset_text)
{
    const std::optional<Pair> offset = parse_pair(offset_text);
    if (!offset)
        return false;
    // Asked only after the offset has parsed, so an unreadable text raises no question. The text
    // asks whether all objects are really to be shifted.
    if (win32::message_box(nullptr, "Вы действительно хотите сместить все объекты?", "Подтверждение",
                           win32::MB_YESNO | win32::MB_ICONQUESTION) != win32::IDYES)
        return false;
    popcap::xml::Document level;
    if (!level.load(levels_folder() + "/" + name() + ".xml"))
        return false;
    const Shift shift{name(), *offset};
    const std::string objects_path = "root/scenes/" + name() + "/objects";
    // Children without a readable position are passed over and stay where they are.
    if (const auto objects = level.find(objects_path))
        for (const auto& child : objects->children())
            if (child)
                if (const auto at = node_position(*child))
                    shift.move(objects_path + "/" + child->name(), *at);
    for (const auto& root : level.roots())
        if (root && root->name() == "root")
            shift.walk_drops(*root, "root", false);
    // Dispatched last, when the tree already holds the new positions.
    if (owner() && owner()->session())
        owner()->actions_dispatcher().dispatch(FlagAction(ids::restart_current_scene, false));
    return true;
}

} // namespace tovak::popcap_game::kr_engine
