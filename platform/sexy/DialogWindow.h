#pragma once
// Shows a Dialog in a small window of its own, beside any window the application has, and hands
// it the window's events. It opens only on a display a person can see: with SDL's video on a real
// display, never headless (no display, or SDL's "dummy" and "offscreen" drivers).
#include "sexy/Dialog.h"
#include "sexy/MemoryImage.h"
#include "sexy/WindowDriver.h"

#include <functional>

namespace Sexy {

class DialogWindow {
public:
    DialogWindow() = default;
    ~DialogWindow() { Close(); }
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // False (nothing shown) when no person can see a window here.
    bool Open(const Dialog& dialog);
    bool IsOpen() const { return mDriver != nullptr; }
    // Hands the pending events to the dialog and shows it as it is now; call it every few ms.
    void Step(Dialog& dialog);
    // The same with the events handed to a handler of the caller's, which passes them on.
    void Step(Dialog& dialog, const std::function<void(const WindowEvent&)>& handle);
    void Close();

    // Whether a window could be shown to a person at all.
    static bool DisplayAvailable();

private:
    WindowDriverPtr mDriver;
    MemoryImage mPicture;
};

} // namespace Sexy
