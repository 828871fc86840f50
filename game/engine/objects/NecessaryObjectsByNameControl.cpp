/*
 * Shows the titles of the owner's entries in a centred row, slides them to their places and turns
 * presses on them into hint requests. relayout() builds slots_ and targets_ in step, index by
 * index; update_slots() moves each slot towards its target and draw() paints it. Changes of font,
 * distance, colour or size only request a relayout, which draw() carries out when dirty_ is set,
 * before it paints the slots. A select press acts on the slot that the last cursor move left in
 * hovered_.
 */
#include "game/engine/objects/NecessaryObjectsByNameControl.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"

#include "game/gui/base/GameResourcesLoaders.h"

#include "app/Utils.h"
#include "properties/Properties.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/Rand.h"
#include "sexy/SysFont.h"
#include "tovak/HookSlot.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/TextSpotProp.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const settings_node = "root/gui/necessary_objects_by_name";

constinit tovak::HookSlot<NecessaryObjectsByNameControl::FontSource> font_source;

template <class Vector>
void check_index(const Vector& v, size_t i)
{
    if (i >= v.size())
        throw std::out_of_range("invalid vector<T> subscript");
}

// Climbs from the object to its scene, game and session, and gives null as soon as one link is
// absent, as for an object in no scene.
std::shared_ptr<GameResources> game_resources_of(const logic::BaseSceneObject& object)
{
    const logic::BaseScene* scene = object.owner();
    const logic::BaseGame* game = scene ? scene->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

// A live piece of the multi-piece object, chosen uniformly; empty when none is alive.
std::shared_ptr<ItemByNameSceneObject> random_live_piece(const MultiItemByNameSceneObject& multi)
{
    std::vector<std::shared_ptr<ItemByNameSceneObject>> live;
    for (const auto& part : multi.parts())
        if (auto piece = part.lock())
            live.push_back(piece);
    if (live.empty())
        return nullptr;
    return live[size_t(Sexy::Rand()) % live.size()];
}

// The object has a picture to take: takeable, with a renderable that shows an image larger than 1 by 1.
bool can_take_now(ItemByNameSceneObject& object)
{
    if (!object.is_takeable() || !object.renderable())
        return false;
    if (!renderable_image(*object.renderable()))
        return false;
    const math::Dimensions2<int> size = object.dimensions();
    return size.width() > 1 && size.height() > 1;
}

} // namespace

NecessaryObjectsByNameControl::FontSource NecessaryObjectsByNameControl::set_font_source(FontSource source)
{
    return font_source.set(std::move(source));
}

NecessaryObjectsByNameControl::NecessaryObjectsByNameControl(NecessaryObjectsByNameSceneObject& owner)
    : NecessaryObjectsByNameControl(owner, is_wide_screen())
{}

NecessaryObjectsByNameControl::NecessaryObjectsByNameControl(NecessaryObjectsByNameSceneObject& owner, bool wide)
    : Control("necessary_objects_by_name", popcap::common_property_manager_id), owner_(owner),
      path_(std::string(settings_node) + (wide ? "_wide" : ""))
{
    holder_ = std::make_unique<popcap::PropertyControlHolder>(this, math::Point2<int>(0, 618),
                                                              math::Dimensions2<int>(1024, 150), path_, true);
    // Uses the same path as holder_, but fonts and colours are read through this holder, pictures
    // and distances through the other.
    lang_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path_, false);
    using properties::PropertyValueUpdater;
    auto text_setter = [](std::function<void(const std::string&)> set) {
        return properties::make_property_value_updater(std::move(set));
    };
    // Each setter runs with the stored value (or the default) and again on every live edit; a holder
    // without a node applies nothing, so the values read are applied here as well.
    background_ = image_of(holder_->value("background", std::string("interface/by_name_bg") + (wide ? "_wide" : ""),
                                          text_setter([this](const std::string& id) { background_ = image_of(id); })));
    // A new distance moves the slots, so its setter asks for a relayout; the background and
    // delimiter setters only replace a picture and need none.
    slot_distance_ =
        holder_->int_value("slot_distance", 0, std::make_shared<PropertyValueUpdater<int32_t>>([this](int32_t v) {
                               slot_distance_ = v;
                               request_relayout();
                           }));
    const std::string delimiter = holder_->value(
        "delimeter_image", "", text_setter([this](const std::string& id) { delimiter_ = image_of(id); }));
    delimiter_ = image_of(delimiter);
    const auto offset = holder_->pair_value("delimeter_offset", {0, 0});
    delimiter_offset_ = {offset.first, offset.second};
    font_ = font_of(lang_holder_->value("font", "sys(Courier New, 12)", text_setter([this](const std::string& text) {
                                            font_ = font_of(text);
                                            request_relayout();
                                        })));
    small_font_ =
        font_of(lang_holder_->value("small_font", "sys(Courier New, 12)", text_setter([this](const std::string& text) {
                                        small_font_ = font_of(text);
                                        request_relayout();
                                    })));
    // The setter recolours every slot, the hovered one included; that one turns active again at
    // the next cursor move over it. The loop finds slots_ empty while the constructor runs.
    color_ =
        lang_holder_->color_value("color", Sexy::Color(255, 255, 255),
                                  std::make_shared<PropertyValueUpdater<Sexy::Color>>([this](const Sexy::Color& c) {
                                      color_ = c;
                                      for (const Slot& slot : slots_)
                                          slot->set_color(c);
                                      request_relayout();
                                  }));
    active_color_ = lang_holder_->color_value(
        "active_color", Sexy::Color(255, 255, 255),
        std::make_shared<PropertyValueUpdater<Sexy::Color>>([this](const Sexy::Color& c) { active_color_ = c; }));
    popcap::Tooltip::register_border_link_properties(this, path_, popcap::common_property_manager_id);
}

NecessaryObjectsByNameControl::~NecessaryObjectsByNameControl()
{
    // The setters capture this and write to members, so both holders go first, while those members
    // still exist.
    holder_.reset();
    lang_holder_.reset();
}

// An installed source answers alone, even with an empty result. Otherwise the text is tried as a
// system font specification and then as an id in the session's resources. The result is null when
// neither gives a font, and a null main font leaves the panel without slots in relayout().
std::shared_ptr<Sexy::Font> NecessaryObjectsByNameControl::font_of(const std::string& text) const
{
    if (font_source())
        return font_source()(text);
    if (auto font = popcap::sys_font_from_spec(text))
        return font;
    auto resources = game_resources_of(owner_);
    return resources ? resources->font(text) : nullptr;
}

std::shared_ptr<Sexy::Image> NecessaryObjectsByNameControl::image_of(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    if (auto resources = game_resources_of(owner_))
        if (auto image = resources->image(id))
            return image;
    // Outside a session with resources, the scene's own resources.
    if (auto* host = owner_.owner() ? dynamic_cast<ObjectScene*>(owner_.owner()) : nullptr)
        if (auto resources = host->scene_resources())
            return resources->image(id);
    return nullptr;
}

std::shared_ptr<popcap::a3d::Animation> NecessaryObjectsByNameControl::animation_of(const std::string& id) const
{
    if (auto resources = game_resources_of(owner_))
        if (auto animation = resources->animation(id))
            return animation;
    if (auto* host = owner_.owner() ? dynamic_cast<ObjectScene*>(owner_.owner()) : nullptr)
        if (auto resources = host->scene_resources())
            return resources->animation(id);
    return nullptr;
}

void NecessaryObjectsByNameControl::on_resized()
{
    Control::on_resized();
    request_relayout();
}

// The reference points into slots_, which relayout() clears, so it must not be kept across a
// draw().
const NecessaryObjectsByNameControl::Slot& NecessaryObjectsByNameControl::slot_at(size_t i) const
{
    check_index(slots_, i);
    return slots_[i];
}

const NecessaryObjectsByNameControl::TargetRecord& NecessaryObjectsByNameControl::target_at(size_t i) const
{
    check_index(targets_, i);
    return targets_[i];
}

math::Dimensions2<int> NecessaryObjectsByNameControl::slot_size_at(size_t i) const
{
    check_index(slots_, i);
    return slots_[i]->size();
}

int NecessaryObjectsByNameControl::slot_index_of(const ItemByNameSceneObject& object) const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (auto shown = slots_[i]->object().lock(); shown && shown.get() == &object)
            return int(i);
    return -1;
}

// Drops the image of the first slot whose object has this name. The relayout then measures the
// title again, since a new width shifts the whole row.
void NecessaryObjectsByNameControl::refresh_name(const std::string& name)
{
    for (const Slot& slot : slots_)
        if (auto object = slot->object().lock(); object && object->name() == name) {
            slot->drop_image();
            break;
        }
    request_relayout();
}

// p is relative to the panel. The left and top edges belong to a slot, the right and bottom ones
// do not: at x 100 with a width of 50 it covers 100 to 149, so two slots that touch share no
// point.
NecessaryObjectsByNameControl::Slot NecessaryObjectsByNameControl::slot_at_point(const math::Point2<int>& p) const
{
    for (const Slot& slot : slots_) {
        const math::Point2<int>& at = slot->position();
        const math::Dimensions2<int>& size = slot->size();
        if (p.x() >= at.x() && p.y() >= at.y() && p.x() < at.x() + size.width() && p.y() < at.y() + size.height())
            return slot;
    }
    return nullptr;
}

NecessaryObjectsByNameControl::Slot
NecessaryObjectsByNameControl::create_slot(const std::shared_ptr<ItemByNameSceneObject>& object)
{
    return std::make_shared<NecessaryObjectByNameSlot>(object);
}

void NecessaryObjectsByNameControl::relayout()
{
    // Existing slots are found again by their object's address, so they keep their position and
    // hover across the relayout. Slots whose object is gone are not entered here and disappear.
    std::map<const ItemByNameSceneObject*, Slot> kept;
    for (const Slot& slot : slots_)
        if (auto object = slot->object().lock())
            kept.emplace(object.get(), slot);
    slots_.clear();
    targets_.clear();
    if (!font_) {
        hovered_.reset();
        return;
    }
    const int W = dimensions().width(), H = dimensions().height();
    const size_t listed = owner_.entry_count();
    // The whole row is first measured in the main font, with temporary slots supplying the current
    // titles. Three titles of 340 at a distance of 20 need 3 * 340 + 2 * 20 = 1060; in a panel
    // 1024 wide that is too much, so every slot gets the small font if there is one.
    int row = 0;
    for (size_t i = 0; i < listed; ++i) {
        row += font_->StringWidth(NecessaryObjectByNameSlot(owner_.entry(i)).text());
        if (i + 1 < listed)
            row += slot_distance_;
    }
    const std::shared_ptr<Sexy::Font> row_font = row > W && small_font_ ? small_font_ : font_;
    std::vector<bool> retitled;
    size_t fresh = 0;
    int total = 0;
    bool hovered_kept = false;
    for (size_t i = 0; i < listed; ++i) {
        const auto object = owner_.entry(i);
        Slot slot;
        bool changed = false;
        if (auto found = kept.find(object.get()); found != kept.end()) {
            slot = found->second;
            kept.erase(found);
            slot->set_font(row_font);
            const std::wstring now = NecessaryObjectByNameSlot(object).text();
            if (now != slot->text()) {
                changed = true;
                slot->drop_image();
            }
            if (slot == hovered_)
                hovered_kept = true;
        } else {
            slot = create_slot(object);
            slot->set_font(row_font);
            slot->set_color(color_);
            ++fresh;
        }
        // measure() renders the title when its image was dropped, so the font and colour are set
        // before it; setting a new one afterwards would throw the image away again.
        math::Dimensions2<int> size(slot->measure().width(), H);
        measure_slot(*slot, size);
        slot->set_size(size);
        slots_.push_back(slot);
        retitled.push_back(changed);
        total += size.width() + (i + 1 < listed ? slot_distance_ : 0);
    }
    // Negative when the row is wider than the panel even in the small font: 1100 needed in a width
    // of 1024 gives -38, so the row sticks out equally on both sides.
    const int x0 = (W - total) / 2;
    // k is the number of kept slots, and the first k places are treated as theirs. This relies on
    // the owner listing new entries after the ones already shown.
    const size_t n = slots_.size(), k = n - fresh;
    targets_.resize(n);
    int start_x = x0, target_x = x0;
    for (size_t i = 0; i < n; ++i) {
        NecessaryObjectByNameSlot& slot = *slots_[i];
        // New slots line up from the right edge and slide in. Two kept titles and a new one, each
        // 100 wide at a distance of 20, make 340, so in a width of 1024 x0 is 342, the targets are
        // 342, 462 and 582, and the new slot starts at 1024. Before place k, start_x equals
        // target_x, so a retitled slot starts at its target while the other kept ones slide on
        // from where they are.
        if (i == k)
            start_x = W;
        if (i >= k || retitled[i]) {
            math::Point2<int> start(start_x, 0);
            place_new_slot(slot, start);
            slot.set_position(start);
        }
        targets_[i] = TargetRecord{target_x, 0, 0.0f, 0.0f};
        place_target(slot, targets_[i]);
        start_x += slot.size().width() + slot_distance_;
        target_x += slot.size().width() + slot_distance_;
    }
    if (hovered_ && !hovered_kept)
        hovered_.reset();
    if (in_design_mode())
        refresh_editor();
}

std::shared_ptr<popcap::FontLoader> NecessaryObjectsByNameControl::font_loader() const
{
    return gui::GameResourcesFontLoader::create(game_resources_of(owner_));
}

void NecessaryObjectsByNameControl::refresh_editor()
{
    // Spots belong to places, not to objects: surplus ones go, and each remaining one is pointed
    // at the live object now shown in its place.
    edit_spots_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        auto object = slots_[i]->object().lock();
        if (!object)
            continue;
        auto& spot = edit_spots_[i];
        if (!spot) {
            const std::string path = "for_remove/necessary_objects_by_name/object_names/slot_" + std::to_string(i + 1);
            spot = std::make_shared<popcap::TextSpotProp>(
                this, path, font_loader(), "", popcap::lang_property_manager_id, popcap::lang_property_manager_id);
            if (auto* node = spot->spot_holder().properties())
                node->set_transient();
            if (auto* node = spot->text_holder().properties())
                node->set_transient();
        }
        // For an object "cup" in scene "hall" and sub-scene "desk" the key becomes
        // root/object_names/hall/desk/@cup; without a sub-scene it is root/object_names/hall/@cup.
        std::string key = "root/object_names/" + (object->owner() ? object->owner()->name() : std::string());
        if (!object->sub_scene().empty())
            key += "/" + object->sub_scene();
        spot->set_text_key(key + "/@" + object->name());
        // The name is captured by value because slots may be replaced between edits;
        // refresh_name() then searches the slots present at that moment.
        spot->set_text_changed_callback([this, name = object->name()] { refresh_name(name); });
        // The rectangle is taken from the target, not from the moving position, so it fits once
        // the slot has come to rest.
        spot->spot()->set_rect(targets_[i].x, targets_[i].y, targets_[i].x + slots_[i]->size().width(),
                               targets_[i].y + slots_[i]->size().height());
    }
}

void NecessaryObjectsByNameControl::update_slots(float dt)
{
    for (const Slot& slot : slots_)
        slot->update(dt);
    // A tenth of the remaining way per 32 ms; a long frame moves at most all of it.
    const float q = std::min(dt / 0.032f * 0.1f, 1.0f);
    for (size_t i = 0; i < slots_.size() && i < targets_.size(); ++i) {
        NecessaryObjectByNameSlot& slot = *slots_[i];
        TargetRecord& t = targets_[i];
        // Slot positions are whole pixels, so the fraction is carried in fx and fy; without it
        // small steps would be lost. From 100 to 105 with q = 0.1 the sums are 100.5, 100.95 and
        // 101.355, and the slot first moves at the third step.
        float px = float(slot.position().x()) + t.fx, py = float(slot.position().y()) + t.fy;
        if (px == float(t.x) && py == float(t.y))
            continue;
        px += q * (float(t.x) - px);
        py += q * (float(t.y) - py);
        const float dx = float(t.x) - px, dy = float(t.y) - py;
        // Each step covers only a share of the way, so the last stretch under one pixel is jumped.
        // The fractions are then 0, which makes the exact comparison above hold from the next
        // update on.
        if (std::sqrt(dx * dx + dy * dy) < 1.0f) {
            slot.set_position({t.x, t.y});
            t.fx = t.fy = 0;
        } else {
            // floor() keeps the fraction from going negative left of the panel too: -0.5 is stored
            // as -1 and 0.5, where a plain cast would give 0.
            const float fx = std::floor(px), fy = std::floor(py);
            slot.set_position({int(fx), int(fy)});
            t.fx = px - fx;
            t.fy = py - fy;
        }
    }
}

void NecessaryObjectsByNameControl::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    if (dirty_) {
        // Cleared before the call, so a request made during relayout() is kept for the next draw.
        dirty_ = false;
        relayout();
    }
    {
        // The slots draw on a copy, so a font, colour or other state they set does not carry over
        // to the delimiters drawn with g.
        Sexy::Graphics slots_g(g);
        for (const Slot& slot : slots_)
            slot->draw(slots_g);
    }
    if (delimiter_)
        for (const Sexy::Rect& at : delimiter_rects())
            g.DrawImage(delimiter_.get(), at.mX, at.mY);
}

Sexy::Rect NecessaryObjectsByNameControl::delimiter_after(const NecessaryObjectByNameSlot& slot, int y_offset) const
{
    const int w = delimiter_->GetWidth(), h = delimiter_->GetHeight();
    // Centres the picture in the gap after the slot. A slot at 100, 50 wide, with a distance of 20
    // and a picture 8 wide gives 10 + 50 + 100 - 4 = 156; the gap runs from 150 to 170 and the
    // picture from 156 to 164. Needs delimiter_ to be set.
    return {slot_distance_ / 2 + slot.size().width() + slot.position().x() - w / 2,
            dimensions().height() / 2 - h / 2 + y_offset, w, h};
}

std::vector<Sexy::Rect> NecessaryObjectsByNameControl::delimiter_rects()
{
    std::vector<Sexy::Rect> found;
    if (!delimiter_)
        return found;
    // The test i + 1 < size also works for an empty row, where size - 1 would wrap around, and it
    // leaves the last slot without a delimiter. Current positions are used, so the delimiters
    // travel with sliding slots.
    for (size_t i = 0; i + 1 < slots_.size(); ++i)
        found.push_back(delimiter_after(*slots_[i], 0));
    return found;
}

popcap::EventInterest NecessaryObjectsByNameControl::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    if (dynamic_cast<const popcap::events::CursorEvent*>(&e) || dynamic_cast<const popcap::KeyPressEvent*>(&e))
        interest.interested = true;
    return interest;
}

popcap::EventResult NecessaryObjectsByNameControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    if (e.handled())
        return result;
    if (const auto* key = dynamic_cast<const popcap::KeyPressEvent*>(&e)) {
        if (cheat_enabled()) {
            if (key->key() == 13)
                cheat_take_objects(1);
            else if (key->key() == 32)
                cheat_take_objects(1000);
        }
        return result;
    }
    if (const auto* move = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        const math::Point2<int> at = absolute_position();
        const math::Point2<int> p = move->position();
        const Slot s = slot_at_point({p.x() - at.x(), p.y() - at.y()});
        if (s) {
            s->set_color(active_color_);
            result.handled = true;
        }
        // Covers a move to another slot as well as a move off the slots, where s is empty. Staying
        // on the same slot keeps the active colour.
        if (hovered_ && hovered_ != s)
            hovered_->set_color(color_);
        hovered_ = s;
        return result;
    }
    if (dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        // The press goes by hovered_, not by a position of its own. For an object of several
        // pieces one live piece is chosen at random; with none alive chosen is empty and the press
        // stays unhandled.
        std::shared_ptr<ItemByNameSceneObject> chosen = hovered_ ? hovered_->object().lock() : nullptr;
        if (auto* multi = dynamic_cast<MultiItemByNameSceneObject*>(chosen.get()))
            chosen = random_live_piece(*multi);
        if (chosen && on_name_clicked(chosen))
            result.handled = true;
        return result;
    }
    if (const auto* press = dynamic_cast<const popcap::ContextPressEvent*>(&e)) {
        if (hit_test(press->position())) {
            // A context press inside the panel counts as handled whether or not the cheat is
            // enabled or a slot is hovered.
            result.handled = true;
            if (cheat_enabled() && hovered_)
                if (auto object = hovered_->object().lock())
                    take_cheat(object, press->is_key_down(17));
        }
        return result;
    }
    return result;
}

bool NecessaryObjectsByNameControl::on_name_clicked(const std::shared_ptr<ItemByNameSceneObject>& object)
{
    // The request goes through the object's own dispatcher. The click counts as handled even when
    // there is none.
    if (logic::ActionDispatcher* d = dispatcher_of(*object))
        d->dispatch(logic::GameEvent(ids::want_hint, object));
    return true;
}

void NecessaryObjectsByNameControl::cheat_take_objects(int n)
{
    logic::BaseScene* scene = owner_.owner();
    logic::ActionDispatcher* d = dispatcher_of(owner_);
    if (!scene || !d)
        return;
    // Objects are picked first and clicked afterwards, so nothing a click changes in the owner's
    // list can affect the picking. n is an upper limit: with fewer listed objects, fewer clicks
    // are sent.
    std::vector<std::shared_ptr<ItemByNameSceneObject>> picked;
    for (const auto& item : collect_items_by_name(*scene)) {
        if (n <= 0)
            break;
        if (owner_.lists(*item)) {
            picked.push_back(item);
            --n;
        }
    }
    for (const auto& item : picked)
        d->dispatch(make_click_takeable_object_action(item));
}

void NecessaryObjectsByNameControl::take_cheat(const std::shared_ptr<ItemByNameSceneObject>& object, bool ctrl)
{
    logic::BaseScene* scene = owner_.owner();
    auto* host = scene ? dynamic_cast<ObjectScene*>(scene) : nullptr;
    if (!host)
        return;
    // An object collected by kind under the name's title: that one (with Ctrl every one of its
    // kind) is clicked, as the player would.
    if (auto kind = pick_object_of_kind(*scene, object->name())) {
        std::vector<std::shared_ptr<ItemByTypeSceneObject>> kinds{kind};
        if (ctrl)
            kinds = objects_of_kind(*scene, kind->type_name());
        if (logic::ActionDispatcher* d = dispatcher_of(owner_))
            for (const auto& item : kinds)
                if (item->is_visible() && item->is_takeable())
                    d->dispatch(make_click_takeable_object_action(item));
        return;
    }
    std::vector<std::shared_ptr<ItemByNameSceneObject>> list;
    auto* multi = dynamic_cast<MultiItemByNameSceneObject*>(object.get());
    auto single = [](const std::shared_ptr<ItemByNameSceneObject>& item) {
        return !dynamic_cast<MultiItemByNameSceneObject*>(item.get());
    };
    if (ctrl) {
        // The group's objects not listed yet, in the scene's order, then the listed ones from the last.
        const std::string& group = object->group();
        for (const auto& item : collect_items_by_name(*scene))
            if (item->group() == group && !owner_.lists(*item) && single(item))
                list.push_back(item);
        // The test comes before the decrement, so the unsigned i runs from the last entry down to
        // 0 and stops there.
        for (size_t i = owner_.entry_count(); i-- > 0;)
            if (auto item = owner_.entry(i); item->group() == group && single(item))
                list.push_back(item);
        if (!list.empty()) {
            if (auto groups = find_items_by_name_group_manager(*scene)) {
                // Cuts the list to what the group still needs: 5 needed and 3 collected leave 2,
                // so the first two stay, unlisted objects ahead of listed ones. A negative
                // remainder is raised to 0 before the cast to size_t, where it would turn into a
                // huge number.
                const int32_t left = groups->needed_count(group) - groups->collected_count(group);
                list.resize(std::min(list.size(), size_t(std::max(left, 0))));
            }
        } else if (multi) {
            // Reached when the group gave no single object: all live pieces are then entered, with
            // no cut by the group's count.
            for (const auto& part : multi->parts())
                if (auto piece = part.lock())
                    list.push_back(piece);
        }
    } else if (multi) {
        if (auto piece = random_live_piece(*multi))
            list.push_back(piece);
    } else {
        list.push_back(object);
    }
    for (const auto& item : list) {
        if (!can_take_now(*item))
            continue;
        // Unlike the clicks sent for kinds above, this take names the object in a record and runs
        // it through the scene's action options, one record per object.
        auto record = std::make_shared<NamedProperties>(BasicStrDup("take_object"));
        record->set_text(BasicStrDup("name"), item->name());
        record->set_text(BasicStrDup("instantly"), "true");
        host->execute_action_options({record}, &owner_);
    }
}

} // namespace tovak::popcap_game::kr_engine
