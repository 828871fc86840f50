#pragma once
// A framework application initialised in a headless window of the given size; the framework's
// options go back to the defaults once it is gone.
#include "sexy/CommandLine.h"
#include "sexy/SexyAppBase.h"

namespace testsupport {

struct HeadlessApp {
    struct Options {
        Options()
        {
            Sexy::FrameworkOptions options;
            options.window_driver = "headless";
            Sexy::SetFrameworkOptions(options);
        }
        ~Options() { Sexy::SetFrameworkOptions({}); }
    } options;
    Sexy::SexyAppBase app;
    HeadlessApp(int width, int height)
    {
        app.mWidth = width;
        app.mHeight = height;
        app.Init();
    }
};

} // namespace testsupport
