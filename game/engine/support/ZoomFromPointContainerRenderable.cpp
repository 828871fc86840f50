/*
 * Shows a container growing out of a point, or shrinking back into it, as one flat picture. The
 * first update takes that picture: the container's visible items and the pictures of its scripts
 * are drawn into an image, and the scripts' own pictures are hidden meanwhile. Later updates count
 * the time down, and draw places the image by the eased progress. At the end the hidden pictures
 * are shown again, the callback runs and the renderable is killed. A control that takes all input
 * is attached from construction to destruction.
 */
#include "game/engine/support/ZoomFromPointContainerRenderable.h"
#include "game/engine/support/TransformationInfoRenderable.h"

#include "game/engine/effects/EffectFrame.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/engine/support/ContainerFrameRenderable.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/render/RenderLayers.h"
#include "game/render/TransformationRenderable.h"

#include "media/D3DInterface.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

namespace {

// Wants every event and takes each, so that nothing below it gets input while it is attached.
class InputDisabler : public popcap::Control {
public:
    popcap::EventInterest wants_event(const popcap::events::Event&) override { return {true, true}; }
    popcap::EventResult process_event(const popcap::events::Event&) override { return {true}; }
};

// Draws a renderable into a picture whose top left corner lies at the offset on the screen. Its
// position and visibility are changed only for this draw and put back afterwards; a hidden one is
// drawn too.
void draw_moved(SceneObjectRenderableInterface& r, Sexy::Graphics& g, const math::Point2<int>& offset,
                const Renderer::ZoomChain* chain)
{
    const bool visible = r.is_visible();
    const math::Point2<int> at = r.int_position();
    r.set_position(math::Point2<int>(at.x() - offset.x(), at.y() - offset.y()));
    r.set_visible(true);
    {
        std::unique_ptr<MappingScope> scope;
        if (chain && !chain->empty()) {
            Renderer::ZoomChain moved = *chain;
            // The zoom boxes must move along with the renderable, or the zoom would be about the
            // wrong point: with an offset of 100, 50 a source box at 300, 200 goes to 200, 150.
            const float dx = float(offset.x()), dy = float(offset.y());
            for (Renderer::ZoomData& z : moved) {
                z.source = math::Box2<float>(z.source.x() - dx, z.source.y() - dy, z.source.width(), z.source.height());
                z.target = math::Box2<float>(z.target.x() - dx, z.target.y() - dy, z.target.width(), z.target.height());
            }
            // This scope has to end before the position is put back below, because its destructor
            // sets the moved position again.
            scope = std::make_unique<MappingScope>(r, Renderer::ZoomMapping(moved));
        }
        r.draw(g);
    }
    r.set_visible(visible);
    r.set_position(at);
}

// Splits at semicolons, trims spaces and drops empty names and duplicates: "b; a ;;b" gives a and
// b. The set hands them out in sorted order, not in the order of the text.
std::set<std::string> split_names(const std::string& text)
{
    std::set<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(start, end - start);
        const size_t first = name.find_first_not_of(' ');
        const size_t last = name.find_last_not_of(' ');
        if (first != std::string::npos)
            names.insert(name.substr(first, last - first + 1));
        start = end + 1;
    }
    return names;
}

// A backward search from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

// Draws the container's visible items and the extra renderables into one picture and returns it,
// with its screen position in out. The items alone set the bounds, so an extra that reaches
// outside them is cut off. When there is nothing to draw or no renderer, the result is a single
// transparent pixel and out is left as it was.
std::shared_ptr<Sexy::Image>
create_container_image(ContainerSceneObject& container, logic::BaseScene& scene,
                       const std::vector<std::shared_ptr<SceneObjectRenderableInterface>>& extra,
                       math::Point2<int>& out)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    std::vector<std::shared_ptr<SceneObjectRenderableInterface>> drawn = extra;
    const std::string frame_name = ContainerFrameSceneObject::name_for(container.name());
    std::shared_ptr<RenderableSceneObject> frame;
    for (const std::string& name : split_names(container.visible_items_text())) {
        auto object = find_scene_object_named<RenderableSceneObject>(scene, name);
        if (!object || dynamic_cast<ContainerFaderSceneObject*>(object.get()))
            continue;
        object->update(0);
        const auto& renderable = object->renderable();
        if (!renderable)
            continue;
        const math::Point2<int> at = renderable->int_position();
        const math::Dimensions2<int> size = renderable->dimensions();
        math::Point2<int> tl = at, br(at.x() + size.width(), at.y() + size.height());
        // A turned object covers more than its upright box, so the bounds of the turned box count.
        // The rotation centre is relative to the object's position and is moved to the screen
        // first.
        if (object->angle() != 0)
            rotated_box_bounds(tl, br,
                               math::Point2<float>(float(at.x()) + object->rotation_center().x(),
                                                   float(at.y()) + object->rotation_center().y()),
                               object->angle());
        left = std::min(left, tl.x());
        top = std::min(top, tl.y());
        right = std::max(right, br.x());
        bottom = std::max(bottom, br.y());
        if (object->name() == frame_name)
            frame = object;
        drawn.push_back(renderable);
    }
    math::Point2<int> frame_at(0, 0);
    math::Dimensions2<int> frame_size(0, 0);
    // A frame's box replaces the union of the items, so that items reaching beyond the frame do
    // not enlarge the picture.
    if (frame) {
        frame_at = frame->renderable()->int_position();
        frame_size = frame->renderable()->dimensions();
        left = frame_at.x();
        top = frame_at.y();
        right = frame_at.x() + frame_size.width();
        bottom = frame_at.y() + frame_size.height();
    }

    Renderer::ZoomChain chain;
    TransformationInfoRenderable mapper;
    // The first renderable that is not a container frame decides: the zoom chain of its layer is
    // used for everything drawn except the frame. The extras come first in the list, so it may be
    // one of them.
    for (const auto& r : drawn) {
        if (dynamic_cast<ContainerFrameRenderable*>(r.get()))
            continue;
        if (RenderLayers* layers = r->owner(); layers && layers->zoom_chain(0, r->deep_level(), chain))
            mapper.set_zoom_chain(chain);
        break;
    }
    // With no item found the bounds still hold their starting extremes and must not be mapped.
    // Otherwise both corners go through the zoom, as the items will, and the result is cut to the
    // screen.
    if (left <= right && top <= bottom) {
        math::Point2<int> a(left, top), b(right, bottom);
        mapper.map_point(a);
        mapper.map_point(b);
        const math::Dimensions2<int> screen = effect_screen_size();
        left = std::max(a.x(), 0);
        top = std::max(a.y(), 0);
        right = std::min(b.x(), screen.width());
        bottom = std::min(b.y(), screen.height());
    }
    // The frame is drawn without the zoom, so its unzoomed box has to fit in as well, even where
    // it leaves the screen.
    if (frame) {
        left = std::min(left, frame_at.x());
        top = std::min(top, frame_at.y());
        right = std::max(right, frame_at.x() + frame_size.width());
        bottom = std::max(bottom, frame_at.y() + frame_size.height());
    }
    Sexy::D3DInterface* renderer = Sexy::D3DInterface::current();
    // Subtracted in 64 bits, because the starting extremes INT_MIN and INT_MAX would overflow an
    // int.
    if (int64_t(right) - left < 1 || int64_t(bottom) - top < 1 || !renderer) {
        auto empty = std::make_shared<Sexy::ExtendedMemoryImage>();
        empty->Create(1, 1);
        empty->GetBits()[0] = 0;
        empty->BitsChanged();
        return empty;
    }
    auto image = std::make_shared<Sexy::RTImage>(renderer);
    image->set_size(right - left, bottom - top);
    image->clear();
    Sexy::Graphics3D g(image.get());
    g.SetClipRect(0, 0, right - left, bottom - top);
    // Lower levels are drawn first, and the stable sort keeps the list order within a level. The
    // clipping below relies on this order.
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() < b->deep_level(); });

    struct ClipData {
        Sexy::Rect clip, previous;
        int deep_level;
    };
    std::unique_ptr<ClipData> clip;
    auto* frame_object = dynamic_cast<ContainerFrameSceneObject*>(frame.get());
    // Everything below the frame's level is clipped to the frame's inner rectangle, given in
    // picture coordinates. From the frame's own level on, the loop puts the former clip back once.
    if (frame_object) {
        clip = std::make_unique<ClipData>();
        clip->clip = Sexy::Rect(frame_object->frame_position().x() - left, frame_object->frame_position().y() - top,
                                frame_object->frame_dimensions().width(), frame_object->frame_dimensions().height());
        clip->previous = g.mClipRect;
        clip->deep_level = frame_object->deep_level();
        g.SetClipRect(clip->clip);
    }
    const math::Point2<int> offset(left, top);
    for (const auto& r : drawn) {
        if (clip && r->deep_level() >= clip->deep_level) {
            g.SetClipRect(clip->previous);
            clip.reset();
        }
        const bool is_frame = frame && r == frame->renderable();
        draw_moved(*r, g, offset, is_frame ? nullptr : &chain);
    }
    out = offset;
    return image;
}

ZoomFromPointContainerRenderable::ZoomFromPointContainerRenderable(ContainerSceneObject* container, float duration)
    : container_(container), duration_(duration), remaining_(duration), blocker_(std::make_shared<InputDisabler>())
{
    // Each link up to the session may be absent; without a session the input is not blocked, but
    // the effect still runs.
    logic::BaseScene* scene = container_ ? container_->owner() : nullptr;
    if (scene && scene->owner() && scene->owner()->session())
        scene->owner()->session()->actions_dispatcher().dispatch(AttachControlAction(blocker_.get(), 3, 0));
    if (auto* object_scene = dynamic_cast<ObjectScene*>(scene))
        object_scene->show_normal_cursor();
}

ZoomFromPointContainerRenderable::~ZoomFromPointContainerRenderable()
{
    // The control was attached by its raw pointer, so it must leave its parent before this object
    // lets go of it.
    if (blocker_)
        blocker_->remove_from_parent();
}

// Runs once, at the first update: it finds the start point, gathers the script pictures, takes the
// container's picture and works out the starting size. It always leaves a picture behind, which is
// what keeps update from calling it again.
void ZoomFromPointContainerRenderable::prepare()
{
    ContainerSceneObject& c = *container_;
    c.load_input_mask();
    const math::Point2<int> at = c.position();
    // The start point is the middle of the input mask if there is one, else the middle of the
    // container's box.
    if (const auto& mask = c.input_mask()) {
        const math::Vector2<int>& o = c.input_offset();
        start_point_ = {at.x() + o.x() + mask->mWidth / 2, at.y() + o.y() + mask->mHeight / 2};
    } else {
        start_point_ = {at.x() + c.dimensions().width() / 2, at.y() + c.dimensions().height() / 2};
    }
    if (const auto& r = c.renderable())
        start_point_ = r->local_to_screen(start_point_);

    std::vector<std::shared_ptr<SceneObjectRenderableInterface>> extra;
    logic::BaseScene* scene = c.owner();
    if (scene) {
        std::set<std::string> names;
        auto collect = [&names](const auto& list, const char* prefix_a, const char* prefix_b) {
            for (const auto& action : list) {
                if (!action)
                    continue;
                const std::string type = action->name.str();
                if (starts_with(type, prefix_a) || (prefix_b && starts_with(type, prefix_b))) {
                    std::string name;
                    if (action->get_text(BasicStrDup("name"), name))
                        names.insert(name);
                }
            }
        };
        // Picks the scripts that the container starts when it opens or stops when it closes, since
        // their pictures belong to its look without being among its items.
        collect(c.on_open_actions(), "attach_script", "start_script");
        collect(c.on_close_actions(), "stop_script", nullptr);
        for (size_t i = 0; i < scene->objects_count(); ++i) {
            auto* script = dynamic_cast<ScriptSceneObject*>(scene->object_at(unsigned(i)).get());
            if (!script || !names.count(script->name()))
                continue;
            for (const auto& weak : script->created_renderables())
                if (auto r = weak.lock(); r && r->is_visible())
                    extra.push_back(std::move(r));
        }
    }
    concealed_ = extra;
    if (scene)
        picture_ = create_container_image(c, *scene, extra, picture_position_);
    if (!picture_) {
        auto empty = std::make_shared<Sexy::ExtendedMemoryImage>();
        empty->Create(1, 1);
        picture_ = empty;
    }
    // Hidden only after the picture was taken; from here on they appear as part of it and would
    // otherwise show twice.
    for (const auto& r : concealed_)
        r->set_visible(false);
    const float w = float(picture_->mWidth), h = float(picture_->mHeight);
    // The starting size fits 100 by 100 with the proportions kept: 800 by 600 gives a scale of
    // 0.125 and 100 by 75. A smaller picture is enlarged to it.
    const float s = std::min(100.0f / w, 100.0f / h);
    start_size_ = {int(std::floor(w * s + 0.5f)), int(std::floor(h * s + 0.5f))};
}

void ZoomFromPointContainerRenderable::update(float dt)
{
    if (!picture_)
        prepare();
    remaining_ -= capped_effect_step(dt);
    if (remaining_ > 0)
        return;
    // The real pictures return before the callback runs, so it finds the scene as it was.
    for (const auto& r : concealed_)
        r->set_visible(true);
    concealed_.clear();
    if (on_done_)
        on_done_();
    kill();
}

// Goes from 0 to 1, or from 1 to 0 in reverse, slow at both ends. The two parabolas meet at 0.5: a
// linear 0.25 gives 0.125 and 0.75 gives 0.875.
float ZoomFromPointContainerRenderable::progress() const
{
    const float p = reverse_ ? remaining_ / duration_ : 1 - remaining_ / duration_;
    const float u = 2 * p;
    return u <= 1 ? u * u * 0.5f : (u - 1) * (3 - u) * 0.5f + 0.5f;
}

// Size, centre and alpha all follow the same progress. At 0.5, a picture 800 wide that starts at
// 100 is 100 + 350 = 450 wide, its centre is half-way between the start point and its final place,
// and the alpha is 128.
ZoomFromPointContainerRenderable::Placement ZoomFromPointContainerRenderable::placement() const
{
    const float k = progress();
    const int w = picture_ ? picture_->mWidth : 0, h = picture_ ? picture_->mHeight : 0;
    const int cw = start_size_.x() + math::round_to_int(float(w - start_size_.x()) * k);
    const int ch = start_size_.y() + math::round_to_int(float(h - start_size_.y()) * k);
    const float cx0 = float(picture_position_.x() + w / 2), cy0 = float(picture_position_.y() + h / 2);
    const float cx = float(start_point_.x()) + (cx0 - float(start_point_.x())) * k;
    const float cy = float(start_point_.y()) + (cy0 - float(start_point_.y())) * k;
    const int alpha = int(std::floor(std::clamp(k, 0.0f, 1.0f) * 255.0f + 0.5f));
    return {cx - float(cw) / 2, cy - float(ch) / 2, float(cw), float(ch), alpha};
}

void ZoomFromPointContainerRenderable::draw(Sexy::Graphics& g)
{
    if (!picture_ || picture_->mWidth <= 0 || picture_->mHeight <= 0)
        return;
    const Placement p = placement();
    // The placement is in pixels while the call takes factors, so the sizes are divided by the
    // picture's: 450 of 800 is 0.5625.
    popcap::draw_image_transformed(picture_.get(), &g, p.left, p.top, p.width / float(picture_->mWidth),
                                   p.height / float(picture_->mHeight), Sexy::Color(255, 255, 255, p.alpha), 0);
}

} // namespace tovak::popcap_game::kr_engine
