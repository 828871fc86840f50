#pragma once
// The link to the optional external property editor window. The module is loaded on first use;
// when it is absent every operation does nothing and is_available answers false. Screens register
// list and command handlers that the window's requests are dispatched to, in id order.
#include "properties/PropertyManagerEvents.h"
#include "properties/popcap/PropertyWndInterface.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap {

// The program's side of the window: it enumerates the nodes of every manager, answers the window's
// questions from the editor's registries (none of which exist outside design mode), writes values,
// copies and removes subtrees, hands list and command requests to the link's dispatchers, and
// forwards every manager's events to the window.
class PropertyWndCallback : public prop_wnd::PropertyWndCallback, public properties::PropertyManagerEvents {
public:
    using ListFn = std::function<void(const std::string&, std::vector<std::string>&)>;
    using CommandFn = std::function<void(const std::string&, const std::string&)>;
    using ListExFn = std::function<void(const std::string&, const std::string&, std::vector<std::string>&)>;
    using CommandExFn =
        std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;

    ~PropertyWndCallback() override; // stops listening to every manager

    void set_window(prop_wnd::PropertyWndInterface* window) { window_ = window; }
    prop_wnd::PropertyWndInterface* window() const { return window_; }

    int32_t node_count() override { return static_cast<int32_t>(nodes_.size()); }
    properties::Properties* node_at(uint32_t index) override;
    bool has_holders(properties::Properties* node) override;
    bool save_window_pos() override { return save_window_pos_fn && save_window_pos_fn(); }
    bool is_widescreen() override { return widescreen_fn && widescreen_fn(); }
    properties::PropertyValueSelecter* get_value_selecter(const std::string& path, const std::string& name) override;
    properties::PropertyView* get_property_view(const std::string& path, const std::string& name) override;
    const properties::PropertyWndStyle* get_path_style(const std::string& path) override;
    const properties::PropertyWndStyle* get_attribute_style(const std::string& path, const std::string& name) override;
    void set_value(properties::Property* attribute, const std::string& text) override;
    void copy_subtree(const std::string& source, const std::string& destination) override;
    void remove_path(const std::string& path) override;
    void get_preview_size_by_key(const char* path, const char* name, const char* file, int32_t* width, int32_t* height,
                                 int32_t* stride, int32_t* format, int32_t mask) override;
    void get_preview_size(const char* path, int32_t* width, int32_t* height, int32_t* stride, int32_t* format,
                          int32_t mask) override;
    int32_t get_preview_image_by_key(const char* path, const char* name, const char* file, void* buffer, size_t size,
                                     int32_t mask) override;
    int32_t get_preview_image(const char* path, void* buffer, size_t size, int32_t mask) override;
    const std::vector<std::string>* list_values(const std::string& key) override;
    void run_command(const std::string& key, const std::string& value) override;
    const std::vector<std::string>* list_values_ex(const std::string& key1, const std::string& key2) override;
    void run_command_ex(const std::string& a, const std::string& b, const std::string& c,
                        const std::string& d) override;
    void save_all() override;
    void refresh() override;

    void on_node_added(properties::Properties& node) override;
    void on_node_removed(properties::Properties& node) override;
    void on_property_changed(properties::Property& attribute) override;
    void on_holder_added(properties::PropertyHolder& holder) override;
    void on_holder_removed(properties::PropertyHolder& holder) override;

    ListFn list_function;
    CommandFn command_function;
    ListExFn list_ex_function;
    CommandExFn command_ex_function;
    // What the application answers ("app/@save_window_pos", a screen ratio other than 4:3).
    std::function<bool()> save_window_pos_fn;
    std::function<bool()> widescreen_fn;

private:
    prop_wnd::PropertyWndInterface* window_ = nullptr;
    std::vector<properties::Properties*> nodes_;
    std::map<properties::Properties*, int32_t> holder_counts_;
    std::mutex holder_counts_lock_;
    std::vector<std::string> list_result_;
    std::vector<std::string> list_ex_result_;
};

class PropertyWnd {
public:
    using ListHandler = std::function<void(const std::string& key, std::vector<std::string>& out)>;
    using CommandHandler = std::function<void(const std::string& key, const std::string& value)>;
    using ListHandlerEx =
        std::function<void(const std::string& key1, const std::string& key2, std::vector<std::string>& out)>;
    using CommandHandlerEx =
        std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;

    static PropertyWnd& instance();
    static void destroy_instance();
    ~PropertyWnd();

    bool is_available();
    bool is_shown() const { return shown_; }
    void* show();
    void hide();
    bool selection(std::list<properties::Properties*>& out);
    void popup(properties::Properties* node, int x, int y);
    void select(properties::Properties* node);
    void add_to_selection(properties::Properties* node);
    void clear_selection();
    void manager_added(properties::PropertyManager* manager);
    void manager_removed(properties::PropertyManager* manager);
    void pages_changed();
    void page_changed(void* page);
    void set_text(const std::string& text);

    int32_t register_handlers(ListHandler list, CommandHandler command);
    void unregister_handlers(int32_t id);
    int32_t register_handlers_ex(ListHandlerEx list, CommandHandlerEx command);
    void unregister_handlers_ex(int32_t id);

    // The callback object the window holds (for the window's requests).
    PropertyWndCallback& callback() { return callback_; }

private:
    PropertyWnd() = default;
    void load_module();
    prop_wnd::PropertyWndInterface* window(); // loads, then calls the export
    prop_wnd::PropertyWndInterface* loaded_window() const;
    prop_wnd::NodeList node_list(properties::Properties* node) const;

    PropertyWndCallback callback_;
    void* module_ = nullptr;
    prop_wnd::InterfaceExport export_ = nullptr;
    bool shown_ = false;
    bool load_tried_ = false;
    std::map<int32_t, std::pair<ListHandler, CommandHandler>> handlers_;
    std::map<int32_t, std::pair<ListHandlerEx, CommandHandlerEx>> handlers_ex_;
    int32_t next_handler_id_ = 0;
    int32_t next_handler_ex_id_ = 0;
    std::string text_;
};

} // namespace tovak::popcap
