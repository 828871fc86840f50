/*
 * Draws for a script by way of a pointer slot shared between a wrapper and its copies. The
 * constructor fills the slot, the drawing calls read it through graphics() and do nothing when it
 * is null, and the owning wrapper's destructor empties it. The current colour lives in the
 * framework's graphics, so set_color also decides how later lines and texts look. Overloads with
 * script value types unpack them and end in the same framework calls.
 */
#include "game/engine/scripting/LuaGraphicsWrapper.h"

#include "game/engine/util/Lookups.h"
#include "game/logic/GameSession.h"
#include "game/scripting/TextUtilities.h"
#include "resources/GameResources.h"
#include "resources/SysFontCache.h"

#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/SexyAppBase.h"
#include "sexy/SysFont.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <climits>

namespace tovak::popcap_game::kr_engine {

namespace {

// Script sizes are unsigned but the framework takes int: 3000000000 becomes INT_MAX here, where a
// plain cast would give -1294967296.
int size_int(unsigned v) { return v > unsigned(INT_MAX) ? INT_MAX : static_cast<int>(v); }

} // namespace

// The slot holds a plain pointer, so g has to outlive this wrapper.
LuaGraphicsWrapper::LuaGraphicsWrapper(Sexy::Graphics& g) : handle_(std::make_shared<Sexy::Graphics*>(&g)), owner_(true)
{}

LuaGraphicsWrapper::~LuaGraphicsWrapper()
{
    // Copies keep owner_ at its default false, so a copy collected during the call does not cut
    // off the drawing of the others.
    if (owner_)
        *handle_ = nullptr;
}

void LuaGraphicsWrapper::set_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    if (Sexy::Graphics* gr = graphics())
        gr->SetColor(Sexy::Color(r, g, b, a));
}

void LuaGraphicsWrapper::set_color(const LuaColor& c) { set_color(c.red(), c.green(), c.blue(), c.alpha()); }

void LuaGraphicsWrapper::draw_line(float x1, float y1, float x2, float y2)
{
    Sexy::Graphics* g = graphics();
    if (!g || !g->mDestImage)
        return;
    // The line goes to the image itself, past the graphics, so the translation is added by hand
    // after rounding: x1 = 10.5 with mTransX 100 gives 11 + 100 = 111.
    const double tx = g->mTransX, ty = g->mTransY;
    g->mDestImage->DrawLine(math::round_to_int(x1) + tx, math::round_to_int(y1) + ty, math::round_to_int(x2) + tx,
                            math::round_to_int(y2) + ty, g->mColor, g->mDrawMode);
}

void LuaGraphicsWrapper::draw_line(const ScriptPosition& from, const ScriptPosition& to)
{
    draw_line(from.x(), from.y(), to.x(), to.y());
}

void LuaGraphicsWrapper::draw_rect(int x, int y, unsigned width, unsigned height)
{
    if (Sexy::Graphics* g = graphics())
        g->DrawRect(x, y, size_int(width), size_int(height));
}

void LuaGraphicsWrapper::draw_rect(const LuaRectangle& r)
{
    const math::Point2<int> p = math::round_point(r.position());
    const math::Dimensions2<int> d = r.dimensions();
    if (Sexy::Graphics* g = graphics())
        g->DrawRect(p.x(), p.y(), d.width(), d.height());
}

void LuaGraphicsWrapper::fill_rect(int x, int y, unsigned width, unsigned height)
{
    if (Sexy::Graphics* g = graphics())
        g->FillRect(x, y, size_int(width), size_int(height));
}

void LuaGraphicsWrapper::fill_rect(const LuaRectangle& r)
{
    const math::Point2<int> p = math::round_point(r.position());
    const math::Dimensions2<int> d = r.dimensions();
    if (Sexy::Graphics* g = graphics())
        g->FillRect(p.x(), p.y(), d.width(), d.height());
}

void LuaGraphicsWrapper::draw_text(int x, int y, const std::string& text, unsigned size)
{
    Sexy::Graphics* g = graphics();
    if (!g)
        return;
    const std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", size_int(size));
    if (!font)
        return;
    const Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    const Sexy::Rect screen = app ? Sexy::Rect(0, 0, app->mWidth, app->mHeight) : Sexy::Rect();
    // DrawString takes the baseline while y is the top: y 20 with an ascent of 11 gives 31. The
    // sum is made in long long, so a y close to INT_MAX is capped instead of overflowing.
    const long long baseline = static_cast<long long>(y) + font->GetAscent();
    font->DrawString(g, x, baseline > INT_MAX ? INT_MAX : static_cast<int>(baseline), widen_utf8(text), g->mColor,
                     screen);
}

void LuaGraphicsWrapper::draw_text(const ScriptPosition& at, const std::string& text, unsigned size)
{
    const math::Point2<int> p = math::round_point(at);
    draw_text(p.x(), p.y(), text, size);
}

void LuaGraphicsWrapper::draw_text_font(const std::string& font_id, const LuaRectangle& rect, const std::string& key)
{
    if (!graphics())
        return;
    const auto* game = dynamic_cast<const logic::BaseGame*>(current_game());
    // A missing game, resource set or font ends the call without drawing; a missing skin below
    // only makes the text empty.
    const std::shared_ptr<GameResources> resources = game ? resources_of_game(*game) : nullptr;
    const std::shared_ptr<Sexy::Font> font = resources ? resources->font(font_id) : nullptr;
    if (!font)
        return;
    const popcap::Skin* skin = popcap::Skin::instance();
    draw_centred_text(font, rect, skin ? skin->value(key) : std::wstring());
}

void LuaGraphicsWrapper::draw_centred_text(const std::shared_ptr<Sexy::Font>& font, const LuaRectangle& rect,
                                           const std::wstring& text)
{
    Sexy::Graphics* g = graphics();
    if (!g || !font)
        return;
    const math::Point2<int> at = math::round_point(rect.position());
    const math::Dimensions2<int> box = rect.dimensions();
    popcap::TextMarkup markup;
    markup.set_font(font);
    markup.set_color(g->mColor);
    markup.set_text(text);
    markup.set_max_width(box.width());
    markup.set_lines_alignment(1);
    // The size can be measured only once the font, text and width are set, and the position
    // follows from it. A text 150 wide in a box of 200 starts 25 to the right; one still 150 wide
    // in a box of 100 starts 25 to the left and sticks out evenly.
    const math::Dimensions2<int> size = markup.dimensions();
    markup.set_position({at.x() + (box.width() - size.width()) / 2, at.y() + (box.height() - size.height()) / 2});
    markup.draw(g);
}

} // namespace tovak::popcap_game::kr_engine
