#pragma once
// The base of every object saved in object records. save writes the object's fields in an order of
// its own; load reads them back in the same order.
namespace tovak::io {

class OStream;
class IStream;

class Object {
public:
    virtual void save(OStream& out) const = 0;
    virtual void load(IStream& in) = 0;
    virtual ~Object() = default;

    // The class name the object is saved under ("class tovak::..."), spelt as stored data has it;
    // empty for classes that are only saved with an explicit name.
    virtual const char* class_name() const { return ""; }
};

} // namespace tovak::io
