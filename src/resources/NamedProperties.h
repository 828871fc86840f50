#pragma once
// A named set of text parameters (the arguments of an action or a script callback) and its form in
// object streams: version 0, the name, the pair count, then each name and value. The optional form
// wraps a possibly empty pointer: version 1, a present byte, then the record.
#include "tovak/BasicStrDup.h"

#include <map>
#include <memory>
#include <string>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game {

class NamedProperties {
public:
    using Values = std::map<BasicStrDup, BasicStrDup, BasicStrDup::Less>;

    NamedProperties() = default;
    explicit NamedProperties(const BasicStrDup& name) : name(name) {}

    // The value of a name, inserted empty when missing, for assignment.
    BasicStrDup& value_slot(const BasicStrDup& key) { return values[key]; }

    // Each setter replaces the value of a present name or inserts the name.
    void set_text(const BasicStrDup& key, const std::string& text);
    void add_text(const BasicStrDup& key, const std::string& text);
    void set_bool(const BasicStrDup& key, bool value);
    // Each getter answers false and leaves out alone when the name is absent.
    bool get_text(const BasicStrDup& key, std::string& out) const;
    bool get_bool(const BasicStrDup& key, bool& out) const;   // exactly "true" is true
    bool get_int(const BasicStrDup& key, int& out) const;     // as atoi reads the text
    bool get_float(const BasicStrDup& key, float& out) const; // as atof reads the text

    static void parse_text(const BasicStrDup& value, std::string& out);
    static void parse_bool(const BasicStrDup& value, bool& out);
    static void parse_float(const BasicStrDup& value, float& out);
    static std::string format_bool(bool value);

    BasicStrDup name;
    Values values;
};

void write_named_properties(io::OStream& out, const NamedProperties& record); // stops when the stream fails
// Any version is accepted; a failed read keeps what was read before it.
void read_named_properties(io::IStream& in, NamedProperties& record);
void write_named_properties_ptr(io::OStream& out, const std::shared_ptr<NamedProperties>& record);
// Also reads a bare record (first word 0 or less) as a present one.
void read_named_properties_ptr(io::IStream& in, std::shared_ptr<NamedProperties>& record);
// Reads a string and interns it into the target while the stream stays good.
void read_name(io::IStream& in, BasicStrDup& target);

} // namespace tovak::popcap_game
