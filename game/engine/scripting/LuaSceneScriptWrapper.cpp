#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/core/inventory/BaseInventoryGameObject.h"

#include "game/engine/core/data/EngineActions.h"
#include "game/engine/core/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/ScriptSceneObject.h"

#include "game/engine/support/TimeParts.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "media/ExtendedMemoryImage.h"
#include "resources/GameResources.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/Rect.h"
#include "sexy/SysFont.h"
#include "tovak/popcap/gui/Skin.h"

#include "game/scripting/LuaControlWrapper.h"
#include "game/scripting/ScriptHost.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap_game::kr_engine {

LuaSceneWrapper* LuaSceneScriptWrapper::scene() const { return scene_ ? &scene_->script_wrapper() : nullptr; }

namespace {

// The pictures of a scene's resources object, or of a session's resources, as the renderables of
// their scripts look them up (the renderables are removed before their owner goes).
LuaRenderableWrapper::Images scene_images(KestrelRoadScene* scene)
{
    return [scene](const std::string& id) {
        return scene->resources() ? scene->resources()->image(id) : std::shared_ptr<Sexy::Image>();
    };
}

LuaRenderableWrapper::Images session_images(logic::BaseGameSession* session)
{
    return [session](const std::string& id) {
        return session->resources() ? session->resources()->image(id) : std::shared_ptr<Sexy::Image>();
    };
}

// A renderable of the picture the images give for the resource, shown over the game (render set 0,
// layer 0) through the dispatcher; without a drawable when there is no such picture.
std::shared_ptr<LuaRenderableWrapper> make_renderable(const std::string& resource,
                                                      const LuaRenderableWrapper::Images& images,
                                                      logic::ActionDispatcher* dispatcher)
{
    std::shared_ptr<SceneObjectRenderable> drawable;
    if (images)
        if (std::shared_ptr<Sexy::Image> image = images(resource))
            drawable = std::make_shared<SceneObjectRenderable>(std::move(image), 0);
    if (drawable && dispatcher)
        dispatcher->dispatch(RenderableAction(drawable, 0, 0));
    return std::make_shared<LuaRenderableWrapper>(resource, drawable, drawable ? images : nullptr);
}

} // namespace

logic::BaseGameSession* LuaSceneScriptWrapper::session() const
{
    return scene_ && scene_->owner() ? scene_->owner()->session() : nullptr;
}

std::shared_ptr<LuaRenderableWrapperBase> LuaSceneScriptWrapper::add_renderable(const std::string& resource)
{
    logic::BaseGameSession* s = session();
    return keep_renderable(
        make_renderable(resource, scene_ ? scene_images(scene_) : nullptr, s ? &s->actions_dispatcher() : nullptr));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaSceneScriptWrapper::add_game_renderable(const std::string& resource)
{
    logic::BaseGameSession* s = session();
    return keep_renderable(
        make_renderable(resource, s ? session_images(s) : nullptr, s ? &s->actions_dispatcher() : nullptr));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaGameScriptWrapper::add_renderable(const std::string& resource)
{
    logic::BaseGameSession* s = game_ ? game_->session() : nullptr;
    return keep_renderable(
        make_renderable(resource, s ? session_images(s) : nullptr, s ? &s->actions_dispatcher() : nullptr));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaGameScriptWrapper::add_control_renderable(const LuaControlWrapper& control)
{
    const std::shared_ptr<popcap::Control> c = control.control();
    if (!c)
        return nullptr;
    const math::Dimensions2<int> size = c->dimensions();
    std::shared_ptr<Sexy::ExtendedMemoryImage> picture;
    if (size.width() > 0 && size.height() > 0) {
        picture = std::make_shared<Sexy::ExtendedMemoryImage>();
        picture->Create(size.width(), size.height());
        std::fill(picture->GetBits(), picture->GetBits() + size.width() * size.height(), 0u);
        picture->BitsChanged();
        const bool hidden = !c->is_visible();
        if (hidden)
            c->set_visible(true);
        {
            Sexy::Graphics g(picture.get());
            c->draw_to(g, 0, 0);
        }
        if (hidden)
            c->set_visible(false);
    }
    logic::BaseGameSession* s = game_ ? game_->session() : nullptr;
    auto made = std::make_shared<LuaImageRenderableWrapper>(picture, s ? &s->actions_dispatcher() : nullptr);
    const math::Point2<int> at = c->position();
    made->set_position(math::Point2<float>(float(at.x()), float(at.y())));
    return keep_renderable(made);
}

namespace {

std::string name_of(const io::Object* object)
{
    if (auto* item = dynamic_cast<const BaseInventorySlotGameObject*>(object))
        return item->item_name().str();
    if (auto* scene_object = dynamic_cast<const RenderableSceneObject*>(object))
        return scene_object->name();
    if (auto* script_object = dynamic_cast<const ScriptSceneObject*>(object))
        return script_object->name();
    return {};
}

} // namespace

bool LuaSceneScriptWrapper::answers_itself(const logic::ActionId& id) const
{
    return id == ids::game_button_open || id == ids::use_inventory_item;
}

void LuaSceneScriptWrapper::listen_own(logic::PacketActionRegistrator& registrator)
{
    registrator.add(ids::game_button_open, [this](const logic::BaseAction& action) {
        last_button_ = static_cast<const logic::TextEvent&>(action).text;
        send_event(action.id);
        on_button(last_button_);
    });
    registrator.add(ids::use_inventory_item, [this](const logic::BaseAction& action) {
        const auto& use = static_cast<const UseInventoryItemAction&>(action);
        send_event(action.id);
        on_use_inventory_item(name_of(use.item.get()), name_of(use.target.get()));
    });
}

void LuaGameScriptWrapper::on_start(KestrelRoadGame* game)
{
    game_ = game;
    start_listening(game && game->session() ? &game->session()->actions_dispatcher() : nullptr);
    on_create();
    on_attach();
}

void install_game_script_maker()
{
    LuaGameScripts::set_script_maker([](const std::string&, const std::string& class_name) {
        luabind::object instance;
        LuaGameScriptWrapper* script = create_script_instance<LuaGameScriptWrapper>(lua_state(), class_name, instance);
        if (!script)
            return std::shared_ptr<GameScript>();
        // The entry keeps the Lua instance, which owns the script object.
        auto keep = std::make_shared<luabind::object>(std::move(instance));
        return std::shared_ptr<GameScript>(static_cast<GameScript*>(script), [keep](GameScript* s) {
            static_cast<LuaGameScriptWrapper*>(s)->release_script_parts();
        });
    });
}

namespace {

int design_override = -1;

bool in_design_mode() { return design_override >= 0 ? design_override == 1 : popcap::config::design_mode.value(); }

bool refuse_placeholder(const std::string& name)
{
    if (placeholder_name_is_safe(name))
        return false;
    if (auto s = logs::warning().stream())
        s << "no placeholder picture for \"" << name << "\": the name leaves its folder" << std::endl;
    return true;
}

} // namespace

std::shared_ptr<LuaRenderableWrapperBase>
LuaGameScriptWrapper::add_renderable_create_default(const std::string& resource)
{
    std::shared_ptr<LuaRenderableWrapperBase> made = add_renderable(resource);
    if (!in_design_mode() || made->exist() || refuse_placeholder(resource))
        return made;
    write_placeholder_picture(popcap::Skin::data_path("gui/" + resource + ".png"), resource);
    logic::BaseGameSession* session = game_ ? game_->session() : nullptr;
    if (session && session->resources())
        session->resources()->clear();
    forget_renderable(made);
    return add_renderable(resource);
}

std::shared_ptr<LuaRenderableWrapperBase>
LuaSceneScriptWrapper::add_game_renderable_create_default(const std::string& resource)
{
    std::shared_ptr<LuaRenderableWrapperBase> made = add_game_renderable(resource);
    if (!in_design_mode() || made->exist() || refuse_placeholder(resource))
        return made;
    write_placeholder_picture(popcap::Skin::data_path("gui/" + resource + ".png"), resource);
    if (logic::BaseGameSession* s = session(); s && s->resources())
        s->resources()->clear();
    forget_renderable(made);
    return add_game_renderable(resource);
}

std::shared_ptr<LuaRenderableWrapperBase>
LuaSceneScriptWrapper::add_renderable_create_default(const std::string& resource)
{
    std::shared_ptr<LuaRenderableWrapperBase> made = add_renderable(resource);
    if (!in_design_mode() || made->exist() || !scene_ || refuse_placeholder(resource))
        return made;
    write_placeholder_picture(sub_scene_objects_path(scene_->name(), "") + "/" + resource + ".png", resource);
    if (scene_->resources())
        scene_->resources()->reload_resources();
    forget_renderable(made);
    return add_renderable(resource);
}

void override_placeholder_design_mode(int value) { design_override = value; }

bool placeholder_name_is_safe(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

bool write_placeholder_picture(const std::string& path, const std::string& name)
{
    if (!placeholder_name_is_safe(name))
        return false;
    std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12);
    const std::wstring text(name.begin(), name.end());
    const int text_width = font ? font->StringWidth(text) : 0;
    const int font_height = font ? font->GetHeight() : 0;
    const int w = std::max(text_width, 100);
    const int h = std::max(font_height, 100);
    Sexy::ExtendedMemoryImage picture;
    picture.Create(w, h);
    uint32_t* bits = picture.GetBits();
    std::fill(bits, bits + w * h, 0xFF6464FFu);
    picture.BitsChanged();
    if (font) {
        Sexy::Graphics g(&picture);
        font->DrawString(&g, (w - text_width) / 2, (h - font_height) / 2 + font->GetAscent(), text,
                         Sexy::Color(255, 255, 255), Sexy::Rect());
    }
    return save_image_png(path, picture);
}

template <class T>
T* create_script_instance(lua_State* L, const std::string& class_name, luabind::object& instance)
{
    instance = luabind::object();
    if (!L || class_name.empty())
        return nullptr;
    const int top = lua_gettop(L);
    const luabind::object maker = luabind::globals(L)[class_name];
    const int kind = luabind::type(maker);
    if (kind != LUA_TUSERDATA && kind != LUA_TFUNCTION && kind != LUA_TTABLE) {
        if (auto s = logs::warning().stream())
            s << "script class \"" << class_name << "\" is not defined" << std::endl;
        return nullptr;
    }
    try {
        ScriptCallBudget budget(class_name);
        luabind::object made = luabind::call_function<luabind::object>(maker);
        T* script = luabind::object_cast_nothrow<T*>(made).get_value_or(nullptr);
        if (!script) {
            if (auto s = logs::warning().stream())
                s << "script class \"" << class_name << "\" makes no script object" << std::endl;
            return nullptr;
        }
        instance = made;
        return script;
    } catch (...) {
        // The error handler has shown a failing constructor.
        lua_settop(L, top);
    }
    return nullptr;
}

template LuaSceneScriptWrapper* create_script_instance<LuaSceneScriptWrapper>(lua_State*, const std::string&,
                                                                              luabind::object&);
template LuaGameScriptWrapper* create_script_instance<LuaGameScriptWrapper>(lua_State*, const std::string&,
                                                                            luabind::object&);

} // namespace tovak::popcap_game::kr_engine
