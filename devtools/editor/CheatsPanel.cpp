/*
 * Builds the folding sections of the main menu's cheats panel and the start buttons inside them.
 * The constructor makes the sections with empty contents; a click on a header sets or clears
 * `open_`, fills the section if that was not done before, and calls `layout`, which sizes, shows
 * and hides the panels and headers to match `open_`. `update` calls `layout` again when the
 * application's size changes after the panel was attached. A content button passes its three texts
 * to the start function given to the constructor.
 */
#include "devtools/editor/CheatsPanel.h"

#include "game/engine/util/ValueSelecters.h"
#include "game/logic/Scenario.h"

#include "app/App.h"
#include "sexy/Graphics.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/ScrollablePanel.h"
#include "tovak/popcap/gui/Tooltip.h"
#include "tovak/popcap/xml/Document.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine::editor {

namespace {

constexpr int button_width = 284;
constexpr int button_min_height = 50;

math::Dimensions2<int> app_size()
{
    const popcap::App* app = popcap::App::instance();
    return app ? math::Dimensions2<int>(app->mWidth, app->mHeight) : math::Dimensions2<int>(0, 0);
}

} // namespace

MainMenuCheatsPanel::PanelContent::~PanelContent() = default;

void MainMenuCheatsPanel::PanelContent::draw(Sexy::Graphics& g)
{
    const Sexy::Color previous = g.GetColor();
    g.SetColor(Sexy::Color(255, 255, 255));
    g.FillRect(0, 0, dimensions().width(), dimensions().height());
    g.SetColor(previous);
}

// Stacks the buttons by the running `height_`: preferred heights of 30 and 64 give buttons 50 and
// 64 high at y 0 and 50, and leave `height_` at 114 for the next one.
void MainMenuCheatsPanel::PanelContent::add_button(const std::string& caption, const std::string& scenario,
                                                   const std::string& scene, const std::string& mini_game)
{
    auto button = std::make_shared<popcap::WinPushButton>();
    button->set_label(caption);
    const int height = std::max(button_min_height, button->preferred_size().height());
    button->set_dimensions({button_width, height});
    button->set_position({0, height_});
    height_ += height;
    // The handler gets its own copy of the start function, so it does not reach back into this
    // content object.
    Start start = start_;
    button->set_on_click([start, scenario, scene, mini_game] {
        if (start && !scenario.empty())
            start(scenario, scene, mini_game);
    });
    // The control tree gets a raw pointer; the shared pointer stored in `buttons_` keeps the
    // button alive.
    add_child(button.get());
    buttons_.push_back(std::move(button));
    set_dimensions({button_width, height_});
}

void MainMenuCheatsPanel::ScenesContent::fill()
{
    for (const std::string& scene : ScenesPropertyValueSelecter::instance()->names())
        add_button(scene, find_scenario_part(scene), scene, std::string());
    // Matters for an empty list: no `add_button` call has set a size then, and the content becomes
    // 284 by 0.
    set_dimensions({button_width, height_});
}

void MainMenuCheatsPanel::MinigamesContent::fill()
{
    popcap::xml::Document document;
    document.load("xml/mini_game_starter.xml");
    for (const std::string& scene : mini_game_starter_names()) {
        const std::string scenario = find_scenario_part(scene);
        if (scenario != "main")
            continue;
        for (const std::string& game : mini_game_starter_entry_names(scene)) {
            // For the scene "attic" and the game "lock" this looks up
            // "root/common/mini_game_starter/attic/lock". A missing node, a missing attribute and
            // an empty one are treated alike: the caption becomes "lock(attic) *" and the button
            // is still made.
            const popcap::xml::Node::Ptr node = document.find("root/common/mini_game_starter/" + scene + "/" + game);
            const popcap::xml::Attribute* actions = node ? node->find_attribute("actions") : nullptr;
            std::string caption = game + "(" + scene + ")";
            if (!actions || actions->value.empty())
                caption += " *";
            add_button(caption, scenario, scene, game);
        }
    }
    set_dimensions({button_width, height_});
}

MainMenuCheatsPanel::MainMenuCheatsPanel(Start start) : kr_engine::MainMenuCheatsPanel(start)
{
    start_button().remove_from_parent(); // the plain panel's button has no place here
    add_section("scenes", std::make_shared<ScenesContent>(start));
    add_section("minigames", std::make_shared<MinigamesContent>(start));
}

MainMenuCheatsPanel::~MainMenuCheatsPanel()
{
    // `sections_` owns these controls while the tree was given raw pointers, so they leave the
    // tree before the members are destroyed.
    for (const auto& section : sections_) {
        section->panel->remove_from_parent();
        section->header->remove_from_parent();
    }
}

void MainMenuCheatsPanel::add_section(const std::string& name, std::shared_ptr<PanelContent> content)
{
    auto section = std::make_shared<PanelData>();
    section->name = name;
    section->filled = false;
    section->panel = std::make_shared<popcap::ScrollablePanel>();
    section->panel->set_default_images();
    section->content = std::move(content);
    section->header = std::make_shared<popcap::WinPushButton>();
    // The handler holds a plain pointer because a shared one would make a cycle: section, header,
    // handler, section. The pointer stays valid when `sections_` grows, since the vector moves
    // only the shared pointers.
    PanelData* data = section.get();
    section->header->set_on_click([this, data] { on_header_click(*data); });
    add_child(section->header.get());
    sections_.push_back(std::move(section));
}

void MainMenuCheatsPanel::on_header_click(PanelData& section)
{
    // While a section is open `layout` keeps the other headers out of the tree, so a click can
    // only come from the "[X]" row and always means close.
    if (open_) {
        open_ = nullptr;
    } else {
        open_ = &section;
        // `fill` appends to the buttons already there, so a second call would double the list; the
        // content is kept while the section is closed.
        if (!section.filled) {
            section.content->fill();
            section.filled = true;
        }
    }
    layout();
}

void MainMenuCheatsPanel::on_attached()
{
    // The panel starts folded each time it is attached; contents filled earlier stay filled.
    open_ = nullptr;
    layout();
    attached_ = true;
}

void MainMenuCheatsPanel::update(float seconds)
{
    kr_engine::MainMenuCheatsPanel::update(seconds);
    if (attached_ && app_size() != laid_out_for_)
        layout();
}

void MainMenuCheatsPanel::layout()
{
    const math::Dimensions2<int> app = app_size();
    laid_out_for_ = app;
    // Closed, the panel is just its header rows: two sections give 2 * 40 = 80. Open, it takes the
    // whole height of the application.
    const int height = open_ ? app.height() : static_cast<int>(sections_.size()) * row_height;
    set_dimensions({width, height});
    int y = 0;
    for (const auto& section : sections_) {
        const bool open = section.get() == open_;
        section->header->set_label(open ? "[X]" : section->name);
        section->header->set_dimensions({width, row_height});
        if (open) {
            add_child(section->panel.get());
            section->panel->set_dimensions({width, app.height() - row_height});
            section->panel->set_position({0, 0});
            section->panel->set_content(section->content.get());
        } else {
            section->panel->remove_from_parent();
            // With another section open this header goes too; it comes back through `add_child`
            // below in the first layout after the close.
            if (open_) {
                section->header->remove_from_parent();
                continue;
            }
        }
        add_child(section->header.get());
        if (open) {
            // In an application 600 high the section's panel covers y 0 to 560 and this row takes
            // the last 40.
            section->header->set_position({(width - section->header->dimensions().width()) / 2, height - row_height});
        } else {
            section->header->set_position({0, y});
            y += row_height;
        }
    }
    // Right-aligned in the parent: a parent 1024 wide gives x = 1024 - 300 = 724. Without a parent
    // the application's width stands in.
    const int parent_width = parent() ? parent()->dimensions().width() : app.width();
    last_position_ = {parent_width - width, 0};
    set_position(popcap::Tooltip::shift_for_border_link(last_position_, "right", "top"));
}

} // namespace tovak::popcap_game::kr_engine::editor
