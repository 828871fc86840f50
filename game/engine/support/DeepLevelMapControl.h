#pragma once
// The developer overlay of a scene: every visible object under a translucent red box of its size;
// a cursor move lists (top left) and outlines the boxes under it, and a list at the top right names
// the objects that stick out of the screen. It takes every cursor event while shown.
#include "game/logic/ObjectTree.h"

#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap_game {
class ImageRenderable;
}

namespace tovak::popcap_game::kr_engine {

class DeepLevelMapControl : public popcap::Control {
public:
    using Box = std::pair<std::string, std::shared_ptr<ImageRenderable>>;

    // Boxes of the scene's visible objects of positive size, computed once.
    explicit DeepLevelMapControl(logic::BaseScene& scene);
    ~DeepLevelMapControl() override;

    bool empty() const { return boxes_.empty(); }
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void draw(Sexy::Graphics& g) override;

    const std::vector<Box>& boxes() const { return boxes_; }
    const std::vector<std::string>& hovered_names() const { return hovered_names_; }
    const std::vector<std::string>& outside_names() const { return outside_names_; }
    // The baselines of the right list's lines (its heading first), as the last draw placed them.
    const std::vector<int>& right_baselines() const { return right_baselines_; }

private:
    std::vector<Box> boxes_;
    std::vector<std::string> hovered_names_;
    std::set<std::string> hovered_set_;
    std::vector<std::string> outside_names_;
    std::vector<int> right_baselines_;
};

} // namespace tovak::popcap_game::kr_engine
