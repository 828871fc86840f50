#pragma once
// The spot kinds a dialog page makes by name ("color", "image", "animation", "animation_3d",
// "text", "baloon", "question", "button"), with what the page hands every spot: the dialog's
// resources, the runner of its actions and the reader of action nodes, the control that shows
// the dialog, the spot's node and the design flag.
#include "resources/NamedProperties.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class Control;
}

namespace tovak::popcap_game::gui {

class DialogPageSpot;
class DialogResources;

using DialogActionList = std::vector<std::shared_ptr<NamedProperties>>;

// What the spots that run actions need of the dialog's action dispatcher.
class DialogSpotDispatcher {
public:
    virtual ~DialogSpotDispatcher() = default;
    virtual void dispatch(const DialogActionList& actions) = 0;
    virtual bool check_conditions(const std::string& path) { return (void)path, true; }
};

// Fills the list with the actions an "actions" value names, read at the node of the path in the
// manager of the id.
using DialogActionsReader = std::function<void(const std::string& value, const std::string& path,
                                               const std::string& manager_id, DialogActionList& actions)>;

struct DialogSpotArguments {
    std::shared_ptr<DialogResources> resources;
    DialogSpotDispatcher* dispatcher = nullptr; // not owned; may be null
    DialogActionsReader actions_reader;
    popcap::Control* owner = nullptr; // the dialog control
    std::string path;                 // the page's path, "/" and the spot's key
    std::string manager_id;           // the page's property manager
    bool design_mode = false;
};

// The key without a trailing run of decimal digits and one "_" right before them: image_2 and
// image2 are of the kind image, image stays image.
std::string dialog_spot_kind(const std::string& key);
// A new spot of the kind; none for a kind no spot has (such as "video").
std::shared_ptr<DialogPageSpot> make_dialog_spot(const std::string& kind, const DialogSpotArguments& arguments);

} // namespace tovak::popcap_game::gui
