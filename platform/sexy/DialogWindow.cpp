/*
 * Shows a Dialog in a real window: Open creates the window through the SDL driver, and repeated
 * calls of Step feed it events and present the redrawn picture. An empty mDriver means no window
 * is open, and Step then does nothing.
 */
#include "sexy/DialogWindow.h"

#include <SDL.h>

namespace Sexy {

bool DialogWindow::DisplayAvailable()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // The driver's name is read before the subsystem is quit. SDL counts these starts, so the quit
    // undoes just the one above.
    const bool seen = VideoDriverShowsWindows(SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return seen;
}

bool DialogWindow::Open(const Dialog& dialog)
{
    Close();
    if (!DisplayAvailable())
        return false;
    WindowDriverPtr driver = OpenWindowDriver("sdl", {});
    if (!driver)
        return false;
    WindowSpec spec;
    spec.title = dialog.spec().title;
    spec.x = dialog.spec().x;
    spec.y = dialog.spec().y;
    spec.width = dialog.spec().width;
    spec.height = dialog.spec().height;
    if (!driver->create_window(*driver, spec))
        return false;
    // Stored after the window exists, so a failed Open leaves no driver behind.
    mDriver = std::move(driver);
    return true;
}

void DialogWindow::Step(Dialog& dialog)
{
    Step(dialog, [&dialog](const WindowEvent& e) { dialog.Handle(e); });
}

void DialogWindow::Step(Dialog& dialog, const std::function<void(const WindowEvent&)>& handle)
{
    if (!mDriver)
        return;
    WindowEvent e;
    // Waiting events are drained before drawing, so the picture shows their combined result.
    while (mDriver->poll_event(*mDriver, e))
        handle(e);
    dialog.Draw(mPicture);
    mDriver->present(*mDriver, mPicture.GetBits(), mPicture.GetWidth(), mPicture.GetHeight(), mPicture.GetWidth(), 0,
                     0);
}

void DialogWindow::Close()
{
    if (mDriver)
        mDriver->destroy_window(*mDriver);
    mDriver.reset();
}

} // namespace Sexy
