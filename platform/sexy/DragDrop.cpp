/*
 * Keeps one table for the whole process, from a window's address to its drop target and its
 * accepts-files mark, and plays a file drop to the target as three calls in a row. An entry stays
 * while either part is set and is erased when both are gone, so the two can be set and cleared in
 * any order.
 */
#include "sexy/DragDrop.h"

#include <map>

namespace Sexy {

namespace {

struct Registration {
    IDropTarget* target = nullptr;
    bool accepts_files = false;
};

std::map<void*, Registration>& registrations()
{
    static std::map<void*, Registration> map;
    return map;
}

// Refers to the caller's list without copying it, and itself lives only during DeliverFileDrop. A
// target that wants the names later must copy them out during the call.
class FileListData : public DropData {
public:
    explicit FileListData(const std::vector<std::string>& files) : files_(files) {}
    bool GetFileNames(std::vector<std::string>& names) const override
    {
        names = files_;
        return true;
    }

private:
    const std::vector<std::string>& files_;
};

} // namespace

HResult RegisterDragDrop(void* window, IDropTarget* target)
{
    if (!window)
        return kInvalidWindow;
    if (!target)
        return kInvalidPointer;
    Registration& r = registrations()[window];
    if (r.target)
        return kAlreadyRegistered;
    // AddRef is not called, so the target must stay alive until RevokeDragDrop.
    r.target = target;
    return kResultOk;
}

HResult RevokeDragDrop(void* window)
{
    auto it = registrations().find(window);
    if (it == registrations().end() || !it->second.target)
        return kNotRegistered;
    it->second.target = nullptr;
    if (!it->second.accepts_files)
        registrations().erase(it);
    return kResultOk;
}

IDropTarget* GetRegisteredDropTarget(void* window)
{
    auto it = registrations().find(window);
    return it == registrations().end() ? nullptr : it->second.target;
}

void DragAcceptFiles(void* window, bool accept)
{
    if (!window)
        return;
    if (accept) {
        registrations()[window].accepts_files = true;
        return;
    }
    auto it = registrations().find(window);
    if (it == registrations().end())
        return;
    it->second.accepts_files = false;
    if (!it->second.target)
        registrations().erase(it);
}

bool AcceptsDroppedFiles(void* window)
{
    auto it = registrations().find(window);
    return it != registrations().end() && it->second.accepts_files;
}

void DeliverFileDrop(void* window, const std::vector<std::string>& files, const Point& point)
{
    IDropTarget* target = GetRegisteredDropTarget(window);
    if (!target)
        return;
    const FileListData data(files);
    // The target may write through this pointer, so the value is set to copy again before each
    // call. What the target leaves there is not read.
    uint32_t effect = kDropEffectCopy;
    target->DragEnter(&data, 0, point, &effect);
    // The target may have been revoked by what it called.
    if (GetRegisteredDropTarget(window) != target)
        return;
    effect = kDropEffectCopy;
    target->DragOver(0, point, &effect);
    if (GetRegisteredDropTarget(window) != target)
        return;
    effect = kDropEffectCopy;
    target->Drop(&data, 0, point, &effect);
}

} // namespace Sexy
