/*
 * Changes a scene's objects in two places at once, the PNG files in the object folder and the
 * attributes in the property tree, so that the picture on screen stays the same. Trimming handles
 * objects one by one, and crop_to_box() gives the new place and image from which attributes and
 * file follow. Gluing collects footprints in drawing order, reorders them where no overlap forbids
 * it, merges each run and then renumbers the deep levels. Both get their file names from helpers
 * that return an empty string for a refused name, which callers must test before touching the
 * disk. The HTML page writer stands apart from both.
 */
#include "game/engine/objects/ObjectMaintenance.h"

#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/support/TimeParts.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/Paths.h"
#include "game/render/ImagePixels.h"

#include "animation/Model.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "tovak/FilePlacement.h"

#include "media/ExtendedMemoryImage.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <list>
#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

std::string utf8(const std::wstring& text)
{
    std::string out;
    to_narrow(text.c_str(), out, code_page_utf8);
    return out;
}

// Works byte by byte and may be given UTF-8: bytes of multi-byte characters are 0x80 or above, so
// they never match the four ASCII characters replaced here.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    return out;
}

// A purely textual check that does not consult the disk. Both slash kinds separate segments, and a
// ".." segment is refused even where the path would come back inside: "a/../b" fails, while "a..b"
// passes because its one segment is not exactly "..".
bool inside_folder(const std::string& name)
{
    // A colon is refused anywhere in the name, which covers drive prefixes such as "C:".
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // The test is <= so that the segment after the last separator is compared too. For the final
    // segment end becomes size(), start becomes size() + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::string pair_text(int a, int b) { return std::to_string(a) + "; " + std::to_string(b); }

// Adds the attribute when the node lacks it; a holder without a node is left as it is, silently.
void set_attribute(popcap::PopCapPropertyHolder& holder, const std::string& name, const std::string& text)
{
    if (properties::Properties* node = holder.properties())
        properties::set_or_add_attribute(*node, name, text);
}

} // namespace

// Position and image are in-out parameters and are assigned only at the end, so a false result
// leaves both untouched. Example: a 100 x 50 image at (-20, 10) with a box of 800 x 600 from the
// origin gives left 0, top 10, right 80 and bottom 60, hence an 80 x 50 image at (0, 10).
bool crop_to_box(math::Point2<int>& position, std::shared_ptr<Sexy::Image>& image, const ScreenBox& box)
{
    if (!image)
        return false;
    const int w = image->GetWidth(), h = image->GetHeight();
    int left = std::max(position.x(), box.left), top = std::max(position.y(), box.top);
    int right = std::min(position.x() + w, box.right), bottom = std::min(position.y() + h, box.bottom);
    // An image beyond the box would give a negative size: at x = 900 with a box ending at 800,
    // right is 800 and left 900. Raising right to left makes the width 0, which the emptiness test
    // below recognises.
    if (right < left)
        right = left;
    if (bottom < top)
        bottom = top;
    if (left == position.x() && top == position.y() && right - left == w && bottom - top == h)
        return false;
    if (right == left || bottom == top) {
        if (auto s = logs::error().stream())
            s << "trim: an image wholly outside the screen at (" << position.x() << ", " << position.y()
              << ") is left alone" << std::endl;
        return false;
    }
    auto cropped = std::make_shared<Sexy::ExtendedMemoryImage>();
    cropped->Create(right - left, bottom - top);
    uint32_t* bits = cropped->GetBits();
    // The new image is made fully transparent first, as the source is drawn over it and its own
    // transparent pixels must not show leftover memory.
    std::fill(bits, bits + (right - left) * (bottom - top), 0u);
    cropped->BitsChanged();
    {
        Sexy::Graphics g(cropped.get());
        // In the example above the source is drawn at (-20 - 0, 10 - 10) = (-20, 0), so its first
        // 20 columns fall outside the new image and are cut off.
        g.DrawImage(image.get(), position.x() - left, position.y() - top);
    }
    position = {left, top};
    image = cropped;
    return true;
}

std::string object_image_file(const std::string& scene, const std::string& resource_name)
{
    if (!inside_folder(resource_name)) {
        if (auto s = logs::error().stream())
            s << "trim: the object name \"" << resource_name << "\" leads out of the object folder; skipped"
              << std::endl;
        return {};
    }
    return objects_folder(scene) + "/" + resource_name + ".png";
}

std::string object_shadow_file(const std::string& scene, const std::string& sub_scene, const std::string& object)
{
    const std::string id = shadows_path(sub_scene, object);
    // Two checks are needed: the first covers the path that is actually used, the second the raw
    // names. An absolute object name without a sub-scene is recognised by the second, whatever
    // shadows_path() puts in front of it.
    if (!inside_folder(id) || !inside_folder(sub_scene.empty() ? object : sub_scene + "/" + object)) {
        if (auto s = logs::error().stream())
            s << "trim: the shadow of \"" << object << "\" leads out of the object folder; skipped" << std::endl;
        return {};
    }
    return objects_folder(scene) + "/" + id + ".png";
}

bool trim_objects(logic::BaseScene& scene, int screen_width, int screen_height)
{
    const ScreenBox box{0, 0, screen_width, screen_height};
    bool changed = false;
    for (size_t i = 0; i < scene.objects_count(); ++i) {
        auto* object = dynamic_cast<RenderableSceneObject*>(scene.object_at(static_cast<unsigned>(i)).get());
        // Darkness objects are recognised by the end of their class name and are left out of
        // trimming entirely, shadow included.
        if (!object || std::string_view(object->class_name()).ends_with("::DarknessSceneObject"))
            continue;
        auto* picture = dynamic_cast<SceneObjectRenderable*>(object->renderable().get());
        if (!picture)
            continue;
        const std::shared_ptr<popcap::PopCapPropertyHolder>& p = object->properties();
        // A copy of the place before any attribute is rewritten. The input offset and the shadow's
        // place on screen are both worked out from it, so it must be taken before the image is
        // trimmed.
        const math::Point2<int> old = object->position();
        const std::string file = object_image_file(scene.name(), object->resource_name().str());
        std::shared_ptr<Sexy::Image> image = picture->image();
        math::Point2<int> at = old;
        // The order of the tests matters: crop_to_box() comes last because it changes "at" and
        // "image", which must not happen for an object whose file is refused or absent. Images one
        // pixel wide or high are not cropped.
        if (image && image->GetWidth() > 1 && image->GetHeight() > 1 && !file.empty() &&
            std::filesystem::exists(file) && crop_to_box(at, image, box)) {
            if (p) {
                set_attribute(*p, "position", pair_text(at.x(), at.y()));
                set_attribute(*p, "dimensions", pair_text(image->GetWidth(), image->GetHeight()));
            }
            picture->set_image(image);
            if (save_image_png(file, static_cast<Sexy::MemoryImage&>(*image)))
                changed = true;
            auto* material = dynamic_cast<MaterialSceneObject*>(object);
            // The input mask is placed relative to the object, so when the top-left corner moves
            // the offset must move back by the same amount. With x going from -20 to 0 and an
            // offset of 5, the new offset is 5 - 20 = -15, and the mask stays at -15 on screen.
            // Cropping only the right or bottom edge leaves the corner, and so the offset, alone.
            if (material && material->input_mask() && p && (at.x() > old.x() || at.y() > old.y())) {
                const math::Vector2<int>& offset = material->input_offset();
                set_attribute(*p, "input_offset",
                              pair_text(offset.x() - (at.x() - old.x()), offset.y() - (at.y() - old.y())));
            }
        }
        // The shadow is a picture of its own with its own file, so it is cropped separately,
        // whether or not the image needed it.
        std::shared_ptr<Sexy::Image> shadow = picture->shadow_image();
        std::string name = object->resource_name().str();
        std::string sub = object->sub_scene();
        // The resource name of a sub-scene object may already carry the folder prefix, while
        // object_shadow_file() takes sub-scene and object apart. The 12 is the length of
        // "sub_scenes/" plus the closing slash: for sub "attic", 17 characters go and
        // "sub_scenes/attic/lamp" becomes "lamp".
        if (!sub.empty() && name.rfind("sub_scenes/" + sub + "/", 0) == 0)
            name = name.substr(sub.size() + 12);
        const std::string shadow_file = shadow ? object_shadow_file(scene.name(), sub, name) : std::string();
        if (shadow && !shadow_file.empty() && std::filesystem::exists(shadow_file)) {
            // The place where the shadow was drawn before trimming, hence from the old position
            // and not from the new one.
            math::Point2<int> sp(old.x() + picture->shadow_offset().x(), old.y() + picture->shadow_offset().y());
            const bool cropped = crop_to_box(sp, shadow, box);
            const math::Point2<int> rp = picture->int_position();
            // Written even when the shadow itself was not cropped, since the offset is relative to
            // the object's position and that may have changed above. With the shadow now at x = 0
            // and the renderable at x = 0, the offset becomes 0.
            if (p)
                set_attribute(*p, "shadow_offset", pair_text(sp.x() - rp.x(), sp.y() - rp.y()));
            if (cropped) {
                picture->set_shadow_image(shadow);
                if (save_image_png(shadow_file, static_cast<Sexy::MemoryImage&>(*shadow)))
                    changed = true;
            }
        }
    }
    return changed;
}

// Footprints and gluing

namespace {

// Rounds halves away from zero, the same way on both sides: 2.5 gives 3 and -2.5 gives -3. A plain
// cast would cut towards zero.
int rounded(float v) { return int(v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f)); }

// The result is left, top, right, bottom relative to the object's position, which
// object_footprint() adds later; this is what allows it to be cached per object.
std::array<int, 4> animation_bounds(popcap::a3d::Animation& animation)
{
    const float length = animation.length();
    std::array<int, 4> box{0, 0, 0, 0};
    bool first = true;
    // Samples t = 0, 0.01, ... below the length; a length of 0 takes t = 0 alone.
    for (int i = 0; first || float(i) * 0.01f < length; ++i) {
        const popcap::a3d::Animation::Rect r = animation.bounds_at(float(i) * 0.01f);
        const std::array<int, 4> b{rounded(r.left), rounded(r.top), rounded(r.right), rounded(r.bottom)};
        // The first sample replaces the zero box. Merging with it would stretch the union to the
        // origin for an animation that is drawn away from it.
        if (first)
            box = b;
        else
            box = {std::min(box[0], b[0]), std::min(box[1], b[1]), std::max(box[2], b[2]), std::max(box[3], b[3])};
        first = false;
    }
    return box;
}

// Lets a bare rectangle go through the same pixel test as a picture. Sizes below 1 are raised to
// 1, so a flat rectangle still covers one pixel.
std::shared_ptr<Sexy::Image> opaque_block(int w, int h)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(std::max(w, 1), std::max(h, 1));
    uint32_t* bits = image->GetBits();
    std::fill(bits, bits + std::max(w, 1) * std::max(h, 1), 0xFF000000u);
    image->BitsChanged();
    return image;
}

// A missing picture overlaps nothing, which lets footprints_overlap() pass shadows without
// checking whether they exist.
bool pictures_overlap(Sexy::Image* a, const math::Point2<int>& a_at, Sexy::Image* b, const math::Point2<int>& b_at)
{
    return a && b && images_overlap(*a, a_at, 1.0f, 1.0f, *b, b_at, 1.0f, 1.0f, 1, 8);
}

// A missing holder, node or attribute all give the empty string, so the caller's comparison with a
// wanted value simply fails.
std::string attribute_text(const RenderableSceneObject& object, const char* name)
{
    const std::shared_ptr<popcap::PopCapPropertyHolder>& p = object.properties();
    properties::Properties* node = p ? p->properties() : nullptr;
    properties::Properties::PropertyPtr attribute = node ? node->find_property(name) : nullptr;
    return attribute ? attribute->value().str() : std::string();
}

// Every attribute value of the scene's and the common scene's trees, split at ";".
std::set<std::string> referenced_words(const std::string& scene)
{
    // Serves as a lookup of names that something in the trees may refer to. A match means only
    // that the same word occurs as a value, so the test errs towards keeping an object separate.
    std::set<std::string> words;
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    if (!selecter)
        return words;
    for (const std::string& id : {scene, std::string(common_scene_name().str())}) {
        properties::PropertyManager* manager = selecter->manager(id);
        if (!manager)
            continue;
        for (const properties::PropertyManager::NodePtr& node : manager->nodes())
            for (const properties::Properties::PropertyPtr& attribute : node->attribute_list()) {
                std::vector<std::string> parts;
                split_list(parts, attribute->value().str());
                words.insert(parts.begin(), parts.end());
            }
    }
    return words;
}

std::string shadow_file_of(const std::string& scene, RenderableSceneObject& object)
{
    std::string name = object.resource_name().str();
    const std::string sub = object.sub_scene();
    if (!sub.empty() && name.rfind("sub_scenes/" + sub + "/", 0) == 0)
        name = name.substr(sub.size() + 12);
    return object_shadow_file(scene, sub, name);
}

// One object in the drawing-order list. Objects that cannot be glued have entries too, because
// they are what the others must not be moved across. The image file is filled in for gluable
// entries only.
struct GlueEntry {
    ObjectFootprint footprint;
    bool gluable = false;
    std::string image_file;
};

// The run's pictures drawn into one image, written over the first one's file; then the other
// files go and the first object takes the run's place, the others' nodes are dropped.
bool glue_run(const std::string& scene, const std::vector<GlueEntry*>& run, int screen_width, int screen_height)
{
    if (run.size() < 2)
        return false;
    // The extremes start reversed so that the first covered picture sets all four. Shadows widen
    // the area as well, as they are painted into the glued image.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    auto cover = [&](const std::shared_ptr<Sexy::Image>& image, const math::Point2<int>& at) {
        if (!image)
            return;
        left = std::min(left, at.x());
        top = std::min(top, at.y());
        right = std::max(right, at.x() + image->GetWidth());
        bottom = std::max(bottom, at.y() + image->GetHeight());
    };
    for (const GlueEntry* e : run) {
        cover(e->footprint.image, e->footprint.position);
        cover(e->footprint.shadow, e->footprint.shadow_position);
    }
    int width = right - left, height = bottom - top;
    // The right and bottom edges are clipped to the screen here, the left and top ones below by
    // adding the negative part. With left = -10 and right = 900 on a screen 800 wide, width goes
    // from 910 to 810, and image_width is 810 - 10 = 800.
    if (left + width > screen_width)
        width = screen_width - left;
    if (top + height > screen_height)
        height = screen_height - top;
    const int image_width = width + std::min(left, 0), image_height = height + std::min(top, 0);
    if (image_width <= 0 || image_height <= 0) {
        if (auto s = logs::error().stream())
            s << "glue: a run of " << run.size() << " objects lies outside the screen; left alone" << std::endl;
        return false;
    }
    // The glued image's corner on screen: a negative left or top becomes 0, matching the part
    // taken off the size.
    const math::Point2<int> origin(std::max(left, 0), std::max(top, 0));
    auto glued = std::make_shared<Sexy::ExtendedMemoryImage>();
    glued->Create(image_width, image_height);
    uint32_t* bits = glued->GetBits();
    std::fill(bits, bits + image_width * image_height, 0u);
    glued->BitsChanged();
    {
        Sexy::Graphics g(glued.get());
        // The run is in drawing order, so later objects cover earlier ones as they did on screen,
        // and each shadow goes beneath its own image but above the objects before it. The image
        // pointer is not null here, since an entry without an image is not gluable.
        for (const GlueEntry* e : run) {
            const ObjectFootprint& f = e->footprint;
            if (f.shadow)
                g.DrawImage(f.shadow.get(), f.shadow_position.x() - origin.x(), f.shadow_position.y() - origin.y());
            g.DrawImage(f.image.get(), f.position.x() - origin.x(), f.position.y() - origin.y());
        }
    }
    glued->BitsChanged();
    if (!save_image_png(run.front()->image_file, *glued)) {
        if (auto s = logs::error().stream())
            s << "glue: \"" << run.front()->image_file << "\" could not be written; the run is left alone" << std::endl;
        return false;
    }
    // The first object's image file is kept, as it now holds the glued picture, but its shadow
    // file goes like the others': the shadow is already part of that picture and would otherwise
    // be drawn twice.
    for (const GlueEntry* e : run) {
        if (e != run.front())
            delete_file(e->image_file);
        if (e->footprint.shadow) {
            const std::string shadow = shadow_file_of(scene, *e->footprint.object);
            if (!shadow.empty())
                delete_file(shadow);
        }
    }
    RenderableSceneObject& first = *run.front()->footprint.object;
    if (const std::shared_ptr<popcap::PopCapPropertyHolder>& p = first.properties(); p && p->properties()) {
        if (auto attribute = p->properties()->find_property("position"))
            attribute->set_value(pair_text(origin.x(), origin.y()));
        if (auto attribute = p->properties()->find_property("dimensions"))
            attribute->set_value(pair_text(image_width, image_height));
    }
    // Marking the node transient takes the object out of the result; glue_objects() skips such
    // nodes when it hands out new deep levels.
    for (const GlueEntry* e : run)
        if (e != run.front())
            if (const auto& p = e->footprint.object->properties(); p && p->properties())
                p->properties()->set_transient();
    return true;
}

} // namespace

ObjectFootprint object_footprint(RenderableSceneObject& object, FootprintBoundsCache& cache)
{
    ObjectFootprint f;
    f.object = &object;
    const math::Point2<int> at = object.position();
    auto* material = dynamic_cast<MaterialSceneObject*>(&object);
    // The mask takes precedence over the renderable's picture, and such a footprint has no shadow.
    if (material && material->input_mask()) {
        f.image = material->input_mask();
        const math::Vector2<int>& offset = material->input_offset();
        f.position = {at.x() + offset.x(), at.y() + offset.y()};
        return f;
    }
    if (auto* picture = dynamic_cast<SceneObjectRenderable*>(object.renderable().get())) {
        f.image = picture->image();
        f.position = at;
        f.shadow = picture->shadow_image();
        f.shadow_position = {at.x() + picture->shadow_offset().x(), at.y() + picture->shadow_offset().y()};
        return f;
    }
    if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(object.renderable().get())) {
        // Overlap tests compare many pairs and sampling an animation is slow, so its bounds are
        // looked up by object address. The cache must therefore not outlive the objects.
        auto found = cache.find(&object);
        if (found == cache.end()) {
            const std::shared_ptr<popcap::a3d::Animation>& animation = animated->animation();
            // Without an animation the footprint stays empty, which footprints_overlap() treats as
            // covering everything, so nothing is moved across this object.
            if (!animation)
                return f;
            found = cache.emplace(&object, animation_bounds(*animation)).first;
        }
        const std::array<int, 4>& b = found->second;
        f.bounds_only = true;
        // The cached box is relative, so the object's current place is added on each call.
        f.position = {at.x() + b[0], at.y() + b[1]};
        f.width = b[2] - b[0];
        f.height = b[3] - b[1];
    }
    return f;
}

bool footprints_overlap(const ObjectFootprint& a, const ObjectFootprint& b)
{
    if (a.empty() || b.empty())
        return true; // nothing known of where it is drawn: it may cover anything
    // Two rectangles need no pixel test: the shared width and height must both be at least 1.
    // Spans 0 to 10 and 10 to 20 share min(10, 20) - max(0, 10) = 0 and do not overlap; shift the
    // second one left by 1 and they do.
    if (a.bounds_only && b.bounds_only)
        return std::min(a.position.x() + a.width, b.position.x() + b.width) -
                       std::max(a.position.x(), b.position.x()) >=
                   1 &&
               std::min(a.position.y() + a.height, b.position.y() + b.height) -
                       std::max(a.position.y(), b.position.y()) >=
                   1;
    // Held in shared pointers because opaque_block() makes a temporary image that must live
    // through all the tests below, which take raw pointers.
    const std::shared_ptr<Sexy::Image> ai = a.bounds_only ? opaque_block(a.width, a.height) : a.image;
    const std::shared_ptr<Sexy::Image> bi = b.bounds_only ? opaque_block(b.width, b.height) : b.image;
    return pictures_overlap(ai.get(), a.position, bi.get(), b.position) ||
           pictures_overlap(a.shadow.get(), a.shadow_position, bi.get(), b.position) ||
           pictures_overlap(ai.get(), a.position, b.shadow.get(), b.shadow_position) ||
           pictures_overlap(a.shadow.get(), a.shadow_position, b.shadow.get(), b.shadow_position);
}

bool glue_objects(logic::BaseScene& scene, int screen_width, int screen_height)
{
    const std::set<std::string> words = referenced_words(scene.name());
    FootprintBoundsCache cache;
    std::vector<RenderableSceneObject*> objects;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto* object = dynamic_cast<RenderableSceneObject*>(scene.object_at(static_cast<unsigned>(i)).get()))
            objects.push_back(object);
    // Stable, so objects on the same deep level keep the scene's order among themselves.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto* a, const auto* b) { return a->deep_level() < b->deep_level(); });

    // A linked list, because entries are moved with splice(), which keeps iterators valid, and
    // because the runs below hold pointers to its entries.
    std::list<GlueEntry> list;
    for (RenderableSceneObject* object : objects) {
        GlueEntry e;
        e.footprint = object_footprint(*object, cache);
        // Gluing removes the objects behind the first one, so an object whose name is mentioned in
        // a tree must stay itself. Invisible objects are excluded because their picture would
        // become visible as part of the glued one.
        e.gluable = object->is_visible() && !words.count(object->name()) && e.footprint.image &&
                    !e.footprint.bounds_only && attribute_text(*object, "object_type") == "image";
        if (e.gluable) {
            e.image_file = object_image_file(scene.name(), object->resource_name().str());
            // A refused file name turns the object into a blocker like any other that cannot be
            // glued.
            e.gluable = !e.image_file.empty();
        }
        list.push_back(std::move(e));
    }

    // Objects that overlap no blocker move before it, so that runs grow.
    for (auto r = list.begin(); r != list.end(); ++r) {
        if (r->gluable)
            continue;
        // Holds everything that an entry further on would have to jump over to get before r: r
        // itself and the entries that stayed behind it. Take A, X, B, C, D with only X not
        // gluable, B overlapping X, and C overlapping B. B stays, so C stays too, but D is free,
        // giving A, D, X, B, C and the runs A, D and B, C.
        std::vector<const ObjectFootprint*> blockers{&r->footprint};
        for (auto s = std::next(r); s != list.end();) {
            // Taken before the splice, since afterwards the successor of s would be r.
            auto next = std::next(s);
            const bool free = s->gluable && std::none_of(blockers.begin(), blockers.end(), [&](const auto* blocker) {
                                  return footprints_overlap(s->footprint, *blocker);
                              });
            if (free)
                list.splice(r, list, s);
            else
                blockers.push_back(&s->footprint);
            s = next;
        }
    }

    bool glued = false;
    for (auto it = list.begin(); it != list.end();) {
        if (!it->gluable) {
            ++it;
            continue;
        }
        std::vector<GlueEntry*> run;
        while (it != list.end() && it->gluable)
            run.push_back(&*it++);
        // The call stands left of the || so that every run is processed, even after one has been
        // glued.
        glued = glue_run(scene.name(), run, screen_width, screen_height) || glued;
    }
    // The reordering exists only in the local list, so without a glued run it is dropped and the
    // tree keeps its deep levels.
    if (!glued)
        return false;

    // Objects were moved across each other, so the old levels no longer describe the drawing order
    // and all remaining nodes are numbered afresh, blockers included. A node without the attribute
    // uses up no number.
    int number = 0;
    for (GlueEntry& e : list) {
        const std::shared_ptr<popcap::PopCapPropertyHolder>& p = e.footprint.object->properties();
        properties::Properties* node = p ? p->properties() : nullptr;
        if (!node || node->is_transient())
            continue;
        if (auto attribute = node->find_property("deep_level")) {
            attribute->set_value(std::to_string(number));
            number += 10;
        }
    }
    return true;
}

bool write_objects_html(const std::string& file_name, const std::vector<ObjectsHtmlGroup>& groups)
{
    // Binary mode keeps each '\n' a single byte on Windows too.
    std::ofstream out(file_name, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    auto line_end = [&] { out << '\n' << std::flush; };
    out << "<HTML><BODY BGCOLOR=EEEEFF>";
    for (const ObjectsHtmlGroup& group : groups) {
        out << "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
        line_end();
        out << "<TR> <TD colspan=\"3\"><b align=\"center\"> " << escaped(group.title) << ": </b></TD></TR>";
        out << "<TR>";
        line_end();
        out << "<TD> Object Image </TD><TD> Object Name </TD><TD> XML key </TD></TR>";
        for (const ObjectsHtmlRow& row : group.rows) {
            out << "<TR>";
            line_end();
            // The display name is wide text and is turned into UTF-8 before escaping; path and key
            // are narrow already.
            out << "<TD><IMG SRC=\"" << escaped(row.image_path) << "\"></TD><TD>" << escaped(utf8(row.display_name))
                << "</TD><TD>" << escaped(row.key) << "</TD></TR>";
        }
        out << "</TABLE>";
    }
    out << "</BODY></HTML>";
    out.flush();
    // Stream errors stick, so this one test also reports a write that failed further up.
    return bool(out);
}

} // namespace tovak::popcap_game::kr_engine
