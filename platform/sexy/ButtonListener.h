#pragma once
// Listens to the framework's buttons; the application is one.
namespace Sexy {

class ButtonListener {
public:
    virtual ~ButtonListener() = default;
};

} // namespace Sexy
