/*
 * Lets the user click out a polygon over a scene object and turns it into an opacity map in the
 * scene's inputs folder. Clicks gather in points_ as screen points; a second click or Enter leads
 * to finish, which converts them to the object's local space, fills them into mask_ and, when
 * there is a target, has save_mask write the map and its offset and re-add the object. Escape, or
 * finishing with fewer than three points, goes through cancel and writes nothing. Once finished_
 * is set, process_event ignores further input.
 */
#include "devtools/files/InputMaskBuilder.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Paths.h"
#include "game/render/ImagePixels.h"
#include "media/AlphaRunMap.h"
#include "media/ExtendedMemoryImage.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "tovak/FilePlacement.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tovak::popcap_game::devtools {

namespace {

constexpr int enter_key = 13;
constexpr int escape_key = 27;
constexpr uint32_t opaque_black = 0xFF000000u;

// Twice the signed area of the closed polygon.
int64_t doubled_area(const std::vector<math::Point2<int>>& points)
{
    int64_t sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        // Widened before multiplying, so large coordinates do not overflow int. The sign follows
        // the drawing direction: (0,0), (4,0), (4,3) gives 0 + 12 + 0 = 12, twice the area of 6,
        // and the reverse order gives -12. The caller tests only for zero.
        sum += int64_t(a.x()) * b.y() - int64_t(b.x()) * a.y();
    }
    return sum;
}

// A line of 1-pixel squares from a to b, both ends included.
void draw_line(Sexy::Graphics& g, math::Point2<int> a, const math::Point2<int>& b)
{
    int x = a.x(), y = a.y();
    // dy is kept negative so that one error term serves both axes and all directions. From (0,0)
    // to (3,1) the error starts at 3 - 1 = 2 and the squares are (0,0), (1,0), (2,1), (3,1).
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        g.FillRect(x, y, 1, 1);
        // Tested after drawing, so equal end points still give one square.
        if (x == b.x() && y == b.y())
            break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// The folder as it lies on the disk: "\\" read as "/", and each part that does not exist as
// written taken from the one existing entry that matches it case-insensitively, so that a mask joins
// the other pictures of a scenario folder named in other capitals; parts that match nothing stay.
std::string disk_folder(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    std::filesystem::path resolved;
    std::error_code error;
    for (const auto& part : std::filesystem::path(path)) {
        std::filesystem::path next = resolved / part;
        if (!std::filesystem::exists(next, error) &&
            std::filesystem::is_directory(resolved.empty() ? "." : resolved, error)) {
            const auto lower = [](std::string text) {
                std::transform(text.begin(), text.end(), text.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                return text;
            };
            for (const auto& entry : std::filesystem::directory_iterator(resolved.empty() ? "." : resolved, error))
                if (lower(entry.path().filename().string()) == lower(part.string())) {
                    // The name as the disk spells it replaces the written part, and the next part
                    // is then looked up inside that folder. The first match in directory order
                    // wins.
                    next = resolved / entry.path().filename();
                    break;
                }
        }
        resolved = next;
    }
    return resolved.generic_string();
}

// The origin from which save_mask measures the mask's offset; the renderable's position takes
// precedence over the object's own.
math::Point2<int> object_position(kr_engine::MaterialSceneObject& object)
{
    if (const auto& renderable = object.renderable())
        return renderable->int_position();
    return object.position();
}

} // namespace

// Fills by the even-odd rule, one pixel row at a time, so areas that a self-crossing outline
// covers twice stay clear. Returns null, leaving top_left untouched, when the points enclose no
// area.
std::shared_ptr<Sexy::MemoryImage> fill_mask_polygon(const std::vector<math::Point2<int>>& points,
                                                     math::Point2<int>& top_left)
{
    if (points.size() < 3 || doubled_area(points) == 0)
        return nullptr;
    int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const auto& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // Points count as pixel corners, not pixels, so nothing is added: x from 10 to 14 makes a
    // picture 4 wide.
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0)
        return nullptr;
    // A picture that hands out locks, so that its opacity map can be built.
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(width, height);
    uint32_t* bits = image->GetBits();
    std::fill(bits, bits + size_t(width) * height, 0u);
    std::vector<double> crossings;
    for (int y = 0; y < height; ++y) {
        // Rows are sampled at their middle. The points have whole coordinates, so no corner ever
        // lies exactly on the sampled line.
        const double cy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const double ax = points[i].x() - left, ay = points[i].y() - top;
            const auto& next = points[(i + 1) % points.size()];
            const double bx = next.x() - left, by = next.y() - top;
            // Both ends on the same side means no crossing. This also drops horizontal edges,
            // which keeps the division below from dividing by zero, and a closed outline leaves an
            // even number of crossings to pair up.
            if ((ay <= cy) == (by <= cy))
                continue;
            // For the triangle (0,0), (4,0), (0,4) and row 1, cy is 1.5 and the slanted edge gives
            // 4 + 1.5 * -4 / 4 = 2.5, the upright one 0. The span is then from 0 up to but not
            // including 2, so pixels 0 and 1 are filled.
            crossings.push_back(ax + (cy - ay) * (bx - ax) / (by - ay));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pixels whose centre lies between the two crossings, clipped to the picture.
            const int from = std::max(0, int(std::ceil(crossings[i] - 0.5)));
            const int to = std::min(width, int(std::ceil(crossings[i + 1] - 0.5)));
            for (int x = from; x < to; ++x)
                bits[size_t(y) * width + x] = opaque_black;
        }
    }
    image->BitsChanged();
    top_left = {left, top};
    return image;
}

CreateInputMaskControl::CreateInputMaskControl(const std::shared_ptr<kr_engine::MaterialSceneObject>& target)
    : kr_engine::CreateInputMaskControl(logic::BaseAction(ids::create_input_mask)), target_(target)
{
    set_done(false);
    const math::Dimensions2<int> size = popcap::GuiHost::get().layout_size();
    set_dimensions(size);
    if (Sexy::gSexyAppBase) {
        // Remembered for restore_cursors, which both endings call.
        custom_cursors_ = Sexy::gSexyAppBase->mCustomCursorsEnabled;
        Sexy::gSexyAppBase->SetCursor(Sexy::CURSOR_POINTER);
        Sexy::gSexyAppBase->EnableCustomCursors(false);
    }
}

CreateInputMaskControl::~CreateInputMaskControl() = default;

// Interest in every event lets process_event keep input to itself while the outline is being
// drawn.
popcap::EventInterest CreateInputMaskControl::wants_event(const popcap::events::Event&)
{
    popcap::EventInterest interest;
    interest.interested = true;
    return interest;
}

popcap::EventResult CreateInputMaskControl::process_event(const popcap::events::Event& e)
{
    if (finished_)
        return {};
    if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        // The first press of a double click has already added its point, so the second only ends
        // the outline.
        if (press->second_click()) {
            finish();
        } else {
            const math::Point2<int> offset = popcap::GuiHost::get().screen_offset();
            const math::Point2<int> at = press->position();
            // Points are stored with the screen offset added, the form that draw paints and finish
            // passes to screen_to_local. A press at (10,20) with offset (5,0) is kept as (15,20).
            points_.emplace_back(at.x() + offset.x(), at.y() + offset.y());
        }
    } else if (const auto* key = dynamic_cast<const popcap::KeyPressEvent*>(&e)) {
        if (key->key() == enter_key)
            finish();
        else if (key->key() == escape_key)
            cancel();
    }
    // Events that do nothing here are reported as handled too, until the control has finished.
    popcap::EventResult result;
    result.handled = true;
    return result;
}

void CreateInputMaskControl::draw(Sexy::Graphics& g)
{
    if (target_) {
        const math::Point2<int> at = target_->position();
        math::Dimensions2<int> size = target_->dimensions();
        const auto& renderable = target_->renderable();
        // An object whose level gives no dimensions has its picture's.
        if (renderable && (size.width() <= 0 || size.height() <= 0))
            size = renderable->dimensions();
        math::Box2<int> box(at.x(), at.y(), size.width(), size.height());
        if (renderable)
            box = renderable->local_to_screen_box(box);
        g.SetColor(Sexy::Color(255, 0, 0, 50));
        g.FillRect(box.x(), box.y(), box.width(), box.height());
    }
    const math::Dimensions2<int> size = popcap::GuiHost::get().layout_size();
    g.SetColor(Sexy::Color(255, 255, 255, 100));
    g.FillRect(0, 0, size.width(), size.height());
    g.SetColor(Sexy::Color(0, 0, 0, 255));
    for (size_t i = 0; i < points_.size(); ++i) {
        g.FillRect(points_[i].x() - 1, points_[i].y() - 1, 3, 3);
        // The edge from the last point back to the first is not drawn, although the fill closes
        // the outline there.
        if (i + 1 < points_.size())
            draw_line(g, points_[i], points_[i + 1]);
    }
}

void CreateInputMaskControl::finish()
{
    if (finished_)
        return;
    if (points_.size() < 3) {
        cancel();
        return;
    }
    std::vector<math::Point2<int>> local = points_;
    if (target_ && target_->renderable())
        for (auto& p : local)
            p = target_->renderable()->screen_to_local(p);
    // Set before saving and before the callback, so that an event arriving meanwhile cannot add
    // points or finish again.
    finished_ = true;
    math::Point2<int> top_left;
    mask_ = fill_mask_polygon(local, top_left);
    mask_position_ = top_left;
    // An outline without area leaves mask_ null: nothing is saved, yet the control still completes
    // through on_complete_ rather than on_cancel_.
    if (mask_ && target_)
        save_mask();
    if (on_complete_)
        on_complete_();
    restore_cursors();
    set_done(true);
}

void CreateInputMaskControl::cancel()
{
    finished_ = true;
    if (on_cancel_)
        on_cancel_();
    restore_cursors();
    set_done(true);
}

void CreateInputMaskControl::save_mask()
{
    // With an owner of another type nothing is written, and mask_position_ stays in local
    // coordinates.
    auto* scene = dynamic_cast<kr_engine::KestrelRoadScene*>(target_->owner());
    if (!scene)
        return;
    const std::string state = target_->state_name().str();
    const bool normal = state.empty() || state == "normal";
    // An object "door" in state "open" gets "door_open_input"; in the normal or an empty state it
    // gets "door_input".
    const std::string path = disk_folder(kr_engine::sub_scene_objects_path(scene->name(), "") + "/inputs") + "/" +
                             target_->name() + (normal ? std::string() : "_" + state) + "_input";
    if (file_exists(path + ".png"))
        delete_file(path + ".png");
    Sexy::AlphaRunMap map;
    map.build(*mask_, 128, 0);
    save_opacity_map(path + ".om", map);

    const math::Point2<int> at = object_position(*target_);
    const math::Point2<int> offset(mask_position_.x() - at.x(), mask_position_.y() - at.y());
    // From here on the position is relative to the object: a mask corner at (120,80) with the
    // object at (100,50) becomes (20,30), written as "20; 30".
    mask_position_ = offset;
    if (const auto& holder = target_->properties()) {
        // Other states keep their offset under their own node, so the normal state's value is not
        // overwritten.
        const std::string node = normal ? target_->node_path() : target_->node_path() + "/states/" + state;
        popcap::PopCapPropertyHolder writer(node, holder->manager_id());
        if (writer.properties()) {
            const std::string text = std::to_string(offset.x()) + "; " + std::to_string(offset.y());
            writer.get_property("input_offset", text, {})->set_value(text);
        }
    }

    // Fresh resources, and the object taken out and put back so that it reads its masks again.
    scene->renew_resources();
    if (auto object = scene->remove_object(target_.get()))
        scene->add_object(object);
}

void CreateInputMaskControl::restore_cursors()
{
    if (Sexy::gSexyAppBase)
        Sexy::gSexyAppBase->EnableCustomCursors(custom_cursors_);
}

// The id is checked before the static_cast, which is valid only for that record type. find_object
// turns the raw pointer into a shared one, so the control keeps its target alive; if any step
// fails, the base control is returned instead.
std::shared_ptr<kr_engine::CreateInputMaskControl> make_create_input_mask_control(const logic::BaseAction& record)
{
    // The record of "create_input_mask" is an object pointer record.
    if (record.id == ids::create_input_mask)
        if (auto* material = dynamic_cast<kr_engine::MaterialSceneObject*>(
                static_cast<const kr_engine::ObjectPointerAction&>(record).object))
            if (auto* scene = material->owner())
                if (auto object =
                        std::dynamic_pointer_cast<kr_engine::MaterialSceneObject>(scene->find_object(material)))
                    return std::make_shared<CreateInputMaskControl>(object);
    return std::make_shared<kr_engine::CreateInputMaskControl>(record);
}

} // namespace tovak::popcap_game::devtools
