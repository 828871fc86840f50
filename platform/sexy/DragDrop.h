#pragma once
// Files dropped on the window, in the shape of OLE drag and drop: a drop target registered for the
// window is told of a drag entering, moving over it, leaving and dropping, with the dragged data
// offering its list of file names. The window backend reports a drop as one begin, one file
// event per file and one completion at the pointer (SDL's drop events); the application then runs
// enter, over and drop on the window's target at that point, in window client coordinates.
#include "sexy/Point.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sexy {

using HResult = int32_t;
inline constexpr HResult kResultOk = 0;
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kInvalidPointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult kNotRegistered = static_cast<HResult>(0x80040100u);     // DRAGDROP_E_NOTREGISTERED
inline constexpr HResult kAlreadyRegistered = static_cast<HResult>(0x80040101u); // DRAGDROP_E_ALREADYREGISTERED
inline constexpr HResult kInvalidWindow = static_cast<HResult>(0x80040102u);     // DRAGDROP_E_INVALIDHWND

// Drop effects, as OLE's DROPEFFECT bits.
enum : uint32_t { kDropEffectNone = 0, kDropEffectCopy = 1, kDropEffectMove = 2, kDropEffectLink = 4 };

enum class InterfaceId { Unknown, DropTarget, Other };

class IUnknown {
public:
    virtual HResult QueryInterface(InterfaceId id, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// The dragged data.
class DropData {
public:
    virtual ~DropData() = default;
    // The dragged files' names (UTF-8 paths); false when the data holds no file list.
    virtual bool GetFileNames(std::vector<std::string>& names) const = 0;
};

class IDropTarget : public IUnknown {
public:
    virtual HResult DragEnter(const DropData* data, uint32_t keyState, const Point& point, uint32_t* effect) = 0;
    virtual HResult DragOver(uint32_t keyState, const Point& point, uint32_t* effect) = 0;
    virtual HResult DragLeave() = 0;
    virtual HResult Drop(const DropData* data, uint32_t keyState, const Point& point, uint32_t* effect) = 0;

protected:
    ~IDropTarget() = default;
};

// The window's registration; the target is borrowed until revoked. A null window is refused with
// kInvalidWindow.
HResult RegisterDragDrop(void* window, IDropTarget* target);
HResult RevokeDragDrop(void* window);
IDropTarget* GetRegisteredDropTarget(void* window);
// Whether the window takes dropped files (recorded for the window; drops reach a registered
// target either way, as OLE drops do).
void DragAcceptFiles(void* window, bool accept);
bool AcceptsDroppedFiles(void* window);

// A drop of these files at the point: enter, over and drop on the window's registered target.
// Nothing happens without one.
void DeliverFileDrop(void* window, const std::vector<std::string>& files, const Point& point);

} // namespace Sexy
