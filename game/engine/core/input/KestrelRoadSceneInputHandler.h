#pragma once
// The engine scene's input handler (least form): it keeps only the saved input locks, which are all
// of its state that a saved game holds (the version 1, then the lock count).
#include "game/logic/BaseInputHandler.h"

#include <cstdint>

namespace tovak::popcap_game::kr_engine {

class KestrelRoadSceneInputHandler : public logic::BaseInputHandler {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::KestrelRoadSceneInputHandler";
    }

    int32_t saved_locks() const { return saved_locks_; }
    void lock_input(bool enable) { saved_locks_ += enable ? -1 : 1; }

private:
    int32_t saved_locks_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
