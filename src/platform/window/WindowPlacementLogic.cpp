// The display-free parts of keeping a window's normal place.
#include "platform/window/WindowPlacementLogic.h"

#include <cstdlib>

namespace SV::Platform
{

bool AreFrameBordersPlausible(const FrameBorders& borders, int32_t clientWidth, int32_t clientHeight)
{
    if (borders.left < 0 || borders.top < 0 || borders.right < 0 || borders.bottom < 0)
        return false;
    return int64_t(borders.left) + borders.right < clientWidth && int64_t(borders.top) + borders.bottom < clientHeight;
}

bool IsWithinFrameReach(const RectL& client, const RectL& asked, const FrameBorders& borders)
{
    // Beyond both sides' borders, a title bar's height of room.
    constexpr int64_t kSlack = 64;
    return std::llabs(int64_t(client.x) - asked.x) <= int64_t(borders.left) + borders.right + kSlack &&
           std::llabs(int64_t(client.y) - asked.y) <= int64_t(borders.top) + borders.bottom + kSlack;
}

} // namespace SV::Platform
