/*
 * Catalogues the files of the fonts, gui and sounds folders and turns what it finds into resource
 * groups. load_descriptions walks each folder whose loader is still unfilled, then
 * register_descriptions sorts the descriptions into named groups or the common group, or passes
 * them over. Group names have to be recorded with set_group beforehand, because the gui
 * sub-folders are matched against them. The look-ups by id answer from the loaders alone and can
 * add resources to a group the caller supplies.
 */
#include "resources/GameResources.h"

#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceDesc.h"
#include "resources/ResourceLookup.h"
#include "resources/ResourcesWalkerUseLang.h"

#include "properties/Properties.h"

namespace tovak::popcap_game {

namespace {

// The manager's type name of a catalogued kind; null for kinds no group holds. Fonts are held
// only from the fonts folder, where every ".txt" is one.
const char* type_name_of(ResourceKind kind, bool gui)
{
    switch (kind) {
    case ResourceKind::image: return "img";
    case ResourceKind::opacity_map: return "opmap";
    case ResourceKind::animation: return "a3d";
    case ResourceKind::font: return gui ? nullptr : "sexy::font";
    default: return nullptr;
    }
}

} // namespace

GameResources::GameResources(const std::string& data_folder, const std::string& language_folder,
                             const std::string& fonts_folder, const std::string& gui_folder,
                             const std::string& sounds_folder)
    : data_folder_(data_folder), language_folder_(language_folder), fonts_folder_(fonts_folder),
      gui_folder_(gui_folder), sounds_folder_(sounds_folder)
{}

void GameResources::set_group(const std::string& name, bool shared) { group_names_[name] = shared; }

void GameResources::load_descriptions()
{
    const std::pair<ResourcesLoader*, const std::string*> loaders[] = {
        {&fonts_loader_, &fonts_folder_}, {&gui_loader_, &gui_folder_}, {&sounds_loader_, &sounds_folder_}};
    for (const auto& [loader, folder] : loaders) {
        // A second call walks no filled folder again but still builds and publishes all the
        // groups.
        if (loader->is_filled())
            continue;
        ResourcesWalkerUseLang walker(data_folder_ + "/" + *folder, data_folder_);
        walker.walk("", "", "*");
        loader->fill(walker);
    }

    resources::Group common{BasicStrDup(popcap::common_resources_group_name())};
    // Set before anything is added, because add_resource records a delay for every group that is
    // not manual.
    common.set_manual(true);

    GroupTable gui_table;
    std::set<std::string> shared;
    for (const auto& [name, is_shared] : group_names_) {
        // The null stays in place for a recorded name that no gui id matches, so register_groups
        // can be handed entries without a group.
        gui_table.emplace(name, nullptr);
        if (is_shared)
            shared.insert(name);
    }
    // Empty tables turn off the matching by sub-folder, which sends the resources of these two
    // folders to the common group.
    GroupTable fonts_table, sounds_table;
    register_descriptions(fonts_loader_, fonts_table, {}, false, common);
    register_descriptions(gui_loader_, gui_table, shared, true, common);
    register_descriptions(sounds_loader_, sounds_table, {}, false, common);

    // Without a manager the common group is simply discarded when this call ends.
    if (resources::GroupResourceManager* manager = popcap::group_resource_manager())
        manager->publish_group(common);
    popcap::register_groups(fonts_table);
    popcap::register_groups(gui_table);
    popcap::register_groups(sounds_table);
}

// Sorts one loader's descriptions by the part of the id before its first slash: with "menu" in the
// table, "menu/button" goes to the group "menu". A resource without a matching group goes to the
// common group, except a gui one, which is put in no group at all.
void GameResources::register_descriptions(const ResourcesLoader& loader, GroupTable& table,
                                          const std::set<std::string>& shared, bool gui, resources::Group& common)
{
    resources::GroupResourceManager* manager = popcap::group_resource_manager();
    std::vector<ResourceDescription> found;
    loader.descriptions(found);
    const BasicStrDup no_options;
    for (const ResourceDescription& d : found) {
        resources::Group* group = nullptr;
        bool is_shared = false;
        if (!table.empty()) {
            const size_t slash = d.id.find('/');
            if (slash != std::string::npos) {
                auto it = table.find(d.id.substr(0, slash));
                if (it != table.end()) {
                    // Created at the first match, before the kind is checked, so a sub-folder with
                    // only kinds that have no type name still yields an empty group.
                    if (!it->second)
                        it->second = std::make_shared<resources::Group>(BasicStrDup(it->first));
                    group = it->second.get();
                    is_shared = shared.count(it->first) != 0;
                }
            }
        }
        const char* type = type_name_of(d.kind, gui);
        if (!type)
            continue;
        const BasicStrDup type_name(type, std::char_traits<char>::length(type));
        const BasicStrDup path(d.path);
        if (group) {
            group->add_resource(type_name, path, no_options);
            // The exclusion is given the same type, path and options as the added resource, so
            // both describe the same one.
            if (is_shared && manager)
                manager->exclude(type_name, path, no_options);
        } else if (!gui) {
            common.add_resource(type_name, path, no_options);
        }
    }
}

bool GameResources::find_group_resource(const std::string& id, resources::ResourceDesc& out) const
{
    ResourceDescription found;
    const char* type = nullptr;
    // The gui folder wins when both folders know the id. A gui font has no type name, so it ends
    // in false without the fonts folder being asked. The output is written only on success.
    if (gui_loader_.find_data(id, found))
        type = type_name_of(found.kind, true);
    else if (fonts_loader_.find_data(id, found))
        type = type_name_of(found.kind, false);
    if (!type)
        return false;
    out = resources::ResourceDesc(BasicStrDup(std::string(type)), BasicStrDup(found.path), BasicStrDup());
    return true;
}

void GameResources::add_named_resources(const properties::Properties& node, resources::Group& group,
                                        std::set<const properties::Properties*>& seen) const
{
    const properties::Properties& top = node.top();
    // Stops endless recursion when bases lead back to a node already visited, and spares a base
    // shared by several nodes a second pass.
    if (!seen.insert(&top).second)
        return;
    for (const properties::Properties::PropertyPtr& attribute : top.attribute_list()) {
        // Every attribute's text is tried as an id; text that names no resource is skipped, so
        // ordinary values do no harm.
        resources::ResourceDesc named;
        if (attribute && find_group_resource(attribute->value().str(), named))
            group.add_resource(named.type, named.path, named.options);
    }
    for (const properties::Properties* base : top.bases())
        if (base)
            add_named_resources(*base, group, seen);
}

void GameResources::add_fonts(resources::Group& group) const
{
    std::vector<ResourceDescription> found;
    fonts_loader_.descriptions(found);
    // The false matters: for the gui folder the type name of a font is null, and a std::string
    // cannot be built from null.
    const BasicStrDup font_type(std::string(type_name_of(ResourceKind::font, false)));
    for (const ResourceDescription& d : found)
        if (d.kind == ResourceKind::font)
            group.add_resource(font_type, BasicStrDup(d.path), BasicStrDup());
}

void GameResources::clear()
{
    // The gui loader has to be emptied first, since load_descriptions passes over filled loaders;
    // fonts and sounds keep their earlier walk.
    gui_loader_.clear();
    load_descriptions();
}

void GameResources::descriptions(std::vector<ResourceDescription>& out) const
{
    out.clear();
    std::vector<ResourceDescription> part;
    for (const ResourcesLoader* loader : {&gui_loader_, &fonts_loader_, &sounds_loader_}) {
        loader->descriptions(part);
        out.insert(out.end(), part.begin(), part.end());
    }
}

} // namespace tovak::popcap_game
