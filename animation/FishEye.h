#pragma once
// The fish-eye animation built in code: a picture on a fine grid that bulges into a lens while a
// camera moves towards a point of it.
#include "animation/Model.h"

#include <memory>
#include <string>

namespace tovak::popcap::a3d {

// Empty when the image is.
std::shared_ptr<Animation> build_fish_eye_animation(const std::shared_ptr<Sexy::Image>& image, float cx, float cy,
                                                    float approach, float duration, float depth, int a, int b);
// source: left, top, right, bottom in pixels of the image.
void add_picture_object(const std::string& name, float x, float y, const std::shared_ptr<Sexy::Image>& image,
                        const float source[4], Animation& animation, float cx, float cy, float duration, float depth,
                        int a, int b, float radius);
// The rotation key of a matrix's upper-left block, rebuilt from its axis and angle.
g::Quaternionf rotation_key(const Matrix4& m);

} // namespace tovak::popcap::a3d
