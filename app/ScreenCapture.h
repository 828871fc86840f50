#pragma once
// Pictures of the screen and of controls drawn into images, and an image rectangle drawn through a
// projective matrix. Main thread only. Until the GUI toolkit's controls exist, a control is the
// framework widget they are built on: its size is the widget's, its children are the widget's,
// and a screen is given by its root control.
#include <memory>

#include "sexy/Rect.h"

namespace Sexy {
class ExtendedMemoryImage;
class Graphics;
class Image;
class RTImage;
class Widget;
class WidgetManager;
} // namespace Sexy

namespace tovak::popcap {

// Draws a control and its children into the graphics at (x, y), shown for the duration even when
// it is hidden.
void draw_control_to(Sexy::Widget& control, Sexy::Graphics& g, int x, int y);

// A new memory image of the screen's size with its root control drawn at (0, 0).
std::unique_ptr<Sexy::ExtendedMemoryImage> capture_screen_image(Sexy::Widget& root);
// The same into a new render target, drawn between its begin and end of drawing.
std::unique_ptr<Sexy::RTImage> capture_screen_texture(Sexy::Widget& root);
// A cleared render target of the control's size with the control drawn at (0, 0); empty when the
// control has no width or height. A control outside the widget tree borrows the application's
// widget manager for the drawing.
std::shared_ptr<Sexy::RTImage> capture_control(Sexy::Widget& control);
// Draws the control at (0, 0) into the target as it is (no clearing).
void draw_control_into(Sexy::Widget& control, Sexy::RTImage& target);
// The same picture as capture_control, drawn into the target again when the target is held only by
// the caller, still has its texture and has the control's size; otherwise a new one replaces it.
void recapture_control(Sexy::Widget& control, std::shared_ptr<Sexy::RTImage>& target);
// A render target of the application's size rounded up to powers of two, with the whole screen
// drawn into its (0, 0, width, height) area by the widget manager when the application has one.
std::shared_ptr<Sexy::RTImage> snapshot_screen();
// The same picture as snapshot_screen, drawn into the target again when the target is held only by
// the caller, still has its texture and has the snapshot's size; otherwise a new one replaces it.
void resnapshot_screen(std::shared_ptr<Sexy::RTImage>& target);
// A memory image of exactly the application's size holding the screen as the snapshot above draws
// it, opaque over the window's black; empty without an application.
std::shared_ptr<Sexy::ExtendedMemoryImage> snapshot_screen_image();
// A render target of exactly the application's size with the whole screen drawn into it; empty
// while the renderer has no Direct3D device.
std::shared_ptr<Sexy::RTImage> snapshot_screen_exact();

// The widget manager of the widget and of everything below it (none: null).
void set_widget_manager_recursive(Sexy::Widget* widget, Sexy::WidgetManager* manager);

// The source rectangle of the image as two textured triangles whose corners (0, 0), (w, 0),
// (0, h), (w, h) are transformed by a row-major 4x4 matrix (row vectors) and divided by w,
// perspective-correct on the renderer's images. Needs a Graphics3D; a plain graphics draws nothing.
void draw_image_projected(Sexy::Graphics* g, Sexy::Image* image, const Sexy::Rect& src, const float matrix[16]);

} // namespace tovak::popcap
