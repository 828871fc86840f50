#pragma once
// A loading screen that runs a piece of work on a worker thread and plays an effect meanwhile.
// When the work has ended and the effect has finished, the screen closes and calls back, once.
// Work that must stay on the main thread can be given as steps: one step runs in each update, the
// effect still drawn between them, until a step answers true; the worker starts then.
// An exception that escapes the work is reported and ends the loading as a failed one.
#include "tovak/popcap/gui/BasicScreen.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace tovak::popcap {

class NoProgressEffect {
public:
    virtual ~NoProgressEffect() = default;
    virtual void finish() = 0;
    virtual bool is_finished() const = 0;
    virtual void update(float seconds) = 0;
    virtual void draw(Sexy::Graphics& g) = 0;
};

// Thrown by a work that saw interruption_requested: the worker ends quietly.
struct LoadingInterrupted {};

class NoProgressLoadingScreen : public BasicScreen {
public:
    NoProgressLoadingScreen(std::function<void()> work, std::function<void()> completion,
                            std::shared_ptr<NoProgressEffect> effect, std::function<bool()> main_thread_steps = {});
    ~NoProgressLoadingScreen() override; // interrupts the worker and waits for it

    void on_pushed() override;
    void on_popped() override {}
    void update() override;
    void draw(Sexy::Graphics& g) override;

    bool is_done() const { return done_; }
    bool failed() const; // the work raised an exception
    // For the work, on the worker thread: whether the screen asks it to stop.
    static bool interruption_requested();
    // The same ask as a token, which wakes a wait that takes one; one that never asks outside a
    // worker.
    static std::stop_token interruption_token();

private:
    struct Worker;
    void start_worker();

    std::function<void()> work_;
    std::function<bool()> main_thread_steps_; // empty once they are done
    std::function<void()> completion_;
    std::shared_ptr<Worker> worker_;
    std::shared_ptr<NoProgressEffect> effect_;
    bool finishing_ = false;
    bool done_ = false;
    bool called_back_ = false;
    bool close_queued_ = false;
};

} // namespace tovak::popcap
