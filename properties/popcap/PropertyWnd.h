#pragma once
// The link to the optional external property editor window. The module is loaded on first use;
// when it is absent every operation does nothing and is_available answers false. Screens register
// list and command handlers that the window's requests are dispatched to, in id order.
#include "properties/popcap/PropertyWndInterface.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap {

// The program's side of the window: forwards the window's requests to the link's dispatchers and
// keeps the interface that manager events go to.
class PropertyWndCallback : public prop_wnd::PropertyWndCallback {
public:
    using ListFn = std::function<void(const std::string&, std::vector<std::string>&)>;
    using CommandFn = std::function<void(const std::string&, const std::string&)>;
    using ListExFn = std::function<void(const std::string&, const std::string&, std::vector<std::string>&)>;
    using CommandExFn =
        std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;

    void set_interface(prop_wnd::PropertyWndInterface* window) { window_ = window; }
    prop_wnd::PropertyWndInterface* window() const { return window_; }
    // Announces every manager of the selecter to the window again.
    void refresh();

    void list(const std::string& key, std::vector<std::string>& out) override;
    void command(const std::string& key, const std::string& value) override;
    void list_ex(const std::string& key1, const std::string& key2, std::vector<std::string>& out) override;
    void command_ex(const std::string& a, const std::string& b, const std::string& c, const std::string& d) override;

    ListFn list_fn;
    CommandFn command_fn;
    ListExFn list_ex_fn;
    CommandExFn command_ex_fn;

private:
    prop_wnd::PropertyWndInterface* window_ = nullptr;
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
