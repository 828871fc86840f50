#include "game/engine/objects/ObjectMaintenance.h"

#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "game/engine/core/data/LevelPaths.h"
#include "game/engine/support/TimeParts.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/Paths.h"

#include "media/ExtendedMemoryImage.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tovak::popcap_game::kr_engine {

namespace {

std::string utf8(const std::wstring& text)
{
    std::string out;
    to_narrow(text.c_str(), out, code_page_utf8);
    return out;
}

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

bool inside_folder(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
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

void set_attribute(popcap::PopCapPropertyHolder& holder, const std::string& name, const std::string& text)
{
    properties::Properties* node = holder.properties();
    if (!node)
        return;
    if (auto attribute = node->find_property(name))
        attribute->set_value(text);
    else
        node->add_property(std::make_shared<properties::Property>(name, text));
}

} // namespace

bool crop_to_box(math::Point2<int>& position, std::shared_ptr<Sexy::Image>& image, const ScreenBox& box)
{
    if (!image)
        return false;
    const int w = image->GetWidth(), h = image->GetHeight();
    int left = std::max(position.x(), box.left), top = std::max(position.y(), box.top);
    int right = std::min(position.x() + w, box.right), bottom = std::min(position.y() + h, box.bottom);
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
    std::fill(bits, bits + (right - left) * (bottom - top), 0u);
    cropped->BitsChanged();
    {
        Sexy::Graphics g(cropped.get());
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
        if (!object || std::string_view(object->class_name()).ends_with("::DarknessSceneObject"))
            continue;
        auto* picture = dynamic_cast<SceneObjectRenderable*>(object->renderable().get());
        if (!picture)
            continue;
        const std::shared_ptr<popcap::PopCapPropertyHolder>& p = object->properties();
        const math::Point2<int> old = object->position();
        const std::string file = object_image_file(scene.name(), object->resource_name().str());
        std::shared_ptr<Sexy::Image> image = picture->image();
        math::Point2<int> at = old;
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
            if (material && material->input_mask() && p && (at.x() > old.x() || at.y() > old.y())) {
                const math::Vector2<int>& offset = material->input_offset();
                set_attribute(*p, "input_offset",
                              pair_text(offset.x() - (at.x() - old.x()), offset.y() - (at.y() - old.y())));
            }
        }
        std::shared_ptr<Sexy::Image> shadow = picture->shadow_image();
        std::string name = object->resource_name().str();
        std::string sub = object->sub_scene();
        if (!sub.empty() && name.rfind("sub_scenes/" + sub + "/", 0) == 0)
            name = name.substr(sub.size() + 12);
        const std::string shadow_file = shadow ? object_shadow_file(scene.name(), sub, name) : std::string();
        if (shadow && !shadow_file.empty() && std::filesystem::exists(shadow_file)) {
            math::Point2<int> sp(old.x() + picture->shadow_offset().x(), old.y() + picture->shadow_offset().y());
            const bool cropped = crop_to_box(sp, shadow, box);
            const math::Point2<int> rp = picture->int_position();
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

bool write_objects_html(const std::string& file_name, const std::vector<ObjectsHtmlGroup>& groups)
{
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
            out << "<TD><IMG SRC=\"" << escaped(row.image_path) << "\"></TD><TD>" << escaped(utf8(row.display_name))
                << "</TD><TD>" << escaped(row.key) << "</TD></TR>";
        }
        out << "</TABLE>";
    }
    out << "</BODY></HTML>";
    out.flush();
    return bool(out);
}

} // namespace tovak::popcap_game::kr_engine
