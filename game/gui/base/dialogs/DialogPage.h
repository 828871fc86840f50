#pragma once
// One page of a dialog: the spots its property node lists (each made by its kind's maker), the
// timed "show" and "hide" actions that fade them, the sounds that start after their delays, the
// action list run when the page is left, its duration, whether it may be skipped and whether it
// lets pointer input through. Spots whose "die_on_page" lies past their page live on in the next.
#include "game/gui/base/dialogs/DialogChangeableSpots.h"
#include "game/gui/base/dialogs/DialogPageActionDispatcher.h"
#include "game/render/RenderLayers.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Graphics;
}
namespace tovak::popcap {
class Control;
class PopCapPropertyHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class DialogPageSpot;
class DialogResources;

using DialogActionList = DialogPageActionDispatcher::ActionList;
// Reads the action list named by the text below the node (path, manager id) into the list.
using DialogActionsReader = std::function<void(const std::string& text, const std::string& path,
                                               const std::string& manager_id, DialogActionList& out)>;
// Plays a sound by resource id (common: a sound of the game, else one of the host); 0: nothing plays.
using DialogSoundPlayer = std::function<int32_t(const std::string& id, bool common)>;

// What a spot's maker is given.
struct DialogSpotContext {
    std::string type;
    std::string path; // the spot's node
    std::string manager_id;
    popcap::Control* control = nullptr;
    std::shared_ptr<DialogResources> resources;
    std::shared_ptr<DialogPageActionDispatcher> dispatcher;
    DialogActionsReader actions_reader;
    bool design_mode = false;
};
using DialogSpotMaker = std::function<std::shared_ptr<DialogPageSpot>(const DialogSpotContext&)>;

// The spot of the kind, or none for a kind without a maker. "baloon" is known from the start and
// the layer's own kinds (make_dialog_spot) answer the names without a maker; makers registered by
// name come first (a later maker of a name replaces the earlier).
std::shared_ptr<DialogPageSpot> make_dialog_page_spot(const DialogSpotContext& context);
void register_dialog_page_spot_maker(const std::string& type, DialogSpotMaker maker);

class DialogPage : public ChangeableSpotsPage {
public:
    // A page sound as its node describes it.
    struct Sound {
        std::string name;
        std::string res_id;
        bool complete_page = false; // "page_complete_on_play_over"
        bool common = false;
        bool stop_on_page_complete = true;
        float countdown = 0; // -1 once started
        int32_t handle = 0;
    };
    using TimedActions = std::map<std::string, std::vector<NamedProperties>>;
    using Spots = std::map<std::string, std::shared_ptr<DialogPageSpot>>;

    DialogPage(popcap::Control* control, std::shared_ptr<DialogResources> resources,
               std::shared_ptr<DialogPageActionDispatcher> dispatcher, const std::string& path,
               const std::string& manager_id, DialogActionsReader actions_reader, DialogSoundPlayer sound_player,
               bool design_mode);
    ~DialogPage() override;
    DialogPage(const DialogPage&) = delete;
    DialogPage& operator=(const DialogPage&) = delete;

    // Points are relative to the dialog control. The first spot from the highest deep level down
    // that takes the point ends the walk. A release answers whether a spot took it (the dialog
    // then turns no page); a context press always answers true.
    virtual void pointer_moved(const math::Point2<int>& p);
    virtual bool pointer_released(const math::Point2<int>& p);
    virtual bool context_pressed(const math::Point2<int>& p);

    void update(float seconds);
    void draw(Sexy::Graphics& g) { layers_.draw(g); }
    bool is_complete() const { return complete_; }
    bool can_skip() const { return can_skip_; }
    // 0 unset, 1 transparent, 2 non-transparent.
    int input_transparency() const { return input_transparency_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }

    // The page after `previous` (whose 1-based number is `page_index`) takes over its living spots,
    // which it draws under its own (in their order on `previous`) from its first update on.
    void enter(DialogPage& previous, int page_index);
    // Gives the spots the look the page's timed "show" and "hide" actions leave them in, at once and
    // in their start order, and drops those actions; no sound and no leaving action runs. A dialog
    // continued past its first page settles its earlier pages, so that what they carry into the page
    // it continues on (a dim, a portrait) looks as it did.
    void settle();
    // Every spot the next page did not take over (all of them without one) is told it was left.
    void leave(DialogPage* next);
    // The spots in the order the page draws them (before its first update: will draw them).
    std::vector<std::shared_ptr<DialogPageSpot>> draw_order() const;
    // The visible spot (alpha above 0) on top at the point, or none.
    std::shared_ptr<DialogPageSpot> spot_at(const math::Point2<int>& p);

    const std::string& path() const { return path_; }
    const std::string& manager_id() const { return manager_id_; }
    const DialogActionList& actions() const { return actions_; }
    const Spots& spots() const { return spots_; }
    const TimedActions& timed_actions() const { return timed_actions_; }
    const std::vector<Sound>& sounds() const { return sounds_; }

    // The page's spot of that name takes the value when it is of that kind (a balloon or a text its
    // text key, a picture its image, a 3-D animation its animation).
    bool change_spot(const std::string& name, SpotKind kind, const std::string& value) override;

    // "show; hide": the action names of every spot kind.
    static std::string spot_action_names(const std::string& type);

private:
    void spots_changed(const std::string& text);
    void spot_actions_changed(const std::string& text, const std::string& key, const std::string& node);
    void sounds_changed(const std::string& text);
    void actions_changed(const std::string& text);
    void run_spot_action(const NamedProperties& action);
    void order_spots();
    // The carried spots, then the page's own, go into the draw layers (the own ones at the page's
    // first update).
    void place_spots();
    void read_spot_action_holder(const std::string& key, const std::string& node, bool keep);
    // The living spots by deep level, highest first, offered the point until one answers true.
    template <class F>
    bool offer(const math::Point2<int>& p, F f);

    popcap::Control* control_;
    std::shared_ptr<DialogResources> resources_;
    std::shared_ptr<DialogPageActionDispatcher> dispatcher_;
    DialogActionsReader actions_reader_;
    DialogSoundPlayer sound_player_;
    bool design_mode_;
    std::string path_;
    std::string manager_id_;
    DialogActionList actions_;
    float elapsed_ = 0;
    float duration_ = 0;
    bool can_skip_ = true;
    bool complete_ = false;
    int input_transparency_ = 0;
    TimedActions timed_actions_;
    Spots spots_;
    std::vector<std::weak_ptr<DialogPageSpot>> input_order_;
    bool input_order_valid_ = false;
    // Taken over from the page before, in its draw order, until the first update places them.
    std::vector<std::pair<std::string, std::shared_ptr<DialogPageSpot>>> carried_;
    // The page's own spots made before its first update, which places them above the carried ones.
    std::vector<std::shared_ptr<DialogPageSpot>> unplaced_;
    bool placed_ = false;
    std::vector<std::shared_ptr<popcap::PopCapPropertyHolder>> spot_holders_;
    std::vector<std::shared_ptr<popcap::PopCapPropertyHolder>> carried_holders_;
    std::vector<Sound> sounds_;
    RenderLayers layers_;
    std::unique_ptr<popcap::PopCapPropertyHolder> page_holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> sounds_holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> actions_holder_;
};

} // namespace tovak::popcap_game::gui
