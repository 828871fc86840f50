#pragma once
// An updater that stores the converted text into a variable of the object and then calls the
// object back. A text that gives no value (a list of the wrong length) stores and calls nothing.
#include "properties/PropertyValueUpdaterBase.h"
#include "properties/ValueText.h"

#include <functional>
#include <memory>

namespace tovak::properties {

template <class T>
class ValueUpdater : public PropertyValueUpdaterBase {
public:
    // The variable is not owned and must outlive every registration; the callback may be empty.
    ValueUpdater(T* variable, std::function<void()> callback) : variable_(variable), callback_(std::move(callback)) {}

    void apply(const std::string& text) override
    {
        std::optional<T> value = ValueConversion<T>::from_text(text);
        if (!value)
            return;
        *variable_ = std::move(*value);
        if (callback_)
            callback_();
    }

private:
    T* variable_;
    std::function<void()> callback_;
};

// For every T with a ValueConversion: float, int, unsigned, bool, std::string, BasicStrDup,
// Point2<int>, Point2<float>, Vector2<int>, Dimensions2<int>, and the types that add their own
// (the framework colour with properties/popcap/ColorConversion.h).
template <class T>
PropertyValueUpdaterPtr make_value_updater(T* variable, std::function<void()> callback = {})
{
    return std::make_shared<ValueUpdater<T>>(variable, std::move(callback));
}

// A bool updater: true exactly for the text "true" (a capital, a digit or a blank gives false); the
// callback follows every update.
inline PropertyValueUpdaterPtr make_bool_updater(bool* target, std::function<void()> callback = {})
{
    return make_value_updater(target, std::move(callback));
}

// A float position updater: a text of exactly two numbers is stored and called back; others are not.
inline PropertyValueUpdaterPtr make_float_point_updater(math::Point2<float>* target,
                                                        std::function<void()> callback = {})
{
    return make_value_updater(target, std::move(callback));
}

} // namespace tovak::properties
