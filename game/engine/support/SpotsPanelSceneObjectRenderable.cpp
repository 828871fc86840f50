/*
 * Renders a panel of spots into an off-screen picture and shows that picture aligned within an
 * area. update rebuilds when the dirty flag is set: the layout's spot list is read, the spots are
 * created and drawn into a render target, and a linked image presents the target at the panel's
 * natural size. The target can be larger than that size to keep the detail of scaled-down fonts,
 * and draw shrinks it back. Position is kept twice, as given in position_ and with the alignment
 * offset added in the base class.
 */
#include "game/engine/support/SpotsPanelSceneObjectRenderable.h"

#include "game/gui/base/SpotsPanel.h"

#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/LinkedImage.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "tovak/Math.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <cctype>

namespace tovak::popcap_game::kr_engine {

namespace {

// space is the area's extent minus the panel's and may be negative: a panel of 120 centred in 100
// gets -10 and sticks out equally on both sides.
float aligned(int alignment, float space)
{
    switch (alignment) {
    case 1: return space * 0.5f;
    case 2: return space;
    default: return 0;
    }
}

// "text_2" is a "text" spot: a trailing number and the underscore before it go.
std::string spot_type(const std::string& name)
{
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    // Both a digit and the underscore are required: "text2" and "text_" stay whole and then match
    // no spot kind.
    if (end < name.size() && end > 0 && name[end - 1] == '_')
        return name.substr(0, end - 1);
    return name;
}

std::wstring skin_text(const std::string& key)
{
    const auto texts = popcap::Skin::texts();
    // Without skin texts the key is shown itself, decoded as UTF-8.
    return texts ? texts->value(key) : widen_utf8(key);
}

// Keeps the render target from having a zero side: 0.3 rounds to 0 and becomes 1.
int at_least_one(float v) { return std::max(1, math::round_to_int(v)); }

} // namespace

// One set of codes serves both axes: 0 for the near edge, 1 for the middle, 2 for the far edge.
// Any other word, "left" and "top" included, gives 0.
int spots_panel_alignment(const std::string& word)
{
    if (word == "center")
        return 1;
    return word == "right" || word == "bottom" ? 2 : 0;
}

SpotsPanelSceneObjectRenderable::SpotsPanelSceneObjectRenderable(const std::string& layout_path,
                                                                 const std::string& manager_id, int deep_level,
                                                                 std::shared_ptr<popcap::FontLoader> fonts,
                                                                 std::shared_ptr<popcap::ImageLoader> images)
    : SceneObjectRenderable(nullptr, deep_level), layout_path_(layout_path), manager_id_(manager_id),
      fonts_(std::move(fonts)), images_(std::move(images))
{}

void SpotsPanelSceneObjectRenderable::set_horizontal_alignment(int alignment)
{
    horizontal_ = alignment;
    // The offset is worked out in set_position, so the unaligned position is sent through it
    // again. Passing the base's position instead would add the offset twice.
    set_position(position_);
}

void SpotsPanelSceneObjectRenderable::set_vertical_alignment(int alignment)
{
    vertical_ = alignment;
    set_position(position_);
}

void SpotsPanelSceneObjectRenderable::set_position(const math::Point2<float>& p)
{
    position_ = p;
    const float sx = scale_x();
    const float sy = scale_y();
    const float aw = sx * static_cast<float>(area_.width());
    const float ah = sy * static_cast<float>(area_.height());
    const float nw = sx * static_cast<float>(natural_.width());
    const float nh = sy * static_cast<float>(natural_.height());
    // With an area 200 wide, a panel 120 wide, scale 1 and centring, the offset is 40, so a
    // position of 10 reaches the base as 50. At scale 0.5 both widths halve and the offset is 20.
    offset_ = {aligned(horizontal_, aw - nw), aligned(vertical_, ah - nh)};
    SceneObjectRenderable::set_position(math::Point2<float>(p.x() + offset_.x(), p.y() + offset_.y()));
}

math::Dimensions2<int> SpotsPanelSceneObjectRenderable::shown_size()
{
    // natural_ is the panel's size in layout units, not the size of the render target, which may
    // be larger.
    return image() ? natural_ : math::Dimensions2<int>(0, 0);
}

bool SpotsPanelSceneObjectRenderable::hit_test(const math::Point2<int>& point)
{
    if (!image())
        return false;
    // Rounded separately and then added: a position of 10.4 with an offset of 20.4 gives 30.
    const int left = math::round_to_int(position_.x()) + math::round_to_int(offset_.x());
    const int top = math::round_to_int(position_.y()) + math::round_to_int(offset_.y());
    const math::Dimensions2<int> size = shown_size();
    return point.x() >= left && point.y() >= top && point.x() < left + size.width() && point.y() < top + size.height();
}

void SpotsPanelSceneObjectRenderable::draw(Sexy::Graphics& g)
{
    const std::shared_ptr<Sexy::Image>& picture = image();
    if (!picture)
        return;
    // The picture views its whole render target at the panel's size: the target is drawn stretched.
    Sexy::Image* source = picture->mParent ? picture->mParent : picture.get();
    const Sexy::Rect whole = picture->mParent ? Sexy::Rect(picture->mOffsetX, picture->mOffsetY, picture->mRegionWidth,
                                                           picture->mRegionHeight)
                                              : Sexy::Rect(0, 0, picture->GetWidth(), picture->GetHeight());
    g.PushState();
    g.SetColor(Sexy::Color(255, 255, 255, math::round_to_int(alpha() * 255.0f)));
    g.SetColorizeImages(true);
    const math::Dimensions2<int> size = shown_size();
    // The base's position already contains the alignment offset; position_ does not.
    const math::Point2<float> at = SceneObjectRenderable::position();
    const Sexy::Rect dest(math::round_to_int(at.x()), math::round_to_int(at.y()), size.width(), size.height());
    // Equal sizes need no stretching. With a font scale of 0.5, a panel 100 wide has a target 200
    // wide, and the other branch shrinks it to 100.
    if (dest.mWidth == whole.mWidth && dest.mHeight == whole.mHeight)
        g.DrawImage(source, dest.mX, dest.mY, whole);
    else
        g.DrawImage(source, dest, whole);
    g.PopState();
}

void SpotsPanelSceneObjectRenderable::update(float)
{
    if (!dirty_)
        return;
    // Cleared before the work, so that a rebuild which marks the panel dirty again gets another
    // pass at the next update.
    dirty_ = false;
    rebuild();
}

void SpotsPanelSceneObjectRenderable::rebuild()
{
    popcap::PopCapPropertyHolder holder(layout_path_, manager_id_);
    build_picture(holder);
    // With the property editor on, it offers the spot kinds for the list.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        if (!holder.path().str().empty())
            properties::register_value_selecter(*registry, holder.path().str(), "spots",
                                                properties::make_strings_selecter("text; image"));
}

void SpotsPanelSceneObjectRenderable::build_picture(popcap::PopCapPropertyHolder& holder)
{
    // Reset first, so an empty list leaves a size of 0 x 0 and not that of the previous picture.
    natural_ = {0, 0};
    std::vector<std::string> names;
    split_list(names, holder.value("spots", ""));
    // Empty names would otherwise address the layout node with nothing after the slash.
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    if (names.empty()) {
        set_image(nullptr);
        return;
    }
    gui::SpotsPanel panel;
    float s = 1.0f;
    for (const std::string& name : names) {
        const std::string type = spot_type(name);
        const std::string path = layout_path_ + "/" + name;
        if (type == "text") {
            // Looked up by the full name, so "text_2" can have a key of its own apart from "text".
            // A key found here replaces the one in the spot's node.
            const auto key = text_keys_.find(name);
            auto spot = key != text_keys_.end()
                            ? gui::SpotsPanelTextSpot::create(skin_text(key->second), path, manager_id_, fonts_)
                            : gui::SpotsPanelTextSpot::create(path, manager_id_, fonts_);
            // The smallest image font scale wins and s never exceeds 1. A font scaled to 0.5 gives
            // a target twice as large, so its glyphs are drawn at full resolution. Other fonts
            // leave s alone. The font is read before the spot is moved into the panel.
            if (const auto* image_font = dynamic_cast<const Sexy::ImageFont*>(spot->markup().font().get()))
                s = std::min(s, static_cast<float>(image_font->GetScale()));
            panel.add_spot(std::move(spot));
        } else if (type == "image") {
            panel.add_spot(gui::SpotsPanelImageSpot::create(path, manager_id_, images_));
        }
    }
    const std::pair<int, int> extent = panel.spots_dimensions();
    // A negative extent, as from spots lying wholly left of or above the origin, becomes 0.
    natural_ = {std::max(0, extent.first), std::max(0, extent.second)};
    render_scale_ = s;
    // Drawn 1 / s times larger, about the target's centre: the panel is placed so that it fills the
    // target (scaled about that point from the top-left corner, it would reach out beyond it).
    const int width = at_least_one(static_cast<float>(natural_.width()) / s);
    const int height = at_least_one(static_cast<float>(natural_.height()) / s);
    auto target = std::make_shared<Sexy::RTImage>();
    target->set_size(width, height);
    target->clear();
    {
        Sexy::Graphics3D g(target.get());
        target->begin_draw(&g);
        const float cx = static_cast<float>(width) * 0.5f, cy = static_cast<float>(height) * 0.5f;
        g.SetScale(1.0f / s, 1.0f / s, cx, cy);
        // With a natural width of 100 and s = 0.5 the target is 200 wide, cx is 100 and the shift
        // is 50. The left edge lands at 100 + (50 - 100) / 0.5 = 0 and the right edge at 100 +
        // (150 - 100) / 0.5 = 200, which fills the target exactly.
        g.TranslateF(cx * (1.0f - s), cy * (1.0f - s));
        panel.draw_spots(g);
        target->end_draw();
    }
    target->get_bits(); // the memory copy holds the picture too
    // Shown at the panel's size: the whole target stands for natural width x height.
    auto shown = std::make_shared<Sexy::LinkedImage>();
    // The region is given in target pixels and the last two arguments in panel units; draw takes
    // the first as its source and natural_ as its destination size.
    shown->set_parent(target, Sexy::Rect(0, 0, width, height), natural_.width(), natural_.height());
    set_image(std::move(shown));
}

} // namespace tovak::popcap_game::kr_engine
