#pragma once
// The headless window's display for the life of a test: the one given from the start, the default
// one (1920 × 1080, all of it the work area) again at the end, so that a later test of the same
// program does not meet the display an earlier one left.
#include "sexy/WindowDriver.h"

namespace testsupport {

class HeadlessDisplay {
public:
    HeadlessDisplay(const Sexy::Rect& desktop, const Sexy::Rect& work_area)
    {
        Sexy::SetHeadlessDisplay(desktop, work_area);
    }
    explicit HeadlessDisplay(const Sexy::Rect& desktop) : HeadlessDisplay(desktop, desktop) {}
    ~HeadlessDisplay() { Sexy::SetHeadlessDisplay(Sexy::Rect(0, 0, 1920, 1080), Sexy::Rect(0, 0, 1920, 1080)); }
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;
};

} // namespace testsupport
