/*
 * Maps the names used for dialog spots to the classes that show them. One function reduces a
 * numbered key to its kind, and the other builds the spot for a kind from a shared bundle of
 * arguments, handing each class just the ones it takes. A new kind needs a branch here, and its
 * name must not end in a digit or the key's reduction would cut it.
 */
#include "game/gui/base/dialogs/DialogSpotKinds.h"

#include "game/gui/base/dialogs/DialogPageAnimation3dSpot.h"
#include "game/gui/base/dialogs/DialogPageAnimationSpot.h"
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/base/dialogs/DialogPageButtonSpot.h"
#include "game/gui/base/dialogs/DialogPageColorSpot.h"
#include "game/gui/base/dialogs/DialogPageImageSpot.h"
#include "game/gui/base/dialogs/DialogPageQuestionSpot.h"
#include "game/gui/base/dialogs/DialogPageTextSpot.h"

#include <cctype>

namespace tovak::popcap_game::gui {

std::string dialog_spot_kind(const std::string& key)
{
    size_t end = key.size();
    // The cast keeps characters with negative values out of isdigit, where they are undefined
    // behaviour.
    while (end > 0 && std::isdigit(static_cast<unsigned char>(key[end - 1])))
        --end;
    // A key without trailing digits keeps even a final "_". "animation_3d" ends in a letter and so
    // stays whole, while "animation_3d_2" becomes "animation_3d".
    if (end == key.size())
        return key;
    if (end > 0 && key[end - 1] == '_')
        --end;
    // A key of digits only, such as "12", gives an empty kind, for which make_dialog_spot returns
    // null.
    return key.substr(0, end);
}

std::shared_ptr<DialogPageSpot> make_dialog_spot(const std::string& kind, const DialogSpotArguments& a)
{
    if (kind == "color")
        return std::make_shared<DialogPageColorSpot>(a.resources, a.owner, a.path, a.manager_id);
    if (kind == "image")
        return std::make_shared<DialogPageImageSpot>(a.resources, a.owner, a.path, a.manager_id, a.design_mode);
    if (kind == "animation")
        return std::make_shared<DialogPageAnimationSpot>(a.resources, a.owner, a.path, a.manager_id);
    if (kind == "animation_3d")
        return std::make_shared<DialogPageAnimation3dSpot>(a.resources, a.owner, a.path, a.manager_id, a.design_mode);
    if (kind == "text")
        return std::make_shared<DialogPageTextSpot>(a.resources, a.owner, a.path, a.manager_id, a.design_mode);
    if (kind == "baloon")
        return std::make_shared<DialogPageBaloonSpot>(a.resources, a.owner, a.path, a.manager_id, a.design_mode);
    if (kind == "question")
        return std::make_shared<DialogPageQuestionSpot>(a.resources, a.dispatcher, a.actions_reader, a.owner, a.path,
                                                        a.manager_id, a.design_mode);
    if (kind == "button")
        return std::make_shared<DialogPageButtonSpot>(a.resources, a.dispatcher, a.actions_reader, a.owner, a.path,
                                                      a.manager_id, a.design_mode);
    return nullptr;
}

} // namespace tovak::popcap_game::gui
