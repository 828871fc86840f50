/*
 * Draws the contents of one inventory slot: a picture fitted into the box the panel has set, then
 * a line of text counting what the slot holds. Pictures come from the current scene's resources,
 * or from the game's own resources for the global variant, and one that cannot be found gives way
 * to something red. Settings are read from property nodes; those of the item renderables follow
 * later edits through updaters that write straight into the object. The item renderables hold
 * their slot object weakly, so they lock it before each use and draw nothing once it is gone.
 */
#include "game/play/inventory/InventorySlotRenderables.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameStat.h"
#include "game/logic/Paths.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"

#include "media/ImageDrawing.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SysFontCache.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "tovak/LogChannel.h"
#include "tovak/Paths.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/SkinAccess.h"
#include "tovak/popcap/gui/Spot.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

logic::BaseScene* current_scene_of(const logic::BaseGame* game)
{
    // A null game and a game that is not a PlayTimeSource both end as null here, so callers check
    // only the result.
    auto* source = dynamic_cast<const PlayTimeSource*>(game);
    return source ? source->current_scene().get() : nullptr;
}

// This path is read from two managers: the language one gives font, colour and text placement, the
// common one gives total_count under "/slots/".
const std::string multi_slot_path = "root/gui/inventory_multi_slot";
const std::string by_type_path = "root/gui/necessary_objects_by_type";

// The two roundings agree for positive values but not for negative ones: -2.5 becomes -2 here,
// since the cast cuts toward zero, and -3 in point_round.
int box_round(float v) { return int(v + 0.5f); }
int point_round(float v) { return int(std::round(v)); }

// The picture of the id among the resources of the current scene of the object's game.
std::shared_ptr<Sexy::Image> current_scene_image(const logic::BaseGameObject& object, const std::string& id)
{
    if (!object.owner())
        return nullptr;
    // Null covers both no current scene and a scene of another type; callers treat either as a
    // picture that is not there.
    auto* objects = dynamic_cast<ObjectScene*>(current_scene_of(object.owner()));
    if (!objects || !objects->scene_resources())
        return nullptr;
    return objects->scene_resources()->image(id);
}

std::shared_ptr<GameResources> game_resources(const logic::BaseGameObject& object)
{
    return object.owner() ? resources_of_game(*object.owner()) : nullptr;
}

// Replaces each key wherever it occurs, one key after the other: "%current%/%total%" with 3 and 5
// becomes "3/5". "%count%" does not occur inside "%total_count%", so the order of those two keys
// does not matter.
std::string substitute(std::string text, std::initializer_list<std::pair<const char*, int>> values)
{
    for (const auto& [key, value] : values) {
        const std::string with = std::to_string(value);
        const size_t length = std::char_traits<char>::length(key);
        // The search goes on behind the inserted number, so inserted text is not scanned again for
        // the same key.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + with.size()))
            text.replace(at, length, with);
    }
    return text;
}

} // namespace

bool is_plain_data_name(const std::string& name, bool nested)
{
    // The second character is tested for ':' to turn away drive prefixes such as "c:", which would
    // leave the folder without starting with a slash.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        (name.size() > 1 && name[1] == ':'))
        return false;
    if (!nested && name.find('/') != std::string::npos)
        return false;
    size_t begin = 0;
    // The comparison includes the end of the string so that a trailing slash still yields a last,
    // empty part: "a/" is split into "a" and "" and refused.
    while (begin <= name.size()) {
        size_t end = name.find('/', begin);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(begin, end - begin);
        if (part.empty() || part == "." || part == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

// The smaller of the two ratios keeps the whole picture inside the box. A 100 x 50 picture in a 60
// x 60 box gets the scale min(0.6, 1.2) = 0.6, is drawn 60 x 30 and starts 15 pixels below the top
// of the box.
void InventorySlotRenderable::draw_fitted(Sexy::Graphics& g, Sexy::Image& image) const
{
    const float w = float(image.GetWidth());
    const float h = float(image.GetHeight());
    // Also keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0)
        return;
    const float scale = std::min(dimensions_.width() / w, dimensions_.height() / h);
    const float x = position_.x() + (dimensions_.width() - w * scale) / 2;
    const float y = position_.y() + (dimensions_.height() - h * scale) / 2;
    popcap::draw_image_scaled_colored(&image, &g, int(x), int(y), Sexy::Color(255, 255, 255, 255), scale, scale);
}

void InventorySlotRenderable::draw_missing(Sexy::Graphics& g, const std::string& name) const
{
    // The caller's colour is put back at the end, because the Graphics object is shared with
    // whatever is drawn next.
    const Sexy::Color kept = g.GetColor();
    g.SetColor(Sexy::Color(255, 0, 0, 255));
    g.FillRect(box_round(position_.x()), box_round(position_.y()), box_round(dimensions_.width()),
               box_round(dimensions_.height()));
    popcap::TextSpot text;
    text.set_position({point_round(position_.x()), point_round(position_.y())});
    text.set_dimensions({box_round(dimensions_.width()), box_round(dimensions_.height())});
    text.set_horizontal_alignment(1);
    text.set_vertical_alignment(1);
    text.set_font(popcap::get_sys_font("Courier New", 12));
    text.set_color(Sexy::Color(0, 0, 0, 255));
    text.set_text(widen_utf8(name));
    text.draw(&g);
    g.SetColor(kept);
}

InventorySlotItemsByTypeRenderable::InventorySlotItemsByTypeRenderable(
    std::shared_ptr<InventoryItemsByTypeGameObject> items)
    : items_(std::move(items))
{}

InventorySlotItemsByTypeRenderable::~InventorySlotItemsByTypeRenderable() = default;

void InventorySlotItemsByTypeRenderable::draw(Sexy::Graphics& g)
{
    const std::string id = "inventory/" + items_->item_name().str();
    // A picture that was not found is looked up again on the next draw; one that was found is
    // kept.
    if (!image_)
        image_ = current_scene_image(*items_, id);
    if (image_)
        draw_fitted(g, *image_);
    else
        draw_missing(g, id);

    // The counter is made on the first draw. Its settings are read once through a local holder and
    // without updaters, so later edits of the node do not reach a counter that already exists.
    if (!counter_) {
        counter_ = std::make_shared<popcap::TextSpot>();
        counter_->set_horizontal_alignment(1);
        counter_->set_vertical_alignment(1);
        popcap::PopCapPropertyHolder settings(by_type_path, popcap::lang_property_manager_id);
        const std::string font = settings.value("font", "");
        if (auto resources = game_resources(*items_); resources && !font.empty())
            counter_->set_font(resources->font(font));
        counter_->set_color(settings.color_value("color", Sexy::Color(0, 0, 0)));
        back_color_ = settings.color_value("back_color", back_color_);
    }
    // The counter is a strip as wide as the box and one font line high, resting on the bottom
    // edge. With the box at y 10, a height of 60 and a font height of 14 it starts at 10 + 60 - 14
    // = 56. This is redone on each draw because the panel may have moved the box.
    if (counter_->font()) {
        const int height = box_round(dimensions_.height());
        counter_->set_dimensions({box_round(dimensions_.width()), counter_->font()->GetHeight()});
        counter_->set_position(
            {point_round(position_.x()), point_round(position_.y()) + height - counter_->dimensions().height()});
    }
    const auto& kind = items_->items_by_type();
    const int32_t missing = kind ? int32_t(kind->left()) : 0;
    // The text is rebuilt only when the number changes. shown_missing_ starts at -1, so the first
    // draw sets the text even if nothing is missing.
    if (missing != shown_missing_) {
        shown_missing_ = missing;
        const int total = kind ? int(kind->needed()) : 0;
        counter_->set_text(
            widen_utf8(substitute(popcap::SkinAccess::skin().language_text("root/tasks/by_type/@counter"),
                                  {{"%current%", total - missing}, {"%total%", total}})));
    }
    // The strip is filled before the text is drawn, or it would cover it.
    const Sexy::Color kept = g.GetColor();
    g.SetColor(back_color_);
    const auto corner = counter_->position();
    const auto size = counter_->dimensions();
    g.FillRect(corner.x(), corner.y(), size.width(), size.height());
    g.SetColor(kept);
    counter_->draw(&g);
}

// The updaters made here hold `this` or the addresses of members, so the object has to stay where
// it is for as long as they can be called.
InventorySlotItemRenderable::InventorySlotItemRenderable(std::weak_ptr<InventorySlotGameObject> slot, bool multi_slot)
    : slot_(std::move(slot)),
      layout_(std::make_shared<popcap::PopCapPropertyHolder>(multi_slot_path, popcap::lang_property_manager_id))
{
    // The returned id is dropped; font_ is set only through the updater's call of set_font.
    layout_->value("font", "",
                   properties::make_property_value_updater([this](const std::string& id) { set_font(id); }));
    color_ = layout_->color_value("color", Sexy::Color(0, 0, 0), properties::make_value_updater(&color_));
    const auto object = slot_.lock();
    // Without multi_slot the total stays 1, and count_text then shows nothing for a single item. A
    // multi-slot item whose node gives no total_count gets 2.
    if (multi_slot && object) {
        slot_settings_ = std::make_shared<popcap::PopCapPropertyHolder>(
            multi_slot_path + "/slots/" + object->slot_name().str(), popcap::common_property_manager_id);
        total_count_ = slot_settings_->int_value("total_count", 2, properties::make_value_updater(&total_count_));
    }
    text_pos_ =
        layout_->position_value("text_pos", math::Point2<int>(0, 0), properties::make_value_updater(&text_pos_));
    text_h_align_ = layout_->value("text_h_align", "left", properties::make_value_updater(&text_h_align_));
    text_v_align_ = layout_->value("text_v_align", "top", properties::make_value_updater(&text_v_align_));
}

InventorySlotItemRenderable::~InventorySlotItemRenderable() = default;

// An empty id or a game without resources clears the font, which also turns the count text off in
// draw. Once the slot object is gone the old font is kept.
void InventorySlotItemRenderable::set_font(const std::string& id)
{
    const auto object = slot_.lock();
    if (!object)
        return;
    const auto resources = game_resources(*object);
    font_ = resources && !id.empty() ? resources->font(id) : nullptr;
}

std::shared_ptr<Sexy::Image> InventorySlotItemRenderable::state_image()
{
    const auto object = slot_.lock();
    if (!object)
        return nullptr;
    // The state's node may name another picture; otherwise the id is built from the item name. The
    // holder is local, so the id is read afresh on each call, which draw makes when the state
    // changes.
    popcap::PopCapPropertyHolder state(
        scene_object_path(object->scene_name().str(), object->sub_scene().str(), object->item_name().str()) +
            "/states/" + object->state().str(),
        object->scene_name().str());
    const std::string id = state.value("image", "inventory/" + object->item_name().str());
    if (auto image = current_scene_image(*object, id))
        return image;
    // This picture is not null, so draw keeps it like a found one until the state changes.
    auto red = std::make_shared<Sexy::MemoryImage>(50, 50);
    uint32_t* bits = red->GetBits();
    std::fill(bits, bits + 50 * 50, 0xFFFF0000u);
    // Tells the image that its pixels were written directly.
    red->BitsChanged();
    return red;
}

std::string InventorySlotItemRenderable::count_text()
{
    const auto object = slot_.lock();
    if (!object)
        return {};
    auto inventory = inventory_.lock();
    // The inventory is searched for once and remembered weakly; the search runs again only while
    // none is known or after it has gone.
    if (!inventory && object->owner()) {
        inventory = find_game_object<InventoryGameObject>(*object->owner());
        inventory_ = inventory;
    }
    int count = 0;
    // The count is the size of the first slot whose top item has the same slot name; if no slot
    // matches it stays 0.
    if (inventory)
        for (unsigned i = 0; i < inventory->slots_count(); ++i) {
            const auto top = inventory->slot_item(i).lock();
            if (top && top->slot_name() == object->slot_name()) {
                count = int(inventory->slot_size(i));
                break;
            }
        }
    // Either number above 1 is enough to show the text: 1 of 3 is shown, a lone item with a total
    // of 1 is not.
    if (count <= 1 && total_count_ <= 1)
        return {};
    const auto& skin = popcap::SkinAccess::skin();
    const std::string own = "root/inventory_multi_slot/@" + object->slot_name().str();
    std::string text = substitute(skin.language_text(own), {{"%count%", count}, {"%total_count%", total_count_}});
    // A slot without a text of its own falls back to the common one, filled with the same numbers.
    if (text.empty())
        text = substitute(skin.language_text("root/inventory_multi_slot/@default"),
                          {{"%count%", count}, {"%total_count%", total_count_}});
    return text;
}

void InventorySlotItemRenderable::draw(Sexy::Graphics& g)
{
    const auto object = slot_.lock();
    if (!object)
        return;
    // The picture is cached together with the state it belongs to, so a change of state reloads
    // it.
    if (!image_ || image_state_ != object->state().str()) {
        image_state_ = object->state().str();
        image_ = state_image();
    }
    if (image_)
        draw_fitted(g, *image_);
    else
        draw_missing(g, object->item_name().str());
    if (!font_)
        return;
    const std::string text = count_text();
    if (text.empty())
        return;
    const std::wstring line = widen_utf8(text);
    int x = point_round(position_.x()) + text_pos_.x();
    int y = point_round(position_.y()) + text_pos_.y();
    const int w = font_->StringWidth(line);
    const int h = font_->GetHeight();
    // text_pos_ is relative to the box's corner, and the alignment says which part of the text
    // lies on that point. With the point at x 50 and a text 20 wide, "right" draws from 30 to 50
    // and "center" from 40 to 60.
    if (text_h_align_ == "center")
        x -= w / 2;
    else if (text_h_align_ == "right")
        x -= w;
    if (text_v_align_ == "center")
        y -= h / 2;
    else if (text_v_align_ == "bottom")
        y -= h;
    // DrawString takes the baseline, so the ascent is added to the top edge worked out above.
    font_->DrawString(&g, x, y + font_->GetAscent(), line, color_, Sexy::Rect());
}

GlobalInventorySlotItemRenderable::GlobalInventorySlotItemRenderable(std::weak_ptr<InventorySlotGameObject> slot,
                                                                     bool multi_slot)
    : InventorySlotItemRenderable(std::move(slot), multi_slot)
{
    // The parameter was moved into the base class and is empty by now; the member has to be used.
    const auto object = slot_.lock();
    if (!object)
        return;
    state_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(inventory_item_path(object->item_name().str()) +
                                                                       "/states/" + object->state().str(),
                                                                   object->scene_name().str());
    state_holder_->value(
        "image", "inventory/" + object->item_name().str(),
        properties::make_property_value_updater([this](const std::string& id) { set_global_image(id); }));
}

GlobalInventorySlotItemRenderable::~GlobalInventorySlotItemRenderable() = default;

// Lets go of the holder whose updater captures `this`.
void GlobalInventorySlotItemRenderable::on_kill() { state_holder_.reset(); }

void GlobalInventorySlotItemRenderable::draw(Sexy::Graphics& g)
{
    const auto object = slot_.lock();
    if (!object)
        return;
    // Setting both the picture and its state first makes the reload test in the base draw fail, so
    // the base only fits this picture and adds the count. With no picture the name is drawn and
    // the count is left out.
    image_ = global_image_;
    image_state_ = object->state().str();
    if (!image_) {
        draw_missing(g, object->item_name().str());
        return;
    }
    InventorySlotItemRenderable::draw(g);
}

void GlobalInventorySlotItemRenderable::set_global_image(const std::string& id)
{
    // The old picture is dropped first, so a failed lookup does not leave the picture of the
    // previous id on show.
    global_image_.reset();
    const auto object = slot_.lock();
    if (!object || !object->owner())
        return;
    const auto resources = game_resources(*object);
    if (resources)
        global_image_ = resources->image(inventory_image_id(id));
    const std::string name = object->item_name().str();
    // The copy below is made only if the lookup failed, the game has resources, design mode is on
    // and the current scene has a picture under the bare item name.
    if (global_image_ || !resources || !design_mode() || !current_scene_image(*object, name))
        return;
    // The name becomes part of both the source and the target path, so it must not lead out of
    // their folders.
    if (!is_plain_data_name(name, false)) {
        if (auto s = logs::warning().stream())
            s << "inventory item \"" << name << "\": not a plain file name; its picture is not copied" << std::endl;
        return;
    }
    // Not null here: current_scene_image found a picture above, which it can do only with a
    // current scene.
    const logic::BaseScene* scene = current_scene_of(object->owner());
    const std::string source = sub_scene_objects_path(scene->name(), "") + "/" + name + ".png";
    const std::string target = game_data_folder() + "/gui/inventory/" + name + ".png";
    copy_file(source, target, 0);
    resources->clear();
    global_image_ = resources->image("inventory/" + name);
}

} // namespace tovak::popcap_game::kr_engine
