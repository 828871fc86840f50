/*
 * Lets the user pick, drag, nudge and align on-screen rectangles in an overlay widget that show
 * adds at the application's full size. Rectangles arrive through register_holder, while the
 * selection is read from PropertyWnd at each use and not stored here. Mouse and key handlers
 * gather a move in pending_move and commit it as one undo record, which Ctrl+Z and Ctrl+Shift+Z
 * then carry between the undo and redo lists. The order of the holders list is the stacking order,
 * with the back on top, for hit testing and for the wheel. Handlers, registration and hide work
 * under holders_lock, and the listener map has a second lock.
 */
#include "properties/popcap/PopCapVisualHoldersManager.h"

#include "properties/Properties.h"
#include "properties/ValueText.h"
#include "properties/popcap/PropertyWnd.h"
#include "properties/popcap/RectanglePropertyHolderBase.h"

#include "sexy/Color.h"
#include "sexy/Graphics.h"
#include "sexy/SexyAppBase.h"
#include "sexy/SysFont.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace tovak::popcap {

namespace {
// Not owned; set_instance stores it and the destructor clears it if it still points to the manager
// being destroyed.
PopCapVisualHoldersManager* g_instance = nullptr;
// Not owned and may be null, so show and hide test it before use.
VisualEditingCursor* g_cursor = nullptr;

// The four arrows must stay consecutive in the order left, up, right, down: KeyDown tests them as
// one range and uses k - key_left as a table row, so up gives 38 - 37 = 1.
constexpr int key_shift = 16, key_ctrl = 17, key_left = 37, key_up = 38, key_right = 39, key_down = 40, key_z = 'Z';
} // namespace

// Holds plain pointers to holders it does not own, so a holder has to be unregistered before it is
// destroyed.
class PopCapVisualHoldersManager::Impl : public Sexy::Widget {
public:
    using Holder = RectanglePropertyHolderBase;
    // One undo step: a single offset shared by a set of holders. During the drag of a grabbed
    // holder dx and dy hold the press point instead, until MouseUp turns them into a distance.
    struct MoveRecord {
        std::set<Holder*> holders;
        int dx = 0, dy = 0;
    };

    // A newly registered holder goes to the back and so lies on top.
    std::list<Holder*> holders;
    // Recursive because handlers that already hold holders_lock call selected(), which takes it
    // again, and KeyUp or KeyDown may reach listener code that comes back here.
    std::recursive_mutex listeners_lock, holders_lock;
    // Keyed by holder address; forget erases the entry, so a later holder at the same address does
    // not inherit old listeners.
    std::map<Holder*, std::list<std::shared_ptr<PopCapVisualHoldersEventListener>>> listeners;
    bool shown = false;
    bool ctrl_down = false;
    std::unique_ptr<Sexy::SysFont> label_font; // "Courier New" 8, made on the first label
    bool shift_down = false;
    // The last pointer position from a move or drag, kept because a wheel event brings no
    // coordinates.
    int mouse_x = 0, mouse_y = 0;
    // The holder dragged with the left button; null when the press hit nothing or Shift was held,
    // in which case a Shift drag moves the whole selection.
    Holder* grabbed = nullptr;
    Holder* hovered = nullptr;
    // The pointer position up to which a drag has been applied; each drag event adds only the
    // difference from it.
    int last_x = 0, last_y = 0;
    // The newest record is at the back of both lists.
    std::list<MoveRecord> undo, redo;
    bool took_ctrl_z = false; // the last key press was Ctrl+Z, whose character may follow
    // Set while a move is open. A drag of one holder is closed by MouseUp, and moves of the
    // selection are closed by KeyUp.
    std::unique_ptr<MoveRecord> pending_move;

    bool shift_held() const { return key_state(key_shift, shift_down); }
    bool ctrl_held() const { return key_state(key_ctrl, ctrl_down); }

    // The framework's key table when there is an application, else the keys this widget saw.
    static bool key_state(int key, bool seen)
    {
        // Either source is enough: a key counts as held if the framework's table or this widget
        // has it down.
        if (Sexy::gSexyAppBase && Sexy::gSexyAppBase->mWidgetManager)
            return Sexy::gSexyAppBase->mWidgetManager->mKeyDown[key] || seen;
        return seen;
    }
    // At a press: the key as the system holds it now, where the system tells.
    static bool live_key_state(int key, bool seen)
    {
        // -1 means the state is unknown, as when there is no application; the answer then comes
        // from key_state.
        const int live = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->GetLiveKeyState(key) : -1;
        return live >= 0 ? live != 0 : key_state(key, seen);
    }

    // Finds the holders of the nodes selected in the property window. Nodes without a holder add
    // nothing, and a node with several holders adds them all. The result follows the order of the
    // selection, which matters to align, as it takes the first entry as its reference.
    std::vector<Holder*> selected()
    {
        std::vector<Holder*> out;
        std::list<properties::Properties*> nodes;
        if (!PropertyWnd::instance().selection(nodes))
            return out;
        // Taken here as well because show calls this without holding the lock.
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        for (properties::Properties* node : nodes) {
            if (node && node->is_link())
                node = &node->top(); // a selected alias stands for the node it links to
            for (Holder* h : holders)
                if (h->properties() == node)
                    out.push_back(h);
        }
        return out;
    }

    // Calls fn for each listener of each target while listeners_lock is held; a target without
    // listeners is skipped.
    template <class Fn>
    void notify(const std::vector<Holder*>& targets, Fn fn)
    {
        std::lock_guard<std::recursive_mutex> guard(listeners_lock);
        for (Holder* h : targets) {
            auto it = listeners.find(h);
            if (it != listeners.end())
                for (auto& l : it->second)
                    fn(*l, *h);
        }
    }

    // The right and bottom edges are outside: a holder at x = 10 with width 5 covers 10 to 14, and
    // one of zero width or height is never hit.
    static bool contains(const Holder& h, int x, int y)
    {
        const auto p = h.screen_position();
        const auto d = h.dimensions();
        return x >= p.x() && x < p.x() + d.width() && y >= p.y() && y < p.y() + d.height();
    }

    // Walks from the back of the list so that the topmost editable holder wins. The caller holds
    // holders_lock.
    Holder* hit(int x, int y)
    {
        for (auto it = holders.rbegin(); it != holders.rend(); ++it)
            if ((*it)->is_editable_on_screen() && contains(**it, x, y))
                return *it;
        return nullptr;
    }

    static void move(Holder& h, int dx, int dy)
    {
        // Works on the stored position, while hit testing uses the screen position; adding an
        // offset means the two need not be equal.
        const auto p = h.position();
        h.set_position(math::Point2<int>(p.x() + dx, p.y() + dy));
    }

    void commit(const MoveRecord& record)
    {
        // A drag that ends where it began leaves no record and keeps the redo list.
        if (record.dx == 0 && record.dy == 0)
            return;
        undo.push_back(record);
        // Undone moves were made from positions that the new move has changed, so they can no
        // longer be redone.
        redo.clear();
    }

    void move_selection(int dx, int dy)
    {
        const std::vector<Holder*> sel = selected();
        // The first step opens the record and fixes its holders; later steps only add to the
        // offset. Three repeats of Shift+Right before a key is released give one record with dx =
        // 3.
        if (!pending_move) {
            pending_move = std::make_unique<MoveRecord>();
            pending_move->holders.insert(sel.begin(), sel.end());
        }
        for (Holder* h : sel)
            move(*h, dx, dy);
        pending_move->dx += dx;
        pending_move->dy += dy;
    }

    // Lines up the selection with its first holder on the side of the arrow pressed. For the right
    // side, a reference at x = 100 of width 50 puts a holder of width 20 at 100 + 50 - 20 = 130,
    // so both end at 150.
    void align(int key)
    {
        if (grabbed)
            return;
        const std::vector<Holder*> sel = selected();
        if (!pending_move) {
            pending_move = std::make_unique<MoveRecord>();
            pending_move->holders.insert(sel.begin(), sel.end());
        }
        if (sel.empty())
            return;
        const auto r = sel.front()->position();
        const auto rd = sel.front()->dimensions();
        // Starts at 1 because the first holder is the reference and stays in place.
        for (size_t i = 1; i < sel.size(); ++i) {
            const auto p = sel[i]->position();
            const auto d = sel[i]->dimensions();
            int x = p.x(), y = p.y();
            if (key == key_left)
                x = r.x();
            else if (key == key_right)
                x = r.x() + rd.width() - d.width();
            else if (key == key_up)
                y = r.y();
            else
                y = r.y() + rd.height() - d.height();
            sel[i]->set_position(math::Point2<int>(x, y));
        }
    }

    // Drops the pointers to a holder that is going away, so no later event or undo step reaches
    // it. The caller holds holders_lock.
    void forget(Holder* h)
    {
        if (hovered == h)
            hovered = nullptr;
        if (grabbed == h)
            grabbed = nullptr;
        for (std::list<MoveRecord>* records : {&undo, &redo})
            for (auto it = records->begin(); it != records->end();) {
                it->holders.erase(h);
                // A record left without holders is removed, or Ctrl+Z would spend a step on moving
                // nothing. erase returns the next element, which is why the loop header has no
                // increment.
                it = it->holders.empty() ? records->erase(it) : std::next(it);
            }
        if (pending_move)
            pending_move->holders.erase(h);
        {
            std::lock_guard<std::recursive_mutex> guard(listeners_lock);
            listeners.erase(h);
        }
    }

    // Every handler holds holders_lock while it works, so that holders made or destroyed on another
    // thread (the level loading) do not change the list, the hovered or grabbed holder or the history
    // under it; listeners_lock is always taken inside it, never the other way round.
    void MouseMove(int x, int y) override
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        mouse_x = x;
        mouse_y = y;
        hovered = hit(x, y);
    }

    void MouseDown(int x, int y, int button, int) override
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        if (button == 0) {
            // A selection move is still open until a key is released; starting a drag now would
            // replace its record before KeyUp commits it.
            if (pending_move)
                return;
            last_x = x;
            last_y = y;
            // The live key state is asked because a press may come before this widget has seen the
            // key.
            if (!live_key_state(key_shift, shift_down))
                grabbed = hit(x, y);
            if (grabbed) {
                pending_move = std::make_unique<MoveRecord>();
                pending_move->holders.insert(grabbed);
                // The press point is parked here until release: a press at (100, 80) and a release
                // at (130, 75) become the offset (30, -5).
                pending_move->dx = x;
                pending_move->dy = y;
            }
            return;
        }
        if (button != 1)
            return; // the middle button does nothing here
        // The right button: select in the window and open its menu.
        notify(selected(), [](PopCapVisualHoldersEventListener& l, Holder& h) { l.on_deselected(h); });
        // The old selection has just been told on_deselected; this must come before the window's
        // selection changes, since selected() reads it from there.
        if (Holder* h = hit(x, y)) {
            if (live_key_state(key_ctrl, ctrl_down)) {
                PropertyWnd::instance().add_to_selection(h->properties());
            } else {
                // The menu opens at the point on the desktop.
                const Sexy::Point at = Sexy::Point(x, y) + GetAbsPos() +
                                       (Sexy::gSexyAppBase ? Sexy::gSexyAppBase->GetClientOrigin() : Sexy::Point());
                PropertyWnd::instance().select(h->properties());
                PropertyWnd::instance().popup(h->properties(), at.mX, at.mY);
            }
        } else {
            PropertyWnd::instance().clear_selection();
        }
        // Read again after the change, so a holder that stays selected under Ctrl gets
        // on_deselected and then on_selected.
        notify(selected(), [](PopCapVisualHoldersEventListener& l, Holder& h) { l.on_selected(h); });
    }

    void MouseDrag(int x, int y) override
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        mouse_x = x;
        mouse_y = y;
        if (grabbed && !shift_held()) {
            move(*grabbed, x - last_x, y - last_y);
            last_x = x;
            last_y = y;
        } else if (shift_held()) {
            const int dx = x - last_x, dy = y - last_y;
            last_x = x;
            last_y = y;
            // An event without distance must not open pending_move, because MouseDown ignores left
            // presses while one is open.
            if ((dx || dy) && !grabbed)
                move_selection(dx, dy);
        }
    }

    void MouseUp(int x, int y, int button, int) override
    {
        if (button != 0)
            return;
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        // Only the drag of a grabbed holder ends here; a Shift drag of the selection stays open
        // until KeyUp.
        if (grabbed && pending_move) {
            pending_move->dx = x - pending_move->dx;
            pending_move->dy = y - pending_move->dy;
            commit(*pending_move);
            pending_move.reset();
        }
        grabbed = nullptr;
    }

    // Cycles through overlapping holders under the pointer: up sends the topmost to the bottom,
    // down lifts the lowest to the top. With A, B, C all under the pointer, up gives C, A, B and
    // down gives B, C, A.
    void MouseWheel(int delta) override
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        if (delta > 0) {
            for (auto it = holders.rbegin(); it != holders.rend(); ++it)
                if ((*it)->is_editable_on_screen() && contains(**it, mouse_x, mouse_y)) {
                    Holder* h = *it;
                    // A reverse iterator's base() is the element after the one it refers to, so
                    // the next one's base() is the element itself. The loop has to stop after the
                    // erase.
                    holders.erase(std::next(it).base());
                    holders.push_front(h);
                    break;
                }
        } else if (delta < 0) {
            for (auto it = holders.begin(); it != holders.end(); ++it)
                if ((*it)->is_editable_on_screen() && contains(**it, mouse_x, mouse_y)) {
                    Holder* h = *it;
                    holders.erase(it);
                    holders.push_back(h);
                    break;
                }
        }
        // The pointer has not moved, but another holder may now be on top beneath it.
        hovered = hit(mouse_x, mouse_y);
    }

    void KeyDown(Sexy::KeyCode key) override
    {
        const int k = static_cast<int>(key);
        if (k == key_shift)
            shift_down = true;
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        {
            std::lock_guard<std::recursive_mutex> listeners_guard(listeners_lock);
            if (k == key_ctrl) {
                ctrl_down = true;
                for (auto& [h, list] : listeners)
                    for (auto& l : list)
                        l->set_ctrl_down(true);
            }
            // Sent at every key press, not only for Shift, and to all listeners whether their
            // holder is selected or not.
            for (auto& [h, list] : listeners)
                for (auto& l : list)
                    l->set_shift_down(shift_held());
        }
        // Remembered so that KeyChar does not step the history a second time for the same press;
        // any other key press resets it.
        took_ctrl_z = k == key_z && ctrl_held();
        if (took_ctrl_z)
            step_history();
        if (k >= key_left && k <= key_down) {
            // One pixel per press, in the order left, up, right, down; y grows downwards, so up is
            // -1.
            static const int steps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
            // Ctrl is tested first, so Ctrl+Shift with an arrow aligns and does not nudge.
            if (ctrl_held())
                align(k);
            else if (shift_held() && !grabbed)
                move_selection(steps[k - key_left][0], steps[k - key_left][1]);
        }
        notify(selected(), [k](PopCapVisualHoldersEventListener& l, Holder& h) { l.on_key_down(h, k); });
    }

    void KeyUp(Sexy::KeyCode key) override
    {
        const int k = static_cast<int>(key);
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        // Releasing any key closes a selection move. With a holder grabbed the record must be left
        // alone, because its dx and dy still hold the press point and not a distance.
        if (!grabbed && pending_move) {
            commit(*pending_move);
            pending_move.reset();
        }
        if (k == key_shift)
            shift_down = false;
        if (k == key_ctrl) {
            ctrl_down = false;
            std::lock_guard<std::recursive_mutex> guard(listeners_lock);
            for (auto& [h, list] : listeners)
                for (auto& l : list)
                    l->set_ctrl_down(false);
        }
    }

    // Ctrl+Z: undo the last move; with Shift, redo the last undone one.
    void step_history()
    {
        std::list<MoveRecord>& from = shift_held() ? redo : undo;
        std::list<MoveRecord>& to = shift_held() ? undo : redo;
        // Records keep the offset of the original move, and only the sign changes: dx = 5 takes a
        // holder from 25 back to 20 on undo and to 25 again on redo.
        const int sign = shift_held() ? 1 : -1;
        if (from.empty())
            return;
        MoveRecord record = from.back();
        from.pop_back();
        // A holder that is no longer in the list is passed over.
        for (Holder* h : record.holders)
            if (std::find(holders.begin(), holders.end(), h) != holders.end())
                move(*h, sign * record.dx, sign * record.dy);
        // The record moves over unchanged, so it can go back and forth between the lists any
        // number of times.
        to.push_back(std::move(record));
    }

    void KeyChar(wchar_t c) override
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        // The character a system sends after the key's press (SDL sends none) was taken already.
        if (c == 26 && !took_ctrl_z)
            step_history();
        // The flag covers one character only; a further 26 without a key press of its own does
        // step the history.
        if (c == 26)
            took_ctrl_z = false;
        const char16_t ch = static_cast<char16_t>(c);
        notify(selected(), [ch](PopCapVisualHoldersEventListener& l, Holder& h) { l.on_key_char(h, ch); });
    }

    static void frame(Sexy::Graphics* g, const Holder& h, const Sexy::Color& fill, const Sexy::Color& outline)
    {
        const Sexy::Color saved = g->GetColor();
        const auto p = h.screen_position();
        // One less than the size, so the right and bottom lines fall inside the rectangle: width
        // 10 at x = 20 puts the right line at column 29.
        const int w = h.dimensions().width() - 1, ht = h.dimensions().height() - 1;
        g->SetColor(fill);
        g->FillRect(p.x(), p.y(), w, ht);
        g->SetColor(outline);
        g->FillRect(p.x(), p.y(), w + 1, 1);
        g->FillRect(p.x(), p.y() + ht, w + 1, 1);
        g->FillRect(p.x(), p.y(), 1, ht + 1);
        g->FillRect(p.x() + w, p.y(), 1, ht + 1);
        g->SetColor(saved);
    }

    Sexy::Font& font()
    {
        if (!label_font)
            label_font = std::make_unique<Sexy::SysFont>(Sexy::gSexyAppBase, "Courier New", 8);
        return *label_font;
    }

    // Turns each byte into one character without decoding. The unsigned char matters: with a
    // signed char, bytes from 0x80 up would become negative before widening.
    static std::wstring wide(const std::string& text)
    {
        std::wstring out;
        for (unsigned char c : text)
            out += static_cast<wchar_t>(c);
        return out;
    }

    // A box of (0, 0, 0, 180) with the text in white at (text_x, baseline).
    void label(Sexy::Graphics* g, const Sexy::Rect& box, const std::wstring& text, int text_x, int baseline,
               const Sexy::Rect& screen)
    {
        const Sexy::Color saved = g->GetColor();
        g->SetColor(Sexy::Color(0, 0, 0, 180));
        g->FillRect(box.mX, box.mY, box.mWidth, box.mHeight);
        g->SetColor(saved);
        font().DrawString(g, text_x, baseline, text, Sexy::Color(255, 255, 255, 255), screen);
    }

    // The stored position over the top-left corner, the name over the middle of the top edge and
    // the size under the bottom-right corner; labels that would leave the screen move inside.
    void labels(Sexy::Graphics* g, const Holder& h)
    {
        // Without an application the widget's own size stands in for the screen.
        const int screen_w = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidth : mWidth;
        const int screen_h = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHeight : mHeight;
        const Sexy::Rect screen(0, 0, screen_w, screen_h);
        Sexy::Font& f = font();
        const int fh = f.GetHeight(), fa = f.GetAscent();
        const auto p = h.screen_position();
        const int x = p.x(), y = p.y(), w = h.dimensions().width(), ht = h.dimensions().height();

        const std::wstring position = wide(properties::pair_text(h.position().x(), h.position().y()));
        int tw = f.StringWidth(position);
        // Four pixels wider than the text, which starts two pixels in.
        Sexy::Rect box(x, y - fh - 2, tw + 4, fh + 2);
        int baseline = y - 4;
        // No room above the holder, so the label goes just inside its top-left corner. With y = 5
        // and a font height of 12 the top would be 5 - 12 - 2 = -9, and it becomes 6.
        if (box.mY < 0) {
            box.mX = x + 1;
            box.mY = y + 1;
            baseline = y + fa + 2;
        }
        label(g, box, position, box.mX + 2, baseline, screen);
        // Kept so that the name label can start to the right of this one.
        const int position_right = box.mX + box.mWidth;

        const std::string path = h.path().str();
        // A path without '/' is taken whole, since npos + 1 wraps to 0.
        const std::wstring name = wide(path.substr(path.find_last_of('/') + 1));
        if (!name.empty()) {
            tw = f.StringWidth(name);
            box = Sexy::Rect(x + (w - tw) / 2, y - fh - 2, tw + 4, fh + 2);
            // On a narrow holder the centred name would cover the position label, so it is pushed
            // one pixel past it.
            if (box.mX <= position_right)
                box.mX = position_right + 1;
            baseline = y - 4;
            if (box.mY < 0) {
                box.mY = y + 1;
                box.mX += 1;
                baseline = y + fa + 2;
            }
            label(g, box, name, box.mX + 2, baseline, screen);
        }

        const std::wstring size = wide(std::to_string(w) + " x " + std::to_string(ht));
        tw = f.StringWidth(size);
        // The box ends at the holder's right edge: the left side x + w - tw - 4 plus the width tw
        // + 4 gives x + w.
        box = Sexy::Rect(x + w - tw - 4, y + ht, tw + 4, fh + 2);
        baseline = y + ht + fa + 1;
        // Below the screen, the label moves inside the holder, its box ending one pixel short of
        // the right and bottom edges.
        if (box.mY + box.mHeight > screen_h) {
            box = Sexy::Rect(x + w - tw - 5, y + ht - fh - 3, tw + 4, fh + 2);
            baseline = y + ht - 3;
        }
        label(g, box, size, x + w - tw - 3, baseline, screen);
    }

    void Draw(Sexy::Graphics* g) override
    {
        std::lock_guard<std::recursive_mutex> guard(holders_lock);
        // Selection frames come first, so the red frame of the grabbed or hovered holder is drawn
        // over them.
        for (Holder* h : selected())
            frame(g, *h, Sexy::Color(155, 155, 255, 25), Sexy::Color(0, 0, 255, 255));
        // A grabbed holder wins over the hovered one, which can differ because MouseDrag does not
        // update hovered.
        if (Holder* h = grabbed ? grabbed : hovered) {
            if (grabbed)
                frame(g, *h, Sexy::Color(255, 255, 155, 25), Sexy::Color(255, 0, 0, 255));
            else
                frame(g, *h, Sexy::Color(255, 255, 255, 25), Sexy::Color(255, 0, 0, 255));
            labels(g, *h);
        }
    }
};

PopCapVisualHoldersManager::PopCapVisualHoldersManager() : impl_(new Impl()) {}

// The widget has to leave the widget manager through hide before it is deleted, or the manager
// would keep a pointer to freed memory.
PopCapVisualHoldersManager::~PopCapVisualHoldersManager()
{
    if (g_instance == this)
        g_instance = nullptr;
    if (impl_->shown)
        hide();
    delete impl_;
}

// Hands the same pointer to the holder registry; ownership stays with the caller.
void PopCapVisualHoldersManager::set_instance(PopCapVisualHoldersManager* manager)
{
    g_instance = manager;
    set_rectangle_holder_registry(manager);
}

PopCapVisualHoldersManager* PopCapVisualHoldersManager::instance() { return g_instance; }
// False as well when no instance is set.
bool PopCapVisualHoldersManager::is_active() { return g_instance && g_instance->is_shown(); }
void PopCapVisualHoldersManager::set_cursor_hand_over(VisualEditingCursor* cursor) { g_cursor = cursor; }
VisualEditingCursor* PopCapVisualHoldersManager::cursor_hand_over() { return g_cursor; }
bool PopCapVisualHoldersManager::is_shown() const { return impl_->shown; }

void PopCapVisualHoldersManager::show()
{
    // A second call must not add the widget or save the cursor state again, as hide undoes both
    // only once.
    if (impl_->shown)
        return;
    // Without a widget manager the overlay still counts as shown and its listeners are still told.
    Sexy::WidgetManager* wm = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidgetManager : nullptr;
    if (wm) {
        // Done at every show, so the overlay takes the application's present size.
        impl_->Resize(0, 0, Sexy::gSexyAppBase->mWidth, Sexy::gSexyAppBase->mHeight);
        wm->AddWidget(impl_);
    }
    impl_->shown = true;
    if (wm)
        wm->SetFocus(impl_);
    impl_->notify(impl_->selected(), [](PopCapVisualHoldersEventListener& l, Impl::Holder& h) { l.on_selected(h); });
    // The plain pointer while editing; the game's cursor comes back at hide.
    if (g_cursor)
        g_cursor->save_cursor_state();
}

void PopCapVisualHoldersManager::hide()
{
    std::lock_guard<std::recursive_mutex> guard(impl_->holders_lock);
    if (!impl_->shown)
        return;
    // Only takes the widget out; the object, its holders and its listeners stay for the next show.
    if (Sexy::WidgetManager* wm = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidgetManager : nullptr)
        wm->RemoveWidget(impl_);
    impl_->shown = false;
    if (g_cursor)
        g_cursor->restore_cursor_state();
    impl_->notify(impl_->selected(), [](PopCapVisualHoldersEventListener& l, Impl::Holder& h) { l.on_deselected(h); });
    // The history lasts for one showing only, so a later Ctrl+Z cannot undo moves from before.
    impl_->undo.clear();
    impl_->redo.clear();
}

void PopCapVisualHoldersManager::register_holder(RectanglePropertyHolderBase& holder)
{
    std::lock_guard<std::recursive_mutex> guard(impl_->holders_lock);
    // Removing first keeps each holder in the list once; registering it again just brings it to
    // the top.
    impl_->holders.remove(&holder);
    impl_->holders.push_back(&holder);
}

void PopCapVisualHoldersManager::unregister_holder(RectanglePropertyHolderBase& holder)
{
    std::lock_guard<std::recursive_mutex> guard(impl_->holders_lock);
    // An unknown holder is ignored, so a second call for the same one does nothing.
    if (std::find(impl_->holders.begin(), impl_->holders.end(), &holder) == impl_->holders.end())
        return;
    // Runs under the same lock as the removal, so no handler sees the holder half removed.
    impl_->forget(&holder);
    impl_->holders.remove(&holder);
}

void PopCapVisualHoldersManager::add_listener(RectanglePropertyHolderBase& holder,
                                              std::shared_ptr<PopCapVisualHoldersEventListener> listener)
{
    // Tells the new listener the current Ctrl state at once; otherwise it would learn it only at
    // the next press or release of Ctrl. The listener must not be null, and this has to come
    // before the pointer is moved into the list.
    listener->set_ctrl_down(impl_->ctrl_down);
    std::lock_guard<std::recursive_mutex> guard(impl_->listeners_lock);
    impl_->listeners[&holder].push_back(std::move(listener));
}

// The reference is valid only while this manager exists.
Sexy::Widget& PopCapVisualHoldersManager::widget() { return *impl_; }

// A move still in progress is not counted until it is committed.
size_t PopCapVisualHoldersManager::undo_count() const { return impl_->undo.size(); }
size_t PopCapVisualHoldersManager::redo_count() const { return impl_->redo.size(); }

} // namespace tovak::popcap
