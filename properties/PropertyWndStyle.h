/*
 * A plain value record in which default_order_ tells whether order_ was chosen explicitly, so
 * readers need to look at the flag before the number.
 */
#pragma once
// How the property editor shows a node: text, colour, alias and inactive flags, and its order.
#include "tovak/BasicStrDup.h"

#include <cstdint>

namespace tovak::properties {

class PropertyWndStyle {
public:
    PropertyWndStyle() = default;
    // Stores the flag and the number as given: unlike set_order(), passing an order here does not
    // clear default_order.
    PropertyWndStyle(const BasicStrDup& text, uint32_t color, bool alias, bool inactive, bool spare, bool default_order,
                     int32_t order)
        : text_(text), color_(color), alias_(alias), inactive_(inactive), spare_(spare), default_order_(default_order),
          order_(order)
    {}

    const BasicStrDup& text() const { return text_; }
    uint32_t color() const { return color_; } // 0xRRGGBB
    bool alias() const { return alias_; }
    bool inactive() const { return inactive_; }
    bool spare() const { return spare_; }
    bool default_order() const { return default_order_; }
    int32_t order() const { return order_; }

    void set_text(const BasicStrDup& text) { text_ = text; }
    void set_color(uint32_t color) { color_ = color; }
    void set_alias(bool on) { alias_ = on; }
    void set_inactive(bool on) { inactive_ = on; }
    void set_spare(bool on) { spare_ = on; }
    // Leaves order_ untouched: after set_order(5) and set_default_order(true), order() still
    // returns 5.
    void set_default_order(bool on) { default_order_ = on; }
    void set_order(int32_t order)
    {
        order_ = order;
        // Even set_order(0) counts as an explicit choice, which the number alone could not show,
        // as 0 is also the initial value.
        default_order_ = false;
    }

private:
    BasicStrDup text_;
    uint32_t color_ = 0;
    bool alias_ = false;
    bool inactive_ = false;
    bool spare_ = false;
    bool default_order_ = true;
    int32_t order_ = 0;
};

} // namespace tovak::properties
