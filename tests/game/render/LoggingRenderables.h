/*
 * Lets render tests check the order and effect of calls as plain text: a test hands one Log to its
 * renderables, runs an update or a draw on the layers, and compares the joined lines. The fixed
 * renderable can also run a test's callback from inside a pass, while the movable one writes its
 * position and scale into the draw line. Both hold the log by reference and a kill may write to
 * it, so the log must outlive them.
 */
#pragma once
// Renderables that write what happens to them into one shared log: "name" for a draw (with the clip
// it saw, or the position and scale for a movable one), "name.update", "name.after", "name.kill".
#include "game/render/BaseRenderable.h"
#include "game/render/TransformationRenderable.h"

#include "sexy/Graphics.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rendertest {

struct Log {
    std::vector<std::string> lines;
    std::string joined() const
    {
        std::string all;
        // The space goes in only once text has been gathered: "A" and "B.after" give "A B.after",
        // and an empty log gives an empty string.
        for (const std::string& line : lines)
            all += (all.empty() ? "" : " ") + line;
        return all;
    }
    // Only the lines without a dot: what was drawn.
    std::string draws() const
    {
        std::string all;
        for (const std::string& line : lines)
            if (line.find('.') == std::string::npos)
                all += (all.empty() ? "" : " ") + line;
        return all;
    }
};

inline std::string rect_text(const Sexy::Rect& r)
{
    // The last two numbers are the size, not the far corner: a rectangle at (10, 20), 30 wide and
    // 40 high, gives "10,20,30x40".
    std::ostringstream s;
    s << r.mX << "," << r.mY << "," << r.mWidth << "x" << r.mHeight;
    return s.str();
}

class Named : public tovak::popcap_game::BaseRenderable {
public:
    Named(Log& log, std::string name, int deep_level = 0) : log_(log), name_(std::move(name))
    {
        set_deep_level(deep_level);
    }
    void update(float) override
    {
        log_.lines.push_back(name_ + ".update");
        // Runs after the line is written, so whatever the callback logs follows it. The test is
        // needed because calling an empty std::function throws.
        if (on_update)
            on_update();
    }
    void after_update() override { log_.lines.push_back(name_ + ".after"); }
    void on_kill() override
    {
        ++kills;
        log_.lines.push_back(name_ + ".kill");
    }
    void on_visibility_changed() override { ++visibility_changes; }
    void on_inserted() override { ++insertions; }
    void draw(Sexy::Graphics& g) override
    {
        // Copied during the draw, because the clip may be narrowed for this member alone and put
        // back afterwards.
        last_clip = g.mClipRect;
        log_.lines.push_back(name_);
        if (on_draw)
            on_draw();
    }

    std::function<void()> on_update;
    std::function<void()> on_draw;
    Sexy::Rect last_clip;
    int kills = 0;
    int visibility_changes = 0;
    int insertions = 0;

private:
    Log& log_;
    std::string name_;
};

// A movable renderable that keeps its position and scale, for the renderables of the tests.
class Placed : public tovak::popcap_game::TransformationRenderable {
public:
    Placed(float x, float y, int deep_level) : x_(x), y_(y) { set_deep_level(deep_level); }
    void set_x(float x) override { x_ = x; }
    void set_y(float y) override { y_ = y; }
    void set_scale(float sx, float sy) override
    {
        sx_ = sx;
        sy_ = sy;
    }
    float x() const override { return x_; }
    float y() const override { return y_; }
    float scale_x() const override { return sx_; }
    float scale_y() const override { return sy_; }

protected:
    float x_, y_, sx_ = 1, sy_ = 1;
};

class Movable : public Placed {
public:
    Movable(Log& log, std::string name, float x, float y, int deep_level)
        : Placed(x, y, deep_level), log_(log), name_(std::move(name))
    {}
    void draw(Sexy::Graphics& g) override
    {
        last_clip = g.mClipRect;
        std::ostringstream s;
        // Whole floats print without a decimal point, so 70 at scale 2 reads "M@70,70*2,2".
        s << name_ << "@" << x_ << "," << y_ << "*" << sx_ << "," << sy_;
        log_.lines.push_back(s.str());
    }

    Sexy::Rect last_clip;

private:
    Log& log_;
    std::string name_;
};

} // namespace rendertest
