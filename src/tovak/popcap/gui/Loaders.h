#pragma once
// The game's resource layers give fonts and images by name through these; an unknown name gives
// an empty pointer.
#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::popcap {

class FontLoader {
public:
    virtual ~FontLoader() = default;
    virtual std::shared_ptr<Sexy::Font> load(const std::string& name) = 0;
};

class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    virtual std::shared_ptr<Sexy::Image> load(const std::string& name) = 0;
};

} // namespace tovak::popcap
