#pragma once
// The image-file loader of the image library: WebP besides the library's PNG, JPEG, GIF and TGA
// readers, and separate alpha pictures ("_" before the file name) whose blue channel becomes the
// alpha of the colour picture.
#include <cstdint>
#include <memory>
#include <string>

#include "sexy/ImageLib.h"

namespace ImageLib {

// Loads name; a name without extension tries ".webp", ".png", ".jpg", ".gif" and ".tga" in this
// order, a name with one of them tries only that one, any other extension loads nothing. With
// look_for_alpha (and the alpha look-up on), folder + "_" + file name, else base + "_", is merged
// in as alpha; an alpha picture alone becomes the colour (alpha colour) with its blue as alpha.
std::unique_ptr<Image> get_image(const std::string& name, bool look_for_alpha = true);

// A WebP file read through the archive file layer; null when it cannot be read or is not a
// WebP picture of an accepted size.
std::unique_ptr<Image> load_webp(const std::string& path);
// The same for a whole file in memory.
std::unique_ptr<Image> decode_webp(const uint8_t* data, size_t size);

// The process-wide alpha-picture look-up (on at first) and the colour of alpha-only pictures
// (0xFFFFFF at first, the low 24 bits are used).
void set_alpha_image_lookup(bool on);
bool alpha_image_lookup();
void set_alpha_color(uint32_t rgb);
uint32_t alpha_color();

} // namespace ImageLib
