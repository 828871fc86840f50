#pragma once
// The dialog layer's bases that a dialog's owner gives it: the dispatcher that runs the actions of
// its pages and checks the conditions of its pages and spots. Saved with the dialog.
#include "game/gui/base/dialogs/DialogSpotKinds.h"

#include "resources/NamedProperties.h"
#include "tovak/io/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::gui {

class DialogPageActionDispatcher : public io::Object, public DialogSpotDispatcher {
public:
    using ActionList = std::vector<std::shared_ptr<NamedProperties>>;

    void save(io::OStream& out) const override = 0;
    void load(io::IStream& in) override = 0;
    virtual void run_actions(const ActionList& actions) = 0;
    // The spots' way of running actions (buttons, answers) is the pages' own.
    void dispatch(const ActionList& actions) override { run_actions(actions); }

    // 1 while the dialog control runs the actions of the page it leaves for the next one.
    int32_t leaving() const { return leaving_; }
    void set_leaving(int32_t leaving) { leaving_ = leaving; }

private:
    int32_t leaving_ = 0;
};

} // namespace tovak::popcap_game::gui
