/*
 * Covers a screen that is active but no longer on top with a greyscale snapshot of itself. The
 * factory reads the skin and builds a drawer only when enabled; the constructor places its widget
 * just after the screen's root widget. From then on update takes or drops the snapshot and raises
 * its opacity, and draw paints it with the opacity update left behind.
 */
#include "tovak/popcap/gui/InactiveScreenDrawer.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "media/ExtendedMemoryImage.h"
#include "media/ImageDrawing.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include <algorithm>

namespace tovak::popcap {

InactiveScreenDrawer::InactiveScreenDrawer(BasicScreen* screen)
    : Control(std::string(), lang_property_manager_id), screen_(screen)
{
    Control_Impl_* root = screen->control().widget();
    Sexy::WidgetManager* wm = root->mWidgetManager;
    if (!wm || root->mParent != wm)
        return;
    wm->AddWidget(widget());
    // Directly in front of the root control: over it, under everything that follows it.
    auto& list = wm->mWidgets;
    // AddWidget has put the new widget at the end of the list. Only that list entry is removed, so
    // that the insert below does not list the widget twice.
    list.pop_back();
    auto at = std::find(list.begin(), list.end(), static_cast<Sexy::Widget*>(root));
    // The parent check above means root is in this list, so there is an element to step past.
    list.insert(std::next(at), widget());
}

InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen,
                                                                       const std::string& node_path)
    : InactiveScreenDrawer(screen)
{
    alpha_inc_time_ = SkinAccess::neutral_skin().float_value(node_path, "alpha_inc_time", 1.0f);
}

void InactiveScreenDrawer_BlackAndWhite::update(float seconds)
{
    Control::update(seconds);
    BasicScreen* s = screen();
    if (s->is_attached() && s->is_active() && !s->is_top()) {
        // The snapshot is taken once per covering, so the picture stays frozen until the else
        // branch drops it and a later covering takes a fresh one.
        if (!grey_) {
            Control& root = s->control();
            auto image = std::make_shared<Sexy::ExtendedMemoryImage>(); // drawable by the renderer
            image->Create(root.dimensions().width(), root.dimensions().height());
            {
                Sexy::Graphics g(image.get());
                root.draw_to(g, 0, 0);
            }
            make_greyscale(*image);
            grey_ = std::move(image);
            alpha_ = 0;
        }
        // With an increase time of 2 seconds, a step of 0.1 adds 12.75 and full opacity comes
        // after 20 steps. Zero or a negative time gives 255 at once and avoids the division.
        alpha_ = alpha_inc_time_ > 0 ? std::min(255.0f, alpha_ + seconds * 255.0f / alpha_inc_time_) : 255.0f;
    } else {
        grey_.reset();
    }
}

void InactiveScreenDrawer_BlackAndWhite::draw(Sexy::Graphics& g)
{
    Control::draw(g);
    draw_grey_copy(*this, g);
}

void draw_grey_copy(const InactiveScreenDrawer_BlackAndWhite& drawer, Sexy::Graphics& g)
{
    if (drawer.grey_image())
        draw_with_alpha(g, drawer.grey_image().get(), 0, 0, static_cast<int>(drawer.alpha()));
}

std::shared_ptr<InactiveScreenDrawer> make_inactive_screen_drawer(BasicScreen* screen)
{
    if (!screen)
        return nullptr;
    const std::string n = screen->skin_path() + "/InactiveScreenDrawer" + "/BlackAndWhite";
    if (!SkinAccess::neutral_skin().bool_value(n, "enabled", false))
        return nullptr;
    auto drawer = std::make_shared<InactiveScreenDrawer_BlackAndWhite>(screen, n);
    drawer->set_position(screen->control().position());
    drawer->set_dimensions(screen->control().dimensions());
    return drawer;
}

} // namespace tovak::popcap
