#pragma once
// The game layer's draw list: renderables in numbered layers, each sorted by deep level. Its host
// runs update with the elapsed seconds and then draw every frame. A layer can keep deep levels below
// a minimum priority out, clip a band of deep levels to a rectangle, and move and scale a band of
// deep levels through named zoom blocks, which also map points between a renderable's own
// coordinates and the screen. Owned by value by its host; main thread only.
#include "game/render/Renderer.h"

#include "sexy/Rect.h"
#include "tovak/Box2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Sexy {
class Graphics;
}

namespace tovak::popcap_game {

class BaseRenderable;
class TransformationRenderable;

class RenderLayers {
public:
    using Renderables = std::vector<std::shared_ptr<BaseRenderable>>;

    struct ClipRectEntry {
        Sexy::Rect rect; // in the graphics' drawing coordinates
        int32_t min_deep_level = 0;
        int32_t max_deep_level = 0;
        bool transform = false; // the rectangle follows the zoom blocks of what it clips
    };
    struct ZoomBlock {
        int32_t min_deep_level = 0;
        int32_t max_deep_level = 0;
        math::Box2<float> source;
        math::Box2<float> target;
    };

    RenderLayers();
    RenderLayers(const RenderLayers&) = delete;
    RenderLayers& operator=(const RenderLayers&) = delete;
    ~RenderLayers(); // clears

    // Puts the renderable at the end of the layer (made when missing) at once, with this list as its
    // owner, and runs its on_inserted. Callers add a renderable once; a revived one may come back.
    void add(std::shared_ptr<BaseRenderable> renderable, int layer);
    // Places what is pending, sorts when asked, then updates the active layers in index order and
    // drops their dead renderables.
    void update(float dt);
    void draw(Sexy::Graphics& g);
    // Drops what is pending, clears the owner of every member and kills it, then removes all layers.
    void clear();

    // The settings below make the layer when missing.
    void set_sub_layer_min_priority(int layer, int priority);
    // 2147483646 for a layer that does not exist (which is not made).
    int sub_layer_min_priority(int layer) const;
    // The box by its corners; only the top entry of a layer's stack clips.
    void push_clip_rect(int layer, const math::Box2<int>& rect, int min_deep_level, int max_deep_level, bool transform);
    void pop_clip_rect(int layer);
    // Source and target equal: the name is removed. A box without width or height is refused (and
    // logged), leaving the layer's blocks as they were.
    void add_zoom_block(const std::string& name, const math::Box2<float>& source, const math::Box2<float>& target,
                        int layer, int min_deep_level, int max_deep_level);
    void remove_zoom_block(const std::string& name, int layer);

    // The zoom blocks (in name order) and the clip rectangles (bottom of the stack first) of the layer
    // whose bands hold the deep level; whether there is any. The layer must exist: std::out_of_range.
    bool zoom_chain(int layer, int deep_level, Renderer::ZoomChain& out) const;
    bool clip_chain(int layer, int deep_level, std::vector<Sexy::Rect>& out) const;
    // The layer's members in update and draw order; none for a layer that does not exist.
    void layer_renderables(int layer, Renderables& out) const;

private:
    friend class BaseRenderable; // sets needs_sort_ when a member's deep level changes

    struct RenderLayer {
        // In update and draw order. Walks go by index, so that what is appended meanwhile is reached;
        // the update leaves an empty slot for a member it drops and closes the gaps when it is done.
        Renderables renderables;
        bool visible = true;
        bool active = true;
        int32_t min_priority = INT32_MIN;
        std::vector<ClipRectEntry> clip_rects;
        std::map<std::string, ZoomBlock> zoom_blocks;
    };

    // What one layer's draw keeps while it walks: the zoom of the members of one deep level with the
    // band of deep levels that share it, and the last transformed clip (the same clip under the same
    // band gives the same rectangle).
    struct ZoomState {
        int32_t min_deep_level = 1; // an empty band until the first zoomed member
        int32_t max_deep_level = 0;
        uint32_t revision = 0; // of the zoom blocks the band was found with
        bool zoomed = false;
        Renderer::ZoomMapping mapping;
        bool clip_known = false;
        Sexy::Rect clip_before, clip_after;
    };

    // The layer of the index, made with the layers below it when missing; null for a negative index.
    RenderLayer* grow_to(int layer);
    const RenderLayer& existing(int layer) const; // std::out_of_range when missing
    // The layer's blocks that cover the deep level, in name order; with a band, narrows it to the
    // deep levels around it that the same blocks cover.
    static void covering_blocks(const RenderLayer& layer, int deep_level, Renderer::ZoomChain& out,
                                ZoomState* band = nullptr);
    void insert_pending();
    void update_layer(RenderLayer& layer, float dt);
    void draw_layer(RenderLayer& layer, Sexy::Graphics& g);
    // Draws a movable member moved and scaled by the blocks over its deep level, with the applied
    // clip following them when it is a transforming one.
    void draw_zoomed(const RenderLayer& layer, TransformationRenderable& r, bool transform_clip, Sexy::Graphics& g,
                     ZoomState& state);

    // Held through pointers, so that a layer made during a pass leaves the walked ones in place.
    std::vector<std::unique_ptr<RenderLayer>> layers_;
    std::vector<std::pair<std::shared_ptr<BaseRenderable>, int>> pending_;
    bool inserting_ = false;
    bool needs_sort_ = false;
    uint32_t zoom_revision_ = 0; // counts the changes of zoom blocks, so a draw sees those made meanwhile
    Renderer::ZoomChain chain_;  // draw's scratch list, kept to keep its room
};

} // namespace tovak::popcap_game
