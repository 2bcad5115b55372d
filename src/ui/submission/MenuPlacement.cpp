/*
 * Places a shortcut menu horizontally: a point inside any monitor's bounds keeps its x, otherwise
 * x is clamped into the work area of the monitor whose bounds lie nearest the point. Rectangles
 * become inclusive 64-bit column and row spans, so x plus width cannot overflow int.
 */
#include "ui/submission/MenuPlacement.h"

#include <algorithm>
#include <cstdint>

namespace feedcaster {
namespace {

// The first and last pixel column or row of a span; an empty span counts as its first pixel.
struct Span {
    int64_t first;
    int64_t last;
};

Span ColumnsOf(const PixelRect& rect) {
    // The max stops a zero or negative width from putting last before first.
    return {rect.x, std::max<int64_t>(rect.x, int64_t{rect.x} + rect.width - 1)};
}

Span RowsOf(const PixelRect& rect) {
    return {rect.y, std::max<int64_t>(rect.y, int64_t{rect.y} + rect.height - 1)};
}

bool Contains(const PixelRect& rect, int x, int y) {
    return x >= rect.x && int64_t{x} < int64_t{rect.x} + rect.width && y >= rect.y &&
           int64_t{y} < int64_t{rect.y} + rect.height;
}

// Zero inside the span, else the gap to its nearer end; span 0..1919 and point 2000 give 81.
int64_t DistanceTo(Span span, int64_t point) {
    if (point < span.first) {
        return span.first - point;
    }
    return point > span.last ? point - span.last : 0;
}

// Squared distance skips the square root and ranks monitors in the same order.
int64_t SquaredDistance(const PixelRect& rect, int x, int y) {
    const int64_t dx = DistanceTo(ColumnsOf(rect), x);
    const int64_t dy = DistanceTo(RowsOf(rect), y);
    return dx * dx + dy * dy;
}

}  // namespace

int ClampToWorkArea(int x, int y, const std::vector<MonitorArea>& monitors) {
    if (monitors.empty() ||
        std::any_of(monitors.begin(), monitors.end(),
                    [&](const MonitorArea& m) { return Contains(m.bounds, x, y); })) {
        return x;
    }
    // min_element keeps the first of equal distances, so the earlier listed monitor wins a tie.
    const auto nearest = std::min_element(
        monitors.begin(), monitors.end(), [&](const MonitorArea& a, const MonitorArea& b) {
            return SquaredDistance(a.bounds, x, y) < SquaredDistance(b.bounds, x, y);
        });
    const Span columns = ColumnsOf(nearest->workArea);
    // For work area columns 0..1919, x 2500 becomes 1919 and x -40 becomes 0.
    return static_cast<int>(std::clamp<int64_t>(x, columns.first, columns.last));
}

}  // namespace feedcaster
