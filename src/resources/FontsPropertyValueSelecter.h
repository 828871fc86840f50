#pragma once
// The live property editor's choice of font ids: the fonts of the game's catalogue, listed when the
// editor first asks. One process-wide instance, made by the start-up in design mode.
#include "properties/ValueSelecter.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game {

class GameResources;

class FontsPropertyValueSelecter : public properties::StringListPropertyValueSelecter {
public:
    explicit FontsPropertyValueSelecter(std::weak_ptr<GameResources> resources) : resources_(std::move(resources)) {}

    static void create(const std::shared_ptr<GameResources>& resources);
    static std::shared_ptr<FontsPropertyValueSelecter> instance();

    bool flag_a() const override { return false; }
    bool flag_b() const override { return false; }
    bool flag_c() const override { return false; }
    int32_t count() const override; // fills the list when it is empty
    const char* item(int32_t index) const override;

private:
    std::weak_ptr<GameResources> resources_;
    mutable std::vector<std::string> ids_;
};

} // namespace tovak::popcap_game
