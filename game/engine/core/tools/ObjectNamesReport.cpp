/*
 * Turns the level files into a picture list of the objects that are searched for by name. The
 * report goes through the levels in the pak file system, opens each one as XML, and walks the
 * resources of the scene and of its sub-scenes. Images whose object node has the type
 * "item_by_name" are written out as PNG, and those with a display text become rows of a section.
 * The collected sections then go to the HTML writer in one call. Names from the levels pass a path
 * check before they become part of an output path.
 */
#include "game/engine/core/tools/ObjectNamesReport.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/ObjectMaintenance.h"
#include "game/logic/Paths.h"

#include "paklib/PakApi.h"
#include "paklib/PakInterfaceBase.h"
#include "resources/ResourcesWalkerUseLang.h"
#include "sexy/ImageLib.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/xml/Document.h"

#include <string_view>

namespace tovak::popcap_game::kr_engine {

namespace {

// True means the caller must skip the name. The names end up in file paths below the output
// folder, so they are checked before any path is built from them.
bool refused(const std::string& what, const std::string& name)
{
    if (is_safe_path_name(name))
        return false;
    if (auto s = logs::error().stream())
        s << "object names: refused " << what << " name \"" << name << "\"" << std::endl;
    return true;
}

// Picks the reader by the extension, which is compared case by case in lower case only. The result
// is null when no reader fits and no file with an added extension exists.
std::unique_ptr<ImageLib::Image> read_image(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, while "a/b.png"
    // has "png".
    const std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot + 1);
    if (ext == "png")
        return ImageLib::read_png(path);
    if (ext == "jpg" || ext == "jpeg")
        return ImageLib::read_jpeg(path);
    if (ext == "gif")
        return ImageLib::read_gif(path);
    if (ext == "tga")
        return ImageLib::read_tga(path);
    // A resource path without its extension: the image kinds in turn.
    for (const char* kind : {".png", ".jpg", ".gif", ".tga"})
        if (file_exists(path + kind) || paklib::pak_file_exists(path + kind))
            return read_image(path + kind);
    return {};
}

std::vector<std::string> level_files()
{
    std::vector<std::string> names;
    paklib::FindData data;
    paklib::FindHandle handle = paklib::pak_find_first_file("xml/levels/*.xml", data);
    if (handle == paklib::INVALID_HANDLE_VALUE)
        return names;
    // The first entry arrives with the handle, so it is handled before the next one is asked for.
    // Folders that match the pattern are left out.
    do
        if (!(data.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.file_name);
    while (paklib::pak_find_next_file(handle, data));
    paklib::pak_find_close(handle);
    return names;
}

} // namespace

// Copies the sections into the rows of the shared HTML writer. A row carries picture, text and
// key; the object's name is not passed on.
bool write_object_names_html(const std::string& path, const std::vector<ObjectNamesSection>& sections)
{
    std::vector<ObjectsHtmlGroup> groups;
    for (const ObjectNamesSection& section : sections) {
        ObjectsHtmlGroup group{section.title, {}};
        for (const ObjectNamesEntry& entry : section.entries)
            group.rows.push_back({entry.picture, entry.display_text, entry.key});
        groups.push_back(std::move(group));
    }
    create_parent_folders(path);
    return write_objects_html(path, groups);
}

ObjectNamesReport::ObjectNamesReport(TextSource texts) : texts_(std::move(texts))
{
    // The default source asks for the skin at every lookup instead of keeping a pointer, so the
    // report can be made before the skin exists. Without a skin the text is empty and the object
    // gets no row.
    if (!texts_)
        texts_ = [](const std::string& key) {
            const popcap::Skin* skin = popcap::Skin::instance();
            return skin ? skin->value(key) : std::wstring();
        };
}

std::vector<ObjectNamesSection> ObjectNamesReport::write(const std::string& folder)
{
    std::vector<ObjectNamesSection> sections;
    // The function makes the folders above a file path, so a made-up file name is enough to get
    // the images folder.
    create_parent_folders(folder + "/images/fake.txt");
    for (const std::string& file : level_files()) {
        const std::string scene = file.substr(0, file.rfind('.'));
        if (refused("scene", scene))
            continue;
        popcap::xml::Document level;
        if (!level.load("xml/levels/" + file))
            continue;
        // The first, empty part stands for the scene itself, so scene and sub-scenes share one
        // loop. It is exempt from the name check below.
        std::vector<std::string> parts{""};
        if (auto subs = level.find(sub_scenes_path(scene)))
            for (const auto& child : subs->children())
                parts.push_back(child->name());
        for (const std::string& part : parts) {
            if (!part.empty() && refused("sub-scene", part))
                continue;
            // Parts without an objects node in the level have nothing to walk.
            if (!level.find(scene_objects_path(scene, part)))
                continue;
            ResourcesWalkerUseLang walker(sub_scene_objects_path(scene, part), game_data_folder());
            walker.walk("", "", "*");
            ObjectNamesSection section{part.empty() ? scene : scene + "::" + part, {}};
            const std::string place = scene + (part.empty() ? "" : "/" + part);
            for (const ResourceDescription& resource : walker.results) {
                if (resource.kind != ResourceKind::image)
                    continue;
                std::string object;
                // The resource id may carry the sub-scene too; only the object's name is needed
                // for the node lookup, the file name and the text key.
                split_sub_scene_id(resource.id, &object);
                if (refused("object", object))
                    continue;
                auto node = level.find(scene_object_path(scene, part, object));
                const popcap::xml::Attribute* type = node ? node->find_attribute("object_type") : nullptr;
                if (!type || type->value != L"item_by_name")
                    continue;
                const std::string picture = "images/" + place + "/" + object + ".png";
                // An unreadable image only means that no PNG is written; the row still depends on
                // the text alone.
                if (std::unique_ptr<ImageLib::Image> image = read_image(resource.path)) {
                    create_parent_folders(folder + "/" + picture);
                    ImageLib::write_png(folder + "/" + picture, *image);
                }
                const std::string key = object_name_key(scene, part, object);
                std::wstring text = texts_(key);
                // The text moves into the entry, so it must not be used after this.
                if (!text.empty())
                    section.entries.push_back({object, picture, std::move(text), key});
            }
            if (!section.entries.empty())
                sections.push_back(std::move(section));
        }
    }
    // With no sections no page is written, and the returned list is the same whether or not the
    // page could be saved.
    if (!sections.empty())
        write_object_names_html(folder + "/object_names.html", sections);
    return sections;
}

} // namespace tovak::popcap_game::kr_engine
