#pragma once
// The panel of names at the bottom of the in-game screen: one slot per object of its owner's
// current list of objects to find by name, in the owner's order, in one centred row over a
// background picture with a delimiter between neighbours. The owner asks for a relayout whenever its
// list changes; the next draw rebuilds the row, and every update glides the titles that stay to
// their new places while new titles glide in from the right edge. A title under the cursor takes
// the active colour and a click on it asks for a hint on its object; with cheats on, Enter and Space
// take one or every listed object and a secondary click takes the object under the cursor.
// Settings live at "root/gui/necessary_objects_by_name" ("_wide" appended on wide screens): layout
// in the common property manager, fonts and colours in the language one.
#include "game/engine/objects/NecessaryObjectByNameSlot.h"

#include "sexy/Color.h"
#include "sexy/Rect.h"
#include "tovak/Vector2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap::a3d {
class Animation;
}
namespace tovak::popcap {
class FontLoader;
class PopCapPropertyHolder;
class PropertyControlHolder;
class TextSpotProp;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

class ItemByNameSceneObject;
class NecessaryObjectsByNameSceneObject;

class NecessaryObjectsByNameControl : public popcap::Control {
public:
    using Slot = std::shared_ptr<NecessaryObjectByNameSlot>;
    struct TargetRecord {
        int x = 0, y = 0;
        float fx = 0, fy = 0;
    };
    // Where every font text is resolved when set (tests set it); else a system font or the game's resources.
    using FontSource = std::function<std::shared_ptr<Sexy::Font>(const std::string& id)>;
    static FontSource set_font_source(FontSource source);

    explicit NecessaryObjectsByNameControl(NecessaryObjectsByNameSceneObject& owner);
    NecessaryObjectsByNameControl(NecessaryObjectsByNameSceneObject& owner, bool wide);
    ~NecessaryObjectsByNameControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void draw(Sexy::Graphics& g) override;
    void on_resized() override;

    virtual Slot create_slot(const std::shared_ptr<ItemByNameSceneObject>& object);
    virtual void measure_slot(NecessaryObjectByNameSlot& slot, math::Dimensions2<int>& size)
    {
        (void)slot;
        (void)size;
    }
    virtual void place_new_slot(NecessaryObjectByNameSlot& slot, math::Point2<int>& start)
    {
        (void)slot;
        (void)start;
    }
    virtual void place_target(NecessaryObjectByNameSlot& slot, TargetRecord& target)
    {
        (void)slot;
        (void)target;
    }
    // Where the panel draws its delimiter images (panel coordinates, each the image's size): in the
    // row, one after each title but the last, half the slot distance past its end, at mid-height.
    // Empty without a delimiter image.
    virtual std::vector<Sexy::Rect> delimiter_rects();
    // Fires "want_hint" with the object; handled.
    virtual bool on_name_clicked(const std::shared_ptr<ItemByNameSceneObject>& object);

    // The cells are matched to the list again before the panel next draws.
    void request_relayout()
    {
        dirty_ = true;
        ++relayout_requests_;
    }
    bool is_dirty() const { return dirty_; }
    unsigned relayout_requests() const { return relayout_requests_; }
    // Glides every slot a tenth of its remaining way per 32 ms (at most all of it in one frame).
    void update_slots(float dt);
    size_t slot_count() const { return slots_.size(); }
    // These raise std::out_of_range for an index out of range.
    const Slot& slot_at(size_t i) const;
    const TargetRecord& target_at(size_t i) const;
    math::Dimensions2<int> slot_size_at(size_t i) const;
    int slot_index_of(const ItemByNameSceneObject& object) const;
    void refresh_name(const std::string& name);
    Slot slot_at_point(const math::Point2<int>& p) const;
    popcap::PropertyControlHolder& holder() const { return *holder_; }
    const std::string& settings_path() const { return path_; }
    NecessaryObjectsByNameSceneObject& owner() const { return owner_; }
    // Fires "click_takeable_object" for up to n listed items by name, in the scene's order.
    void cheat_take_objects(int n);

    const std::shared_ptr<Sexy::Font>& font() const { return font_; }
    const std::shared_ptr<Sexy::Font>& small_font() const { return small_font_; }
    const Sexy::Color& color() const { return color_; }
    const Sexy::Color& active_color() const { return active_color_; }
    const std::shared_ptr<Sexy::Image>& background() const { return background_; }
    const std::shared_ptr<Sexy::Image>& delimiter() const { return delimiter_; }
    int slot_distance() const { return slot_distance_; }
    const Slot& hovered() const { return hovered_; }
    const std::vector<std::shared_ptr<popcap::TextSpotProp>>& edit_spots() const { return edit_spots_; }

protected:
    // The delimiter image's rectangle half the slot distance past the slot's title, at the panel's
    // mid-height moved down by y_offset. Needs the delimiter image.
    Sexy::Rect delimiter_after(const NecessaryObjectByNameSlot& slot, int y_offset) const;
    // A font text: "sys(Face, size)" names a system font, any other text a font of the game's resources.
    std::shared_ptr<Sexy::Font> font_of(const std::string& text) const;
    std::shared_ptr<Sexy::Image> image_of(const std::string& id) const;
    // The game's resources first, then the scene's.
    std::shared_ptr<popcap::a3d::Animation> animation_of(const std::string& id) const;
    popcap::PopCapPropertyHolder& lang_holder() const { return *lang_holder_; }
    // A font loader over the game's resources of the owner's session.
    std::shared_ptr<popcap::FontLoader> font_loader() const;

private:
    void relayout();
    // In design mode: an editable text spot per slot on its title's key, placed on the slot.
    void refresh_editor();
    void take_cheat(const std::shared_ptr<ItemByNameSceneObject>& object, bool ctrl);

    NecessaryObjectsByNameSceneObject& owner_;
    unsigned relayout_requests_ = 0;
    std::string path_;
    std::shared_ptr<Sexy::Image> background_;
    std::vector<Slot> slots_;
    std::vector<std::shared_ptr<popcap::TextSpotProp>> edit_spots_;
    std::shared_ptr<Sexy::Font> font_, small_font_;
    Sexy::Color color_{255, 255, 255, 255}, active_color_{255, 255, 255, 255};
    // Shared: the game resources may drop their own reference while the panel draws it.
    std::shared_ptr<Sexy::Image> delimiter_;
    math::Vector2<int> delimiter_offset_{0, 0};
    int slot_distance_ = 0;
    Slot hovered_;
    std::vector<TargetRecord> targets_;
    bool dirty_ = true;
    // Last, so that their updaters end before the fields they write.
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> lang_holder_;
};

} // namespace tovak::popcap_game::kr_engine
