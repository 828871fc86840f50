#pragma once
// The effects' surroundings in a test: a host of a given screen size that counts the sleeps asked
// of it, and a game whose preparation the test switches and whose update switch it counts.
#include "game/engine/effects/SceneChangeGame.h"
#include "tovak/popcap/gui/GuiHost.h"

namespace effecttest {

class Host : public tovak::popcap::GuiHost {
public:
    Host(int width, int height) : width_(width), height_(height) { install(this); }
    ~Host() override { install(nullptr); }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void sleep_ms(int ms) override { slept_ms += ms; }
    int slept_ms = 0;

private:
    int width_, height_;
};

class Game : public tovak::popcap_game::kr_engine::SceneChangeGame {
public:
    bool is_preparing_scene() const override { return preparing; }
    void enable_update(bool enable) override { update_counter += enable ? 1 : -1; }
    bool preparing = false;
    int update_counter = 0;
};

} // namespace effecttest
