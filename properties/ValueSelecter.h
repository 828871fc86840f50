#pragma once
// Value selecters: what the live property editor may offer for an attribute instead of free text
// (a fixed list of texts, an array in the brace-list form, or an interface of a subclass's own),
// and the registry of selecters by node path and attribute name, which exists while the editor is on.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::properties {

class PropertyValueSelecter {
public:
    virtual ~PropertyValueSelecter() = default;
    // Called before the editor shows the selecter for that attribute; nothing here.
    virtual void prepare(const char* path, const char* name, void* unused);
};

class StringListPropertyValueSelecter : public PropertyValueSelecter {
public:
    virtual bool flag_a() const = 0;
    virtual bool flag_b() const = 0;
    virtual bool flag_c() const = 0;
    virtual bool is_string_list() const { return true; }
    virtual int32_t count() const = 0;
    // Raises std::out_of_range for an index outside the list.
    virtual const char* item(int32_t index) const = 0;
};

class StringsContainerPropertyValueSelecter : public StringListPropertyValueSelecter {
public:
    StringsContainerPropertyValueSelecter(std::vector<std::string> texts, bool a, bool b, bool c)
        : texts_(std::move(texts)), flag_a_(a), flag_b_(b), flag_c_(c)
    {}
    bool flag_a() const override { return flag_a_; }
    bool flag_b() const override { return flag_b_; }
    bool flag_c() const override { return flag_c_; }
    int32_t count() const override { return static_cast<int32_t>(texts_.size()); }
    const char* item(int32_t index) const override;

private:
    std::vector<std::string> texts_;
    bool flag_a_, flag_b_, flag_c_;
};

// The attribute's value is an array in the brace-list form.
class ArrayPropertyValueSelecter : public PropertyValueSelecter {};
// Bases of selecters with an interface of their own. The editor starts with begin_edit (the
// current value's text), polls is_accepted and poll_dismissed, reads edited_value once accepted
// and ends with end_edit.
class CustomPropertyValueSelecter : public PropertyValueSelecter {
public:
    virtual void begin_edit(const std::string& value) = 0;
    virtual void end_edit() = 0;
    virtual bool is_accepted() const = 0;
    virtual std::string edited_value() const = 0;
    virtual bool poll_dismissed() = 0;
};
// A value shown and edited as another text (a text the value names, say); set_text with the
// preview flag only shows the new text.
class TextPropertyValueSelecter : public PropertyValueSelecter {
public:
    virtual const char* text(const std::string& value) = 0; // valid until the next call
    virtual void set_text(const std::string& value, const std::string& text, bool preview) = 0;
};

using SelecterPtr = std::shared_ptr<PropertyValueSelecter>;
using SelecterRegistry = std::map<std::string, std::map<std::string, SelecterPtr>>;

// Pieces of the text between ";" (empty ones kept), each trimmed of blanks.
SelecterPtr make_strings_selecter(const std::string& text, bool a = false, bool b = false, bool c = false);
SelecterPtr make_strings_selecter(const std::vector<std::string>& texts, bool a = false, bool b = false,
                                  bool c = false);

void register_value_selecter(SelecterRegistry& registry, const std::string& path, const std::string& name,
                             SelecterPtr selecter);
SelecterPtr find_value_selecter(const SelecterRegistry& registry, const std::string& path, const std::string& name);
// The alignment words for the named values of the node at the path: "left; center; right" for each
// horizontal one and "top; center; bottom" for each vertical one, each with a selecter of its own.
void register_alignment_selecters(SelecterRegistry& registry, const std::string& path,
                                  std::initializer_list<const char*> horizontal,
                                  std::initializer_list<const char*> vertical = {});

// The process-wide registry: none unless the editor is on.
SelecterRegistry* selecter_registry();
void create_selecter_registry();
void destroy_selecter_registry();

// "{a}{b}{c}" holds a, b and c; "{{a}{b}}{{c}}" holds the lists [a, b] and [c]. No escaping.
bool parse_brace_list(const std::string& text, std::vector<std::string>& list);
bool parse_brace_groups(const std::string& text, std::vector<std::vector<std::string>>& lists);

} // namespace tovak::properties
