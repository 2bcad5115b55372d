#pragma once

#include <vector>

#include "ui/framework/PixelRect.h"

namespace feedcaster {

// One monitor in screen coordinates: its whole rectangle and its work area (the rectangle less the
// panels and docks).
struct MonitorArea {
    PixelRect bounds;
    PixelRect workArea;

    bool operator==(const MonitorArea&) const = default;
};

// The horizontal position of the shortcut menu opened at the screen point (x, y); the menu's top
// stays at y. A point on a monitor keeps its x. A point on no monitor has its x moved into the work
// area of the nearest monitor (the one at the smallest distance from the point; the first listed
// on a tie): left of the work area it becomes the area's left column, right of it the area's last
// column. Without monitors x is kept.
int ClampToWorkArea(int x, int y, const std::vector<MonitorArea>& monitors);

}  // namespace feedcaster
