#pragma once
// The backends' openers; each fills a driver table and answers false when it cannot run here.
#include "sexy/WindowDriver.h"

#include <string>
#include <string_view>

namespace Sexy {

bool OpenSdlWindowDriver(WindowDriver& driver, const WindowDriverOptions& options);
bool OpenHeadlessWindowDriver(WindowDriver& driver, const WindowDriverOptions& options);
// The video driver SDL's video runs on now; empty when it does not run.
std::string SdlVideoDriverName();

// Whether an OpenGL renderer's name (GL_RENDERER) is one of the rasterisers that run on the CPU;
// the SDL window then draws through SDL's software renderer instead.
bool IsSoftwareGlRenderer(std::string_view name);

// The name of the SDL renderer an SDL driver's window draws through ("software", "opengl", ...);
// empty without a window.
std::string SdlRendererName(WindowDriver& driver);

} // namespace Sexy
