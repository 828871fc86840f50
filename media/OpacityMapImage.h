#pragma once
// An image that holds only an opacity map: a hit shape without a picture. Its pixels read as
// opaque black inside the map's runs and transparent elsewhere; its lock gives no pixels.
#include <memory>
#include <string>

#include "media/AlphaRunMap.h"
#include "sexy/Image.h"

namespace Sexy {

class ExtendedMemoryImage;

class OpacityMapImage : public Image {
public:
    OpacityMapImage() = default;

    // Takes the path, the map's size and a copy of its runs.
    void set(const std::string& path, const AlphaRunMap& map);
    // A picture of the map (opaque black in the runs, transparent elsewhere); empty for a map
    // without size or larger than ImageLib::MAX_SIDE.
    std::shared_ptr<ExtendedMemoryImage> to_memory_image();

    const AlphaRunMap& map() const { return mMap; }

    Color pixel_at(int x, int y) override;
    void lock(Lock& lock) override; // records the rectangle, hands out no pixels
    int memory_size() const override { return mMap.memory_size(); }

private:
    AlphaRunMap mMap;
};

} // namespace Sexy
