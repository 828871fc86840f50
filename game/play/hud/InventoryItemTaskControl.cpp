/*
 * Lists the items a task still wants, as names or as pictures, and keeps that list in step with
 * the scene. Each update compares the stored availability of the entries with the scene and
 * rebuilds the whole list on a difference. A rebuild makes a renderable for each uncollected
 * entry; the layers draw it and the arranger places it. A shown item dialog suspends the
 * comparison until an item is taken. Over opaque parts of the background the control claims the
 * cursor.
 */
#include "game/play/hud/InventoryItemTaskControl.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/SpotsPanel.h"
#include "game/gui/base/dialogs/Arranger.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/render/ImageRenderable.h"

#include "app/ConfigValue.h"
#include "app/Utils.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/HookSlot.h"
#include "tovak/StringHelpers.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const path = "root/gui/inventory_item_task";

// The two sources are shared by all controls of this class. One that is set replaces the game's
// resources entirely: a null result from it is not looked up again elsewhere.
constinit tovak::HookSlot<InventoryItemTaskControl::ImageSource> image_source;

constinit tovak::HookSlot<InventoryItemTaskControl::FontSource> font_source;

void replace_all(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The object is there to be taken now: visible and passing its take test.
bool takeable_now(const InventoryItemSceneObject& object) { return object.is_visible() && object.can_take(); }

} // namespace

void InventoryItemTaskControl::set_sources(ImageSource images, FontSource fonts)
{
    image_source.set(std::move(images));
    font_source.set(std::move(fonts));
}

InventoryItemTaskControl::InventoryItemTaskControl(InventoryItemTaskGameObject* task) : task_(task)
{
    holder_ = std::make_unique<popcap::PropertyControlHolder>(this, path, popcap::common_property_manager_id);
    // Layout values come from the common properties, while the font and its colours come from the
    // language properties, so they can differ by language.
    text_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path, popcap::lang_property_manager_id);
    content_pos_ = holder_->position_value("content_pos", math::Point2<int>(0, 0));
    content_dim_ = holder_->dimensions_value("content_dim", {0, 0});
    const auto offset = holder_->pair_value("items_offset", {0, 0});
    items_offset_ = {offset.first, offset.second};
    item_image_height_ = holder_->int_value("item_image_height", 50);
    const bool need_title = holder_->bool_value("need_title", true);
    items_font_ = text_holder_->value("items_font", "");
    items_font_color_ = text_holder_->color_value("items_font_color", Sexy::Color(255, 255, 255, 255));
    invisible_items_font_color_ =
        text_holder_->color_value("invisible_items_font_color", Sexy::Color(255, 255, 255, 255));
    background_ = image_of("interface/inventory_item_task");
    // In design mode the control takes the size of its background picture instead of the one in
    // the properties.
    if (background_ && popcap::config::design_mode.value())
        holder_->set_dimensions({background_->GetWidth(), background_->GetHeight()});
    if (need_title) {
        title_panel_ = std::make_shared<gui::StaticSpotsPanel>();
        add_child(title_panel_.get());
        const std::string title = std::string(path) + "/title";
        title_panel_->set_property_holder(std::make_shared<popcap::PropertyControlHolder>(
            title_panel_.get(), title, popcap::common_property_manager_id));
        // Stays empty when there is no task or owner; the font loader is still created with it.
        std::weak_ptr<GameResources> resources;
        if (task_ && task_->owner())
            resources = resources_of_game(*task_->owner());
        title_panel_->spots_panel().add_spot(gui::SpotsPanelTextSpot::create(
            title + "/text", popcap::common_property_manager_id, gui::GameResourcesFontLoader::create(resources)));
    }
}

// The holders were given this control or its node and go first. The title panel was added as a
// child by plain pointer, so it has to leave the parent before its last reference here is dropped.
InventoryItemTaskControl::~InventoryItemTaskControl()
{
    holder_.reset();
    text_holder_.reset();
    if (title_panel_)
        title_panel_->remove_from_parent();
    title_panel_.reset();
    layers_.clear();
    arranger_.reset();
    entries_.clear();
}

std::shared_ptr<Sexy::Image> InventoryItemTaskControl::image_of(const std::string& id) const
{
    if (image_source())
        return image_source()(id);
    auto resources = task_ && task_->owner() ? resources_of_game(*task_->owner()) : nullptr;
    return resources ? resources->image(id) : nullptr;
}

std::shared_ptr<Sexy::Font> InventoryItemTaskControl::font_of(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    if (font_source())
        return font_source()(id);
    auto resources = task_ && task_->owner() ? resources_of_game(*task_->owner()) : nullptr;
    return resources ? resources->font(id) : nullptr;
}

// Null when there is no task, when the owner is no PlayTimeSource, or when that has no scene;
// is_item_available then reports every item as unavailable.
std::shared_ptr<logic::BaseScene> InventoryItemTaskControl::current_scene() const
{
    const auto* source = task_ ? dynamic_cast<const PlayTimeSource*>(task_->owner()) : nullptr;
    return source ? source->current_scene() : nullptr;
}

// The name is not needed, as the whole list is rebuilt. Taking an item also ends the freeze set by
// on_item_dialog_shown.
void InventoryItemTaskControl::on_item_taken(const std::string&)
{
    needs_rebuild_ = true;
    frozen_ = false;
}

// Stops only the availability check in update, so the list does not change under the dialog; a
// rebuild that is already due still happens.
void InventoryItemTaskControl::on_item_dialog_shown(const std::string&) { frozen_ = true; }

// An entry with a total of 2 or more stands for several scene objects that share a slot, so it is
// matched by slot name and one takeable object is enough. With a total of 3, a hidden first object
// and a takeable second one give true. Any other entry is matched by the object's own name, and
// the first match decides. A name that is not in the task keeps a total of 0 and follows the
// second rule.
bool InventoryItemTaskControl::is_item_available(const std::shared_ptr<logic::BaseScene>& scene,
                                                 const std::string& name) const
{
    if (!scene || !task_)
        return false;
    int32_t total = 0;
    for (unsigned i = 0; i < task_->item_task_size(); ++i)
        if (task_->entry_name(i) == name) {
            total = task_->entry_total(i);
            break;
        }
    for (size_t i = 0; i < scene->objects_count(); ++i) {
        // Scene objects of other kinds, and null ones, fail the cast and are passed over.
        const auto* item = dynamic_cast<const InventoryItemSceneObject*>(scene->object_at(unsigned(i)).get());
        if (!item)
            continue;
        if (total >= 2) {
            if (item->slot_name().str() == name && takeable_now(*item))
                return true;
        } else if (item->name() == name) {
            return takeable_now(*item);
        }
    }
    return false;
}

// Returns a square of the given side with the picture scaled into it, so that entries of different
// shapes take equal room in the list. The source picture is not changed.
std::shared_ptr<Sexy::Image> InventoryItemTaskControl::fitted_picture(Sexy::Image& picture, int side)
{
    // A negative side is raised to 0 so that the image never gets a negative size.
    auto image = std::make_shared<Sexy::MemoryImage>(std::max(side, 0), std::max(side, 0));
    int w = picture.GetWidth(), h = picture.GetHeight(), dx = 0, dy = 0;
    // A picture of no size leaves the square blank (nothing divided by 0).
    if (w <= 0 || h <= 0 || side <= 0)
        return image;
    math::fit_scale(side, side, w, h, dx, dy);
    Sexy::Graphics g(image.get());
    g.DrawImage(&picture, dx, dy, w, h);
    return image;
}

std::shared_ptr<Sexy::Image> InventoryItemTaskControl::name_picture(unsigned record, bool available,
                                                                    const Sexy::Font& font) const
{
    const std::string& name = task_->entry_name(record);
    popcap::Skin* skin = popcap::Skin::instance();
    std::string key = "root/inventory_item_task/@" + name;
    // The task's own text has priority. The cursor name is used only if the former is missing and
    // the latter exists; with neither, the task key is kept and looked up anyway.
    if (skin && !skin->exists(key) && skin->exists("root/cursor_names", name))
        key = "root/cursor_names/@" + name;
    std::wstring text = skin ? skin->value(key) : widen_utf8(name);
    TextUsageLog::instance().note_text(text);
    const int32_t remaining = task_->entry_remaining(record), total = task_->entry_total(record);
    // The pattern is used while more than one is left. With a total of 5 and 3 remaining,
    // %current% becomes 2 and %left% becomes 3. When a single one remains the plain name is shown,
    // whatever the total was.
    if (remaining > 1) {
        std::wstring pattern = skin ? skin->value("root/inventory_item_task/@multi_item_slot") : std::wstring();
        replace_all(pattern, L"%item%", text);
        replace_all(pattern, L"%total%", std::to_wstring(total));
        replace_all(pattern, L"%current%", std::to_wstring(total - remaining));
        replace_all(pattern, L"%left%", std::to_wstring(remaining));
        text = pattern;
    }
    const int w = font.StringWidth(text), h = font.GetHeight();
    auto image = std::make_shared<Sexy::MemoryImage>(std::max(w, 0), std::max(h, 0));
    // An empty text gives an image without width, and nothing is drawn into it.
    if (w > 0 && h > 0) {
        Sexy::Graphics g(image.get());
        const ScreenMetrics metrics = screen_metrics();
        const_cast<Sexy::Font&>(font).DrawString(&g, 0, font.GetAscent(), text,
                                                 available ? items_font_color_ : invisible_items_font_color_,
                                                 Sexy::Rect(0, 0, metrics.screen_width, metrics.screen_height));
    }
    return image;
}

void InventoryItemTaskControl::rebuild(const std::shared_ptr<logic::BaseScene>& scene)
{
    // Cleared before the early return below, so a control without a task does not rebuild on every
    // update.
    needs_rebuild_ = false;
    arranger_.reset();
    entries_.clear();
    layers_.clear();
    arranger_ = std::make_shared<gui::RectangleArranger>();
    arranger_->set_layout(
        math::Box2<int>(content_pos_.x(), content_pos_.y(), content_dim_.width(), content_dim_.height()), items_offset_,
        true, 2);
    if (!task_)
        return;
    const std::shared_ptr<Sexy::Font> font = font_of(items_font_);
    for (unsigned i = 0; i < task_->item_task_size(); ++i) {
        // Collected entries get no item at all, so the others close up instead of leaving a gap.
        if (task_->entry_collected(i))
            continue;
        const std::string& name = task_->entry_name(i);
        auto renderable = std::make_shared<ImageRenderable>(nullptr, 0);
        // The callbacks hold the renderable weakly, so the arranger does not keep it alive;
        // entries_ and layers_ own it. If it is gone, they report a zero position and size.
        std::weak_ptr<ImageRenderable> weak = renderable;
        auto item = std::make_shared<gui::SimpleArrangerItem>(
            [weak](const math::Point2<int>& p) {
                if (auto r = weak.lock())
                    r->set_position(p);
            },
            [weak] {
                auto r = weak.lock();
                return r ? r->int_position() : math::Point2<int>(0, 0);
            },
            [weak] {
                auto r = weak.lock();
                const math::Point2<int> size = r ? r->image_dimensions() : math::Point2<int>(0, 0);
                return math::Dimensions2<int>(size.x(), size.y());
            });
        std::shared_ptr<Sexy::Image> image;
        bool available = false;
        // Set when the text branch has already looked up the availability, which saves a second
        // walk through the scene.
        bool known = false;
        if (task_->view_type() == 1) {
            if (auto picture = image_of("inventory/" + name))
                image = fitted_picture(*picture, item_image_height_);
        } else if (task_->view_type() == 0 && font) {
            available = is_item_available(scene, name);
            known = true;
            image = name_picture(i, available, *font);
        }
        // Availability is stored even where it does not affect the picture, because update
        // compares against it. A false left here for a takeable item would cause a rebuild on
        // every update.
        if (!known)
            available = is_item_available(scene, name);
        // The picture is set before the item goes to the arranger, which measures the item through
        // its image.
        renderable->set_image(image);
        entries_[name] = ItemEntry{item, renderable, available};
        arranger_->add_item(item);
        layers_.add(renderable, 0);
    }
    arranger_->arrange();
}

void InventoryItemTaskControl::update(float seconds)
{
    popcap::Control::update(seconds);
    const std::shared_ptr<logic::BaseScene> scene = current_scene();
    // One difference is enough to stop looking, since a rebuild refreshes all entries. It runs
    // before the arranger and layers are stepped, so they work on the new list.
    if (!frozen_)
        for (const auto& [name, entry] : entries_)
            if (entry.available != is_item_available(scene, name)) {
                needs_rebuild_ = true;
                break;
            }
    if (needs_rebuild_)
        rebuild(scene);
    if (arranger_)
        arranger_->update(seconds);
    layers_.update(seconds);
}

void InventoryItemTaskControl::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    layers_.draw(g);
}

popcap::EventInterest InventoryItemTaskControl::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    interest.interested = dynamic_cast<const popcap::events::CursorEvent*>(&e) != nullptr;
    return interest;
}

popcap::EventResult InventoryItemTaskControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    if (e.handled() || !cursor || !background_ || !hit_test(cursor->position()))
        return result;
    const math::Point2<int> origin = absolute_position();
    const int x = cursor->position().x() - origin.x(), y = cursor->position().y() - origin.y();
    auto* memory = dynamic_cast<Sexy::MemoryImage*>(background_.get());
    // The hit test uses the control's size, which may differ from the picture's; this check keeps
    // the pixel lookup below inside the picture.
    if (x < 0 || y < 0 || x >= background_->GetWidth() || y >= background_->GetHeight())
        return result;
    // Pixels are stored row by row with alpha in the top byte: in a picture 200 wide, the point
    // (5, 2) is at index 405. A picture without such pixel data is asked for its opacity instead.
    const uint32_t alpha = memory && memory->GetBits()
                               ? memory->GetBits()[size_t(y) * size_t(memory->GetWidth()) + size_t(x)] >> 24
                               : uint32_t(background_->is_opaque_at(x, y) ? 255 : 0);
    // Only fully opaque pixels count. Even an alpha of 254 leaves the event unclaimed, so soft
    // edges and holes in the background let the cursor through.
    if (alpha != 255)
        return result;
    if (task_ && task_->owner() && task_->owner()->session())
        task_->owner()->session()->actions_dispatcher().dispatch(SetCursorEvent("normal"));
    // The event is claimed even when there is no session to receive the cursor change.
    result.handled = true;
    return result;
}

} // namespace tovak::popcap_game::kr_engine
