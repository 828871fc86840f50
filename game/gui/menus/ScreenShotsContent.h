#pragma once
// The screenshot gallery's content: for a thumbnail's name, the screenshot fitted into the panel
// (proportions kept, centred) with a save button that writes it as a PNG file the player chooses.
#include "game/gui/menus/ContentListViewer.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class ScreenShotsContentFactory : public ContentListViewer::ContentFactory {
public:
    ScreenShotsContentFactory(std::string path, std::shared_ptr<popcap::ImageLoader> images);
    ~ScreenShotsContentFactory() override;
    // A ScreenShotImage of "bonus_content/screenshots/<name>"; empty when there is no such picture.
    std::shared_ptr<popcap::Control> create(const std::string& name) override;

private:
    std::string path_;
    std::shared_ptr<popcap::ImageLoader> images_;
};

class ScreenShotImage : public popcap::Control {
public:
    ScreenShotImage(const std::string& path, const std::string& name, std::shared_ptr<Sexy::Image> image,
                    std::shared_ptr<popcap::ImageLoader> images);
    ~ScreenShotImage() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void draw(Sexy::Graphics& g) override;
    // Asks for a path, appends ".png" unless it ends so (letter case counts) and writes the picture
    // opaque there; false when nothing was written. A write that fails is told to the player in a
    // message box.
    bool save_to_file(const std::string& name);

    // Where the picture is drawn: (x, y, width, height) in the control.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Placement placement() const;
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    gui::ButtonWithSpots& save_button() const { return *save_; }

private:
    std::shared_ptr<Sexy::Image> image_;
    std::shared_ptr<gui::ButtonWithSpots> save_;
    std::shared_ptr<popcap::PropertyControlHolder> save_holder_;
};

} // namespace tovak::popcap_game::kr_engine
