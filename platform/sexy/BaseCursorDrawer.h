#pragma once
// A drawer of the mouse cursor: advanced every frame and drawn at the cursor's position.
namespace Sexy {

class Graphics;

class BaseCursorDrawer {
public:
    virtual ~BaseCursorDrawer() = default;
    virtual void update(float seconds) = 0;
    virtual void draw(Graphics* g, int x, int y) = 0;
};

} // namespace Sexy
