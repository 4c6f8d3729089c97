// The display-free parts of keeping a window's normal place.
#include "platform/window/WindowPlacementLogic.h"

#include <cstdlib>

namespace SV::Platform
{

RectL FrameAround(const RectL& client, const FrameBorders& b)
{
    // A client at (100, 100) of 800 x 600 with borders 4, 24, 4, 4 (left, top, right, bottom)
    // gives (96, 76) of 808 x 628.
    return RectL(client.x - b.left, client.y - b.top, client.width + b.left + b.right,
                 client.height + b.top + b.bottom);
}

bool AreFrameBordersPlausible(const FrameBorders& borders, int32_t clientWidth, int32_t clientHeight)
{
    if (borders.left < 0 || borders.top < 0 || borders.right < 0 || borders.bottom < 0)
        return false;
    // Summed in 64 bits so that large borders cannot overflow. The comparison is strict, so an
    // empty client area fails even with zero borders.
    return int64_t(borders.left) + borders.right < clientWidth && int64_t(borders.top) + borders.bottom < clientHeight;
}

bool IsWithinFrameReach(const RectL& client, const RectL& asked, const FrameBorders& borders)
{
    // Beyond both sides' borders, a title bar's height of room.
    constexpr int64_t kSlack = 64;
    // With left and right borders of 4 each, a client up to 72 pixels off sideways still counts.
    return std::llabs(int64_t(client.x) - asked.x) <= int64_t(borders.left) + borders.right + kSlack &&
           std::llabs(int64_t(client.y) - asked.y) <= int64_t(borders.top) + borders.bottom + kSlack;
}

bool FillsWorkAreaOneWay(const RectL& client, const FrameBorders& borders, const RectL& work)
{
    constexpr int64_t kSlack = 4;
    if (work.width <= 0 || work.height <= 0)
        return false;
    const int64_t left = int64_t(client.x) - borders.left;
    const int64_t top = int64_t(client.y) - borders.top;
    const int64_t right = int64_t(client.x) + client.width + borders.right;
    const int64_t bottom = int64_t(client.y) + client.height + borders.bottom;
    // On a work area from 0 to 1920, a frame from 4 to 1916 still reaches across.
    const bool across = left <= work.x + kSlack && right >= int64_t(work.x) + work.width - kSlack;
    const bool down = top <= work.y + kSlack && bottom >= int64_t(work.y) + work.height - kSlack;
    // A frame that fills both ways, as a maximised one does, gives false just like one that fills
    // neither.
    return across != down;
}

bool IsStepOfAFill(const RectL& client, const RectL& asked, const FrameBorders& borders, const RectL& work)
{
    return FillsWorkAreaOneWay(client, borders, work) && !FillsWorkAreaOneWay(asked, borders, work);
}

void TakeInSize(int32_t (&limits)[4], int32_t width, int32_t height)
{
    const int32_t size[2] = {width, height};
    for (int side = 0; side < 2; ++side)
    {
        if (size[side] <= 0)
            continue;
        // A limit of 0 needs no check here, being never above a positive size.
        if (limits[side] > size[side])
            limits[side] = size[side];
        // Without the check for 0, "no limit" would turn into a real one. Limits {200, 100, 800,
        // 0} taking in 1000 x 50 become {200, 50, 1000, 0}.
        if (limits[side + 2] > 0 && limits[side + 2] < size[side])
            limits[side + 2] = size[side];
    }
}

} // namespace SV::Platform
