/*
 * Draws a row of cells with pictures of the owner's shown objects and lets the player carry one
 * into the scene. rebuild copies the owner's list into entries_ and queues new entries in pending_
 * until a picture can be had. cells_ matches entries_ by index, though it may be longer. One press
 * on a cell starts a carry; the next either reports the object as found or sends the picture
 * flying back. held_, held_index_ and held_object_ describe that one carry and are set and cleared
 * together, and fly_back_ is set only while held_ is.
 */
#include "game/play/hud/NecessaryObjectsByContourPanel.h"

#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"

#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include "app/ConfigValue.h"
#include "app/Utils.h"
#include "pixels/PngFile.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Spot.h"

#include <cstdlib>
#include <map>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

const char* const NecessaryObjectsByContourPanel::path = "root/gui/necessary_objects_by_contour";

namespace {

int application_width()
{
    const int width = screen_metrics().screen_width;
    return width > 0 ? width : 1024;
}

logic::BaseGameSession* session_of(const logic::BaseSceneObject& object)
{
    logic::BaseScene* scene = object.owner();
    logic::BaseGame* game = scene ? scene->owner() : nullptr;
    return game ? game->session() : nullptr;
}

// A picture's size, (0, 0) without one.
math::Dimensions2<int> size_of(const Sexy::Image* image)
{
    return image ? math::Dimensions2<int>(image->GetWidth(), image->GetHeight()) : math::Dimensions2<int>(0, 0);
}

} // namespace

// Base 0 lets the prefix choose: "0xff0000" is hexadecimal, "255" decimal and "010" octal, which
// is 8. Text that does not start with a number gives 0, black.
uint32_t parse_contour_color(const std::string& text) { return uint32_t(std::strtol(text.c_str(), nullptr, 0)); }

// Replaces each pixel's colour and keeps its alpha: 0x80123456 painted with 0xFFFFFF becomes
// 0x80FFFFFF. The colour is ORed in whole, so its top byte must be zero for the alpha to survive.
// An image that is not a MemoryImage is left as it is.
void paint_silhouette(Sexy::Image& image, uint32_t color)
{
    auto* memory = dynamic_cast<Sexy::MemoryImage*>(&image);
    if (!memory)
        return;
    uint32_t* bits = memory->GetBits();
    const size_t n = size_t(memory->GetWidth()) * size_t(memory->GetHeight());
    for (size_t i = 0; bits && i < n; ++i)
        bits[i] = (bits[i] & 0xFF000000u) | color;
    memory->BitsChanged();
}

NecessaryObjectsByContourPanel::CellRectData::~CellRectData() = default;

NecessaryObjectsByContourPanel::NecessaryObjectsByContourPanel(NecessaryObjectsByContourSceneObject& owner)
    : owner_(&owner)
{
    // Centres the 1024 wide panel: a screen 1280 wide gives x = 128, one 800 wide gives -112. The
    // holder comes first because the values below are read through it.
    holder_ = std::make_unique<popcap::PropertyControlHolder>(
        this, math::Point2<int>((application_width() - 1024) / 2, 618), math::Dimensions2<int>(1024, 150), path,
        popcap::common_property_manager_id);
    background_id_ = holder_->value("background_id", "interface/contours_back");
    // The updaters only store the new value. Silhouettes made earlier keep their size and colour,
    // and draw scales them to the new cell size.
    cell_size_ = holder_->dimensions_value(
        "cell_dim", {100, 100},
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& size) { cell_size_ = size; }));
    contour_color_ = parse_contour_color(holder_->value(
        "color_hex", "0xffffff", properties::make_property_value_updater([this](const std::string& text) {
            contour_color_ = parse_contour_color(text);
        })));
}

NecessaryObjectsByContourPanel::~NecessaryObjectsByContourPanel()
{
    // The renderables are shared and were handed to the session's dispatcher, so they are killed
    // here and not merely released.
    if (held_)
        held_->kill();
    if (fly_back_)
        fly_back_->kill();
    cells_.clear();
    holder_.reset();
}

void NecessaryObjectsByContourPanel::update_contents(float)
{
    // The flight is over, and only now does the carry end: with held_index_ at -1 the cell shows
    // its picture again. fly_back_ exists only together with held_, so held_ needs no test.
    if (fly_back_ && fly_back_->is_dead()) {
        held_->kill();
        held_.reset();
        fly_back_.reset();
        held_index_ = -1;
        held_object_.reset();
    }
    // Runs before the rebuild, so an entry queued by the rebuild below gets its picture in the
    // next update at the earliest.
    if (!pending_.empty())
        make_pending_pictures();
    logic::BaseScene* scene = owner_->owner();
    logic::BaseGame* game = scene ? scene->owner() : nullptr;
    // While the game's updates are off the request stays set, to be served by a later update.
    if (rebuild_requested_ && game && game->is_update_enabled()) {
        rebuild_requested_ = false;
        rebuild();
    }
    // cells_ only grows. A cell left over after an entry is removed serves again when the list
    // gets longer.
    if (cells_.size() < entries_.size())
        cells_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        if (int(i) != held_index_ && entries_[i]->image && !cells_[i])
            create_cell(i);
}

std::shared_ptr<Sexy::Image> NecessaryObjectsByContourPanel::scene_image(const std::string& id) const
{
    auto* scene = owner_->owner() ? dynamic_cast<ObjectScene*>(owner_->owner()) : nullptr;
    std::shared_ptr<ObjectResources> resources = scene ? scene->scene_resources() : nullptr;
    return resources && !id.empty() ? resources->image(id) : nullptr;
}

void NecessaryObjectsByContourPanel::make_pending_pictures()
{
    // An entry leaves the queue when its object is gone or its picture is settled; the others are
    // tried again in the next update. A ready image from the scene's resources comes first, then
    // the object's own picture, either as it is or as a silhouette.
    for (auto it = pending_.begin(); it != pending_.end();) {
        const std::shared_ptr<ContourData>& entry = *it;
        std::shared_ptr<TakeableSceneObject> object = entry->object.lock();
        if (!object) {
            it = pending_.erase(it);
            continue;
        }
        // An object in a scene is looked up by its contour id, one without an owner by its
        // resource id. An object in a scene that has no contour gets an empty id, for which
        // scene_image gives null, and so goes on to its own picture.
        const auto* contour = dynamic_cast<const ItemByContourSceneObject*>(object.get());
        const std::string id =
            object->owner() ? (contour ? contour->contour_image_id() : std::string()) : object->resource_id();
        if (auto ready = scene_image(id)) {
            entry->image = ready;
            it = pending_.erase(it);
            continue;
        }
        std::shared_ptr<Sexy::Image> own = object->renderable() ? renderable_image(*object->renderable()) : nullptr;
        if (contour && contour->use_orig_image()) {
            entry->image = own;
            it = pending_.erase(it);
        } else if (own) {
            entry->image = silhouette_of(*own);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<Sexy::Image> NecessaryObjectsByContourPanel::silhouette_of(Sexy::Image& picture) const
{
    // The result has exactly the cell's size, so draw can copy it without scaling. The colour is
    // applied after the drawing, since it has to replace the colours of the drawn picture.
    auto made = std::make_shared<Sexy::MemoryImage>(cell_size_.width(), cell_size_.height());
    int w = picture.GetWidth(), h = picture.GetHeight(), dx = 0, dy = 0;
    // A picture of no size leaves the cell blank.
    if (w > 0 && h > 0) {
        math::fit_scale(cell_size_.width(), cell_size_.height(), w, h, dx, dy);
        Sexy::Graphics g(made.get());
        g.DrawImage(&picture, dx, dy, w, h);
    }
    paint_silhouette(*made, contour_color_);
    return made;
}

void NecessaryObjectsByContourPanel::rebuild()
{
    // Entries are matched by ownership and not by address, so the key stays valid for an object
    // that has expired. Reusing an entry keeps its picture, and since pending_ shares the same
    // entry, a picture that arrives later shows up here too.
    std::map<std::weak_ptr<TakeableSceneObject>, std::shared_ptr<ContourData>, std::owner_less<>> kept;
    for (const auto& entry : entries_)
        kept.emplace(entry->object, entry);
    entries_.clear();
    for (size_t i = 0; i < owner_->shown_objects_count(); ++i) {
        std::weak_ptr<TakeableSceneObject> object = owner_->shown_object_at(i);
        if (auto found = kept.find(object); found != kept.end()) {
            entries_.push_back(found->second);
            kept.erase(found);
        } else {
            auto entry = std::make_shared<ContourData>(ContourData{object, nullptr});
            entries_.push_back(entry);
            pending_.push_back(entry);
        }
    }
    // A carry whose entry moved or left ends: the picture would belong to another cell.
    if (held_index_ >= 0 &&
        (size_t(held_index_) >= entries_.size() || entries_[size_t(held_index_)]->object.owner_before(held_object_) ||
         held_object_.owner_before(entries_[size_t(held_index_)]->object)))
        cancel_carrying();
}

void NecessaryObjectsByContourPanel::create_cell(size_t index)
{
    auto cell = std::make_shared<CellRectData>();
    cell->spot = std::make_unique<popcap::BasicSpot>();
    // Cells stand side by side, centred vertically: with cells of 100 by 100 in a panel 150 high,
    // index 2 goes to (200, 25). The property paths count from 1, so this one is "cell_3".
    const math::Point2<int> place(cell_size_.width() * int(index), (dimensions().height() - cell_size_.height()) / 2);
    cell->holder = std::make_shared<popcap::PropertySpotHolder>(
        cell->spot.get(), this, std::string(path) + "/cells/cell_" + std::to_string(index + 1), false, place,
        cell_size_, popcap::common_property_manager_id);
    cells_[index] = cell;
}

void NecessaryObjectsByContourPanel::remove_object(const logic::BaseSceneObject* object)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->object.lock().get() != object)
            continue;
        const int removed = int(it - entries_.begin());
        // Later entries move down by one while the cells stay in place. Removing index 1 ends a
        // carry from index 3, but a carry from index 0 goes on.
        entries_.erase(it);
        // The carried picture belongs to the cell of the entry: a shift cancels the carrying.
        if (held_index_ >= removed)
            cancel_carrying();
        return;
    }
}

// Ends a carry at either stage, in the hand or flying back, and does no harm when nothing is held.
void NecessaryObjectsByContourPanel::cancel_carrying()
{
    if (fly_back_)
        fly_back_->kill();
    if (held_)
        held_->kill();
    fly_back_.reset();
    held_.reset();
    held_index_ = -1;
    held_object_.reset();
}

// An expired entry compares as null, so it does not match a live object; -1 means the object is
// not shown.
int NecessaryObjectsByContourPanel::index_of(const logic::BaseSceneObject* object) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->object.lock().get() == object)
            return int(i);
    return -1;
}

math::Point2<int> NecessaryObjectsByContourPanel::cell_position(unsigned index) const
{
    if (index >= cells_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    const math::Point2<int> at = absolute_position();
    // A cell not made yet stands at its default place.
    const math::Point2<int> corner =
        cells_[index]
            ? cells_[index]->spot->position()
            : math::Point2<int>(cell_size_.width() * int(index), (dimensions().height() - cell_size_.height()) / 2);
    return {at.x() + corner.x(), at.y() + corner.y()};
}

popcap::EventInterest NecessaryObjectsByContourPanel::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    interest.interested = dynamic_cast<const popcap::events::CursorEvent*>(&e) != nullptr;
    return interest;
}

// Centres the picture on the cursor: one of 100 by 80 with the cursor at (300, 200) goes to (250,
// 160). held_ must be set.
void NecessaryObjectsByContourPanel::place_held(const math::Point2<int>& cursor)
{
    const math::Dimensions2<int> size = held_->dimensions();
    held_->set_position(math::Point2<int>(cursor.x() - size.width() / 2, cursor.y() - size.height() / 2));
}

void NecessaryObjectsByContourPanel::add_renderable(const std::shared_ptr<BaseRenderable>& renderable)
{
    if (logic::BaseGameSession* session = session_of(*owner_))
        session->actions_dispatcher().dispatch(RenderableAction(renderable, 2, 0));
}

popcap::EventResult NecessaryObjectsByContourPanel::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    if (e.handled())
        return result;
    if (const auto* move = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        // The picture follows the cursor only while it is in the hand; once it flies back, moves
        // are left unhandled.
        if (held_ && !fly_back_) {
            place_held(move->position());
            result.handled = true;
        }
        return result;
    }
    const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e);
    // Presses during the flight are left unhandled, so no second carry can start before the first
    // has ended.
    if (!press || fly_back_)
        return result;
    result.handled = held_ ? press_to_drop() : press_to_take(press->position());
    return result;
}

// Needs a carry in progress. held_index_ is still valid here because rebuild and remove_object
// cancel the carry when its entry shifts. The result is true on a miss as well, so the press
// counts as handled.
bool NecessaryObjectsByContourPanel::press_to_drop()
{
    std::shared_ptr<TakeableSceneObject> object = entries_[size_t(held_index_)]->object.lock();
    auto* contour = dynamic_cast<ItemByContourSceneObject*>(object.get());
    logic::BaseScene* scene = owner_->owner();
    std::shared_ptr<Sexy::Image> picture = held_->image();
    if (contour && scene && contour->drop_test(held_->int_position(), picture.get(), *scene)) {
        owner_->object_found(object);
        held_->kill();
        held_.reset();
        held_index_ = -1;
        held_object_.reset();
        return true;
    }
    // After a miss held_ and held_index_ stay set, so the cell remains blank during the flight;
    // update_contents clears them once fly_back_ is dead.
    fly_back_ =
        std::make_shared<ObjectInHandFlyBackRenderable>(std::weak_ptr<SceneObjectRenderableInterface>(held_),
                                                        held_->int_position(), cell_position(unsigned(held_index_)));
    fly_back_->set_target_size(cell_size_.width(), cell_size_.height());
    add_renderable(fly_back_);
    return true;
}

bool NecessaryObjectsByContourPanel::press_to_take(const math::Point2<int>& at)
{
    if (!hit_test(at))
        return false;
    const math::Point2<int> origin = absolute_position();
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (!cells_[i])
            continue;
        const math::Point2<int> corner = cells_[i]->spot->position();
        const math::Dimensions2<int> size = cells_[i]->spot->dimensions();
        const int left = origin.x() + corner.x(), top = origin.y() + corner.y();
        // The left and top edges belong to the cell, the right and bottom ones do not: a cell at
        // 200 with a width of 100 takes x from 200 to 299, so neighbours that touch never both
        // match.
        if (at.x() < left || at.y() < top || at.x() >= left + size.width() || at.y() >= top + size.height())
            continue;
        // cells_ can be longer than entries_, hence the index test. Only an object without an
        // owner can be taken; a press on any other cell is handled but starts nothing.
        std::shared_ptr<TakeableSceneObject> object =
            i < entries_.size() && entries_[i]->image ? entries_[i]->object.lock() : nullptr;
        if (object && !object->owner()) {
            held_ = std::make_shared<SceneObjectRenderable>(entries_[i]->image, 0);
            place_held(at);
            add_renderable(held_);
            held_index_ = int(i);
            held_object_ = object;
            if (logic::BaseGameSession* session = session_of(*owner_))
                session->actions_dispatcher().dispatch(SetCursorEvent("normal"));
        }
        return true;
    }
    return false;
}

void NecessaryObjectsByContourPanel::load_background()
{
    // Runs on each draw, so an image that could not be had is asked for again next time. The
    // placeholder is made only in design mode.
    if (background_ || background_id_.empty())
        return;
    if (logic::BaseGameSession* session = session_of(*owner_); session && session->resources())
        background_ = session->resources()->image(background_id_);
    if (!background_ && popcap::config::design_mode.value())
        background_ = developer_picture();
}

// Builds an opaque picture of the panel's size with a caption and also writes it as a PNG named
// after the background id. A failed write is only logged, and the picture is returned all the
// same. A panel without area gives null.
std::shared_ptr<Sexy::Image> NecessaryObjectsByContourPanel::developer_picture()
{
    const int w = dimensions().width(), h = dimensions().height();
    if (w <= 0 || h <= 0)
        return nullptr;
    auto picture = std::make_shared<Sexy::MemoryImage>(w, h);
    uint32_t* bits = picture->GetBits();
    std::fill(bits, bits + size_t(w) * size_t(h), 0xFF6464FFu);
    picture->BitsChanged();
    if (std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12)) {
        const std::wstring text = L"ITEMS BY CONTOUR";
        Sexy::Graphics g(picture.get());
        font->DrawString(&g, (w - font->StringWidth(text)) / 2, font->GetAscent(), text, Sexy::Color(255, 255, 255),
                         Sexy::Rect(0, 0, w, h));
    }
    // An id that leads out of the data folder's "gui/" writes nothing.
    if (!placeholder_name_is_safe(background_id_)) {
        if (auto s = logs::warning().stream())
            s << "contour panel: no placeholder for the background \"" << background_id_ << "\"" << std::endl;
        return picture;
    }
    const std::string file = popcap::Skin::data_path("gui/" + background_id_ + ".png");
    create_parent_folders(file);
    if (!pixels::write_png_argb(file, picture->GetBits(), w, h, w))
        if (auto s = logs::warning().stream())
            s << "contour panel: cannot write \"" << file << "\"" << std::endl;
    if (logic::BaseGameSession* session = session_of(*owner_); session && session->resources())
        session->resources()->clear();
    return picture;
}

void NecessaryObjectsByContourPanel::draw(Sexy::Graphics& g)
{
    load_background();
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    if (cells_.size() < entries_.size())
        cells_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        Sexy::Image* image = entries_[i]->image.get();
        // The carried picture is in the hand or in flight, so its cell stays blank.
        if (int(i) == held_index_ || !image)
            continue;
        if (!cells_[i])
            create_cell(i);
        const math::Point2<int> at = cells_[i]->spot->position();
        const math::Dimensions2<int> size = size_of(image);
        // Silhouettes made for the present cell size are copied as they are; ready images and
        // original pictures of another size are fitted below.
        if (size == cell_size_) {
            g.DrawImage(image, at.x(), at.y());
            continue;
        }
        int w = size.width(), h = size.height(), dx = 0, dy = 0;
        if (w <= 0 || h <= 0)
            continue;
        math::fit_scale(cell_size_.width(), cell_size_.height(), w, h, dx, dy);
        g.DrawImage(image, at.x() + dx, at.y() + dy, w, h);
    }
}

} // namespace tovak::popcap_game::kr_engine
