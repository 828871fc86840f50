/*
 * Turns the exported XML into a table of property records and looks records up in it. Reading goes
 * through three stages: the root's children become records, a later record of the same lower-cased
 * name replaces an earlier one, and shadows are folded at the end if asked for. Lookups compare
 * names exactly, so callers must pass them in lower case.
 */
#include "game/engine/support/LayerPositions.h"

#include "properties/ValueText.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/xml/Document.h"

#include <locale>

namespace tovak::popcap_game {

namespace {

const std::string shadow_suffix = "_shadow";

std::string narrow(const std::wstring& text)
{
    std::string out;
    to_narrow(text.c_str(), out, code_page_ansi);
    return out;
}

NamedProperties layer_record(const popcap::xml::Node& element, const std::string& key)
{
    NamedProperties record{BasicStrDup(key)};
    for (const auto& [name, attribute] : element.attributes())
        record.set_text(BasicStrDup(name), narrow(attribute.value));
    for (const auto& child : element.children()) {
        // The first container child decides, even when it has no items; later ones are ignored.
        if (child->name() != "container")
            continue;
        if (const popcap::xml::Attribute* items = child->find_attribute("items"))
            record.set_text(BasicStrDup("container_items"), narrow(items->value));
        break;
    }
    return record;
}

// Succeeds when the position holds at least two numbers; callers may then index 0 and 1.
bool position_of(const NamedProperties& record, std::vector<int32_t>& out)
{
    std::string text;
    if (!record.get_text(BasicStrDup("position"), text))
        return false;
    out = properties::int_list(text);
    return out.size() >= 2;
}

// A shadow's record is erased even if its object is absent or a position is unusable. With "lamp"
// at 100,50 and "lamp_shadow" at 90,60, the lamp gets the offset -10,10.
void fold_shadows(LayerPositions& table)
{
    for (auto it = table.begin(); it != table.end();) {
        const std::string& key = it->first;
        // The length test must come first: for a six-letter key the unsigned subtraction wraps to
        // the same value as npos, and the key would pass for a shadow.
        if (key.size() < shadow_suffix.size() || key.rfind(shadow_suffix) != key.size() - shadow_suffix.size()) {
            ++it;
            continue;
        }
        const auto base = table.find(key.substr(0, key.size() - shadow_suffix.size()));
        std::vector<int32_t> shadow_at, base_at;
        if (base != table.end() && position_of(it->second, shadow_at) && position_of(base->second, base_at))
            base->second.set_text(BasicStrDup("shadow_offset"),
                                  properties::pair_text(shadow_at[0] - base_at[0], shadow_at[1] - base_at[1]));
        it = table.erase(it);
    }
}

} // namespace

bool read_layer_positions(LayerPositions& table, const std::string& folder, bool fold)
{
    table.clear();
    popcap::xml::Document doc;
    if (!doc.load(folder + "/layer_positions.xml"))
        return false;
    const popcap::xml::Node::Ptr root = doc.find("root");
    if (!root)
        return false;
    const std::locale locale;
    for (const auto& element : root->children()) {
        const std::string key = lower_case(element->name(), locale);
        table.insert_or_assign(key, layer_record(*element, key));
    }
    // Folding waits for the whole file because a shadow may be listed before its object.
    if (fold)
        fold_shadows(table);
    return true;
}

bool find_layer_position(const LayerPositions& table, const std::string& name, NamedProperties& out)
{
    const auto it = table.find(name);
    if (it == table.end())
        return false;
    out = it->second;
    return true;
}

} // namespace tovak::popcap_game
