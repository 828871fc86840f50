#pragma once
// The backends' openers; each fills a driver table and answers false when it cannot run here.
#include "sexy/WindowDriver.h"

namespace Sexy {

bool OpenSdlWindowDriver(WindowDriver& driver, const WindowDriverOptions& options);
bool OpenHeadlessWindowDriver(WindowDriver& driver, const WindowDriverOptions& options);

} // namespace Sexy
