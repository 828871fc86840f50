#include "game/logic/GameObjects.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

void LeastGameObject::save(io::OStream& out) const { out.write_i32_le(0); }

void LeastGameObject::load(io::IStream& in) { io::read_block_version(in, class_name(), 0); }

void HintGameObject::add_charge(float amount) { charge_ = std::clamp(charge_ + amount, 0.0f, 1.0f); }

} // namespace tovak::popcap_game::kr_engine
