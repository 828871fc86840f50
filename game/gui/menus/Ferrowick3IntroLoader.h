#pragma once
// The title's intro loader, in its plain form: the simple loader of the intro's animation inside
// the intro's own group, kept beside the menu's intro background control and the game resources
// it plays over.
#include "game/gui/base/MainIntroSimpleLoader.h"

#include <memory>
#include <string>

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::gui {
class MenuIntroBackgoundControl;
}

namespace tovak::popcap_game::kr_engine {

class Ferrowick3IntroLoader : public gui::MainIntroSimpleLoader {
public:
    Ferrowick3IntroLoader(gui::MenuIntroBackgoundControl& control, std::string intro_data, std::string intro_name,
                          std::weak_ptr<GameResources> resources)
        : MainIntroSimpleLoader(std::move(intro_data), std::move(intro_name)), control_(control),
          resources_(std::move(resources))
    {}

    gui::MenuIntroBackgoundControl& control() const { return control_; }
    const std::weak_ptr<GameResources>& resources() const { return resources_; }

private:
    gui::MenuIntroBackgoundControl& control_;
    std::weak_ptr<GameResources> resources_;
};

} // namespace tovak::popcap_game::kr_engine
