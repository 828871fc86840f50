#pragma once
// Listens to the framework's dialogs; the application is one.
namespace Sexy {

class DialogListener {
public:
    virtual ~DialogListener() = default;
};

} // namespace Sexy
