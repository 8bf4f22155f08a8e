#include "ScreenFit.h"

#include <algorithm>

namespace ScreenFit {

int clientHeight(int wanted, int frameHeight, const QRect &available)
{
    return std::max(0, std::min(wanted, available.height() - frameHeight));
}

namespace {

// The start of a span of `length` moved into [low, low + room) as little as it must.
int startWithin(int start, int length, int low, int room)
{
    return std::max(low, std::min(start, low + room - length));
}

} // namespace

QPoint placeWithin(const QRect &frame, const QRect &available)
{
    return QPoint(startWithin(frame.left(), frame.width(), available.left(), available.width()),
                  startWithin(frame.top(), frame.height(), available.top(), available.height()));
}

} // namespace ScreenFit
