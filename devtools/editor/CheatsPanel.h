#pragma once
// The main menu's cheats panel of the developer tools (while "debug/@cheat_panel" is on): at the
// menu's right edge, one header per section, "scenes" and "minigames". A header opens its section
// over the whole height with a "[X]" row at the bottom that closes it; the section's content fills
// on its first opening with one button per scene of the level files, or per mini-game that
// "xml/mini_game_starter.xml" lists for a scene of the main scenario ("<game>(<scene>)", " *" when
// it has no "actions"). A button hands (scenario, scene, mini-game) to the menu's start.
#include "game/gui/engine/MainMenuCheatsPanel.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class ScrollablePanel;
class WinPushButton;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine::editor {

class MainMenuCheatsPanel : public kr_engine::MainMenuCheatsPanel {
public:
    // The buttons of a section, made by `fill`.
    class PanelContent : public popcap::Control {
    public:
        explicit PanelContent(Start start) : start_(std::move(start)) {}
        ~PanelContent() override;
        void draw(Sexy::Graphics& g) override; // white
        virtual void fill() = 0;
        const std::vector<std::shared_ptr<popcap::WinPushButton>>& buttons() const { return buttons_; }

    protected:
        // A button of the caption under the last one, 284 wide and at least 50 high, that calls
        // the start with the three texts (nothing for an empty scenario).
        void add_button(const std::string& caption, const std::string& scenario, const std::string& scene,
                        const std::string& mini_game);

        Start start_;
        std::vector<std::shared_ptr<popcap::WinPushButton>> buttons_;
        int height_ = 0;
    };
    class ScenesContent : public PanelContent {
    public:
        using PanelContent::PanelContent;
        void fill() override;
    };
    class MinigamesContent : public PanelContent {
    public:
        using PanelContent::PanelContent;
        void fill() override;
    };
    struct PanelData {
        std::string name;
        std::shared_ptr<PanelContent> content;
        std::shared_ptr<popcap::ScrollablePanel> panel;
        std::shared_ptr<popcap::WinPushButton> header;
        bool filled = false;
    };

    static constexpr int width = 300;
    static constexpr int row_height = 40;

    explicit MainMenuCheatsPanel(Start start);
    ~MainMenuCheatsPanel() override;

    void update(float seconds) override;
    void on_attached() override;
    void on_header_click(PanelData& section);
    void layout();

    const std::vector<std::shared_ptr<PanelData>>& sections() const { return sections_; }
    PanelData* open_section() const { return open_; }

private:
    void add_section(const std::string& name, std::shared_ptr<PanelContent> content);

    std::vector<std::shared_ptr<PanelData>> sections_;
    PanelData* open_ = nullptr;
    bool attached_ = false;
    math::Dimensions2<int> laid_out_for_{0, 0};
    math::Point2<int> last_position_{0, 0};
};

} // namespace tovak::popcap_game::kr_engine::editor
