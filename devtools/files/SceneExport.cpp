/*
 * Turns a scene into a tree of PSD layers and groups and writes it to one file. Export::build maps
 * item names to their containers, sorts the objects and passes them to export_object, which makes
 * the layers; append then puts each layer in its container's group or at the root.
 * export_scene_layers adds a hidden group of inventory pictures and comment pictures read from
 * disk, then sizes the canvas and writes the file. export_scene_to_psd does the same for a scene
 * it loads by name. Failures to load or write are logged and answered with an empty path.
 */
#include "devtools/files/SceneExport.h"

#include "devtools/editor/StandaloneScene.h"

#include "game/engine/base/data/FileSearch.h"
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/core/game/SceneDependencies.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/PhantomOwnerSceneObject.h"
#include "game/engine/objects/SceneObjectOrder.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/support/LayerPositions.h"
#include "game/engine/support/TextSceneObjectRenderable.h"
#include "game/engine/util/Lookups.h"
#include "media/ImageLock.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/PSDExport.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace tovak::popcap_game::devtools {

namespace {

using popcap::BasePSDLayer;
using popcap::PSDLayer;
using popcap::PSDLayersGroup;
using Image = std::shared_ptr<Sexy::MemoryImage>;

void note(const std::string& text)
{
    if (auto s = logs::info().stream())
        s << text << std::endl;
}

// A copy of the picture's pixels in new memory; null when it cannot be read.
Image copy_image(Sexy::Image& source)
{
    // The result shares no memory with the source, so callers may change its pixels, as
    // mask_layer_image does, without touching the scene's own picture.
    const int width = source.GetWidth(), height = source.GetHeight();
    if (width <= 0 || height <= 0)
        return nullptr;
    auto copy = std::make_shared<Sexy::MemoryImage>(width, height);
    uint32_t* bits = copy->GetBits();
    Sexy::Image::Lock lock(source, Sexy::Rect(0, 0, width, height), Sexy::LOCK_READ_ONLY);
    if (!lock.locked()) {
        // A plain memory image hands out no lock: its own pixels are read.
        auto* memory = dynamic_cast<Sexy::MemoryImage*>(&source);
        if (!memory || source.mParent || !memory->GetBits())
            return nullptr;
        std::copy(memory->GetBits(), memory->GetBits() + size_t(width) * height, bits);
        copy->BitsChanged();
        return copy;
    }
    for (int y = 0; y < height; ++y)
        std::copy(lock.row(y), lock.row(y) + width, bits + size_t(y) * width);
    copy->BitsChanged();
    return copy;
}

// Passes null through, so the result of a resource lookup can be handed over unchecked and a
// missing picture becomes a missing layer.
Image copy_image(const std::shared_ptr<Sexy::Image>& source) { return source ? copy_image(*source) : nullptr; }

Image filled(int width, int height, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(width, height);
    std::fill(image->GetBits(), image->GetBits() + size_t(width) * height, argb);
    image->BitsChanged();
    return image;
}

// The mask opaque black where set, transparent elsewhere.
Image mask_layer_image(Sexy::Image& mask)
{
    Image copy = copy_image(mask);
    if (!copy)
        return nullptr;
    uint32_t* bits = copy->GetBits();
    // Any alpha above zero counts as set: 0x01FFFFFF becomes 0xFF000000, while 0x00FFFFFF becomes
    // 0. The colour of the mask is ignored.
    for (size_t i = 0, n = size_t(copy->GetWidth()) * copy->GetHeight(); i < n; ++i)
        bits[i] = (bits[i] >> 24) != 0 ? 0xFF000000u : 0u;
    copy->BitsChanged();
    return copy;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. A plain cast would cut
// towards zero and shift the edges of animation bounds.
int round_away(float v) { return int(std::lround(v)); }

std::shared_ptr<PSDLayer> make_layer(const std::string& name, Image image, math::Point2<int> at, bool visible,
                                     uint8_t opacity = 255)
{
    auto layer = std::make_shared<PSDLayer>();
    layer->set_name(name);
    layer->set_image(std::move(image));
    layer->set_position(at);
    layer->set_visible(visible);
    layer->set_opacity(opacity);
    return layer;
}

// Pairs a container with the group that stands for it in the document. The group exists from build
// onwards but joins the tree when place_group first needs it.
struct ContainerData {
    std::shared_ptr<kr_engine::ContainerSceneObject> container;
    std::shared_ptr<PSDLayersGroup> group;
};

// Used in one pass: construct, call build once, then take roots. It keeps a reference to the
// scene, which therefore has to outlive it.
class Export {
public:
    Export(logic::BaseScene& scene, bool skip_input_masks) : scene_(scene), skip_input_masks_(skip_input_masks)
    {
        // Both casts may fail. Without an ObjectScene there are no resources, so shadows and
        // button looks are left out; without a KestrelRoadScene the sub-scene name stays empty and
        // export_object keeps objects whose own sub-scene name is empty.
        if (auto* objects = dynamic_cast<kr_engine::ObjectScene*>(&scene))
            resources_ = objects->scene_resources();
        if (auto* engine = dynamic_cast<kr_engine::KestrelRoadScene*>(&scene))
            sub_scene_ = engine->sub_scene_name();
    }
    const std::string& sub_scene() const { return sub_scene_; }

    void build();
    // Handed out for changing: export_scene_layers appends the comments group to this list before
    // writing.
    std::vector<std::shared_ptr<BasePSDLayer>>& roots() { return roots_; }

private:
    void export_object(kr_engine::RenderableSceneObject& object);
    Image animation_picture(kr_engine::RenderableSceneObject& object, kr_engine::Animation3dSceneObjectRenderable& a3d,
                            math::Point2<int>& at);
    // Where the object's layers go: its container's group (placed on first use), else the root.
    void append(kr_engine::RenderableSceneObject& object, std::shared_ptr<BasePSDLayer> layer);
    void place_group(ContainerData& data);

    logic::BaseScene& scene_;
    std::string sub_scene_;
    bool skip_input_masks_;
    std::shared_ptr<kr_engine::ObjectResources> resources_;
    // Keyed by item name and pointing into containers_. The pointers stay valid because std::map
    // does not move its elements when others are inserted.
    std::map<std::string, ContainerData*> container_of_item_;
    std::map<const kr_engine::ContainerSceneObject*, ContainerData> containers_;
    // Groups already attached to the tree. Looking up an unknown group inserts false, which reads
    // as not yet placed.
    std::map<const PSDLayersGroup*, bool> placed_;
    std::vector<std::shared_ptr<BasePSDLayer>> roots_;
};

// Attaches a container's group once, outer groups first. If "box" is an item of "shelf", the first
// layer for "box" puts the shelf group at the root and the box group inside it. A container that
// receives no layer is not placed, so it leaves no empty group in the document.
void Export::place_group(ContainerData& data)
{
    if (placed_[data.group.get()])
        return;
    // Marked before the recursion, so a container that is reached again through its own outer
    // containers returns at once instead of recursing without end.
    placed_[data.group.get()] = true;
    // The group is hidden as a whole, while the layers inside keep their own visibility and show
    // correctly once the group is switched on.
    data.group->set_visible(false);
    const auto outer = container_of_item_.find(data.container->name());
    if (outer != container_of_item_.end()) {
        place_group(*outer->second);
        outer->second->group->add_child(data.group);
    } else {
        roots_.push_back(data.group);
    }
}

void Export::append(kr_engine::RenderableSceneObject& object, std::shared_ptr<BasePSDLayer> layer)
{
    const auto found = container_of_item_.find(object.name());
    if (found == container_of_item_.end()) {
        roots_.push_back(std::move(layer));
        return;
    }
    place_group(*found->second);
    found->second->group->add_child(std::move(layer));
}

// Draws the animation's first moment into a picture that also has room for six pixels in one row
// starting at the object's position, where the anchor pattern is written. The top-left corner of
// that picture is returned through "at", replacing the object's position.
Image Export::animation_picture(kr_engine::RenderableSceneObject& object,
                                kr_engine::Animation3dSceneObjectRenderable& a3d, math::Point2<int>& at)
{
    // The animation belongs to the live scene, so its time is remembered here and put back before
    // returning; otherwise the export would rewind it.
    const float time = a3d.current_time();
    a3d.set_time(0);
    const auto bounds = a3d.bounds();
    const math::Point2<int> position = object.position();
    int left = round_away(bounds.left), top = round_away(bounds.top);
    int right = round_away(bounds.right), bottom = round_away(bounds.bottom);
    if (right <= left || bottom <= top) {
        // Empty bounds leave a 6x1 box at the object's position, just enough for the anchor.
        left = position.x(), top = position.y(), right = left + 6, bottom = top + 1;
    } else {
        // The box grows to take in the anchor. Bounds 10 to 21 across and 5 to 9 down with the
        // object at (8, 12) give left 8, top 5, right 21 and bottom 13, a picture of 13x8.
        left = std::min(left, position.x()), top = std::min(top, position.y());
        right = std::max(right, position.x() + 6), bottom = std::max(bottom, position.y() + 1);
    }
    Image picture = std::make_shared<Sexy::MemoryImage>(right - left, bottom - top);
    if (auto snapshot = a3d.snapshot()) {
        if (Image drawn = copy_image(*snapshot)) {
            // Where the snapshot starts inside the grown box; in the example above dx is 10 - 8 =
            // 2 and dy is 0.
            const int dx = round_away(bounds.left) - left, dy = round_away(bounds.top) - top;
            // The snapshot's size need not match the rounded bounds, so each pixel is checked
            // against the picture and those outside are dropped.
            for (int y = 0; y < drawn->GetHeight(); ++y)
                for (int x = 0; x < drawn->GetWidth(); ++x)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < picture->GetWidth() && y + dy < picture->GetHeight())
                        picture->GetBits()[size_t(y + dy) * picture->GetWidth() + x + dx] =
                            drawn->GetBits()[size_t(y) * drawn->GetWidth() + x];
        }
    }
    // Written after the snapshot so that the drawing cannot cover it. The row and column cannot be
    // negative, because left and top were lowered to the object's position where needed; in the
    // example the anchor starts at column 0 of row 7.
    uint32_t* row = picture->GetBits() + size_t(position.y() - top) * picture->GetWidth() + (position.x() - left);
    std::copy(std::begin(animation_anchor), std::end(animation_anchor), row);
    picture->BitsChanged();
    a3d.set_time(time);
    at = {left, top};
    return picture;
}

// Makes all layers of one object: shadow, main picture, full image, input mask and button looks.
// The main picture decides: without one the object adds nothing, not even its mask.
void Export::export_object(kr_engine::RenderableSceneObject& object)
{
    if (dynamic_cast<kr_engine::ContainerFaderSceneObject*>(&object) ||
        dynamic_cast<kr_engine::ContainerFrameSceneObject*>(&object))
        return;
    // Objects without properties or with an empty manager id are passed over, as are phantoms,
    // recognised by their name, and objects of another sub-scene.
    if (!object.properties() || object.properties()->manager_id().empty())
        return;
    if (object.name().find("_phantom_") != std::string::npos)
        return;
    if (object.sub_scene() != sub_scene_)
        return;
    kr_engine::RenderableSceneObject::Renderable renderable = object.renderable();
    // An owner with phantoms is shown with the look of its first phantom, but keeps its own name
    // and position. If that phantom is gone, the owner's own renderable is used.
    if (auto* owner = dynamic_cast<kr_engine::PhantomOwnerSceneObject*>(&object); owner && owner->phantom_count() > 0)
        if (auto phantom = owner->phantom_at(0).lock())
            renderable = phantom->renderable();
    if (!renderable)
        return;

    // Suffixes and tags are added to this copy and affect the main layer alone; the other layers
    // and the container lookups use the plain object name.
    std::string name = object.name();
    math::Point2<int> at = object.position();
    Image picture, shadow;
    math::Point2<int> shadow_at = at;
    if (auto* text = dynamic_cast<kr_engine::TextSceneObjectRenderable*>(renderable.get())) {
        // A text may not have been drawn yet, so its image is made on demand before it is copied.
        if (!text->image())
            text->render_to_image();
        picture = copy_image(text->image());
        name += "_text_object";
    } else if (auto* plain = dynamic_cast<kr_engine::SceneObjectRenderable*>(renderable.get())) {
        picture = copy_image(plain->image());
        shadow = copy_image(resources_ ? resources_->image(object.shadow_path()) : nullptr);
        shadow_at = {at.x() + plain->shadow_offset().x(), at.y() + plain->shadow_offset().y()};
    } else if (auto* a3d = dynamic_cast<kr_engine::Animation3dSceneObjectRenderable*>(renderable.get())) {
        picture = animation_picture(object, *a3d, at);
        name += "_a3d";
    }
    if (auto* item = dynamic_cast<kr_engine::ItemByNameSceneObject*>(&object)) {
        // Each tag between semicolons is trimmed and added with a "#": "left; ;right " turns "key"
        // into "key#left#right". Blank tags are dropped.
        std::stringstream tags(item->unique_place_tag());
        for (std::string tag; std::getline(tags, tag, ';');) {
            tag.erase(0, tag.find_first_not_of(" \t"));
            tag.erase(tag.find_last_not_of(" \t") + 1);
            if (!tag.empty())
                name += "#" + tag;
        }
    }
    // A picture less than two pixels wide or high is treated as having no real look. It becomes a
    // single black pixel that still marks the object's position, or with input masks skipped the
    // whole object is left out.
    if (picture && (picture->GetWidth() < 2 || picture->GetHeight() <= 1)) {
        picture = skip_input_masks_ ? nullptr : filled(1, 1, 0xFF000000u);
    }
    if (!picture)
        return;

    // An item in a container takes its visibility from the container's list of hidden items, not
    // from its own flag.
    bool visible = object.visible_flag();
    if (const auto found = container_of_item_.find(object.name()); found != container_of_item_.end())
        visible = found->second->container->hidden_items().count(object.name()) == 0;
    // Added ahead of the main picture, so the shadow keeps its place before it in the drawing
    // order.
    if (shadow)
        append(object, make_layer(object.name() + "_shadow", shadow, shadow_at, visible));
    // Alpha from 0 to 1 becomes opacity from 0 to 255; 0.5 gives 127.5, rounded to 128.
    append(object, make_layer(name, picture, at, visible, uint8_t(std::lround(object.alpha() * 255))));
    if (Image full = copy_image(object.full_image())) {
        const auto offset = object.full_image_offset();
        append(object,
               make_layer(object.name() + "_full_image", full, {at.x() + offset.x(), at.y() + offset.y()}, false));
    }
    auto* material = dynamic_cast<kr_engine::MaterialSceneObject*>(&object);
    if (material && !skip_input_masks_) {
        // The mask has to be loaded before input_mask is asked for it. Its layer is placed at the
        // object's position plus the input offset and starts hidden, so it does not cover the
        // picture.
        material->load_input_mask();
        if (const auto& mask = material->input_mask())
            if (Image layer = mask_layer_image(*mask)) {
                const auto offset = material->input_offset();
                append(object,
                       make_layer(object.name() + "_input", layer, {at.x() + offset.x(), at.y() + offset.y()}, false));
            }
    }
    if (auto* button = dynamic_cast<kr_engine::ButtonSceneObject*>(&object)) {
        // A button with resource id "door" looks for "buttons/door_active",
        // "buttons/door_selected" and "buttons/door_disabled". States without a picture are
        // skipped, and those found become hidden layers shifted by their own offset.
        for (const char* state : {"active", "selected", "disabled"}) {
            Image look =
                copy_image(resources_ ? resources_->image("buttons/" + object.resource_id() + "_" + state) : nullptr);
            if (!look)
                continue;
            const auto offset = button->state_offset(state);
            append(object, make_layer(object.name() + "_button_" + state, look,
                                      {at.x() + offset.first, at.y() + offset.second}, false));
        }
    }
}

// The containers are mapped before any object is exported, because append and the visibility check
// look items up by name; an object exported earlier would land at the root.
void Export::build()
{
    std::vector<std::shared_ptr<kr_engine::RenderableSceneObject>> objects;
    kr_engine::collect_scene_objects<kr_engine::RenderableSceneObject>(scene_, objects);
    std::vector<std::shared_ptr<kr_engine::ContainerSceneObject>> containers;
    kr_engine::collect_scene_objects<kr_engine::ContainerSceneObject>(scene_, containers);
    for (const auto& container : containers) {
        ContainerData& data = containers_[container.get()];
        data.container = container;
        data.group = std::make_shared<PSDLayersGroup>(container->name());
    }
    for (auto& [key, data] : containers_)
        for (const std::string& item : data.container->items())
            container_of_item_[item] = &data;
    // A stable sort, so objects that compare equal keep the order in which they were collected.
    // This order sets the order of the layers, and a container's group lands where its first
    // exported layer falls.
    std::stable_sort(objects.begin(), objects.end(), kr_engine::SceneObjectOrder(true)); // as drawn
    for (const auto& object : objects)
        export_object(*object);
}

// The canvas: the spread of the pictures' sizes, at least the screen.
math::Dimensions2<int> canvas_size(const std::vector<std::shared_ptr<BasePSDLayer>>& roots)
{
    int min_w = 0, max_w = 0, min_h = 0, max_h = 0;
    bool any = false;
    for (const auto& root : roots) {
        const auto* layer = dynamic_cast<const PSDLayer*>(root.get());
        // Groups and layers without a picture are not measured, so pictures inside containers do
        // not affect the size.
        if (!layer || !layer->image())
            continue;
        const int w = layer->image()->GetWidth(), h = layer->image()->GetHeight();
        min_w = any ? std::min(min_w, w) : w, max_w = any ? std::max(max_w, w) : w;
        min_h = any ? std::min(min_h, h) : h, max_h = any ? std::max(max_h, h) : h;
        any = true;
    }
    const int screen_w = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidth : 0;
    const int screen_h = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHeight : 0;
    return {std::max(max_w - min_w, screen_w), std::max(max_h - min_h, screen_h)};
}

// The picture of a PNG file in new memory; null when it does not load.
Image read_picture(const std::string& path)
{
    std::unique_ptr<ImageLib::Image> file = ImageLib::read_png(path);
    if (!file || file->GetWidth() <= 0 || file->GetHeight() <= 0)
        return nullptr;
    auto image = std::make_shared<Sexy::MemoryImage>(file->GetWidth(), file->GetHeight());
    std::copy(file->GetBits(), file->GetBits() + size_t(file->GetWidth()) * file->GetHeight(), image->GetBits());
    image->BitsChanged();
    return image;
}

} // namespace

// Adds the folder's PNG pictures and subfolders to the group, calling itself for each subfolder.
// Positions are read separately for each folder, so a picture is looked up in the records of the
// folder that holds it. An empty or absent folder leaves the group unchanged.
void read_comment_layers(const std::string& folder, PSDLayersGroup& group)
{
    // The entries through the packages' search (loose files when no package holds the folder).
    std::vector<paklib::FindData> entries = kr_engine::find_files(folder + "/*.*");
    if (entries.empty())
        return;
    LayerPositions positions;
    read_layer_positions(positions, folder, false);
    // Sorting makes the layer order independent of the order in which the search finds the files.
    // It also settles duplicates: of "A.png" and "a.png" the capital sorts first and is the one
    // read.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.file_name < b.file_name; });
    std::set<std::string> seen; // a name both packed and loose is read once
    for (const auto& entry : entries) {
        const std::string& name = entry.file_name;
        // The entries "." and ".." have to be skipped, or the recursion below would enter the same
        // folder again and again.
        if (name.empty() || name == "." || name == ".." || !seen.insert(kr_engine::lower_case(name)).second)
            continue;
        if (entry.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY) {
            auto sub = std::make_shared<PSDLayersGroup>(name);
            sub->set_visible(false);
            read_comment_layers(folder + "/" + name, *sub);
            // Checked after the subfolder has been read, so one without usable pictures leaves no
            // empty group.
            if (sub->count() > 0)
                group.add_child(sub);
            continue;
        }
        // The index is found in the lower-case copy but cuts the original name: "Hint.PNG" gives 4
        // and the layer "Hint", whose position is then looked up as "hint".
        const size_t png = kr_engine::lower_case(name).rfind(".png"); // packed names may be capitals
        if (png == std::string::npos)
            continue;
        Image picture = read_picture(folder + "/" + name);
        if (!picture)
            continue;
        const std::string layer_name = name.substr(0, png);
        math::Point2<int> at;
        float alpha = 1;
        NamedProperties record;
        std::string lower = layer_name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (find_layer_position(positions, lower, record)) {
            std::string text;
            int x = 0, y = 0;
            // Both numbers have to be read, as in "120;45" for (120, 45); otherwise the layer
            // keeps its default position.
            if (record.get_text(BasicStrDup("position"), text) && std::sscanf(text.c_str(), "%d;%d", &x, &y) == 2)
                at = {x, y};
            record.get_float(BasicStrDup("alpha"), alpha);
        }
        // Clamped before the conversion because an 8-bit value wraps: an alpha of 1.5 would give
        // 383 and end up as 127 instead of 255.
        group.add_child(
            make_layer(layer_name, picture, at, true, uint8_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255))));
    }
}

// Returns the path of the written file, or an empty string when there are no layers at all or the
// write fails.
std::string export_scene_layers(logic::BaseScene& scene, bool skip_input_masks, const std::string& folder)
{
    Export document(scene, skip_input_masks);
    document.build();
    auto& roots = document.roots();
    // The scene "yard" with sub-scene "well" is written to "yard_well.psd" in the folder, so the
    // sub-scenes of one scene do not overwrite each other.
    std::string path = folder + "/" + scene.name();
    if (!document.sub_scene().empty())
        path += "_" + document.sub_scene();
    path += ".psd";
    auto comments = std::make_shared<PSDLayersGroup>("//comments");
    comments->set_visible(false);
    auto inventory = std::make_shared<PSDLayersGroup>("inventory_items");
    inventory->set_visible(false);
    if (auto* engine = dynamic_cast<kr_engine::KestrelRoadScene*>(&scene)) {
        std::set<std::string> items; // in name order
        kr_engine::global_items_used_by_scene(*engine, items);
        const int screen_w = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidth : 0;
        const int screen_h = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHeight : 0;
        // Items whose picture cannot be read are left out. The others are centred on the screen as
        // hidden layers: a 100x50 picture on an 800x600 screen goes to (350, 275).
        for (const std::string& item : items)
            if (Image picture = read_picture(popcap::Skin::data_path("gui/inventory/" + item + ".png")))
                inventory->add_child(
                    make_layer(item, picture,
                               {(screen_w - picture->GetWidth()) / 2, (screen_h - picture->GetHeight()) / 2}, false));
    }
    if (inventory->count() > 0)
        comments->add_child(inventory);
    // Cuts the four characters of ".psd", so "yard_well.psd" takes its comments from the folder
    // "yard_well_comments" beside it.
    read_comment_layers(path.substr(0, path.size() - 4) + "_comments", *comments);
    // Pushed after the scene's own layers, and only when something was found. Comments alone are
    // enough for a file to be written.
    if (comments->count() > 0)
        roots.push_back(comments);
    if (roots.empty())
        return {};
    const math::Dimensions2<int> size = canvas_size(roots);
    create_parent_folders(path);
    if (!popcap::write_psd(size.width(), size.height(), roots, path)) {
        note("scene export: \"" + path + "\" could not be written");
        return {};
    }
    return path;
}

std::string export_scene_to_psd(const std::string& scene, bool skip_input_masks, const std::string& folder)
{
    // Stays in scope until the layers are written, since the export works on a reference to its
    // scene.
    kr_engine::StandaloneScene loaded;
    if (!loaded.load(scene) || !loaded.scene()) {
        note("scene export: the scene \"" + scene + "\" could not be loaded");
        return {};
    }
    return export_scene_layers(*loaded.scene(), skip_input_masks, folder);
}

} // namespace tovak::popcap_game::devtools
