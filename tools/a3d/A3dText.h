#pragma once
// Animations from a readable text description (one statement a line, '#' starts a comment), for
// content makers and tests. The statements are described in A3D_FORMAT.md.
#include "animation/Model.h"

#include <string>

namespace a3dwriter {

// Builds the animation; false with a message naming the line when the text is wrong.
bool parse_description(const std::string& text, tovak::popcap::a3d::Animation& animation, std::string& error);

} // namespace a3dwriter
