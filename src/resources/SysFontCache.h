#pragma once
// The system fonts of the whole run, made on first request and kept by face name (case matters)
// and point size. Used by one thread at a time.
#include <memory>
#include <string>

namespace Sexy {
class SysFont;
}

namespace tovak::popcap {

// The font of that face and size (ANSI character set, not bold, italic or underlined), made for
// the application object on the first request; later requests return the same font.
std::shared_ptr<Sexy::SysFont> get_sys_font(const std::string& face, int size);
// Forgets every font; fonts still held elsewhere stay valid.
void clear_sys_fonts();

} // namespace tovak::popcap
