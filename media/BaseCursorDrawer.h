#pragma once
// A drawer of the game's mouse cursor, called by the renderer once per frame: update with the
// seconds since its previous call, then draw at the mouse position (client coordinates).
namespace Sexy {

class Graphics;

class BaseCursorDrawer {
public:
    virtual ~BaseCursorDrawer() = default;
    virtual void update(float) {}
    virtual void draw(Graphics* g, int x, int y) = 0;
};

} // namespace Sexy
