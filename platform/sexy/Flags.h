#pragma once
// Widget flags: what the framework does with a widget. A widget's flags are its parent's flags
// changed by the widget's modifier, starting from the widget manager's base flags at the top.
namespace Sexy {

enum WidgetFlags {
    WIDGETFLAGS_UPDATE = 1,
    WIDGETFLAGS_MARK_DIRTY = 2,
    WIDGETFLAGS_DRAW = 4,
    WIDGETFLAGS_CLIP = 8, // children are drawn and hit only inside the widget
    WIDGETFLAGS_ALLOW_MOUSE = 16,
    WIDGETFLAGS_ALLOW_FOCUS = 32,
};

struct FlagsMod {
    int mAddFlags = 0;
    int mRemoveFlags = 0;
};

inline int GetModFlags(int flags, const FlagsMod& mod) { return (flags | mod.mAddFlags) & ~mod.mRemoveFlags; }

// The flags in effect while walking the widget tree.
struct ModalFlags {
    int mOverFlags = 0;
    int mUnderFlags = 0;
    bool mIsOver = true;
    int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

} // namespace Sexy
