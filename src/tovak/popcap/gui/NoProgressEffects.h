#pragma once
// The two effects a no-progress loading screen plays: a 3-D animation over a background that
// fades to black when told to finish, and a picture cut into pieces that fly off to the right.
#include "tovak/popcap/gui/NoProgressLoadingScreen.h"

#include <memory>
#include <vector>

namespace Sexy {
class Image;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap {

namespace a3d {
class AnimationRender;
}

class A3dNPEffect : public NoProgressEffect {
public:
    A3dNPEffect(std::shared_ptr<Sexy::Image> background, std::shared_ptr<a3d::AnimationRender> animation);
    void finish() override { finishing_ = true; }
    bool is_finished() const override { return finished_; }
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    float fade() const { return fade_; }

private:
    std::shared_ptr<Sexy::Image> background_;
    std::shared_ptr<a3d::AnimationRender> animation_;
    float fade_ = 0, fade_time_ = 0.5f, time_ = 0;
    bool finished_ = false, finishing_ = false;
};

class FlyingPixelsNPEffect : public NoProgressEffect {
public:
    struct Vec3 {
        float x = 0, y = 0, z = 0;
    };
    struct Piece {
        Vec3 position;
        float w = 0, h = 0;
        float left = 0, top = 0, right = 0, bottom = 0; // texture rectangle, fractions of the picture
        float scale = 1.0f;
        float phase = 0;
        Vec3 velocity, acceleration, angular_velocity, rotation;
    };

    // The picture is cut into 64 x 64 tiles; the mask (may be null) decides where the picture is
    // cut finely and which pieces fly (those under opaque black).
    FlyingPixelsNPEffect(std::shared_ptr<Sexy::MemoryImage> picture, std::shared_ptr<Sexy::MemoryImage> mask);
    void finish() override;
    bool is_finished() const override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override; // needs the renderer's graphics; a plain one draws the black fill only
    virtual void add_block(int x, int y, int w, int h, int min_size);

    const std::vector<Piece>& pieces() const { return pieces_; }

private:
    bool beyond_right(const Piece& p) const;
    std::shared_ptr<Sexy::MemoryImage> picture_;
    std::shared_ptr<Sexy::MemoryImage> mask_;
    float time_ = 0;
    std::vector<Piece> pieces_;
};

} // namespace tovak::popcap
