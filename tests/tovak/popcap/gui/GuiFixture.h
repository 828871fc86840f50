/*
 * Gives the GUI tests a working screen stack with no application behind it. A test builds the
 * widget manager and screen system together, pushes screens that append their hooks to a shared
 * log, and puts event-answering controls on them. It then drives updates, frames or input and
 * compares the log with the expected order. The log is held by reference throughout, so it has to
 * be declared before, and outlive, whatever writes to it.
 */
#pragma once
// A widget manager without an application, the framework screen system over it, and screens
// whose hooks and controls note what happens to them.
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"
#include "tovak/popcap/gui/SexyInputProcessor.h"

#include <memory>
#include <string>
#include <vector>

namespace guitest {

using Log = std::vector<std::string>;

// A screen that writes its hooks into a log as "<name>.<hook>".
class LoggingScreen : public tovak::popcap::BasicScreen {
public:
    LoggingScreen(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void note(const char* hook) { log.push_back(name + "." + hook); }
    void on_enter() override
    {
        // The hooks write their note before calling the base class, so anything the base hook sets
        // off appears later in the log.
        note("enter");
        BasicScreen::on_enter();
    }
    void on_leave() override
    {
        note("leave");
        BasicScreen::on_leave();
    }
    void on_pushed() override
    {
        note("pushed");
        BasicScreen::on_pushed();
        // Runs after the base hook, so a test can change the screen stack from inside a push; left
        // empty, it is skipped.
        if (on_pushed_action)
            on_pushed_action();
    }
    void on_popped() override
    {
        note("popped");
        BasicScreen::on_popped();
    }
    void on_activated() override
    {
        note("activated");
        BasicScreen::on_activated();
    }
    void on_deactivated() override
    {
        note("deactivated");
        BasicScreen::on_deactivated();
    }
    void on_input_enabled() override
    {
        note("input_enabled");
        BasicScreen::on_input_enabled();
    }
    void on_input_disabled() override
    {
        note("input_disabled");
        BasicScreen::on_input_disabled();
    }
    void update() override
    {
        note("update");
        BasicScreen::update();
        if (update_action)
            update_action();
    }
    // These two do not call the base class: the note replaces its reaction to the key or click.
    void on_escape_key() override { note("escape"); }
    void on_unhandled_click() override { note("unhandled_click"); }

    std::string name;
    Log& log;
    std::function<void()> on_pushed_action;
    std::function<void()> update_action;
};

// A control that answers every event with the given interest and handled result.
class Probe : public tovak::popcap::Control {
public:
    Probe(std::string name, Log& log, bool first = false) : name(std::move(name)), log(log), first(first)
    {
        // A size other than zero, so that the control covers an area which mouse events can hit.
        set_dimensions({50, 50});
    }
    // Interest is declared in every event, whatever its kind; `first` only changes the second part
    // of the answer.
    tovak::popcap::EventInterest wants_event(const tovak::popcap::events::Event&) override { return {true, first}; }
    tovak::popcap::EventResult process_event(const tovak::popcap::events::Event& e) override
    {
        log.push_back(name);
        if (action)
            action(e);
        // Read at each event after the action has run, so the action itself can still change the
        // answer.
        return {handles};
    }
    std::string name;
    Log& log;
    bool first;
    bool handles = true;
    std::function<void(const tovak::popcap::events::Event&)> action;
};

struct Gui {
    Gui() : system(widgets) {}
    // Takes the screens out while both members are alive, before their own destructors run.
    ~Gui() { system.reset(); }
    tovak::popcap::SexyInputProcessor& input() { return *system.input_processor(); }

    // Declared before the system, which is constructed with a reference to it and so must be
    // destroyed first.
    Sexy::WidgetManager widgets{nullptr};
    tovak::popcap::ScreenSystem system;
};

} // namespace guitest
