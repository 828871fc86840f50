#pragma once
// The factories of the animation's saved classes, registered under every class name stored files
// use. Registration is done once, on first call; readers call it before they read.
namespace tovak::popcap::a3d {

void register_animation_classes();

} // namespace tovak::popcap::a3d
