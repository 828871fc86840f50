/*
 * Reads, writes and plays videos whose frames are cut into rectangular pieces and put together
 * again as textured meshes. A timeline entry pairs a frame number with a piece set, which is an
 * index into the piece lists. The controllers that use pieces turn time into an entry, bring the
 * picture to its frame and show a mesh from frame_mesh, kept until the piece set changes. Loading
 * checks frame numbers and piece sets, and the updates check the index again before using it.
 */
#include "animation/render/VideoTextures.h"

#include "animation/Factories.h"
#include "animation/Reader.h"
#include "animation/StoredCount.h"
#include "animation/Writer.h"
#include "media/VP8VideoImage.h"
#include "paklib/PakIFStream.h"
#include "tovak/Exception.h"
#include "tovak/Factory.h"

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace Sexy {

namespace {

[[noreturn]] void refuse(const char* where, const std::string& what)
{
    TOVAK_RAISE(where, tovak::Exception("damaged frames: " + what));
}

// A count of elements of at least element_bytes each; with escape, -2 announces the count in the next word.
int32_t read_count(tovak::io::IStream& in, const char* what, int64_t element_bytes, bool escape)
{
    return tovak::popcap::a3d::read_stored_count(in, what, element_bytes, escape, "damaged frames");
}

// Seven 32-bit words: one unused, four edges and two source coordinates. It must stay in step with
// read_piece and write_piece.
constexpr int64_t piece_bytes = 28;

void read_piece(tovak::io::IStream& in, PackedFrames::Piece& p)
{
    int32_t unused = 0;
    in.read_i32_le(unused);
    in.read_i32_le(p.left);
    in.read_i32_le(p.top);
    in.read_i32_le(p.right);
    in.read_i32_le(p.bottom);
    in.read_i32_le(p.source_x);
    in.read_i32_le(p.source_y);
}

void write_piece(tovak::io::OStream& out, const PackedFrames::Piece& p)
{
    // Fills the word that read_piece skips, so that the stored size stays the same.
    out.write_i32_le(0);
    out.write_i32_le(p.left);
    out.write_i32_le(p.top);
    out.write_i32_le(p.right);
    out.write_i32_le(p.bottom);
    out.write_i32_le(p.source_x);
    out.write_i32_le(p.source_y);
}

void read_piece_lists(tovak::io::IStream& in, std::vector<std::vector<PackedFrames::Piece>>& lists, bool escape)
{
    // The smallest list is an empty one, which still takes the 4 bytes of its own count.
    const int32_t n = read_count(in, "piece list", 4, escape);
    lists.assign(static_cast<size_t>(n), {});
    for (auto& list : lists) {
        const int32_t m = read_count(in, "piece", piece_bytes, escape);
        list.resize(static_cast<size_t>(m));
        for (auto& p : list)
            read_piece(in, p);
        // Stops at the first failure without raising; the caller has to test the stream before it
        // uses the lists.
        if (!in.good())
            return;
    }
}

// A frame number names a video frame or a frame image: never one before the first.
void check_frame(const char* where, int32_t frame)
{
    if (frame < 0)
        refuse(where, "frame " + std::to_string(frame));
}

void check_piece_sets(const std::vector<int32_t>& sets, size_t lists)
{
    // With 3 lists the sets 0, 1 and 2 pass, and -1 or 3 is refused.
    for (int32_t s : sets)
        if (s < 0 || static_cast<size_t>(s) >= lists)
            refuse("check_piece_sets",
                   "piece set " + std::to_string(s) + " of " + std::to_string(lists) + " piece lists");
}

} // namespace

// Refuses damaged input by an exception, at which point frames may already be partly filled.
void PackedFrames::read(tovak::io::IStream& in, PackedFrames& frames)
{
    int32_t version = 0;
    in.read_i32_le(version);
    if (version > 1)
        refuse("PackedFrames::read", "version " + std::to_string(version) + " is newer than this reader (1)");
    // An entry is three words, hence 12 bytes.
    const int32_t n = read_count(in, "entry", 12, true);
    frames.entries.assign(static_cast<size_t>(n), {});
    for (auto& e : frames.entries) {
        int32_t unused = 0;
        in.read_i32_le(unused);
        in.read_i32_le(e.video_frame);
        in.read_i32_le(e.piece_set);
        // After a failed read the number means nothing, so it is not judged; the stream test
        // further down reports the early end instead.
        if (in.good())
            check_frame("PackedFrames::read", e.video_frame);
    }
    in.read_f32_le(frames.frame_time);
    in.read_i32_le(frames.width);
    in.read_i32_le(frames.height);
    read_piece_lists(in, frames.piece_lists, true);
    in.read_bool(frames.loop);
    // Version 0 has no such flag, so the value is set here and not left from an earlier use of
    // frames.
    frames.premultiplied = false;
    if (version >= 1)
        in.read_bool(frames.premultiplied);
    if (!in.good())
        refuse("PackedFrames::read", "the file ends early");
    std::vector<int32_t> sets;
    for (const auto& e : frames.entries)
        sets.push_back(e.piece_set);
    // The entries are stored ahead of the lists they refer to, so their sets can be checked only
    // now.
    check_piece_sets(sets, frames.piece_lists.size());
    // Written as a negated comparison so that NaN is refused along with 0 and negative times.
    // Without entries no time is needed.
    if (!(frames.frame_time > 0) && !frames.entries.empty())
        refuse("PackedFrames::read", "frame time " + std::to_string(frames.frame_time));
}

int PackedFrames::frame_page(int frame) const
{
    // The sign is tested first, because a negative number would become a huge index in the cast.
    if (frame < 0 || static_cast<size_t>(frame) >= entries.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return entries[static_cast<size_t>(frame)].video_frame;
}

int PackedFrames::frame_region_list(int frame) const
{
    if (frame < 0 || static_cast<size_t>(frame) >= entries.size())
        throw std::out_of_range("invalid vector<T> subscript");
    // The result is an index for region_list.
    return entries[static_cast<size_t>(frame)].piece_set;
}

// The reference goes into piece_lists, so it holds only as long as those lists are not changed.
const std::vector<PackedFrames::Piece>& PackedFrames::region_list(int list) const
{
    if (list < 0 || static_cast<size_t>(list) >= piece_lists.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return piece_lists[static_cast<size_t>(list)];
}

void PackedFrames::load_file(const std::string& path, PackedFrames& frames)
{
    tovak::popcap::PakIFStream in(path);
    if (!in.is_open())
        refuse("PackedFrames::load_file", "cannot open " + path);
    read(in, frames);
}

void PackedFrames::write(tovak::io::OStream& out, const PackedFrames& frames)
{
    // Version 1, since the premultiplied flag is written at the end. The order of fields has to
    // match read.
    out.write_i32_le(1);
    out.write_i32_le(static_cast<int32_t>(frames.entries.size()));
    for (const auto& e : frames.entries) {
        out.write_i32_le(0);
        out.write_i32_le(e.video_frame);
        out.write_i32_le(e.piece_set);
    }
    out.write_f32_le(frames.frame_time);
    out.write_i32_le(frames.width);
    out.write_i32_le(frames.height);
    out.write_i32_le(static_cast<int32_t>(frames.piece_lists.size()));
    for (const auto& list : frames.piece_lists) {
        out.write_i32_le(static_cast<int32_t>(list.size()));
        for (const auto& p : list)
            write_piece(out, p);
    }
    out.write_u8(frames.loop ? 1 : 0);
    out.write_u8(frames.premultiplied ? 1 : 0);
}

} // namespace Sexy

namespace tovak::popcap::a3d {

using Sexy::PackedFrames;

// Gives each piece its own four corners and two triangles; w and h are the texture's size in
// texels. With w 256, a piece 64 wide taken from source_x 128 gets u from 0.5 to 0.75. At most
// 16384 pieces fit, as their 65536 corners use the indices 0 to 65535; beyond that the mesh comes
// back empty.
std::shared_ptr<Mesh> frame_mesh(const std::vector<PackedFrames::Piece>& pieces, float w, float h)
{
    auto mesh = std::make_shared<Mesh>();
    if (pieces.size() > 16384)
        return mesh; // more vertices than 16-bit indices reach
    mesh->vertices.reserve(pieces.size() * 4);
    mesh->indices.reserve(pieces.size() * 6);
    for (const auto& p : pieces) {
        const auto base = static_cast<uint16_t>(mesh->vertices.size());
        const float l = float(p.left), t = float(p.top), r = float(p.right), b = float(p.bottom);
        const float u0 = float(p.source_x) / w, v0 = float(p.source_y) / h;
        // Sums in double: damaged pieces must not overflow.
        const float u1 = float((double(p.source_x) + p.right - p.left) / w);
        const float v1 = float((double(p.source_y) + p.bottom - p.top) / h);
        mesh->vertices.push_back({l, t, 0, u0, v0, 0});
        mesh->vertices.push_back({l, b, 0, u0, v1, 0});
        mesh->vertices.push_back({r, t, 0, u1, v0, 0});
        mesh->vertices.push_back({r, b, 0, u1, v1, 0});
        // The corners run left top, left bottom, right top, right bottom, and the two triangles
        // share the edge between 1 and 2. The second piece has base 4 and gets 4, 6, 5, 7, 5, 6.
        for (int i : {0, 2, 1, 3, 1, 2})
            mesh->indices.push_back(static_cast<uint16_t>(base + i));
    }
    return mesh;
}

namespace {

tovak::popcap::a3d::Object* controlled_object(g::Controller& c)
{
    // Null when nothing is controlled or the target is of another type, which the updates test
    // for.
    return dynamic_cast<tovak::popcap::a3d::Object*>(c.controlled);
}

void show_mesh(tovak::popcap::a3d::Object& object, const std::shared_ptr<Mesh>& mesh)
{
    // Compares the pointers, so showing the same cached mesh again changes nothing on the object.
    if (object.mesh != mesh) {
        object.kind = tovak::popcap::a3d::Object::draws_mesh;
        object.mesh = mesh;
    }
}

void packed_timing(g::Controller& c, const PackedFrames& frames)
{
    c.mode = frames.loop ? 1 : 0;
    c.set_start(0);
    // 50 entries of 0.04 seconds last 2 seconds.
    c.set_duration(frames.frame_time * static_cast<float>(frames.entries.size()));
}

} // namespace

void MapVideoTextureController::update(float t)
{
    // A jump back can leave an offset from later playback that would put the time before the
    // start; it is then forgotten. With offset -0.5 and t 0.2 the sum is -0.3, so the offset
    // returns to 0.
    if (nosync && offset + t < 0)
        offset = 0;
    auto* map = dynamic_cast<Map*>(controlled);
    auto* video = map ? dynamic_cast<Sexy::VP8VideoImage*>(map->image.get()) : nullptr;
    // Also keeps the division below from a frame time of 0.
    if (!video || !(video->frame_time() > 0))
        return;
    const float lt = local_time(t);
    const auto b = static_cast<int32_t>(std::trunc(lt / video->frame_time()));
    if (nosync) {
        const int32_t c = video->show_frame_fast(b);
        // The video may answer with another frame than the one asked for, and the offset takes up
        // the difference: with a frame time of 0.04, asked for 10 and given 8, it falls by 0.08.
        if (c != b)
            offset += video->frame_time() * static_cast<float>(c - b);
    } else {
        video->show_frame(b);
    }
}

MultiframeVideoController::MultiframeVideoController(std::shared_ptr<Sexy::VP8VideoImage> v,
                                                     std::shared_ptr<PackedFrames> f)
    : frames(std::move(f)), video(std::move(v))
{
    // Uses the member because f has been moved from. The frames must not be null here, although
    // update tolerates that.
    packed_timing(*this, *frames);
}

void MultiframeVideoController::update(float t)
{
    if (nosync && offset + t < 0)
        offset = 0;
    auto* object = controlled_object(*this);
    if (!object || !frames || !video || !(frames->frame_time > 0))
        return;
    const float lt = local_time(t);
    const double q = std::trunc(double(lt) / double(frames->frame_time));
    // Outside the timeline, or with a time that is NaN, the object keeps what it shows.
    if (!(q >= 0) || q >= double(frames->entries.size()))
        return;
    auto e = static_cast<size_t>(q);
    const int32_t g = frames->entries[e].video_frame;
    int32_t f = 0;
    if (nosync) {
        f = video->show_frame_fast(g);
        if (f != g) {
            // Looks backwards from the wanted entry for one that uses the frame really shown, and
            // moves the offset by the distance. With a frame time of 0.04, going from entry 10 to
            // entry 7 changes it by -0.12.
            for (size_t n = e + 1; n-- > 0;) {
                if (frames->entries[n].video_frame == f) {
                    offset += frames->frame_time * (float(n) - float(e));
                    e = n;
                    break;
                }
            }
        }
    } else {
        f = video->show_frame(g);
    }
    const auto& entry = frames->entries[e];
    // No entry matches the picture, so the old mesh stays: one frame's pieces would cut another
    // frame's picture wrongly.
    if (f != entry.video_frame)
        return;
    if (entry.piece_set != cached_piece_set || !cached_mesh) {
        if (entry.piece_set < 0 || static_cast<size_t>(entry.piece_set) >= frames->piece_lists.size())
            return;
        // Set only after the range test, so that cached_piece_set keeps naming the list
        // cached_mesh was built from.
        cached_piece_set = entry.piece_set;
        cached_mesh = frame_mesh(frames->piece_lists[static_cast<size_t>(entry.piece_set)], float(frames->width),
                                 float(frames->height));
    }
    show_mesh(*object, cached_mesh);
}

MultiframeSequenceController::MultiframeSequenceController(std::shared_ptr<PackedFrames> f) : frames(std::move(f))
{
    packed_timing(*this, *frames);
}

// Plays frames that are images of the object's first map instead of a video's, so there is no
// offset to correct.
void MultiframeSequenceController::update(float t)
{
    auto* object = controlled_object(*this);
    if (!object || !frames || frames->entries.empty() || !(frames->frame_time > 0))
        return;
    const float lt = local_time(t);
    const double q = std::trunc(double(lt) / double(frames->frame_time));
    const auto count = static_cast<int64_t>(frames->entries.size());
    // Times outside the timeline show the last entry, unlike in the video controllers: with 5
    // entries of 0.1 seconds, 0.25 gives entry 2, while 0.7 and negative times give entry 4.
    int64_t d = q >= 0 && q < double(count) ? static_cast<int64_t>(q) : count - 1;
    const auto& entry = frames->entries[static_cast<size_t>(d)];
    Map& map = object->material.maps[0];
    // Comes before the mesh is built, because the mesh takes its texture size from the map's
    // image.
    map.set_frame(entry.video_frame);
    if (!map.image)
        return;
    // The image size is not compared, so entries that follow each other with the same piece set
    // need images of equal size.
    if (entry.piece_set != cached_piece_set || !cached_mesh) {
        if (entry.piece_set < 0 || static_cast<size_t>(entry.piece_set) >= frames->piece_lists.size())
            return;
        cached_piece_set = entry.piece_set;
        cached_mesh = frame_mesh(frames->piece_lists[static_cast<size_t>(entry.piece_set)],
                                 float(map.image->GetWidth()), float(map.image->GetHeight()));
    }
    show_mesh(*object, cached_mesh);
}

void OVideoController::save(io::OStream& out) const
{
    // Writes the newest layout, with the shared piece lists at the end; load reads the fields in
    // this order.
    out.write_i32_le(3);
    g::Controller::save(out);
    out.write_i32_le(static_cast<int32_t>(entries.size()));
    // An entry that holds a mesh keeps it in the oldest entry form, the only one that stores a mesh.
    for (const auto& e : entries) {
        out.write_i32_le(e.mesh ? 0 : 2);
        out.write_i32_le(e.video_frame);
        if (e.mesh)
            tovak::popcap::a3d::write_mesh(out, *e.mesh);
        else
            out.write_i32_le(e.piece_set);
    }
    out.write_f32_le(frame_time);
    out.write_i32_le(width);
    out.write_i32_le(height);
    out.write_i32_le(static_cast<int32_t>(piece_lists.size()));
    for (const auto& list : piece_lists) {
        out.write_i32_le(static_cast<int32_t>(list.size()));
        for (const auto& p : list)
            Sexy::write_piece(out, p);
    }
}

// Reads all layouts up to version 3 and brings older ones to the shared piece lists that update
// uses. An early end of the stream returns without raising, so the caller has to test the stream.
void OVideoController::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    if (version > 3)
        Sexy::refuse("OVideoController::load", "version " + std::to_string(version) + " is newer than this reader (3)");
    g::Controller::load(in);
    // Every entry begins with two words, its own version and its frame, hence at least 8 bytes.
    const int32_t n = Sexy::read_count(in, "entry", 8, true);
    entries.assign(static_cast<size_t>(n), {});
    for (auto& e : entries) {
        int32_t entry_version = 0;
        in.read_i32_le(entry_version);
        in.read_i32_le(e.video_frame);
        if (in.good())
            Sexy::check_frame("OVideoController::load", e.video_frame);
        // The entry's version selects its form: up to 0 a whole mesh, 1 its own pieces, above that
        // the number of a shared piece list.
        if (entry_version <= 0) {
            e.mesh = std::make_shared<Mesh>();
            read_mesh(in, *e.mesh);
        } else if (entry_version == 1) {
            const int32_t m = Sexy::read_count(in, "piece", Sexy::piece_bytes, true);
            e.pieces.resize(static_cast<size_t>(m));
            for (auto& p : e.pieces)
                Sexy::read_piece(in, p);
        } else {
            in.read_i32_le(e.piece_set);
        }
        if (!in.good())
            return;
    }
    in.read_f32_le(frame_time);
    if (version > 0) {
        in.read_i32_le(width);
        in.read_i32_le(height);
    }
    // Version 1 stores rectangles that are not used; they are read past so that the stream stands
    // behind the controller for the next reader. Each takes four words, 16 bytes.
    if (version == 1) {
        const int32_t r = Sexy::read_count(in, "rectangle", 16, true);
        for (int32_t i = 0; i < r && in.good(); ++i)
            for (int k = 0; k < 4; ++k) {
                int32_t unused = 0;
                in.read_i32_le(unused);
            }
    }
    if (version >= 3) {
        Sexy::read_piece_lists(in, piece_lists, true);
    } else {
        piece_lists.clear();
        // Each entry's own pieces become the list of the same number, so entry 4 refers to list 4.
        // An entry with a mesh gets an empty list, which keeps the numbers in step.
        for (size_t i = 0; i < entries.size(); ++i) {
            piece_lists.push_back(entries[i].pieces);
            entries[i].piece_set = static_cast<int32_t>(i);
        }
    }
    if (!in.good())
        return;
    std::vector<int32_t> sets;
    for (const auto& e : entries)
        if (!e.mesh)
            sets.push_back(e.piece_set);
    Sexy::check_piece_sets(sets, piece_lists.size());
}

void OVideoController::update(float t)
{
    auto* object = controlled_object(*this);
    if (!object || !(frame_time > 0))
        return;
    const float lt = local_time(t);
    const double b = std::trunc(double(lt) / double(frame_time));
    // Before the start and after the last entry the object keeps its present mesh.
    if (!(b >= 0) || b >= double(entries.size()))
        return;
    // The video is the image of the object's first map; the controller holds none itself.
    auto* video = dynamic_cast<Sexy::VP8VideoImage*>(object->material.maps[0].image.get());
    if (!video)
        return;
    const auto& entry = entries[static_cast<size_t>(b)];
    // While the video cannot show the wanted frame, the old mesh stays with the old picture.
    if (video->show_frame(entry.video_frame) != entry.video_frame)
        return;
    // An entry with a mesh of its own shows it; its piece set is no list of pieces, so the next
    // entry with pieces builds its mesh again.
    if (entry.mesh) {
        cached_piece_set = -1;
        object->set_mesh(entry.mesh);
        object->kind = tovak::popcap::a3d::Object::draws_mesh;
        return;
    }
    // The mesh built for this set is still on the object, so nothing has to be built.
    if (entry.piece_set == cached_piece_set)
        return;
    if (entry.piece_set < 0 || static_cast<size_t>(entry.piece_set) >= piece_lists.size())
        return;
    cached_piece_set = entry.piece_set;
    object->set_mesh(frame_mesh(piece_lists[static_cast<size_t>(entry.piece_set)], float(width), float(height)));
    object->kind = tovak::popcap::a3d::Object::draws_mesh;
}

namespace {

bool show_video_frame(Sexy::Image& image, int32_t frame)
{
    auto* video = dynamic_cast<Sexy::VP8VideoImage*>(&image);
    // False tells the hook's caller that the image is no video and was left alone.
    if (!video)
        return false;
    video->show_frame(frame);
    return true;
}

} // namespace

void register_video_classes()
{
    register_animation_classes();
    set_video_frame_hook(&show_video_frame);
    static std::once_flag once;
    // The factory is made once however often this function is called, and being static it lasts
    // until the program ends.
    std::call_once(once,
                   [] { static Factory<OVideoController, 3> factory("class tovak::popcap::a3d::OVideoController"); });
}

} // namespace tovak::popcap::a3d
