#pragma once
// Native input pushed into SDL's event queue as a device would deliver it, so that tests can run
// the whole road from SDL events to the input processor. False or 0 when SDL's events are not
// initialised.
#include <string>
#include <vector>

namespace Sexy {

// One key event for every key of a full keyboard (every scancode SDL names a key for); the count.
int PushSdlKeyboardSweep(bool down);
// One key press or release, the key named as SDL names it ("Z", "Left Ctrl", "Left Shift").
bool PushSdlKey(const char* name, bool down);
bool PushSdlMouseButton(int x, int y, int button /*0 left, 1 right, 2 middle*/, bool down);
// A finger event at a position given as fractions of the window (phase: 0 down, 1 move, 2 up).
bool PushSdlFinger(float x, float y, long long finger, int phase);
bool PushSdlMouseMotion(int x, int y);
// A file manager's drop: begin, one file event per name, complete.
bool PushSdlDrop(const std::vector<std::string>& files);
// Text typed through the system's text input, in UTF-8 (at most 31 bytes).
bool PushSdlText(const char* utf8);

} // namespace Sexy
