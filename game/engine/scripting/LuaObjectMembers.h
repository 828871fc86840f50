#pragma once
// The members of "Object" in scripts that are more than a forward to the scene object: angles in
// degrees, draw modes by name, the input-mask geometry of material objects, the scene's show, hide
// and drop states, containers and buttons, shadows, contours and the 3-D animation's play state.
// A member that needs a class the object is not answers a neutral value.
#include "game/scripting/LuaColor.h"
#include "game/scripting/LuaRectangle.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class ContainerSceneObject;
class LuaRenderableWrapperBase;
class RenderableSceneObject;

namespace object_members {

using Point = math::Point2<float>;

void set_draw_mode(RenderableSceneObject& o, const std::string& name); // "normal", "add", "mul"; else 0
std::string draw_mode(const RenderableSceneObject& o);                 // "unknown" beyond 0..2
void set_color(RenderableSceneObject& o, const LuaColor& color);
LuaColor color(const RenderableSceneObject& o);
void set_angle(RenderableSceneObject& o, float degrees);
void set_angle(RenderableSceneObject& o, float degrees, const Point& centre);
float angle(const RenderableSceneObject& o); // degrees
// Moves the rotation centre to the point (relative to the position) without a visible jump.
void prepare_new_rotation_center(RenderableSceneObject& o, const Point& centre);
void remove(RenderableSceneObject& o); // nothing for an object in no scene

std::string cursor(const RenderableSceneObject& o);
Point safe_position(RenderableSceneObject& o);
math::Dimensions2<int> safe_dimensions(RenderableSceneObject& o);
LuaRectangle bounding_box(RenderableSceneObject& o);
bool showing(const RenderableSceneObject& o);
bool hiding(const RenderableSceneObject& o); // true in no scene
bool is_dropping(const RenderableSceneObject& o);
bool inside(RenderableSceneObject& o, const Point& point);
bool inside_scene(RenderableSceneObject& o, const Point& point);
// The two pictures share a point where neither is clear: sampled every 8th pixel, or every pixel
// when accurate. A script renderable is tested by its drawable; false once that is gone.
bool is_crossing(RenderableSceneObject& o, RenderableSceneObject& other);
bool is_crossing_accurate(RenderableSceneObject& o, RenderableSceneObject& other);
bool is_crossing_renderable(RenderableSceneObject& o, const LuaRenderableWrapperBase& other, bool accurate);

bool is_container(const RenderableSceneObject& o);
bool container_can_open(RenderableSceneObject& o);
std::shared_ptr<ContainerSceneObject> container_for_item(const RenderableSceneObject& o);
bool visible_in_container(const RenderableSceneObject& o);
bool is_button(const RenderableSceneObject& o);
void button_enable(RenderableSceneObject& o, bool on);
Point button_state_position(const RenderableSceneObject& o, const std::string& state);

void show_shadow(RenderableSceneObject& o, bool on);
void set_shadow_alpha(RenderableSceneObject& o, float alpha);
float shadow_alpha(const RenderableSceneObject& o);
bool shadow_exist(const RenderableSceneObject& o);
bool contour_exist(const RenderableSceneObject& o);
void set_contour(RenderableSceneObject& o, const std::string& name);

bool is_animation(const RenderableSceneObject& o);
float animation_time(const RenderableSceneObject& o);      // -1 without a 3-D animation
float animation_play_time(const RenderableSceneObject& o); // -1 without one
unsigned animation_points_count(const RenderableSceneObject& o);
std::string animation_point_name(const RenderableSceneObject& o, unsigned index); // from 1
Point animation_point(const RenderableSceneObject& o, const std::string& name);
// The animation's part whose texture has the name shows the named picture of the scene's
// resources; nothing without the picture or the animation.
void set_animation_texture(RenderableSceneObject& o, const std::string& part, const std::string& image);

// The colour of the object's picture at the rounded point; zeros outside it or without a picture.
LuaColor pixel(RenderableSceneObject& o, const Point& point);
// Draws the named picture of the scene's resources into the object's picture at the rounded point
// (a private copy first while the picture is the resource's own, which others share).
void apply_image(RenderableSceneObject& o, const Point& point, const std::string& image);
// The same copy, then the named picture's alpha combined in by "mul", "add", "sub" or "rep".
void apply_alpha(RenderableSceneObject& o, const Point& point, const std::string& image, const std::string& op);
Point screen_to_scene(RenderableSceneObject& o, const Point& point); // unchanged without a renderable
Point scene_to_screen(RenderableSceneObject& o, const Point& point);

} // namespace object_members

} // namespace tovak::popcap_game::kr_engine
