#pragma once
// "Graphics": a script's drawing context over the framework's graphics for one draw call. Lines
// are drawn in the graphics' current colour, through its translation, onto its image.
#include "game/scripting/ScriptValueTypes.h"

namespace Sexy {
class Graphics;
}

namespace tovak::popcap_game::kr_engine {

class LuaGraphicsWrapper {
public:
    explicit LuaGraphicsWrapper(Sexy::Graphics& g) : g_(&g) {}

    void set_color(const LuaColor& color);
    void draw_line(const ScriptPosition& from, const ScriptPosition& to);
    Sexy::Graphics& graphics() const { return *g_; }

private:
    Sexy::Graphics* g_;
};

} // namespace tovak::popcap_game::kr_engine
