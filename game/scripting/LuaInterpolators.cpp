/*
 * Collects timed keys into tracks and samples them at a clock's time. Adding a key first raises
 * the clock's total to cover it, then enters the same time in each coordinate's track, so that the
 * coordinates stay in step; the point classes also keep the raw points for reading back by number.
 */
#include "game/scripting/LuaInterpolators.h"

#include "game/scripting/ScriptIndex.h"

namespace tovak::popcap_game {

void ScriptPlaybackClock::update(float dt)
{
    time_ += dt;
    // With a total of 10, a time of 9.5 plus 1 restarts at 0, not 0.5.
    if (loop_ && time_ >= total_)
        time_ = 0;
}

void LuaCubicInterpolator::add_point(const ScriptPosition& p, float time)
{
    extend(time);
    x_.add_key(time, p.x());
    y_.add_key(time, p.y());
    points_.push_back({p, time});
}

ScriptPosition LuaCubicInterpolator::added_point(int i) const { return script_element(points_, i).point; }
float LuaCubicInterpolator::added_time(int i) const { return script_element(points_, i).time; }
ScriptPosition LuaCubicInterpolator::point_at(float t) const { return {x_.value_at(t), y_.value_at(t)}; }

void LuaCubicInterpolator3::add_point(const ScriptPoint3& p, float time)
{
    extend(time);
    x_.add_key(time, p.x());
    y_.add_key(time, p.y());
    z_.add_key(time, p.z());
    points_.push_back({p, time});
}

ScriptPoint3 LuaCubicInterpolator3::added_point(int i) const { return script_element(points_, i).point; }
float LuaCubicInterpolator3::added_time(int i) const { return script_element(points_, i).time; }
ScriptPoint3 LuaCubicInterpolator3::point_at(float t) const { return {x_.value_at(t), y_.value_at(t), z_.value_at(t)}; }

void LuaCubicInterpolatorF::add_key(float value, float time)
{
    extend(time);
    track_.add_key(time, value);
}

void LuaLinearInterpolatorF::add_key(float value, float time)
{
    extend(time);
    track_.insert(value, time);
    track_.end_time = time;
    // Read after the insert, when keys holds at least one entry.
    track_.start_time = track_.keys.begin()->time;
}

} // namespace tovak::popcap_game
