#include "game/engine/scripting/LuaGraphicsWrapper.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"

namespace tovak::popcap_game::kr_engine {

void LuaGraphicsWrapper::set_color(const LuaColor& c)
{
    g_->SetColor(Sexy::Color(c.red(), c.green(), c.blue(), c.alpha()));
}

void LuaGraphicsWrapper::draw_line(const ScriptPosition& from, const ScriptPosition& to)
{
    if (!g_->mDestImage)
        return;
    g_->mDestImage->DrawLine(double(from.x()) + g_->mTransX, double(from.y()) + g_->mTransY,
                             double(to.x()) + g_->mTransX, double(to.y()) + g_->mTransY, g_->mColor, g_->mDrawMode);
}

} // namespace tovak::popcap_game::kr_engine
