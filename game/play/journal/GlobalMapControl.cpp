/*
 * Builds, draws and drives a clickable map of linked scenes. The constructor finds the player's
 * place, walks the scene links into a depth-sorted list of layers and composes the marks, so most
 * of the later code just reads that list. Pointer moves pick a layer and prepare a tooltip
 * picture, and a matching press and release either starts a walk or asks for the map to be closed.
 * A walk freezes the map into a zooming snapshot, and update() then waits for the scene change to
 * be accepted or refused. Game access goes through MapControlGame, whose engine version answers
 * with empty values when there is no engine game.
 */
#include "game/play/journal/GlobalMapControl.h"

#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GlobalMapMarks.h"
#include "game/play/journal/GlobalMapThumbnails.h"
#include "game/play/journal/SceneTasksGameObject.h"
#include "game/play/journal/WindowButtonResources.h"

#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/effects/ImageZoomInEffectRenderable.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/engine/util/WindowButtons.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/PanZoomControl.h"
#include "game/gui/base/SpotsPanel.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/render/ImageRenderable.h"
#include "game/scripting/ImageUtilities.h"

#include "animation/render/AnimationRender.h"
#include "app/App.h"
#include "app/ConfigValue.h"
#include "app/ScreenCapture.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/KeyCodes.h"
#include "sexy/MemoryImage.h"
#include "sexy/Rect.h"
#include "sexy/SexyAppBase.h"
#include "sexy/SysFont.h"
#include "sexy/WidgetManager.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/SkinAccess.h"
#include "tovak/popcap/gui/Static.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>
#include <functional>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const map_path = "root/gui/global_map";
// These two are built at start-up from map_path, which is a plain constant pointer and so is ready
// before any dynamic initialisation runs.
const std::string legend_path = std::string(map_path) + "/legend";
const std::string tooltip_path = std::string(map_path) + "/tooltip";

// Splits at semicolons, trims blanks around the names and drops empty pieces while keeping the
// order and any duplicates: "image1; text2;" gives "image1" and "text2".
std::vector<std::string> split_names(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        // A missing separator gives npos, which the minimum turns into the text's end. The next
        // start is then one past the size, and that ends the loop; an empty text makes one pass
        // and adds nothing.
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string part = text.substr(start, end - start);
        const size_t first = part.find_first_not_of(" \t\r\n");
        if (first != std::string::npos)
            names.push_back(part.substr(first, part.find_last_not_of(" \t\r\n") - first + 1));
        start = end + 1;
    }
    return names;
}

// Nearest whole pixel for values from zero up: 2.4 gives 2 and 2.5 gives 3. The cast truncates, so
// the half has to be added first.
int round_half(float v) { return int(v + 0.5f); }

// The picture laid over the image at (x, y), pixel by pixel (a packed picture is unpacked for it).
void over(Sexy::MemoryImage& target, Sexy::Image& picture, int x, int y)
{
    uint32_t* bits = target.GetBits();
    // Pictures that keep their pixels in memory are read straight from the array. For other kinds,
    // or when there are no bits, the slower get_pixel is used for each pixel.
    auto* memory = dynamic_cast<Sexy::MemoryImage*>(&picture);
    const uint32_t* from = memory ? memory->GetBits() : nullptr;
    if (!bits)
        return;
    for (int py = 0; py < picture.GetHeight(); ++py)
        for (int px = 0; px < picture.GetWidth(); ++px) {
            // Parts of the picture outside the target are skipped, so x and y may be negative and
            // the picture may be larger than the target.
            const int tx = x + px, ty = y + py;
            if (tx < 0 || ty < 0 || tx >= target.GetWidth() || ty >= target.GetHeight())
                continue;
            const Sexy::Color s = from
                                      ? Sexy::Color::FromInt(from[size_t(py) * size_t(picture.GetWidth()) + size_t(px)])
                                      : picture.get_pixel(px, py);
            uint32_t& d = bits[size_t(ty) * size_t(target.GetWidth()) + size_t(tx)];
            const int sa = s.mAlpha, da = int(d >> 24);
            if (sa == 0)
                continue;
            // Source-over blending with colours not multiplied by alpha. Half-opaque white (alpha
            // 128) on opaque black gives alpha 128 + 255 * 127 / 255 = 255 and a channel of 255 *
            // 128 / 255 = 128. On a fully transparent pixel the result is the source colour with
            // its own alpha.
            const int oa = sa + da * (255 - sa) / 255;
            if (oa == 0) {
                d = 0;
                continue;
            }
            auto mix = [&](int sc, int dc) { return (sc * sa + dc * da * (255 - sa) / 255) / oa; };
            // Pixels are packed with alpha in the top byte, then red, green and blue, the same
            // layout the shifts above and in the arguments take apart.
            d = uint32_t(oa) << 24 | uint32_t(mix(s.mRed, int(d >> 16 & 255))) << 16 |
                uint32_t(mix(s.mGreen, int(d >> 8 & 255))) << 8 | uint32_t(mix(s.mBlue, int(d & 255)));
        }
}

// A cleared render target of the size with the drawing in it.
std::shared_ptr<Sexy::RTImage> draw_into_target(int width, int height, const std::function<void(Sexy::Graphics&)>& draw)
{
    auto target = std::make_shared<Sexy::RTImage>();
    target->set_size(width, height);
    target->clear();
    Sexy::Graphics3D g(target.get());
    // The drawing must happen between begin_draw and end_draw. The callback runs here, before the
    // function returns, so callers may capture their locals by reference.
    target->begin_draw(&g);
    draw(g);
    target->end_draw();
    return target;
}

// The engine game's map; without an engine game there is no scene to stand in.
class EngineMapGame : public MapControlGame {
public:
    // The cast leaves engine_ null for any other kind of game, and walk_ is then null too, which
    // is what the checks in the methods below rely on. The initialisers depend on the members'
    // declared order: walk_ is made from engine_, so engine_ has to stay declared before it.
    EngineMapGame(logic::BaseGame* game, const GlobalMapGameObject* map)
        : game_(game), engine_(dynamic_cast<KestrelRoadGame*>(game)), walk_(engine_ ? map_walk_game(*engine_) : nullptr)
    {
        if (map) {
            // Both names are copied once, so later changes in the map object are not seen by this
            // adapter. Without a map object they stay empty.
            remembered_ = map->current_map_scene();
            told_ = map->chapter();
        }
    }
    std::shared_ptr<KestrelRoadScene> current_scene() const override
    {
        return walk_ ? walk_->current_scene() : nullptr;
    }
    std::shared_ptr<KestrelRoadScene> created_scene(const std::string& name) const override
    {
        return walk_ ? walk_->created_scene(name) : nullptr;
    }
    const SceneLinks& scene_links() const override
    {
        // The method returns a reference, so the empty answer needs an object that outlives the
        // call.
        static const SceneLinks none;
        return walk_ ? walk_->scene_links() : none;
    }
    const ObjectsStaticData* static_data() const override { return walk_ ? walk_->static_data() : nullptr; }
    void run_queued_actions(const std::shared_ptr<KestrelRoadScene>& scene) override
    {
        if (walk_)
            walk_->run_queued_actions(scene);
    }
    void run_actions(const ActionList& actions, KestrelRoadScene& scene) override
    {
        if (walk_)
            walk_->run_actions(actions, scene);
    }
    bool design_mode() const override { return walk_ && walk_->design_mode(); }
    bool ctrl_held() const override { return walk_ && walk_->ctrl_held(); }
    void show_message(const std::string& text, const std::string& caption) override
    {
        if (walk_)
            walk_->show_message(text, caption);
    }
    std::vector<std::shared_ptr<KestrelRoadScene>> created_scenes() const override
    {
        return walk_ ? walk_->created_scenes() : std::vector<std::shared_ptr<KestrelRoadScene>>();
    }
    bool queued_actions(const std::string& scene, ActionList& out) const override
    {
        return walk_ && walk_->queued_actions(scene, out);
    }
    bool scene_hint(KestrelRoadScene& scene, std::string& description) override
    {
        return walk_ && walk_->scene_hint(scene, description);
    }

    std::string map_id() const override { return engine_ ? engine_->level_set_name() : std::string(); }
    std::string remembered_map_scene() const override { return remembered_; }
    std::string told_chapter() const override { return told_; }
    std::shared_ptr<GameResources> resources() const override { return game_ ? resources_of_game(*game_) : nullptr; }
    void set_cursor(const std::string& name) override
    {
        if (game_ && game_->session())
            game_->session()->actions_dispatcher().dispatch(SetCursorEvent(name));
    }
    void play_sound(const std::string& name) override { kr_engine::play_sound(name); }
    SceneSwitchView switch_view() const override { return engine_ ? WalkFinish::view_of(*engine_) : SceneSwitchView(); }
    // True while the current scene has a necessary-objects list with something in it, whether
    // waiting or already entered. No scene or no such list means the walk is free. on_click() asks
    // this before it considers a walk.
    bool walk_held() const override
    {
        const auto scene = current_scene();
        const auto names = scene ? find_necessary_objects_by_name(*scene) : nullptr;
        return names && (!names->waiting().empty() || !names->entries().empty());
    }
    std::vector<std::string> scene_task_ids(const std::string& scene) const override
    {
        const auto tasks = game_ ? find_game_object<SceneTasksGameObject>(*game_) : nullptr;
        if (!tasks)
            return {};
        // The tasks are collected into a list and copied out in the same order, which becomes the
        // order of the lines in the tooltip.
        std::list<std::string> open;
        tasks->collect_open_tasks(scene, open);
        return {open.begin(), open.end()};
    }

private:
    logic::BaseGame* game_;
    KestrelRoadGame* engine_;
    std::unique_ptr<MapWalkGame> walk_;
    std::string remembered_, told_;
};

} // namespace

bool MapControlGame::touch_mode() const { return kr_engine::touch_mode(); }

math::Point2<int> MapControlGame::screen_offset() const
{
    const popcap::App* app = popcap::App::instance();
    return app ? app->screen_offset() : math::Point2<int>(0, 0);
}

math::Dimensions2<int> MapControlGame::screen_size() const
{
    const popcap::App* app = popcap::App::instance();
    // Without an application the area falls back to 1024 by 768 at offset (0, 0), so that the
    // tooltip can still be placed.
    return app ? math::Dimensions2<int>(app->mWidth, app->mHeight) : math::Dimensions2<int>(1024, 768);
}

std::shared_ptr<MapControlGame> map_control_game(logic::BaseGame* game, const GlobalMapGameObject* map)
{
    return std::make_shared<EngineMapGame>(game, map);
}

// Construction

GlobalMapControl::GlobalMapControl(KestrelRoadGame& game) : GlobalMapControl(map_control_game(&game, nullptr)) {}

// The order of the steps matters. The resources come first because image() reads them; the mark
// pictures and the parser must be ready before build_layers(), which copies pictures into the
// layers. A null game is allowed and leaves a map without scene layers.
GlobalMapControl::GlobalMapControl(std::shared_ptr<MapControlGame> game)
    : Control("global_map", popcap::common_property_manager_id), game_(std::move(game))
{
    resources_ = game_ ? game_->resources() : nullptr;
    holder_ = std::make_unique<popcap::PropertyControlHolder>(
        this, math::Point2<int>(0, 0), math::Dimensions2<int>(1024, 768), map_path, popcap::common_property_manager_id);
    legend_ = std::make_unique<gui::SpotsPanel>();
    legend_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(legend_path, popcap::common_property_manager_id);
    legend_->set_position(legend_holder_->position_value(
        "position", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { legend_->set_position(p); })));
    // The first list is built from the returned value, and the same method serves as the updater,
    // so a later change of the property rebuilds the legend from scratch.
    rebuild_legend(legend_holder_->value(
        "legend_spots", "",
        properties::make_property_value_updater([this](const std::string& v) { rebuild_legend(v); })));
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, legend_path, "legend_spots",
                                            properties::make_strings_selecter("image; text", false, true, true));

    tooltip_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(tooltip_path, popcap::common_property_manager_id);
    tooltip_v_align_ = tooltip_holder_->value(
        "v_align", "bottom",
        properties::make_property_value_updater([this](const std::string& v) { tooltip_v_align_ = v; }));
    tooltip_h_align_ = tooltip_holder_->value(
        "h_align", "center",
        properties::make_property_value_updater([this](const std::string& v) { tooltip_h_align_ = v; }));
    tooltip_offset_ = tooltip_holder_->position_value(
        "offset", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { tooltip_offset_ = p; }));

    background_ = image("global_map/background");
    current_scene_image_ = image("global_map/current_scene");
    visited_scene_image_ = image("global_map/visited_scene");
    have_to_do_image_ = image("global_map/have_to_do");
    // An unvisited scene that can be walked to gets a composed mark, the visited picture with the
    // to-do picture over it. If either picture is missing walkable_image_ stays null, and then
    // such scenes keep their own picture and cannot be clicked to walk.
    if (visited_scene_image_ && have_to_do_image_) {
        const int vw = visited_scene_image_->GetWidth(), vh = visited_scene_image_->GetHeight();
        const int hw = have_to_do_image_->GetWidth(), hh = have_to_do_image_->GetHeight();
        // The canvas takes the larger width and height and both pictures are centred in it. With
        // marks of 40x40 and 20x30 the canvas is 40x40 and the second lands at (10, 5).
        const int w = std::max(vw, hw), h = std::max(vh, hh);
        auto walkable = std::make_shared<Sexy::ExtendedMemoryImage>();
        walkable->Create(std::max(w, 1), std::max(h, 1));
        walkable->mPurge = false;
        over(*walkable, *visited_scene_image_, (w - vw) / 2, (h - vh) / 2);
        over(*walkable, *have_to_do_image_, (w - hw) / 2, (h - hh) / 2);
        // The pixels were written directly through GetBits(), so the image has to be told that
        // they changed.
        walkable->bits_changed();
        walkable_image_ = walkable;
    }

    // The renderer is made even without resources, so update() can use it without a null check;
    // draw() asks has_animation() before showing it.
    hos_blink_ = std::make_unique<popcap::a3d::AnimationRender>();
    if (resources_)
        hos_blink_->set_animation(resources_->animation("global_map/hos_blink/hos_blink"));

    if (game_ && game_->current_scene()) {
        parser_ = GlobalMapResourcesParser::instance(game_->map_id());
        // The place on the map is worked out from the current scene's name together with the
        // remembered map scene and the told chapter. Its map_scene may therefore differ from the
        // current scene's name, and it is map_scene_ that gets the current-scene mark.
        const GlobalMapScene place = find_map_scene(*parser_, game_->current_scene()->name(),
                                                    game_->remembered_map_scene(), game_->told_chapter());
        map_scene_ = place.map_scene;
        chapter_ = place.chapter;
        GlobalMapMarks marks = find_scene_marks(*game_, *parser_, map_scene_);
        scene_reasons_ = std::move(marks.scene_reasons);
        hos_scenes_ = std::move(marks.hos_scenes);
        // One set is shared by the first expansion and the calls in the loop below, so a scene
        // reached both ways adds its layers once.
        std::set<std::string> expanded;
        build_layers(map_scene_, expanded);
        // A scene without a way out (a cellar reached by a trapdoor) would leave the rest of the
        // map blank: every visited scene shows its mark and passes the expansion on, whatever the
        // links from where the player stands.
        for (const std::shared_ptr<KestrelRoadScene>& visited : game_->created_scenes())
            if (visited)
                build_layers(visited->name(), expanded);
        // Ascending depth is the order in which draw() paints, so higher levels cover lower ones.
        // Layers of equal level keep the order in which the expansion met them.
        layers_.sort([](const Layer& a, const Layer& b) { return a.deep_level < b.deep_level; }); // stable
    }

    popcap::PopCapPropertyHolder settings(map_path, popcap::common_property_manager_id);
    walk_enabled_ = settings.bool_value("walk_enabled", false);
    const math::Point2<int> exit_pos = settings.position_value(
        "exit_rect_pos", math::Point2<int>(0, 618), properties::make_point_updater([this](const math::Point2<int>& p) {
            exit_rect_[0] = p.x();
            exit_rect_[1] = p.y();
        }));
    const math::Dimensions2<int> exit_dim =
        settings.dimensions_value("exit_rect_dim", math::Dimensions2<int>(1024, 150),
                                  properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) {
                                      exit_rect_[2] = d.width();
                                      exit_rect_[3] = d.height();
                                  }));
    exit_rect_[0] = exit_pos.x();
    exit_rect_[1] = exit_pos.y();
    exit_rect_[2] = exit_dim.width();
    exit_rect_[3] = exit_dim.height();
    exit_rect_cursor_ = settings.value(
        "exit_rect_cursor", "",
        properties::make_property_value_updater([this](const std::string& v) { exit_rect_cursor_ = v; }));

    const std::string shine = settings.value("exit_rect_shine_image", "");
    if (auto picture = shine.empty() ? nullptr : image(shine)) {
        exit_shine_ = std::make_shared<ImageRenderable>(std::move(picture), 0);
        exit_shine_->set_position(settings.position_value("exit_rect_shine_pos", math::Point2<int>(0, 0)));
        // The shine starts invisible; update() raises its alpha while the pointer is in the exit
        // rectangle and lowers it otherwise.
        exit_shine_->set_alpha(0);
    }

    if (settings.bool_value("need_back_button", false)) {
        auto window_resources = std::make_shared<WindowButtonResources>(resources_);
        window_resources_ = window_resources;
        back_button_ = make_window_button(std::string(map_path) + "/back_button", "back", window_resources, this);
        // The handler captures this control, so the button must not outlive it as a live child;
        // the destructor detaches it.
        if (back_button_)
            back_button_->set_on_click([this] { request_close(); });
    }

    pan_zoom_ = std::make_shared<gui::PanZoomControl>(dimensions().width(), dimensions().height(), 0, 0, 1.0f, 2.0f,
                                                      1.0f, 0, 0);
    pan_zoom_->set_dimensions(dimensions());
    add_child(pan_zoom_.get());
}

GlobalMapControl::~GlobalMapControl()
{
    // The pan-zoom child was handed over as a raw pointer while this object holds a shared pointer
    // to it. Both children leave the widget tree here, before the members are released.
    if (pan_zoom_)
        pan_zoom_->remove_from_parent();
    if (back_button_)
        back_button_->remove_from_parent();
}

std::shared_ptr<Sexy::Image> GlobalMapControl::image(const std::string& id) const
{
    // Null for an empty id or without resources. Callers treat a missing picture as nothing to
    // draw, so optional pictures need no separate check of the id.
    return resources_ && !id.empty() ? resources_->image(id) : nullptr;
}

// Depth-first walk over the scene links that appends the layers of the scenes it reaches. Links
// that form a circle end at the set: with A linked to B and B to A, the second visit to A returns
// at once. Unvisited scenes pass the expansion on as well. The layers are left unsorted, so the
// caller sorts them when it has finished.
void GlobalMapControl::build_layers(const std::string& scene, std::set<std::string>& expanded)
{
    if (!expanded.insert(scene).second || !game_)
        return;
    const bool visited = game_->created_scene(scene) != nullptr;
    std::list<GlobalMapResourcesParser::LayerInfo> items;
    const math::Point2<int> offset = game_->screen_offset();
    if (parser_ && parser_->container_layers(chapter_, scene, items))
        for (const GlobalMapResourcesParser::LayerInfo& item : items) {
            // An unvisited scene shows its container items, while its decorations appear once the
            // scene has been created.
            if (!visited && !item.is_container)
                continue;
            Layer layer;
            layer.name = item.name;
            const math::Point2<int> at = item.place(offset);
            layer.x = at.x();
            layer.y = at.y();
            layer.deep_level = item.deep_level;
            // The kind drives hits, cursor and marks, and the picture follows from it. A visited
            // container gets a shared mark, a different one for the player's place. An unvisited
            // one gets its own picture from the resources.
            if (item.is_container && visited) {
                layer.kind = visited_scene;
                layer.image = scene == map_scene_ ? current_scene_image_ : visited_scene_image_;
            } else if (item.is_container) {
                layer.kind = unvisited_scene;
                layer.image = image(item.image);
                // The layer stays of the unvisited kind even with the walkable picture.
                // process_event() recognises it by comparing the picture pointer, so this shared
                // picture must be assigned as it is and not copied.
                if (walkable_image_ && is_walkable(item.name))
                    layer.image = walkable_image_;
            } else {
                layer.kind = decoration;
                layer.image = image(item.image);
            }
            layers_.push_back(std::move(layer));
        }
    for (const std::string& next : KestrelRoadGameScenario::linked_scenes(game_->scene_links(), scene))
        build_layers(next, expanded);
}

bool GlobalMapControl::is_walkable(const std::string& scene) const
{
    return game_ && kr_engine::is_walkable(*game_, scene);
}

void GlobalMapControl::rebuild_legend(const std::string& spots)
{
    // Clearing first lets the live updater call this repeatedly without doubling the spots.
    legend_->clear();
    for (const std::string& name : split_names(spots)) {
        // The number suffix tells spots of one kind apart: the kind is compared without it, while
        // the property path keeps the full name, so each numbered spot has its own node. Names of
        // other kinds are ignored.
        const std::string kind = strip_number_suffix(name);
        const std::string path = legend_path + "/" + name;
        if (kind == "image")
            legend_->add_spot(gui::SpotsPanelImageSpot::create(path, popcap::common_property_manager_id,
                                                               gui::GameResourcesImageLoader::create(resources_)));
        else if (kind == "text")
            legend_->add_spot(gui::SpotsPanelTextSpot::create(path, popcap::common_property_manager_id,
                                                              gui::GameResourcesFontLoader::create(resources_)));
    }
}

// Hits

GlobalMapControl::Transform GlobalMapControl::transform() const
{
    if (!pan_zoom_)
        return {};
    // The view maps a map coordinate to offset + coordinate * scale. draw() applies this and
    // layer_at() inverts it, so both must change together or clicks would miss what is shown. With
    // offset 100 and scale 2, a layer at x = 100 is drawn at 300.
    const gui::PanZoomControl::View& view = pan_zoom_->view();
    return {view.offset_x, view.offset_y, view.scale_x, view.scale_y};
}

const GlobalMapControl::Layer* GlobalMapControl::layer_at(const math::Point2<int>& p) const
{
    const Transform t = transform();
    // The pointer is taken back to map coordinates: with offset 100 and scale 2, x = 300 becomes
    // (300 - 100) / 2 + 0.5, cut to 100. A layer at x = 80 is then tested at its own column 20.
    const int mx = int((float(p.x()) - t.ox) / t.sx + 0.5f), my = int((float(p.y()) - t.oy) / t.sy + 0.5f);
    // The first hit in list order wins. Decorations are passed over, and so are layers without a
    // picture, which is why on_click() can rely on a hit having one. The pointer returned refers
    // into layers_ and holds as long as that list is not changed.
    for (const Layer& layer : layers_)
        if ((layer.kind == unvisited_scene || layer.kind == visited_scene) && layer.image &&
            popcap::image_hit_test(layer.image.get(), {mx - layer.x, my - layer.y}))
            return &layer;
    return nullptr;
}

// Takes the first layer with the name, whatever its kind, or null if there is none. Unlike
// layer_at(), it may return a layer without a picture, so the caller checks that.
const GlobalMapControl::Layer* GlobalMapControl::find_layer(const std::string& name) const
{
    for (const Layer& layer : layers_)
        if (layer.name == name)
            return &layer;
    return nullptr;
}

bool GlobalMapControl::in_exit_rect(const math::Point2<int>& p) const
{
    // The right and bottom edges are excluded. The default rectangle at (0, 618) of 1024 by 150
    // covers x from 0 to 1023 and y from 618 to 767. A zero width or height contains no point.
    return exit_rect_[0] <= p.x() && p.x() < exit_rect_[0] + exit_rect_[2] && exit_rect_[1] <= p.y() &&
           p.y() < exit_rect_[1] + exit_rect_[3];
}

// Pointer events

popcap::EventInterest GlobalMapControl::wants_event(const popcap::events::Event& e)
{
    return {dynamic_cast<const popcap::CursorEvent*>(&e) != nullptr, false};
}

void GlobalMapControl::drop_hover()
{
    // The pressed scene is left alone. If the release then comes over no scene, it differs from
    // the pressed one and does not count as a click.
    hovered_scene_.clear();
    tooltip_image_.reset();
}

popcap::EventResult GlobalMapControl::process_event(const popcap::events::Event& e)
{
    // Something else took the event, so the map gives up its hover state and cursor and reports
    // the event as not its own.
    if (e.handled()) {
        hovering_exit_ = false;
        if (game_)
            game_->set_cursor("normal");
        drop_hover();
        return {};
    }
    // The event is claimed before the walk is checked, so pointer input during the zoom is
    // swallowed and cannot start a second walk.
    e.set_handled(reinterpret_cast<uintptr_t>(this));
    if (walk_effect_ || !game_)
        return {true};
    const bool touch = game_->touch_mode();
    if (const auto* move = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        const math::Point2<int> p = move->position();
        if (in_exit_rect(p) && !touch) {
            // The cursor is set when the pointer enters or leaves the rectangle, not on each move
            // inside it. The layer test below runs afterwards and may replace this cursor.
            if (!hovering_exit_) {
                hovering_exit_ = true;
                game_->set_cursor(exit_rect_cursor_);
            }
        } else if (hovering_exit_) {
            hovering_exit_ = false;
            game_->set_cursor("normal");
        }
        const math::Point2<int> at = absolute_position();
        // The position relative to the control is stored before any early return, since draw()
        // places the tooltip at it and on_click() looks up the layer under it.
        pointer_ = {p.x() - at.x(), p.y() - at.y()};
        const Layer* layer = layer_at(pointer_);
        if (layer && layer->name != hovered_scene_) {
            // The hand marks layers a click may walk to: visited scenes and those carrying the
            // composed walkable picture.
            game_->set_cursor(layer->kind == visited_scene || (walkable_image_ && layer->image == walkable_image_)
                                  ? "hand"
                                  : "normal");
            hovered_scene_ = layer->name;
        } else if (layer) {
            // Still over the same scene, so the tooltip picture is kept. Building it renders two
            // targets, which is why this is done on a change of scene and not on each move.
            return {true};
        } else if (!hovered_scene_.empty()) {
            game_->set_cursor("normal");
            hovered_scene_.clear();
        }
        tooltip_image_.reset();
        // With no layer under the pointer hovered_scene_ is empty by now, so a tooltip is made
        // just for a newly entered scene. The thumbnail is left out unless the layer is a visited
        // scene.
        if (!touch && !hovered_scene_.empty())
            tooltip_image_ = make_tooltip(hovered_scene_, !(layer && layer->kind == visited_scene));
    } else if (dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        pressed_scene_ = hovered_scene_;
    } else if (const auto* release = dynamic_cast<const popcap::SelectReleaseEvent*>(&e)) {
        // A click needs press and release over the same scene. Two empty names also match, and
        // that is how a click beside the scenes reaches the closing rules in on_click().
        if (pressed_scene_ == hovered_scene_)
            on_click(release->position());
        tooltip_image_.reset();
        // Forgetting the hovered scene makes the next move over it count as an entry again, which
        // restores cursor and tooltip.
        hovered_scene_.clear();
        pressed_scene_.clear();
    }
    return {true};
}

// The tooltip

std::vector<std::string> GlobalMapControl::scene_task_texts(const std::string& scene) const
{
    std::vector<std::string> texts;
    const popcap::SkinAccess& skin = popcap::SkinAccess::skin();
    for (const std::string& task : game_ ? game_->scene_task_ids(scene) : std::vector<std::string>()) {
        const std::string key = "root/scene_tasks/@" + task;
        // A task without a text of its own is shown (by its key, or its bare name) in design mode only.
        if (!popcap::config::design_mode.value() && !skin.has_language_text(key))
            continue;
        // Tasks whose text is empty add no line, so they cannot bring up the task title on their
        // own.
        if (const std::string text = skin.language_text(key); !text.empty())
            texts.push_back(text);
    }
    return texts;
}

// Works in two passes: the spots are laid out and drawn into one target, which becomes the content
// of a framed tooltip drawn into a second. Returns null when either has no size, and draw() then
// shows nothing.
std::shared_ptr<Sexy::Image> GlobalMapControl::make_tooltip(const std::string& scene, bool without_thumbnail)
{
    const std::string base = tooltip_holder_->value("tooltip_base", "");
    const int line_offset = tooltip_holder_->int_value("scene_tasks_line_offset", 20);
    const std::string frame =
        base.empty() ? std::string()
                     : popcap::PopCapPropertyHolder(base, popcap::common_property_manager_id).value("frame_image", "");
    popcap::Tooltip tooltip(base, popcap::common_property_manager_id);
    if (auto border = image(frame))
        tooltip.set_border(border);

    const auto fonts = gui::GameResourcesFontLoader::create(resources_);
    const auto images = gui::GameResourcesImageLoader::create(resources_);
    const popcap::SkinAccess& skin = popcap::SkinAccess::skin();
    gui::SpotsPanel panel;
    std::vector<std::shared_ptr<gui::SpotsPanel::BaseSpot>> centred;
    auto name =
        gui::SpotsPanelTextSpot::create(widen_utf8(skin.language_text("root/scene_names/@" + scene)),
                                        tooltip_path + "/scene_name", popcap::common_property_manager_id, fonts);
    panel.add_spot(name);
    centred.push_back(name);
    // The thumbnail is looked up by map, chapter and scene; an empty id loads nothing. An image
    // spot is added even when no picture was found.
    if (!without_thumbnail) {
        const std::string id = scene_thumbnail_id(game_ ? game_->map_id() : std::string(), chapter_, scene);
        std::shared_ptr<Sexy::Image> thumb = id.empty() ? nullptr : images->load(id);
        const auto current = game_ ? game_->current_scene() : nullptr;
        // In design mode a missing thumbnail of the scene the player is in is made on the spot and
        // loaded again. make_scene_thumbnail() stands last in the condition so that it runs when
        // all the other tests have passed.
        if (!thumb && !id.empty() && popcap::config::design_mode.value() && current && current->name() == scene &&
            make_scene_thumbnail(*current, id, resources_.get()))
            thumb = images->load(id);
        auto spot = gui::SpotsPanelImageSpot::create(thumb, tooltip_path + "/scene_thumb",
                                                     popcap::common_property_manager_id, images);
        panel.add_spot(spot);
        centred.push_back(spot);
    }
    int y = 0;
    bool titled = false;
    for (const std::string& text : scene_task_texts(scene)) {
        // The title comes with the first task text, so a scene without open tasks shows no
        // heading.
        if (!titled) {
            titled = true;
            auto title = gui::SpotsPanelTextSpot::create(
                widen_utf8(skin.language_text("root/global_map/@scene_tasks_title")),
                tooltip_path + "/scene_tasks_title", popcap::common_property_manager_id, fonts);
            panel.add_spot(title);
            centred.push_back(title);
        }
        auto line = gui::SpotsPanelTextSpot::create(widen_utf8(text), tooltip_path + "/scene_tasks",
                                                    popcap::common_property_manager_id, fonts);
        // The lines share one property node and would lie on top of each other without this
        // offset. With the default step of 20 they are shifted down by 0, 20 and 40.
        line->set_offset({0, y});
        panel.add_spot(line);
        y += line_offset;
    }

    // Measured after the last spot is added and before any is centred, because centring needs the
    // full extent of the panel.
    const math::Point2<int> corner = panel.spots_position();
    const auto [right, bottom] = panel.spots_dimensions();
    if (right <= 0 || bottom <= 0)
        return nullptr;
    for (const auto& spot : centred) {
        // Half of the width left over by the spot: with the right edge at 220, the corner at 20
        // and a spot 100 wide, the offset is (220 - 20 - 100) / 2 = 50. Task lines are not in this
        // list and keep their left alignment.
        const int offset = (right - corner.x() - spot->dimensions().width()) / 2;
        if (auto* text = dynamic_cast<gui::SpotsPanelTextSpot*>(spot.get()))
            text->set_offset({offset, 0});
        else if (auto* picture = dynamic_cast<gui::SpotsPanelImageSpot*>(spot.get()))
            picture->set_offset({offset, 0});
    }
    auto content_image = draw_into_target(right, bottom, [&](Sexy::Graphics& g) { panel.draw_spots(g); });
    auto content = std::make_shared<popcap::StaticImage>();
    content->set_image(content_image);
    content->set_dimensions({right, bottom});
    tooltip.set_content(content);
    // The layout has to follow the content, since the size read next decides how large the final
    // target is.
    tooltip.update_layout();
    const math::Dimensions2<int> size = tooltip.dimensions();
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    return draw_into_target(size.width(), size.height(), [&](Sexy::Graphics& g) { tooltip.draw_to(g, 0, 0); });
}

// Aligns the tooltip on the pointer plus the offset, then moves it into the area. A 200x100
// tooltip at pointer (1000, 700) with no offset, "center" and "bottom" starts at (900, 600); in a
// 1024x768 area its right edge would be 1100, so x becomes 824. Other alignment words leave the
// point as the left or top edge.
math::Point2<int> GlobalMapControl::tooltip_position(const math::Point2<int>& pointer,
                                                     const math::Dimensions2<int>& size,
                                                     const math::Point2<int>& offset, const std::string& h_align,
                                                     const std::string& v_align, const math::Point2<int>& area_offset,
                                                     const math::Dimensions2<int>& area_size)
{
    const int w = size.width(), h = size.height();
    int x = pointer.x() + offset.x(), y = pointer.y() + offset.y();
    if (h_align == "center")
        x -= w / 2;
    else if (h_align == "right")
        x -= w;
    if (v_align == "center")
        y -= h / 2;
    else if (v_align == "bottom")
        y -= h;
    x = std::max(x, area_offset.x());
    y = std::max(y, area_offset.y());
    if (x + w > area_offset.x() + area_size.width())
        x = area_offset.x() + area_size.width() - w;
    if (y + h > area_offset.y() + area_size.height())
        y = area_offset.y() + area_size.height() - h;
    return {x, y};
}

// Clicks and the walk

void GlobalMapControl::on_click(const math::Point2<int>& release)
{
    if (!game_)
        return;
    // A held scene or disabled walking just rules out the walk; the click still goes on to the
    // closing rules below.
    const bool held = game_->current_scene() && game_->walk_held();
    const Layer* layer = held || !walk_enabled_ ? nullptr : layer_at(pointer_);
    // An unvisited scene needs the composed picture to exist as well as being walkable, the same
    // condition under which it shows the hand. Other layers fall through to the closing rules.
    if (layer && (layer->kind == visited_scene || (walkable_image_ && is_walkable(layer->name)))) {
        const std::string clicked = layer->name;
        walk_target_ = walk_to_scene(*game_, clicked);
        // An empty answer turns the walk towards the player's current scene, so the zoom still has
        // a place to go; without a current scene the clicked one is used.
        if (walk_target_.empty()) {
            const auto current = game_->current_scene();
            walk_target_ = current ? current->name() : clicked;
        }
        const Layer* target = find_layer(walk_target_);
        // Without a picture on the map there is no point to zoom to, so the click ends here and
        // the map stays open.
        if (!target || !target->image)
            return;
        // Hidden before the capture so that the button is not in the snapshot; browse_again()
        // shows it again if the change of scene is refused.
        if (back_button_)
            back_button_->set_visible(false);
        const int cx = target->x + target->image->GetWidth() / 2, cy = target->y + target->image->GetHeight() / 2;
        // While the flag is set draw() stops before the legend, the shine and the tooltip.
        // walk_effect_ must still be empty during the capture, or draw() would paint the effect in
        // place of the map.
        taking_snapshot_ = true;
        std::shared_ptr<Sexy::MemoryImage> picture = popcap::capture_control(*widget());
        taking_snapshot_ = false;
        walk_effect_ =
            std::make_shared<ImageZoomInEffectRenderable>(picture, 1.25f, 0.75f, 0.35f, math::Point2<int>(cx, cy));
        // Holds the target until the zoom is over; update() then asks it how the change of scene
        // is going.
        walk_finish_.emplace(walk_target_);
        game_->play_sound("global_map_walk");
        return;
    }
    // With an exit rectangle of zero width and height, a click that starts no walk closes the map
    // wherever it falls. Otherwise the click must be in the rectangle, outside touch mode, or on a
    // background pixel that is not opaque. Without a background picture that second way is closed.
    if (exit_rect_[2] != 0 || exit_rect_[3] != 0) {
        if (in_exit_rect(release) && !game_->touch_mode()) {
            close_requested_ = true;
            return;
        }
        if (background_) {
            // The picture test needs a position relative to the control, whereas in_exit_rect()
            // takes the event's position as it is.
            const math::Point2<int> at = absolute_position();
            if (popcap::is_pixel_not_opaque(background_.get(), {release.x() - at.x(), release.y() - at.y()}))
                close_requested_ = true;
        }
    } else {
        close_requested_ = true;
    }
}

void GlobalMapControl::finish_walk(const std::string& scene)
{
    const auto current = game_ ? game_->current_scene() : nullptr;
    // The actions run in the scene the player is still in. Without one nothing is run.
    if (current)
        game_->run_actions(WalkFinish::finish_actions(scene), *current);
}

// A refused change of scene: the zoom goes, the map browses again.
void GlobalMapControl::browse_again()
{
    walk_effect_.reset();
    walk_finish_.reset();
    if (back_button_)
        back_button_->set_visible(true);
}

void GlobalMapControl::update(float seconds)
{
    Control::update(seconds);
    // Once closing is requested the map stands still; neither a walk nor the animations go on.
    if (close_requested_)
        return;
    if (walk_effect_) {
        walk_effect_->update(seconds);
        // The zoom plays to its end first. After that each update polls the finish until it
        // reports arrival or refusal.
        if (walk_effect_->remaining() > 0 || !walk_finish_ || !game_)
            return;
        switch (walk_finish_->update(game_->switch_view(),
                                     [this](const ActionList&) { finish_walk(walk_finish_->target()); })) {
        case WalkEnd::arrived:
            // The target is reached, so the effect is dropped and the map asks to be closed. In
            // the waiting case everything stays and the last state of the zoom is kept.
            walk_effect_.reset();
            walk_finish_.reset();
            close_requested_ = true;
            break;
        case WalkEnd::refused: browse_again(); break;
        case WalkEnd::waiting: break;
        }
        return;
    }
    hos_blink_->update(seconds);
    // A full fade takes one second: after 0.25 seconds of hovering an alpha of 0.5 becomes 0.75.
    // The clamp keeps it from running past either end.
    if (exit_shine_)
        exit_shine_->set_alpha(std::clamp(exit_shine_->alpha() + (hovering_exit_ ? seconds : -seconds), 0.0f, 1.0f));
}

// Drawing

void GlobalMapControl::draw(Sexy::Graphics& g)
{
    // During a walk the effect with its snapshot stands for the whole map, so neither layers nor
    // tooltip are painted over it.
    if (walk_effect_) {
        walk_effect_->draw(g);
        return;
    }
    const Transform t = transform();
    const int width = dimensions().width(), height = dimensions().height();
    if (dimmed_) {
        // The previous colour is put back so that the dark fill does not affect what is drawn
        // later with the same graphics.
        const Sexy::Color before = g.GetColor();
        g.SetColor(Sexy::Color(0, 0, 0, 150));
        g.FillRect(0, 0, width, height);
        g.SetColor(before);
    }
    if (background_)
        g.DrawImage(background_.get(), round_half(t.ox), round_half(t.oy), round_half(float(width) * t.sx),
                    round_half(float(height) * t.sy));
    for (const Layer& layer : layers_) {
        if (!layer.image)
            continue;
        const int iw = layer.image->GetWidth(), ih = layer.image->GetHeight();
        const int x = round_half(t.ox + float(layer.x) * t.sx), y = round_half(t.oy + float(layer.y) * t.sy);
        const int w = round_half(float(iw) * t.sx), h = round_half(float(ih) * t.sy);
        g.DrawImage(layer.image.get(), x, y, w, h);
        if (layer.kind != visited_scene)
            continue;
        // The blinking mark takes precedence: a scene in hos_scenes_ does not get the to-do
        // picture, even when the animation is not available.
        if (hos_scenes_.count(layer.name)) {
            if (hos_blink_->has_animation()) {
                // The animation is placed by the centre of the mark: a 40 pixel wide picture at x
                // = 100 puts it at 120 before offset and scale. One renderer serves all such
                // scenes, so position and scale are set anew before each drawing.
                const int cx = layer.x + iw / 2, cy = layer.y + ih / 2;
                hos_blink_->set_position(t.ox + float(cx) * t.sx, t.oy + float(cy) * t.sy);
                hos_blink_->set_uniform_scale(t.sx);
                hos_blink_->set_color(Sexy::Color(255, 255, 255, 255));
                hos_blink_->draw(g);
            }
        } else if (have_to_do_image_ && scene_reasons_.count(layer.name)) {
            // Drawn with the width and height of the layer's mark, so the to-do picture is
            // stretched to cover it exactly.
            g.DrawImage(have_to_do_image_.get(), x, y, w, h);
        }
    }
    // What follows is left out of the walk's snapshot, since it would otherwise be zoomed along
    // with the map.
    if (taking_snapshot_)
        return;
    legend_->draw_spots(g);
    if (exit_shine_)
        exit_shine_->draw(g);
    if (tooltip_image_ && game_) {
        // The position is computed at each drawing from the latest pointer, so the kept picture
        // follows the pointer without being rebuilt.
        const math::Point2<int> at =
            tooltip_position(pointer_, {tooltip_image_->GetWidth(), tooltip_image_->GetHeight()}, tooltip_offset_,
                             tooltip_h_align_, tooltip_v_align_, game_->screen_offset(), game_->screen_size());
        g.DrawImage(tooltip_image_.get(), at.x(), at.y());
    }
    // In design mode, holding Ctrl over a scene with a recorded reason shows that reason centred
    // at the top of the map.
    if (popcap::config::design_mode.value() && !hovered_scene_.empty() && game_ && game_->ctrl_held())
        if (const auto reason = scene_reasons_.find(hovered_scene_); reason != scene_reasons_.end()) {
            // Created at the first use and then kept for the rest of the run, so the application
            // object must exist by that time.
            static Sexy::SysFont font(Sexy::gSexyAppBase, "Courier New", 12);
            const std::wstring text = widen_utf8(reason->second);
            font.DrawString(&g, (width - font.StringWidth(text)) / 2, font.GetAscent(), text,
                            Sexy::Color(255, 255, 255), Sexy::Rect());
        }
}

} // namespace tovak::popcap_game::kr_engine
