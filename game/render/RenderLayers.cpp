/*
 * Queues added renderables into their layers, steps them on update and walks the same lists again
 * to draw, applying the top clip and the zoom blocks by deep level. An addition only raises a flag
 * and the next update sorts, so draw must cope with an order that is not settled yet. Removal is
 * late too: draw skips a dead member, and a later update of its layer drops it. Edits of zoom
 * blocks raise a revision number, against which draw checks the zoom it has kept from the member
 * before.
 */
#include "game/render/RenderLayers.h"

#include "game/render/BaseRenderable.h"
#include "game/render/TransformationRenderable.h"

#include "sexy/Graphics.h"
#include "tovak/LogChannel.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <stdexcept>

namespace tovak::popcap_game {

namespace {

const LogChannel& render_log()
{
    static const LogChannel channel("render_layers", 2, 0);
    return channel;
}

// The play area's offset inside the window and the application's size, read once per draw.
struct ScreenArea {
    float x, y, width, height;

    static ScreenArea of_host()
    {
        const popcap::GuiHost& host = popcap::GuiHost::get();
        const math::Point2<int> offset = host.screen_offset();
        return {static_cast<float>(offset.x()), static_cast<float>(offset.y()), static_cast<float>(host.width()),
                static_cast<float>(host.height())};
    }
};

// The clip rectangle moved and scaled with the renderable it clips: mapped in screen coordinates
// (the play area's offset added and taken off again) and kept inside the application's area.
Sexy::Rect transformed_clip(const Sexy::Rect& clip, const Renderer::ZoomMapping& mapping, const ScreenArea& area)
{
    // At a play area offset of 50 and a mapping x' = 2x - 100, a clip at x = 100 becomes 150 on
    // the screen, maps to 200 and ends at 150.
    const math::Point2<float> p = mapping.forward(
        math::Point2<float>(static_cast<float>(clip.mX) + area.x, static_cast<float>(clip.mY) + area.y));
    const float x0 = p.x() - area.x;
    const float y0 = p.y() - area.y;
    const float w = static_cast<float>(clip.mWidth) * mapping.scale_x();
    const float h = static_cast<float>(clip.mHeight) * mapping.scale_y();
    const float left = std::max(x0, 0.0f);
    const float top = std::max(y0, 0.0f);
    // The right edge is held at or beyond the left one, so the width cannot turn negative: x0 =
    // 900 in an area 800 wide gives left 900, right 900 and width 0, while x0 = -30 with w = 100
    // gives 0 to 70.
    const float right = std::max(std::min(x0 + w, area.width), left);
    const float bottom = std::max(std::min(y0 + h, area.height), top);
    return Sexy::Rect(math::round_to_int(left), math::round_to_int(top), math::round_to_int(right - left),
                      math::round_to_int(bottom - top));
}

bool has_area(const math::Box2<float>& box) { return box.width() != 0.0f && box.height() != 0.0f; }

} // namespace

RenderLayers::RenderLayers() = default;

// Shared pointers elsewhere can outlive the list, so its members must lose their raw owner pointer
// before it goes.
RenderLayers::~RenderLayers() { clear(); }

RenderLayers::RenderLayer* RenderLayers::grow_to(int layer)
{
    if (layer < 0)
        return nullptr;
    while (layers_.size() <= static_cast<size_t>(layer))
        layers_.push_back(std::make_unique<RenderLayer>());
    return layers_[layer].get();
}

const RenderLayers::RenderLayer& RenderLayers::existing(int layer) const
{
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return *layers_[layer];
}

void RenderLayers::add(std::shared_ptr<BaseRenderable> renderable, int layer)
{
    if (!renderable)
        return;
    if (layer < 0) {
        if (auto s = render_log().stream())
            s << "a renderable for the layer " << layer << " is not added: layers count from 0" << std::endl;
        return;
    }
    renderable->set_layer(layer);
    pending_.emplace_back(std::move(renderable), layer);
    insert_pending();
}

void RenderLayers::insert_pending()
{
    // A renderable added from an on_inserted joins the queue this loop is working through.
    if (inserting_ || pending_.empty())
        return;
    inserting_ = true;
    for (size_t i = 0; i < pending_.size(); ++i) {
        // A copy of its own: on_inserted may add to pending_, whose storage can then move and
        // leave a reference dangling.
        std::shared_ptr<BaseRenderable> renderable = pending_[i].first;
        renderable->owner_ = this;
        grow_to(pending_[i].second)->renderables.push_back(renderable);
        renderable->on_inserted();
    }
    // Members are appended without regard to deep level; until the next update sorts, draw shows
    // the new ones last in their layer.
    needs_sort_ = true;
    pending_.clear();
    inserting_ = false;
}

void RenderLayers::update(float dt)
{
    insert_pending();
    const bool sort = needs_sort_;
    // Taken down before the walk, so that a deep level changed during do_update raises it again
    // for the next update.
    needs_sort_ = false;
    const size_t count = layers_.size();
    for (size_t i = 0; i < count; ++i) {
        RenderLayer& layer = *layers_[i];
        // Inactive layers are sorted as well: the flag stands for the whole list and is already
        // down, and draw looks at visible, not at active.
        if (sort) {
            const auto by_deep_level = [](const std::shared_ptr<BaseRenderable>& a,
                                          const std::shared_ptr<BaseRenderable>& b) {
                return a->deep_level() < b->deep_level();
            };
            // Members of equal deep level keep their order of insertion: 5a, 2, 5b becomes 2, 5a,
            // 5b.
            if (!std::is_sorted(layer.renderables.begin(), layer.renderables.end(), by_deep_level))
                std::stable_sort(layer.renderables.begin(), layer.renderables.end(), by_deep_level);
        }
        if (layer.active)
            update_layer(layer, dt);
    }
}

void RenderLayers::update_layer(RenderLayer& layer, float dt)
{
    bool dropped = false;
    for (size_t k = 0; k < layer.renderables.size(); ++k) {
        BaseRenderable& r = *layer.renderables[k];
        if (r.is_dead()) {
            // The owner goes first, because emptying the slot may destroy the renderable. The slot
            // itself stays until the walk is over, so that k still leads to the right neighbour.
            r.owner_ = nullptr;
            layer.renderables[k].reset();
            dropped = true;
            continue;
        }
        // With a min_priority of 10 a member at 9 skips do_update but still gets after_update, and
        // is still dropped once dead.
        if (r.deep_level() >= layer.min_priority)
            r.do_update(dt);
        r.after_update();
    }
    if (dropped)
        std::erase(layer.renderables, nullptr);
}

void RenderLayers::draw(Sexy::Graphics& g)
{
    const size_t count = layers_.size();
    for (size_t i = 0; i < count; ++i)
        if (layers_[i]->visible)
            draw_layer(*layers_[i], g);
}

void RenderLayers::draw_layer(RenderLayer& layer, Sexy::Graphics& g)
{
    const ClipRectEntry* clip = layer.clip_rects.empty() ? nullptr : &layer.clip_rects.back();
    const Sexy::Rect layer_clip = g.mClipRect;
    bool clip_applied = false;
    ZoomState zoom;
    for (size_t k = 0; k < layer.renderables.size(); ++k) {
        BaseRenderable& r = *layer.renderables[k];
        const int d = r.deep_level();
        // No break here: before the next sort, members with a higher deep level may still follow.
        if (d < layer.min_priority)
            continue;
        if (clip) {
            // With a band of 10 to 20 and members at 5, 10, 20 and 30, the clip goes on at 10 and
            // comes off at 30.
            const bool inside = clip->min_deep_level <= d && d <= clip->max_deep_level;
            if (!clip_applied && inside) {
                g.ClipRect(clip->rect);
                clip_applied = true;
            } else if (clip_applied && !inside) {
                g.mClipRect = layer_clip;
                clip_applied = false;
            }
        }
        if (r.is_dead() || !r.is_visible())
            continue;
        TransformationRenderable* moved = layer.zoom_blocks.empty() ? nullptr : r.as_transformation();
        if (moved)
            draw_zoomed(layer, *moved, clip_applied && clip->transform, g, zoom);
        else
            r.draw_if_visible(g);
    }
    // The last member may still have been inside the band; without this the clip would carry over
    // into the next layer.
    if (clip_applied)
        g.mClipRect = layer_clip;
}

void RenderLayers::draw_zoomed(const RenderLayer& layer, TransformationRenderable& r, bool transform_clip,
                               Sexy::Graphics& g, ZoomState& state)
{
    const int d = r.deep_level();
    // The initial band of 1 to 0 holds no number, so the first zoomed member looks its blocks up.
    // The revision catches blocks changed by a member while it drew.
    if (d < state.min_deep_level || d > state.max_deep_level || state.revision != zoom_revision_) {
        covering_blocks(layer, d, chain_, &state);
        state.revision = zoom_revision_;
        state.zoomed = !chain_.empty();
        state.mapping = Renderer::ZoomMapping(chain_);
        state.clip_known = false;
    }
    if (!state.zoomed) {
        r.draw_if_visible(g);
        return;
    }
    const Sexy::Rect own_clip = g.mClipRect;
    const TransformationScope scope(r, state.mapping);
    if (transform_clip) {
        if (!state.clip_known || state.clip_before != own_clip) {
            state.clip_before = own_clip;
            state.clip_after = transformed_clip(own_clip, state.mapping, ScreenArea::of_host());
            state.clip_known = true;
        }
        // Assigned instead of intersected, since the moved rectangle may reach beyond own_clip.
        g.mClipRect = state.clip_after;
    }
    r.draw_if_visible(g);
    g.mClipRect = own_clip;
}

void RenderLayers::clear()
{
    pending_.clear();
    for (const std::unique_ptr<RenderLayer>& layer : layers_)
        for (const std::shared_ptr<BaseRenderable>& r : layer->renderables)
            if (r) {
                // Cleared before kill, so that whatever kill sets off finds no owner to go back
                // to.
                r->owner_ = nullptr;
                r->kill();
            }
    layers_.clear();
}

void RenderLayers::set_sub_layer_min_priority(int layer, int priority)
{
    if (RenderLayer* l = grow_to(layer))
        l->min_priority = priority;
}

int RenderLayers::sub_layer_min_priority(int layer) const
{
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size())
        return 2147483646;
    return layers_[layer]->min_priority;
}

void RenderLayers::push_clip_rect(int layer, const math::Box2<int>& rect, int min_deep_level, int max_deep_level,
                                  bool transform)
{
    if (RenderLayer* l = grow_to(layer))
        l->clip_rects.push_back(
            {Sexy::Rect(rect.x(), rect.y(), rect.width(), rect.height()), min_deep_level, max_deep_level, transform});
}

void RenderLayers::pop_clip_rect(int layer)
{
    RenderLayer* l = grow_to(layer);
    if (l && !l->clip_rects.empty())
        l->clip_rects.pop_back();
}

void RenderLayers::add_zoom_block(const std::string& name, const math::Box2<float>& source,
                                  const math::Box2<float>& target, int layer, int min_deep_level, int max_deep_level)
{
    RenderLayer* l = grow_to(layer);
    if (!l)
        return;
    // Compared before the area check, so equal boxes without any area still remove the name.
    if (source == target) {
        // erase returns 0 or 1, so the revision stays when there was nothing to remove.
        zoom_revision_ += l->zoom_blocks.erase(name);
        return;
    }
    // A block maps by the ratio of the boxes' sides: a box without width or height has no ratio.
    if (!has_area(source) || !has_area(target)) {
        if (auto s = render_log().stream())
            s << "zoom block \"" << name << "\" of layer " << layer
              << " is not stored: its source or target box has no width or height" << std::endl;
        return;
    }
    l->zoom_blocks[name] = {min_deep_level, max_deep_level, source, target};
    ++zoom_revision_;
}

void RenderLayers::remove_zoom_block(const std::string& name, int layer)
{
    if (RenderLayer* l = grow_to(layer))
        zoom_revision_ += l->zoom_blocks.erase(name);
}

void RenderLayers::covering_blocks(const RenderLayer& layer, int deep_level, Renderer::ZoomChain& out, ZoomState* band)
{
    out.clear();
    // Starts from the whole range and lets the blocks cut it. With blocks over 10 to 20 and 15 to
    // 30, deep level 12 lies in the first and below the second, which lowers the top from 20 to
    // 14: the band is 10 to 14.
    int32_t low = INT32_MIN, high = INT32_MAX;
    for (const auto& [name, block] : layer.zoom_blocks) {
        if (block.min_deep_level <= deep_level && deep_level <= block.max_deep_level) {
            out.push_back({block.source, block.target});
            low = std::max(low, block.min_deep_level);
            high = std::min(high, block.max_deep_level);
        } else if (deep_level < block.min_deep_level) {
            // Cannot overflow: deep_level lies below min_deep_level, which is therefore above
            // INT32_MIN. The + 1 further down holds likewise, as deep_level is above
            // max_deep_level there.
            high = std::min(high, block.min_deep_level - 1);
        } else {
            low = std::max(low, block.max_deep_level + 1);
        }
    }
    if (band) {
        band->min_deep_level = low;
        band->max_deep_level = high;
    }
}

bool RenderLayers::zoom_chain(int layer, int deep_level, Renderer::ZoomChain& out) const
{
    covering_blocks(existing(layer), deep_level, out);
    return !out.empty();
}

std::optional<Renderer::ZoomMapping> layer_transformation(const BaseRenderable& renderable)
{
    const RenderLayers* owner = renderable.owner();
    if (!owner || renderable.layer() < 0)
        return std::nullopt;
    Renderer::ZoomChain chain;
    try {
        if (!owner->zoom_chain(renderable.layer(), renderable.deep_level(), chain))
            return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    return Renderer::ZoomMapping(chain);
}

bool RenderLayers::clip_chain(int layer, int deep_level, std::vector<Sexy::Rect>& out) const
{
    out.clear();
    // Gathers from the whole stack, while draw_layer clips by the top entry alone, and leaves the
    // rectangles unmoved by zoom blocks.
    for (const ClipRectEntry& entry : existing(layer).clip_rects)
        if (entry.min_deep_level <= deep_level && deep_level <= entry.max_deep_level)
            out.push_back(entry.rect);
    return !out.empty();
}

void RenderLayers::layer_renderables(int layer, Renderables& out) const
{
    out.clear();
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size())
        return;
    for (const std::shared_ptr<BaseRenderable>& r : layers_[layer]->renderables)
        if (r) // a slot the running update has emptied
            out.push_back(r);
}

} // namespace tovak::popcap_game
