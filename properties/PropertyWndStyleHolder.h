#pragma once
// The property editor's display styles by node path; exists only while the editor is on. The
// editor link sets the change callback, which hears every stored style's path.
#include "properties/PropertyWndStyle.h"
#include "properties/TextLess.h"
#include "tovak/BasicStrDup.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tovak::properties {

class PropertyWndStyleHolder {
public:
    struct AttributeStyle {
        PropertyWndStyle style;
        std::wstring text;
    };
    using ChangeCallback = std::function<void(const BasicStrDup& path)>;

    static void create();
    static PropertyWndStyleHolder* instance();
    static void destroy();

    virtual ~PropertyWndStyleHolder() = default;
    void set_style(const BasicStrDup& path, const PropertyWndStyle& style);
    const PropertyWndStyle* style(const BasicStrDup& path) const;
    const PropertyWndStyle* attribute_style(const BasicStrDup& path, const BasicStrDup& name) const;
    void set_change_callback(ChangeCallback callback) { callback_ = std::move(callback); }

private:
    std::map<BasicStrDup, PropertyWndStyle, TextLess> styles_;
    std::map<BasicStrDup, std::map<BasicStrDup, AttributeStyle, TextLess>, TextLess> attribute_styles_;
    ChangeCallback callback_;
};

// The instance's style of the path, or none when there is no instance.
const PropertyWndStyle* property_wnd_style(const BasicStrDup& path);
const PropertyWndStyle* property_wnd_attribute_style(const BasicStrDup& path, const BasicStrDup& name);

} // namespace tovak::properties
