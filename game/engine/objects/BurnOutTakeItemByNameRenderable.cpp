/*
 * Builds a burning ghost of a picture with fog over its shape, then runs both on one clock. The
 * constructor does the loading, fitting and random placing, and leaves animation_ null when it
 * cannot build the effect, which is why update and draw test that pointer first. From then on
 * update alone moves time: it counts down to the callback, advances the main player and the puffs,
 * and drops puffs that are done. draw reads the same puff delays to decide which are visible.
 */
#include "game/engine/objects/BurnOutTakeItemByNameRenderable.h"

#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/objects/objects_local.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "app/Utils.h"
#include "media/ImageDrawing.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/Rand.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int ghost_size = 256;

} // namespace

// Areas up to 22500 pixels use a step of 10, and beyond that the step grows with the area, so a
// big shape does not flood the scene with puffs: 150x150 gives k = 1 and 15x15 grid points, while
// 300x300 gives k = 4, step 40 and 7x7 points.
int BurnOutTakeItemByNameRenderable::grid_step(int width, int height)
{
    const float k = float(width) * float(height) / 22500.0f;
    return k > 1 ? int(10.0f * k + 0.5f) : 10;
}

int BurnOutTakeItemByNameRenderable::jitter_range(int step) { return int(std::lround(float(step) / 1.5f)); }

BurnOutTakeItemByNameRenderable::BurnOutTakeItemByNameRenderable(const std::shared_ptr<ObjectResources>& resources,
                                                                 const std::shared_ptr<Sexy::Image>& picture,
                                                                 const math::Point2<int>& position, float scale,
                                                                 const std::shared_ptr<Sexy::Image>& shape_image,
                                                                 const math::Point2<int>& origin, float callback_delay)
    : callback_delay_(callback_delay), picture_(picture), shape_image_(shape_image), position_(position),
      origin_(origin), scale_(scale)
{
    std::shared_ptr<popcap::a3d::Animation> burn =
        resources ? resources->animation("game/item_by_name_dissapear") : nullptr;
    // Without the animation, or with a picture of no size to fit, the effect ends at its first update.
    if (!burn || !picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        return;
    animation_ = std::make_shared<popcap::a3d::AnimationRender>();
    animation_->set_animation(burn);
    const float w = float(picture->GetWidth()), h = float(picture->GetHeight());
    auto ghost = std::make_shared<Sexy::MemoryImage>(ghost_size, ghost_size);
    {
        Sexy::Graphics g(ghost.get());
        // The smaller ratio keeps the whole picture inside the square: 128x64 gives a fit of 2 and
        // covers 256x128 from the top left corner.
        const float fit = std::min(ghost_size / w, ghost_size / h);
        popcap::draw_image_stretched(picture.get(), &g, 0, 0, int(std::lround(w * fit)), int(std::lround(h * fit)));
    }
    // The object "@ghost_object" shows the picture: its texture is replaced whenever this player draws.
    std::vector<std::shared_ptr<popcap::a3d::Object>> ghosts;
    burn->objects_with_tag("@ghost_object", ghosts);
    for (const auto& object : ghosts)
        if (object)
            animation_->set_texture_override(object->material.maps[0].texture_name, ghost);
    animation_->set_position(float(position.x()), float(position.y()));
    // Undoes that fit: for 128x64 the larger ratio is 0.5, so the 256 wide ghost is 128 wide again
    // before the caller's scale.
    animation_->set_uniform_scale(scale * std::max(w / ghost_size, h / ghost_size));

    std::vector<std::shared_ptr<popcap::a3d::Animation>> fogs;
    // The search ends at the first id without an animation, so a gap in the numbering hides the
    // later fogs.
    for (int i = 1;; ++i) {
        const std::string id = "game/item_by_name_overed_fog" + (i == 1 ? std::string() : "_" + std::to_string(i));
        auto fog = resources->animation(id);
        if (!fog)
            break;
        fogs.push_back(fog);
    }
    if (fogs.empty() || !shape_image)
        return;
    const int mw = shape_image->GetWidth(), mh = shape_image->GetHeight();
    const int step = grid_step(mw, mh), j = jitter_range(step);
    for (int y = step / 2; y < mh; y += step)
        for (int x = step / 2; x < mw; x += step) {
            if (!image_hit_test(shape_image.get(), {x, y}))
                continue;
            Puff puff{random_between(0.0f, 0.25f), std::make_shared<popcap::a3d::AnimationRender>()};
            puff.player->set_animation(fogs[size_t(Sexy::Rand()) % fogs.size()]);
            // A step of 10 gives a range of 7 and shifts from -3 to 3. They are added after
            // scaling, so a small scale does not shrink them.
            const int jx = j > 0 ? Sexy::Rand() % j - j / 2 : 0;
            const int jy = j > 0 ? Sexy::Rand() % j - j / 2 : 0;
            puff.player->set_position(float(origin.x()) + float(x) * scale + float(jx),
                                      float(origin.y()) + float(y) * scale + float(jy));
            puffs_.push_back(std::move(puff));
        }
}

BurnOutTakeItemByNameRenderable::~BurnOutTakeItemByNameRenderable() = default;

void BurnOutTakeItemByNameRenderable::update(float dt)
{
    if (!animation_) {
        kill();
        return;
    }
    if (callback_delay_ >= 0) {
        callback_delay_ -= dt;
        if (callback_delay_ <= 0) {
            called_back_ = true;
            // The rest of this update still uses the members, so the callback must leave this
            // object alive.
            run_on_finished();
        }
    }
    animation_->update(dt);
    played_ += dt;
    for (auto it = puffs_.begin(); it != puffs_.end();) {
        // The update that uses up the delay does not advance the player: with a delay of 0.25 and
        // steps of 0.1 the puff waits three updates and plays from the fourth.
        if (it->delay > 0) {
            it->delay -= dt;
            ++it;
            continue;
        }
        it->player->update(dt);
        it->played += dt;
        if (it->played >= it->player->length() || it->player->time() >= it->player->length())
            it = puffs_.erase(it);
        else
            ++it;
    }
    if ((played_ >= animation_->length() || animation_->time() >= animation_->length()) && puffs_.empty())
        kill();
}

void BurnOutTakeItemByNameRenderable::draw(Sexy::Graphics& g)
{
    if (!animation_)
        return;
    animation_->draw(g);
    for (const Puff& puff : puffs_)
        if (puff.delay <= 0)
            puff.player->draw(g);
}

} // namespace tovak::popcap_game::kr_engine
