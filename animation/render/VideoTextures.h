#pragma once
// Textures that follow the animation clock: VP8 videos and packed frame sequences (".frames": each
// animation frame names a video frame or image and a list of pieces the object's mesh is rebuilt
// from), with the controllers that map animation time to a frame.
#include "animation/Model.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class VP8VideoImage;

class PackedFrames {
public:
    struct Entry {
        int32_t video_frame = 0;
        int32_t piece_set = 0;
    };
    struct Piece {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t source_x = 0, source_y = 0;
    };

    // Reads a ".frames" file; a damaged or cut file (a frame number below 0 among them) raises
    // tovak::Exception or the stream's failure. Each frame entry and each piece follows a 32-bit
    // word the reader skips.
    static void load_file(const std::string& path, PackedFrames& frames);
    static void read(tovak::io::IStream& in, PackedFrames& frames);
    static void write(tovak::io::OStream& out, const PackedFrames& frames); // version 1
    void load(tovak::io::IStream& in) { read(in, *this); }
    void load_file(const std::string& path) { load_file(path, *this); }

    int frame_count() const { return static_cast<int>(entries.size()); }
    float seconds_per_frame() const { return frame_time; }
    bool loops() const { return loop; }
    // The page (video frame or image) and the piece list of a frame; an index beyond the frames or
    // lists raises std::out_of_range.
    int frame_page(int frame) const;
    int frame_region_list(int frame) const;
    const std::vector<Piece>& region_list(int list) const;

    std::vector<Entry> entries;
    std::vector<std::vector<Piece>> piece_lists;
    float frame_time = 0;
    int32_t width = 0, height = 0;
    bool loop = false;
    bool premultiplied = false;
};

} // namespace Sexy

namespace tovak::popcap::a3d {

// The mesh of one piece list: four vertices and two triangles per piece, texture coordinates
// divided by w and h.
std::shared_ptr<Mesh> frame_mesh(const std::vector<Sexy::PackedFrames::Piece>& pieces, float w, float h);

// Drives the video image of a map from the animation time.
class MapVideoTextureController : public g::Controller {
public:
    void update(float t) override;
    bool is_persistent() const override { return false; }
    const char* class_name() const override { return "class tovak::popcap::a3d::MapVideoTextureController"; }

    bool nosync = false; // the clock follows the frames the video can show
};

// Shows the video frame of each packed entry and gives the object the mesh of its pieces.
class MultiframeVideoController : public g::Controller {
public:
    MultiframeVideoController(std::shared_ptr<Sexy::VP8VideoImage> video, std::shared_ptr<Sexy::PackedFrames> frames);
    void update(float t) override;
    bool is_persistent() const override { return false; }
    const char* class_name() const override { return "class tovak::popcap::a3d::MultiframeVideoController"; }

    std::shared_ptr<Sexy::PackedFrames> frames;
    std::shared_ptr<Sexy::VP8VideoImage> video;
    std::shared_ptr<Mesh> cached_mesh;
    bool nosync = false;
    int32_t cached_piece_set = -1;
};

// Selects the frame image of each packed entry on the object's first map, with its pieces' mesh.
class MultiframeSequenceController : public g::Controller {
public:
    explicit MultiframeSequenceController(std::shared_ptr<Sexy::PackedFrames> frames);
    void update(float t) override;
    bool is_persistent() const override { return false; }
    const char* class_name() const override { return "class tovak::popcap::a3d::MultiframeSequenceController"; }

    std::shared_ptr<Sexy::PackedFrames> frames;
    std::shared_ptr<Mesh> cached_mesh;
    int32_t cached_piece_set = -1;
};

// The packed video controller stored in .a3d files; loading refuses a frame number below 0.
class OVideoController : public g::Controller {
public:
    struct Entry {
        int32_t video_frame = 0;
        int32_t piece_set = 0;
        std::shared_ptr<Mesh> mesh;
        std::vector<Sexy::PackedFrames::Piece> pieces; // only while an old record is read
    };

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float t) override;
    bool is_persistent() const override { return true; }
    const char* class_name() const override { return "class tovak::popcap::a3d::OVideoController"; }

    std::vector<Entry> entries;
    std::vector<std::vector<Sexy::PackedFrames::Piece>> piece_lists;
    float frame_time = 0;
    int32_t width = 0, height = 0;
    int32_t cached_piece_set = -1;
};

// Registers the stored video controller with the animation classes (once).
void register_video_classes();

} // namespace tovak::popcap::a3d
