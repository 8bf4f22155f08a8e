#pragma once

#include <QPoint>
#include <QRect>

// Keeping a window inside the part of its screen that windows may use.
namespace ScreenFit {

// The client height a window takes: `wanted`, or less where its frame (the
// client plus `frameHeight` of title bar and borders) would be taller than
// `available`.
int clientHeight(int wanted, int frameHeight, const QRect &available);

// Where a window's frame stands so that it lies inside `available`, moved as
// little as it must; where it is larger, its top left corner stays inside.
QPoint placeWithin(const QRect &frame, const QRect &available);

} // namespace ScreenFit
