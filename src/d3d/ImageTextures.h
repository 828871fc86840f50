#pragma once
// The texture record of a drawn memory image: the image cut into a grid of texture pieces that
// the device can make, the pixel format chosen for them and the bookkeeping of the renderer.
#include <cstdint>
#include <vector>

#include "d3d9/d3d9.h"

namespace tovak::g::d3d {
class Device;
}

namespace Sexy {

// The process-wide texture limits, set by the renderer from the device capabilities.
struct TextureLimits {
    int max_width = 64, max_height = 64;
    int min_width = 64, min_height = 64;
    int max_aspect_ratio = 1;
    bool power_of_two = false;
    int supported_formats = 0; // bits: 1 A8R8G8B8, 2 A4R4G4B4, 4 R5G6B5
    bool linear_filter = false;
};
TextureLimits& texture_limits();

// Texture flags of a memory image.
enum : int { texture_fewest_pieces = 1, texture_pieces_64 = 2, texture_prefer_4444 = 4, texture_prefer_8888 = 8 };
// Piece formats.
enum : int { piece_format_none = 0, piece_format_8888 = 1, piece_format_4444 = 2, piece_format_565 = 4 };

// What the record reads of a memory image whose pixels are committed: A8R8G8B8 bits, or colour
// indices with a 256-entry A8R8G8B8 table. Borrowed for the duration of a call.
struct ImagePixels {
    int width = 0, height = 0;
    const uint32_t* bits = nullptr;
    const uint8_t* color_indices = nullptr;
    const uint32_t* color_table = nullptr;
    bool has_alpha = false, has_trans = false;
    int texture_flags = 0;
    int change_count = 0;
};

struct TexturePiece {
    IDirect3DTexture9* texture = nullptr; // one reference
    int width = 0, height = 0;            // of the texture
};

class ImageTextures {
public:
    ImageTextures() = default;
    ImageTextures(const ImageTextures&) = delete;
    ImageTextures& operator=(const ImageTextures&) = delete;
    ~ImageTextures();

    void release();
    void create_dimensions(const ImagePixels& image);
    // Chooses the format, (re)creates the textures when needed and copies the pixels into them;
    // false (format 0) when a texture could not be made.
    bool create(const ImagePixels& image, tovak::g::d3d::Device& device);
    // The piece holding image point (x, y); w and h are cut to that piece, the texture
    // coordinates of the part are returned. Null outside the grid.
    IDirect3DTexture9* piece_at(int x, int y, int& w, int& h, float& u1, float& v1, float& u2, float& v2) const;

    std::vector<TexturePiece> pieces; // row-major, columns x rows
    int width = 0, height = 0;
    int columns = 0, rows = 0;
    int piece_width = 64, piece_height = 64;
    int change_count = 0;
    int texture_memory = 0;
    float max_u = 0, max_v = 0;
    int format = piece_format_none;
    int texture_flags = 0;
    bool premultiplied = false;
    int last_used = -1;
};

// The texture size of a piece of w x h image pixels.
void get_best_texture_dimensions(int& width, int& height, bool edge, bool power_of_two, int texture_flags);
// The good-size table entry of a size (0-2047).
int good_texture_size(int size);
// Copies a rectangle of the image into level 0 of a piece texture, repeating the last column and
// row into an open edge. True means a failure was reported.
bool copy_image_to_texture(IDirect3DTexture9* texture, const ImagePixels& image, int x, int y, int width, int height,
                           int format);

uint16_t convert_to_a4r4g4b4(uint32_t argb);
uint16_t convert_to_r5g6b5(uint32_t argb);

} // namespace Sexy
