#pragma once
// The application's framework resource manager: fonts come from the system's resource layer, a
// font may share another font's object ("!ref:" and an id) and font records of one file share one
// font; groups can be loaded step by step with progress counters.
#include "sexy/ResourceManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {

class ResourceManager : public Sexy::ResourceManager {
public:
    using ImageLoader = std::function<std::shared_ptr<Sexy::Image>(const std::string& path)>;
    using FontLoader = std::function<std::shared_ptr<Sexy::Font>(const std::string& path)>;

    // The loaders default to the resource layer's look-ups by path.
    explicit ResourceManager(Sexy::SexyAppBase* app);

    void set_image_loader(ImageLoader loader) { image_loader_ = std::move(loader); }
    void set_font_loader(FontLoader loader) { font_loader_ = std::move(loader); }

    void start_load(const std::string& group);
    // The next resource of the group; false when the group is done. With load on demand on,
    // nothing is loaded: the counters are made equal and the answer is false, so that a
    // `while (load_next())` loop ends.
    bool load_next();
    int loaded_count() const { return loaded_; }
    int total_count() const { return total_; }

    // The image of the path's localized file, else of the path.
    std::shared_ptr<Sexy::Image> localized_image(const std::string& path) const;

    // The split tag list of a font record (commas, blanks and line ends separate the tags).
    static std::vector<std::string> split_tags(const std::string& tags);

protected:
    bool DoLoadImage(ImageRes& res) override;
    bool DoLoadFont(FontRes& res) override;
    // Switches the record to the language's file when that exists on disk or in the packages.
    bool DoLoadSound(SoundRes& res) override;

private:
    ImageLoader image_loader_;
    FontLoader font_loader_;
    int total_ = 0;
    int loaded_ = 0;
};

} // namespace tovak::popcap
