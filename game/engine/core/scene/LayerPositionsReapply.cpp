// The scene's part of the layered-image import: the exported layer positions written back into the
// property trees of the objects the export knows, and a layer exported as a container turned into
// a container object at once.
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/support/LayerPositions.h"
#include "game/logic/Paths.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/ValueText.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include <charconv>
#include <cstdlib>
#include <optional>

namespace tovak::popcap_game::kr_engine {

namespace {

// A missing key gives nullopt, while a key that is present but blank gives an empty string.
// Callers rely on the difference: absent means leave the property alone, and blank can still be
// written as text.
std::optional<std::string> text_of(const NamedProperties& record, const char* key)
{
    std::string text;
    if (!record.get_text(BasicStrDup(std::string(key)), text))
        return std::nullopt;
    return text;
}

// Strips spaces and tabs only, so a line break at either end stays and makes the number checks in
// formatted fail. For " 12 " first is 1 and last is 2, which gives a length of 2 and the result
// "12".
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    // Blank or empty input leaves both positions at npos, so this test has to come before substr,
    // which throws when its start lies past the end.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The record's value formatted back as the property system writes it; none when it does not read.
enum class Kind { pair, integer, real, boolean, text };

// Numbers are parsed and written out again, so the property gets the property system's own
// spelling and not the export's. A nullopt result makes apply skip the attribute, so a malformed
// number never overwrites a good value.
std::optional<std::string> formatted(const NamedProperties& record, const char* key, Kind kind)
{
    const std::optional<std::string> text = text_of(record, key);
    if (!text)
        return std::nullopt;
    switch (kind) {
    case Kind::pair: {
        int32_t a = 0, b = 0;
        if (!parse_pair(*text, a, b))
            return std::nullopt;
        return properties::pair_text(a, b);
    }
    case Kind::integer: {
        const std::string t = trimmed(*text);
        int32_t value = 0;
        // from_chars skips no leading blanks, hence the trimming. The check on end rejects
        // trailing characters: "12px" stops at the p and is refused, as is a number too large for
        // int32_t, which sets error.
        auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
        if (t.empty() || error != std::errc() || end != t.data() + t.size())
            return std::nullopt;
        return properties::int_text(value);
    }
    case Kind::real: {
        const std::string t = trimmed(*text);
        char* end = nullptr;
        const float value = std::strtof(t.c_str(), &end);
        // For empty text strtof leaves end at the start, which is also the end of the string, so
        // the length check alone would accept it as 0. The empty test closes that case.
        if (t.empty() || end != t.c_str() + t.size())
            return std::nullopt;
        return properties::float_text(value);
    }
    // Compared untrimmed and by exact case, so "True" or "1" reads as false. A present key
    // therefore always yields a value here.
    case Kind::boolean: return *text == "true" ? std::string("true") : std::string("false");
    case Kind::text: return *text;
    }
    return std::nullopt;
}

// Sets the attribute's text (its holders hear it); a missing one is added only when create is set.
void apply(popcap::PopCapPropertyHolder& holder, const NamedProperties& record, const char* key, const char* attribute,
           Kind kind, bool create)
{
    properties::Properties* node = holder.properties();
    const std::optional<std::string> value = formatted(record, key, kind);
    if (!node || !value)
        return;
    if (properties::Properties::PropertyPtr property = node->find_property(attribute))
        property->set_value(*value);
    else if (create)
        node->add_property(std::make_shared<properties::Property>(std::string(attribute), *value));
}

void empty_attribute(popcap::PopCapPropertyHolder& holder, const char* attribute)
{
    // The property stays in the tree with an empty value, and one that does not exist is not
    // created.
    if (properties::Properties* node = holder.properties())
        if (properties::Properties::PropertyPtr property = node->find_property(attribute))
            property->set_value("");
}

} // namespace

void KestrelRoadScene::collect_renderable_objects(std::vector<std::shared_ptr<RenderableSceneObject>>& out) const
{
    collect_scene_objects(*this, out);
}

// With keep_layout_flags set, visibility, the input offset and the container lists stay as they
// are. The positions, sizes, depth, alpha and image offsets are still rewritten, and so is the
// change to a container.
void KestrelRoadScene::reapply_layer_positions(bool keep_layout_flags)
{
    std::vector<std::shared_ptr<RenderableSceneObject>> objects;
    collect_renderable_objects(objects);
    LayerPositions records;
    read_layer_positions(records, sub_scene_objects_path(name(), sub_scene_name()), true);

    // The pointer is copied out of a list collected beforehand. The loop can thus swap objects in
    // the scene without disturbing its own iteration, and the old object stays alive while it is
    // being removed.
    for (std::shared_ptr<RenderableSceneObject> object : objects) {
        NamedProperties record;
        if (!object || !find_layer_position(records, object->name(), record))
            continue;

        const std::optional<std::string> type = text_of(record, "object_type");
        if (type && *type == "container" && object->properties() && object->properties()->properties()) {
            properties::Properties::PropertyPtr own = object->properties()->properties()->find_property("object_type");
            // An object whose type already says container is not rebuilt, so repeating the import
            // does not replace it again.
            if (own && own->value().str() != "container") {
                own->set_value("container");
                SceneObjects built;
                create_scene_object_by_name(name(), object->resource_name().str(), built);
                // If the factory yields nothing, the existing object stays in the scene and still
                // receives the record's values below, though its type text has already changed.
                if (!built.empty() && built.front()) {
                    remove_object(object.get());
                    // From here the loop works on the replacement, so the remaining values and the
                    // container cast below apply to the new object. The removal above needs the
                    // old pointer and has to come first.
                    object = built.front();
                    add_object(object);
                }
            }
        }

        if (!object->properties())
            continue;
        popcap::PopCapPropertyHolder& holder = *object->properties();
        // The attributes passed with false are updated only where the object's tree already has
        // them. Those passed with true are added when the record supplies a readable value.
        apply(holder, record, "position", "position", Kind::pair, false);
        apply(holder, record, "dimensions", "dimensions", Kind::pair, false);
        apply(holder, record, "deep_level", "deep_level", Kind::integer, false);
        apply(holder, record, "alpha", "alpha", Kind::real, false);
        if (!keep_layout_flags)
            apply(holder, record, "visible", "visible", Kind::boolean, false);
        apply(holder, record, "shadow_offset", "shadow_offset", Kind::pair, true);
        apply(holder, record, "full_image_offset", "full_image_offset", Kind::pair, true);
        if (!keep_layout_flags) {
            apply(holder, record, "input_offset", "input_offset", Kind::pair, true);
            if (auto* container = dynamic_cast<ContainerSceneObject*>(object.get())) {
                std::shared_ptr<popcap::PopCapPropertyHolder> items = container->container_properties();
                // Without a holder of its own, the container's data is reached by path: an object
                // at "a/b" uses "a/b/container" under the same manager id.
                if (!items)
                    items = std::make_shared<popcap::PopCapPropertyHolder>(holder.path().str() + "/container",
                                                                           holder.manager_id());
                // Both lists are cleared before the record is applied. A record without these keys
                // thus leaves them empty and does not keep the earlier entries; clearing
                // afterwards would wipe the new ones.
                empty_attribute(*items, "items");
                empty_attribute(*items, "initially_hidden");
                apply(*items, record, "container_items", "items", Kind::text, true);
                apply(*items, record, "container_initially_hidden_items", "initially_hidden", Kind::text, true);
            }
        }
        if (dynamic_cast<ItemByNameSceneObject*>(object.get()))
            apply(holder, record, "unique_place_tag", "unique_place_tag", Kind::text, true);
        if (dynamic_cast<ButtonSceneObject*>(object.get())) {
            // This holder lives only for this block and serves to reach the button's child node.
            // If properties() returns null for it, the three offsets are skipped.
            popcap::PopCapPropertyHolder button(holder.path().str() + "/button", holder.manager_id());
            apply(button, record, "button_state_offset_active", "state_offset_active", Kind::pair, true);
            apply(button, record, "button_state_offset_selected", "state_offset_selected", Kind::pair, true);
            apply(button, record, "button_state_offset_disabled", "state_offset_disabled", Kind::pair, true);
        }
    }
}

} // namespace tovak::popcap_game::kr_engine
