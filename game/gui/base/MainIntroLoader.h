#pragma once
// What the main menu asks of the loader of its intro: made, prepared, loaded once the intro's
// resource group is ready (the menu makes that group current around load), polled through intro,
// then reset and released.
#include <memory>

namespace tovak::resources {
class Group;
}

namespace tovak::popcap_game::gui {

class BaseIntro;

class MainIntroLoader {
public:
    virtual ~MainIntroLoader() = default;
    // Errors of the resource look-ups pass through to the menu.
    virtual void load() = 0;
    virtual void prepare() = 0;
    virtual void reset() = 0;
    // Not called by the menu; a loader may release what it kept for the intro here.
    virtual void unload() = 0;
    virtual bool is_loaded() const = 0;
    // Puts in the group what load will take from the resource manager, as far as it is known
    // before (none by default), so that the loading threads can read it first.
    virtual void collect_resources(resources::Group& group) const { (void)group; }
    // The intro once is_loaded is true, else empty (the menu keeps polling).
    virtual std::shared_ptr<BaseIntro> intro() const = 0;
};

} // namespace tovak::popcap_game::gui
