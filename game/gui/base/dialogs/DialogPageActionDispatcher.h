#pragma once
// The dialog layer's bases that a dialog's owner gives it: the dispatcher that runs the actions of
// its pages and checks the conditions of its pages and spots. Saved with the dialog.
#include "resources/NamedProperties.h"
#include "tovak/io/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::gui {

class DialogPageActionDispatcher : public io::Object {
public:
    using ActionList = std::vector<std::shared_ptr<NamedProperties>>;

    void save(io::OStream& out) const override = 0;
    void load(io::IStream& in) override = 0;
    virtual void run_actions(const ActionList& actions) = 0;
    virtual bool check_conditions(const std::string& path) { return (void)path, true; }

    // 1 while the dialog control runs the actions of the page it leaves for the next one.
    int32_t leaving() const { return leaving_; }
    void set_leaving(int32_t leaving) { leaving_ = leaving; }

private:
    int32_t leaving_ = 0;
};

} // namespace tovak::popcap_game::gui
