#pragma once
// Font resources (type "sexy::font"): an image font read from its description file. The file is
// always watched (whatever the reload switch says); a change re-reads it into the same font.
#include "resources/FileWatcher.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include "tovak/BasicStrDup.h"

#include <memory>
#include <string>

namespace Sexy {

class Font;

class ResourceFont : public tovak::resources::Resource {
public:
    ResourceFont(const std::string& path, const std::string& options); // options are ignored
    ~ResourceFont() override;

    uint32_t memory_size() const override;
    bool is_empty() const override { return !font_; }
    bool is_in_use() const override { return font_ && font_.use_count() > 1; }
    void refresh() override { watch_.check(); }

    const std::shared_ptr<Font>& font() const { return font_; }
    const tovak::resources::FileWatcher& watch() const { return watch_; }

private:
    void font_changed();

    std::shared_ptr<Font> font_;
    tovak::resources::FileWatcher watch_;
};

class ResourceFontLoader : public tovak::resources::ResourceLoader {
public:
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override;
};

// "sexy::font"
tovak::BasicStrDup font_type_name();

} // namespace Sexy
