/*
 * Runs the loading work on a worker thread while the main thread keeps an effect moving. Optional
 * main-thread steps come first and hold the worker back until they report that they are done.
 * update then polls the worker, joins it, tells the effect to finish and, once the effect has
 * ended, closes the screen and calls the completion. The two threads share the Worker object,
 * whose mutex guards the ended flag.
 */
#include "tovak/popcap/gui/NoProgressLoadingScreen.h"

#include "tovak/Exception.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tovak::popcap {

namespace {
// Set by run for the worker's own thread, so the static queries work from anywhere inside the work
// and report no interruption on other threads.
thread_local const std::stop_source* t_interrupt = nullptr;
}

struct NoProgressLoadingScreen::Worker {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended_cv;
    bool ended = false;
    std::stop_source interrupt;
    std::atomic<bool> failed{false};

    void run(const std::function<void()>& work)
    {
        t_interrupt = &interrupt;
        static const char* const where = "tovak::popcap::NoProgressLoadingScreen::worker";
        // An exception leaving a thread's function would end the program, so whatever the work
        // throws is caught here. LoadingInterrupted is neither reported nor counted as a failure.
        try {
            work();
        } catch (const LoadingInterrupted&) {
        } catch (const Exception& e) {
            report_exception(TOVAK_HERE(where), e);
            failed = true;
        } catch (const std::exception& e) {
            report_exception(TOVAK_HERE(where), e, "class std::exception");
            failed = true;
        } catch (...) {
            report_unknown_exception(TOVAK_HERE(where));
            failed = true;
        }
        t_interrupt = nullptr;
        std::lock_guard<std::mutex> lock(mutex);
        // Set after failed, so whoever sees ended also sees the final result.
        ended = true;
        ended_cv.notify_all();
    }

    bool wait_for(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a worker that ended before the wait began; with zero or less this
        // just polls.
        if (ms > 0)
            ended_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended; });
        return ended;
    }
};

NoProgressLoadingScreen::NoProgressLoadingScreen(std::function<void()> work, std::function<void()> completion,
                                                 std::shared_ptr<NoProgressEffect> effect,
                                                 std::function<bool()> main_thread_steps)
    : work_(std::move(work)), main_thread_steps_(std::move(main_thread_steps)), completion_(std::move(completion)),
      effect_(std::move(effect))
{
    control().set_dimensions({GuiHost::get().width(), GuiHost::get().height()});
}

NoProgressLoadingScreen::~NoProgressLoadingScreen()
{
    if (worker_) {
        // The join blocks until the work returns, since the thread uses the Worker through a raw
        // pointer. Work that never checks for interruption runs to its end first.
        worker_->interrupt.request_stop();
        if (worker_->thread.joinable())
            worker_->thread.join();
    }
}

bool NoProgressLoadingScreen::interruption_requested() { return t_interrupt && t_interrupt->stop_requested(); }

std::stop_token NoProgressLoadingScreen::interruption_token()
{
    return t_interrupt ? t_interrupt->get_token() : std::stop_token();
}

bool NoProgressLoadingScreen::failed() const { return worker_ && worker_->failed; }

void NoProgressLoadingScreen::on_pushed()
{
    if (!main_thread_steps_)
        start_worker();
}

void NoProgressLoadingScreen::start_worker()
{
    if (worker_)
        return;
    worker_ = std::make_shared<Worker>();
    Worker* w = worker_.get();
    std::function<void()> work = work_;
    w->thread = std::thread([w, work] { w->run(work); });
}

void NoProgressLoadingScreen::update()
{
    GuiHost& host = GuiHost::get();
    // Called once per update until it returns true, then dropped so that it is not called again.
    if (main_thread_steps_ && main_thread_steps_()) {
        main_thread_steps_ = nullptr;
        start_worker();
    }
    // The main thread waits for the worker at most 30 ms, and never longer than one frame.
    if (!done_ && worker_ && worker_->wait_for(std::min(30, host.update_interval_ms()))) {
        worker_->thread.join();
        done_ = true;
    }
    if (done_ && !finishing_) {
        if (effect_)
            effect_->finish();
        finishing_ = true;
    }
    if (effect_)
        effect_->update(static_cast<float>(host.update_interval_ms()) / 1000.0f);
    if (done_ && finishing_ && (!effect_ || effect_->is_finished())) {
        // When the screen is not on top, closing is left to a later update while completion_ runs
        // now. It runs after a failed load as well; failed() tells the two apart.
        if (!close_queued_ && is_top()) {
            close_queued_ = true;
            close();
        }
        // Once, even when the screen was not on top and stays on the stack a while.
        if (!called_back_) {
            called_back_ = true;
            if (completion_)
                completion_();
        }
    }
}

void NoProgressLoadingScreen::draw(Sexy::Graphics& g)
{
    if (effect_)
        effect_->draw(g);
}

} // namespace tovak::popcap
