/*
 * Finds fonts in one function-local map, by face name and then by size, and builds a font only
 * when its slot is empty.
 */
#include "resources/SysFontCache.h"

#include "sexy/SexyAppBase.h"
#include "sexy/SysFont.h"

#include <map>

namespace tovak::popcap {

namespace {

using SizeMap = std::map<int, std::shared_ptr<Sexy::SysFont>>;

std::map<std::string, SizeMap>& sys_font_cache()
{
    static std::map<std::string, SizeMap> cache;
    return cache;
}

} // namespace

std::shared_ptr<Sexy::SysFont> get_sys_font(const std::string& face, int size)
{
    // Indexing inserts a null pointer for a new pair, and the reference lets the new font fill
    // that slot.
    std::shared_ptr<Sexy::SysFont>& font = sys_font_cache()[face][size];
    if (!font)
        font = std::make_shared<Sexy::SysFont>(Sexy::gSexyAppBase, face, size, 0, false, false, false);
    return font;
}

void clear_sys_fonts() { sys_font_cache().clear(); }

} // namespace tovak::popcap
