// "TextRenderable", "SpotsPanelRenderable" and "ButtonRenderable": the script renderables beyond a
// picture, each a "Renderable" with methods of its own.
#include "game/engine/scripting/EngineScriptClasses_local.h"
#include "game/engine/scripting/LuaRenderableWrappers.h"
#include "game/scripting/LuaMatching.h"
#include "game/scripting/LuaRectangle.h"

#include <luabind/std_shared_ptr_converter.hpp>

namespace tovak::popcap_game::kr_engine {

// Registers the three classes in one scope, each with R as its luabind base, so R's class has to
// be registered first. The aliases bind the wrapper types, and the shared_ptr holder lets Lua
// share ownership of a wrapper.
luabind::scope renderable_script_classes()
{
    using namespace luabind;
    using R = LuaRenderableWrapperBase;
    using T = LuaTextRenderableWrapper;
    using S = LuaSpotsPanelRenderableWrapper;
    using B = LuaButtonRenderableWrapper;
    using Size = const math::Dimensions2<int>&;
    // Lambdas stand in where a member is called with differing arguments or its result is to be
    // dropped. The set_color form with three numbers passes no alpha on, so the choice is left to
    // set_text_color, and a nil matching travels on as a null pointer. "ButtonRenderable" adds no
    // method here: it gives the wrapper a script type of its own, and what scripts can call on it
    // comes from the base.
    return class_<T, bases<R>, std::shared_ptr<T>>("TextRenderable")
               .def(
                   "set_text_key", +[](T& t, const std::string& key) { t.set_text_key(key); })
               .def(
                   "set_text_key",
                   +[](T& t, const std::string& key, const LuaMatching* matching) { t.set_text_key(key, matching); })
               .def("set_max_width", &T::set_max_width)
               .def("set_lines_h_align", &T::set_lines_h_align)
               .def("set_h_align", &T::set_h_align)
               .def("set_v_align", &T::set_v_align)
               .def("set_font", &T::set_font)
               .def(
                   "set_color", +[](T& t, int red, int green, int blue) { t.set_text_color(red, green, blue); })
               .def(
                   "set_color",
                   +[](T& t, int red, int green, int blue, int alpha) { t.set_text_color(red, green, blue, alpha); })
               .def("set_line_offset", &T::set_line_offset)
               .def(
                   "set_dimensions", +[](T& t, Size size) { t.set_dimensions(size); })
               .def("bounding_box", &T::bounding_box),
           class_<S, bases<R>, std::shared_ptr<S>>("SpotsPanelRenderable")
               .def("set_text_key_for_spot", &S::set_text_key_for_spot)
               .def("set_h_align", &S::set_h_align)
               .def("set_v_align", &S::set_v_align)
               .def(
                   "set_dimensions", +[](S& s, Size size) { s.set_dimensions(size); }),
           class_<B, bases<R>, std::shared_ptr<B>>("ButtonRenderable");
}

} // namespace tovak::popcap_game::kr_engine
