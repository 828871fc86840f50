#pragma once
// The loader of an intro that is one 3-D animation of a resource group; a title's loader derives
// from it to make its own kind of intro from the animation.
#include "game/gui/base/MainIntroLoader.h"

#include <memory>
#include <string>

namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::gui {

class MainIntroSimpleLoader : public MainIntroLoader {
public:
    MainIntroSimpleLoader(std::string path, std::string group) : path_(std::move(path)), group_(std::move(group)) {}

    // Takes the animation of the path from the resource manager and keeps make_intro of it.
    void load() override;
    void prepare() override {}
    // Releases the intro and forgets the path.
    void reset() override;
    void unload() override {}
    // Every resource of the group is loaded (false without a group resource manager).
    bool is_loaded() const override;
    // The animation of the path.
    void collect_resources(resources::Group& group) const override;
    std::shared_ptr<BaseIntro> intro() const override;
    // A SimpleIntro playing the animation (none: an intro that ends at once).
    virtual std::shared_ptr<BaseIntro> make_intro(std::shared_ptr<popcap::a3d::Animation> animation);

    const std::string& path() const { return path_; }
    const std::string& group() const { return group_; }

private:
    std::string path_;
    std::string group_;
    std::shared_ptr<BaseIntro> intro_;
};

} // namespace tovak::popcap_game::gui
