#pragma once
// A framework application on SDL's window driver, for the tests that push native SDL input and run
// the whole road to the widgets: its waits move a fake clock instead of the real one.
#include "sexy/CommandLine.h"
#include "sexy/SexyAppBase.h"
#include "win32/Clock.h"

#include <cstdint>
#include <memory>

namespace sdltest {

class QuickApp : public Sexy::SexyAppBase {
public:
    QuickApp()
    {
        previous = win32::set_time_source([this] { return now; });
    }
    ~QuickApp() override { win32::set_time_source(previous); }
    void SleepMs(uint32_t ms) override { now += static_cast<int64_t>(ms) * 1000000; }
    int64_t now = 1000000000;
    win32::TimeSource previous;
};

// A 320 x 240 application initialised on SDL's window driver.
inline std::unique_ptr<QuickApp> open_sdl_app()
{
    Sexy::FrameworkOptions o;
    o.window_driver = "sdl";
    Sexy::SetFrameworkOptions(o);
    auto app = std::make_unique<QuickApp>();
    app->mWidth = 320;
    app->mHeight = 240;
    app->Init();
    Sexy::SetFrameworkOptions({});
    return app;
}

} // namespace sdltest
