#pragma once
// The renderer behind the framework's images: it owns the Direct3D device of the device layer,
// the screen image, the texture records of drawn memory images, the registry of render targets,
// the cursor drawer and the per-frame present step. Every drawing call of a renderer image
// reaches Direct3D through the drawing paths here. Main thread only, except
// set_cursor_position (any thread).
//
// The renderer is the owner of the memory images made while it lives (it makes itself the
// process-wide image owner), so an image that goes away drops its texture record; it must
// outlive those images.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "d3d/Device.h"
#include "media/AppRenderState.h"
#include "media/BatchRenderer.h"
#include "media/ImageOwner.h"
#include "media/MeshVertex.h"
#include "media/SexyMatrix3.h"
#include "sexy/Color.h"
#include "sexy/Point.h"
#include "sexy/Rect.h"

namespace Sexy {

class BaseCursorDrawer;
class D3dScreenImage;
class ExtendedMemoryImage;
class Graphics3D;
class Image;
class ImageTextures;
class MemoryImage;
class RTImage;
class SexyAppBase;

class D3DInterface : public ImageOwner {
public:
    // The application may be null (tests); the renderer then reads no window and no flags.
    explicit D3DInterface(SexyAppBase* app);
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;
    ~D3DInterface() override;

    // The application's renderer: the most recently made one that still lives.
    static D3DInterface* current();

    // ---- Life cycle ----
    // Records the window, the application's size, the client size (from the application's
    // window, else client_width x client_height; without an application that is the game size
    // too) and the mode, then opens the device.
    bool init(HWND window, bool windowed, int client_width = 0, int client_height = 0);
    bool InitD3D();
    void release_device();
    void recreate_direct3d();

    // ---- Per frame ----
    void begin_scene();
    void end_scene();
    bool pre_draw(Graphics3D* g);
    bool setup_draw_state(Graphics3D* g);
    void set_blend_mode(int draw_mode, const Color& color, Image* image, Graphics3D* g);
    bool end_frame();
    bool present();

    // ---- Images and textures ----
    bool create_image_texture(ExtendedMemoryImage& image);
    void remove_image_textures(ExtendedMemoryImage& image);
    void release_stale_textures();
    int texture_memory_size();
    void add_render_target(RTImage& target);
    void remove_render_target(RTImage& target);
    bool has_device() const;
    D3dScreenImage* screen_image() const { return mScreenImage.get(); }
    void update_viewport();
    void on_device_lost();

    // ---- Cursor ----
    void set_cursor_position(int x, int y);
    void cursor_position(int& x, int& y) const;
    bool set_cursor_drawer(std::shared_ptr<BaseCursorDrawer> drawer);
    bool set_cursor_image(std::shared_ptr<Image> image);

    // ---- Drawing paths (g may be null: the default state) ----
    void blt(Image* image, float x, float y, const Rect& src, const Color& color, int draw_mode, Graphics3D* g,
             bool linear_filter);
    void blt_transformed(Image* image, const Rect* clip, const Color& color, int draw_mode, const Rect& src,
                         const SexyMatrix3& matrix, bool linear_filter, Graphics3D* g, float x, float y, bool centre);
    void blt_clip_f(Image* image, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                    int draw_mode, Graphics3D* g);
    void blt_mirror(Image* image, float x, float y, const Rect& src, const Color& color, int draw_mode, Graphics3D* g,
                    bool linear_filter);
    void stretch_blt(Image* image, const Rect& dest, const Rect& src, const Rect* clip, const Color& color,
                     int draw_mode, bool fast_stretch, Graphics3D* g, bool mirror);
    void blt_rotated(Image* image, float x, float y, const Rect& src, const Rect* clip, const Color& color,
                     int draw_mode, double angle, float centre_x, float centre_y, Graphics3D* g);
    void draw_line(double x1, double y1, double x2, double y2, const Color& color, int draw_mode, Graphics3D* g);
    void fill_rect(const Rect& rect, const Color& color, int draw_mode, Graphics3D* g);
    void fill_poly(const Point* points, int count, const Rect* clip, const Color& color, int draw_mode, int tx, int ty,
                   Graphics3D* g);
    // Mesh triangles through g's matrices (g is required); offsets and scales map the texture
    // coordinates of stage 0 and stage 1 into an atlas.
    bool draw_triangles_tex(const MeshTriVertex (*triangles)[3], int count, const Color& color, int draw_mode,
                            Image* image, Graphics3D* g, float x, float y, bool linear_filter, float su0 = 0,
                            float sv0 = 0, float ku0 = 1, float kv0 = 1, float su1 = 0, float sv1 = 0, float ku1 = 1,
                            float kv1 = 1);

    // ---- State ----
    tovak::g::d3d::Device& device() { return *mDevice; }
    SexyAppBase* app() const { return mApp; }
    AppRenderState& app_state() { return mAppState; }
    int virtual_width() const { return mVirtualWidth; }
    int virtual_height() const { return mVirtualHeight; }
    int client_width() const { return mClientWidth; }
    int client_height() const { return mClientHeight; }
    int refresh_rate() const { return mRefreshRate; }
    int ms_per_frame() const { return mMsPerFrame; }
    bool windowed() const { return mWindowed; }
    const Rect& presentation_rect() const { return mPresentationRect; }
    int frame_counter() const { return mFrameCounter; }
    int scene_depth() const { return mSceneDepth; }
    size_t image_count() const { return mImages.size(); }
    size_t render_target_count() const { return mRenderTargets.size(); }
    // Raised when a second texture could not be used (not of power-of-two sizes).
    static bool second_texture_unusable();
    static void clear_second_texture_unusable();

    // ImageOwner: the texture record of an image goes with it.
    void add_memory_image(ExtendedMemoryImage& image) override;
    void remove_memory_image(ExtendedMemoryImage& image) override;

private:
    void end_open_scene();
    void set_linear_filter(bool on);
    // The memory image behind a source, with its texture record ready; null draws nothing.
    ImageTextures* textures_for(Image* image);
    // The renderer's copy of a framework memory image (one without texture records), brought up
    // to date with the image; null for other images and for an image without pixels.
    ExtendedMemoryImage* plain_copy_of(Image* image);

    HWND mWindow = nullptr;
    int mVirtualWidth = 640, mVirtualHeight = 480;
    int mClientWidth = 0, mClientHeight = 0;
    int mRefreshRate = 60;
    int mSceneDepth = 0;
    IDirect3D9* mD3D = nullptr;
    Rect mPresentationRect;
    bool mFrameBegun = false;
    bool mWindowed = true;
    std::set<ExtendedMemoryImage*> mImages;
    std::set<ExtendedMemoryImage*> mOwnedImages; // every image that names this renderer its owner
    std::set<RTImage*> mRenderTargets;
    int mMsPerFrame = 16;
    // Written by the application's cursor thread: both coordinates in one word, so that a reader
    // never sees x of one position with y of another.
    std::atomic<uint64_t> mCursor{0};
    std::recursive_mutex mLock;
    SexyAppBase* mApp = nullptr;
    std::unique_ptr<tovak::g::d3d::Device> mDevice;
    std::shared_ptr<BaseCursorDrawer> mCursorDrawer;
    std::unique_ptr<D3dScreenImage> mScreenImage;
    std::unique_ptr<tovak::g::d3d::BatchRenderer<_D3DTLVERTEX>> mBatch;
    int mFrameCounter = 0;
    AppRenderState mAppState;
    ImageOwner* mPreviousOwner = nullptr;
    D3DInterface* mPreviousCurrent = nullptr;
    struct PlainCopy {
        uint64_t serial = 0;
        int change_count = 0;
        int last_used = 0;
        std::unique_ptr<ExtendedMemoryImage> copy;
    };
    // Copies of the framework memory images drawn here, by image; dropped like stale textures.
    std::unordered_map<const MemoryImage*, PlainCopy> mPlainCopies; // under mLock
};

bool is_power_of_two(int n);

} // namespace Sexy
