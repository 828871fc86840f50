#pragma once
// The default loading screen of a basic screen: it asks the application for the screen's
// resource groups, shows a bar that runs smoothly toward the real progress and calls the waiting
// screen back, once, when everything is loaded.
#include "tovak/popcap/gui/BasicScreen.h"

#include <functional>
#include <set>
#include <string>

namespace tovak::popcap {

class GrmLoadingScreen : public BasicScreen {
public:
    GrmLoadingScreen();
    ~GrmLoadingScreen() override;

    void on_enter() override;
    void on_pushed() override;
    void on_popped() override;
    void update() override;
    void draw(Sexy::Graphics& g) override;

    virtual bool show_as_popup() { return false; }
    virtual void on_loading_started(float estimate_seconds, int count)
    {
        (void)estimate_seconds;
        (void)count;
    }
    virtual void on_progress(float progress) { (void)progress; }

    void set_resource_groups(const std::set<std::string>& groups) { groups_ = groups; }
    void set_completion_callback(std::function<void()> callback) { callback_ = std::move(callback); }
    float progress() const { return progress_; }
    float estimate() const { return estimate_; }

private:
    void finish();

    std::function<void()> callback_;
    std::set<std::string> groups_;
    float estimate_ = 3.0f;
    float progress_ = 0;
    bool finished_ = false;
};

} // namespace tovak::popcap
