#pragma once
// The play-through bot's presence in a game: a game object that owns one step manager (chosen by
// its kind), ticks it on every update, puts three developer buttons on the in-game screen, speeds
// the game up in bot mode and removes itself once detached (by its button, by loading, or by the
// "root/common/bot_break" condition of the user-defined properties holding in the current scene).
#include "devtools/bot/BotStepManagers.h"

#include "game/logic/ObjectTree.h"

#include "win32/Crash.h"

#include <cstdint>
#include <memory>

namespace tovak::popcap {
class WinPushButton;
}

namespace tovak::popcap_game::logic {
class PacketActionRegistrator;
}

namespace tovak::popcap_game::kr_engine {

class BotPlayerGameObject : public logic::BaseGameObject {
public:
    // Kinds: 0 the hint follower, 1 the same travelling by the map, 2 the explorer, 3 the text
    // reader, 4 the hint follower that also plays the ways the hints do not take; any other makes
    // no manager.
    explicit BotPlayerGameObject(uint32_t kind = 0);
    ~BotPlayerGameObject() override;

    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::BotPlayerGameObject"; }
    // One 32-bit 0; a loaded bot is detached and goes at its first update.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;

    void on_faster();
    void on_slower();
    void on_detach() { detached_ = true; }

    uint32_t kind() const { return kind_; }
    bool detached() const { return detached_; }
    const std::shared_ptr<BaseBotStepManager>& manager() const { return manager_; }
    const std::shared_ptr<popcap::WinPushButton>& faster_button() const { return faster_button_; }
    const std::shared_ptr<popcap::WinPushButton>& slower_button() const { return slower_button_; }
    const std::shared_ptr<popcap::WinPushButton>& detach_button() const { return detach_button_; }

    // The filter installed in bot mode: the crash's dump and report are written, then the process
    // ends at once with a failure code and without any window.
    static void bot_exception_filter(const win32::ExceptionRecord& record);
    static constexpr int crash_exit_code = 3;

private:
    void test_bot_break();

    uint32_t kind_;
    bool detached_ = false;
    std::shared_ptr<BaseBotStepManager> manager_;
    win32::ExceptionFilter previous_exception_filter_ = nullptr;
    bool filter_installed_ = false;
    std::shared_ptr<popcap::WinPushButton> faster_button_;
    std::shared_ptr<popcap::WinPushButton> slower_button_;
    std::shared_ptr<popcap::WinPushButton> detach_button_;
    std::shared_ptr<logic::PacketActionRegistrator> completion_; // kept until destruction
};

// The step manager of a kind for the game (none for a kind without one).
std::shared_ptr<BaseBotStepManager> make_bot_step_manager(uint32_t kind, KestrelRoadGame* game);
// The application's update multiplier (1.0 without an application), and its change.
double bot_update_multiplier();
void set_bot_update_multiplier(double multiplier);

} // namespace tovak::popcap_game::kr_engine
