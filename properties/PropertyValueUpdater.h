#pragma once
// An updater that passes the converted text to a setter of the object.
#include "properties/PropertyValueUpdaterBase.h"
#include "properties/ValueText.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace tovak::properties {

// The error of calling an empty setter.
class EmptyCallError : public std::bad_function_call {
public:
    const char* what() const noexcept override { return "call to empty boost::function"; }
};

// How a setter's argument is made from the text: as a variable's, except that floats accept a
// decimal comma (its first "," is read as "."), and colours take the first four numbers of a
// longer list.
template <class T>
struct SetterConversion : ValueConversion<T> {};

template <>
struct SetterConversion<float> {
    static std::optional<float> from_text(std::string t)
    {
        const size_t comma = t.find(',');
        if (comma != std::string::npos)
            t[comma] = '.';
        return static_cast<float>(text_to_double(t));
    }
};

// T is a plain type or a constant reference.
template <class T>
class PropertyValueUpdater : public PropertyValueUpdaterBase {
public:
    using Value = std::remove_cvref_t<T>;

    explicit PropertyValueUpdater(std::function<void(T)> setter) : setter_(std::move(setter)) {}

    void apply(const std::string& text) override
    {
        std::optional<Value> value = SetterConversion<Value>::from_text(text);
        if (!value)
            return;
        if (!setter_)
            throw EmptyCallError();
        setter_(*value);
    }

private:
    std::function<void(T)> setter_;
};

// An int updater calling the function with the converted text.
inline PropertyValueUpdaterPtr make_int_updater(std::function<void(int)> setter)
{
    return std::make_shared<PropertyValueUpdater<int>>(std::move(setter));
}

inline PropertyValueUpdaterPtr make_property_value_updater(std::function<void(const std::string&)> setter)
{
    return std::make_shared<PropertyValueUpdater<const std::string&>>(std::move(setter));
}

} // namespace tovak::properties
