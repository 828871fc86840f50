#pragma once
// A rectangle holder on the node's properties "position" and "dimensions", which construction
// creates when the node lacks them.
#include "properties/popcap/RectanglePropertyHolderBase.h"

#include <string>

namespace tovak::popcap {

class RectanglePropertyHolder : public RectanglePropertyHolderBase {
public:
    // Without a position and size: (0, 0) and 50 by 50. A width or height below 1 becomes 50.
    RectanglePropertyHolder(const std::string& path, bool common);
    RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                            const math::Dimensions2<int>& dimensions, bool common);
    RectanglePropertyHolder(const std::string& path, const std::string& manager_id);
    RectanglePropertyHolder(const std::string& path, const char* manager_id); // not the bool form
    RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                            const math::Dimensions2<int>& dimensions, const std::string& manager_id);
    RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                            const math::Dimensions2<int>& dimensions, const char* manager_id);
    ~RectanglePropertyHolder() override;

    // A text of fewer than two numbers, or a holder without node, reads as (0, 0).
    math::Point2<int> position() const override;
    math::Dimensions2<int> dimensions() const override;
    // Write "x; y" and "w; h"; updaters and the editor see the change.
    void set_position(const math::Point2<int>& position) override;
    void set_dimensions(const math::Dimensions2<int>& dimensions) override;
    math::Point2<int> screen_position() const override { return position(); }
    bool is_editable_on_screen() const override { return true; }

protected:
    struct KeepMissing {};
    // Registered like the others, but a node without "position" or "dimensions" is left without.
    RectanglePropertyHolder(const std::string& path, const std::string& manager_id, KeepMissing);
    bool has_attribute(const char* name) const;

private:
    std::string text_of(const char* name) const;
    void set_text(const char* name, const std::string& text);
};

} // namespace tovak::popcap
