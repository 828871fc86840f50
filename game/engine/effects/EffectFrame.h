#pragma once
// The frame services the engine's effects share: the step cap of normal play, the screen they
// cover, and the short sleep that leaves the processor to the scene-preparation worker.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

namespace tovak::popcap_game::kr_engine {

// At the normal update speed (multiplier 1 within the double epsilon) a step above 0.033 s counts
// as 0.033 s; sped up or slowed down, dt passes unchanged.
float capped_effect_step(float dt);
// The application's update speed multiplier (1 without an application).
double update_speed_multiplier();
// The size the effects fill: the application's screen size.
math::Dimensions2<int> effect_screen_size();
// Where pictures of the play area are placed in the window.
math::Point2<int> effect_screen_offset();
// 15 ms on the main thread, through the application's sleep (a test host counts instead).
void busy_effect_sleep();

} // namespace tovak::popcap_game::kr_engine
