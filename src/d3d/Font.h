#pragma once
// The device's text font: the characters of a font rendered into one A4R4G4B4 texture (white with
// the glyph's coverage as alpha), with the texture rectangle of every character's glyph, so that
// text could be drawn as textured quads. Glyphs are rasterised by FreeType (the system font).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tovak::g::d3d {

class Device;
class Texture;

class Font {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool operator==(const Glyph&) const = default;
    };

    Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    virtual ~Font(); // deletes the texture when the font owns it

    // Renders the characters first..last (low bytes) into a new texture. Raises "Can't create
    // font" when the face cannot be made.
    void create(Device* device, const std::string& face, int32_t points, bool bold, bool italic, uint16_t first,
                uint16_t last);

    Glyph glyph(uint32_t code) const; // zeros for a code that was not rendered

    // 256 up to 20 points, 512 up to 40, else 1024.
    static uint32_t texture_side(int32_t points);
    // The character height asked of the font: points at the screen's pixels per inch (96) times
    // the scale of a clamped texture, rounded as MulDiv does.
    static int32_t character_height(int32_t points, float scale);

    Texture* texture() const { return texture_.get(); }
    float space_width() const { return space_width_; }
    uint16_t first() const { return first_; }
    uint16_t last() const { return last_; }
    int32_t height() const { return height_; }

private:
    Device* device_ = nullptr;
    std::unique_ptr<Texture> texture_;
    bool owns_texture_ = true;
    float space_width_ = 0;
    uint16_t first_ = 0, last_ = 0;
    int32_t height_ = 0;
    Glyph direct_[256] = {};
    std::map<uint32_t, Glyph> glyphs_;
};

} // namespace tovak::g::d3d
