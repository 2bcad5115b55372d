#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pages/layout/PixelRect.h"

namespace feedcaster {

inline void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace testing {

// The relations a page's layout keeps whatever its literals: controls inside their page or box,
// apart from each other, and placed in the order the keyboard visits them.

inline bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

inline bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Whether `next` comes after `previous` in reading order: further right on the same row (their
// heights overlap), or wholly below it.
inline bool ReadsAfter(const PixelRect& previous, const PixelRect& next) {
    const bool sameRow = next.y < previous.y + previous.height && previous.y < next.y + next.height;
    return sameRow ? next.x >= previous.x + previous.width : next.y >= previous.y + previous.height;
}

using NamedRects = std::vector<std::pair<std::string, PixelRect>>;

inline void ExpectNoneOverlap(const NamedRects& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(Overlap(rects[i].second, rects[j].second))
                << rects[i].first << " " << ::testing::PrintToString(rects[i].second) << " and "
                << rects[j].first << " " << ::testing::PrintToString(rects[j].second);
        }
    }
}

inline void ExpectAllInside(const PixelRect& outer, const NamedRects& rects) {
    for (const auto& [name, rect] : rects) {
        EXPECT_TRUE(Contains(outer, rect)) << name << " " << ::testing::PrintToString(rect)
                                           << " outside " << ::testing::PrintToString(outer);
    }
}

// `rects` in the order the keyboard visits them.
inline void ExpectReadingOrder(const NamedRects& rects) {
    for (size_t i = 1; i < rects.size(); ++i) {
        EXPECT_TRUE(ReadsAfter(rects[i - 1].second, rects[i].second))
            << rects[i].first << " comes before " << rects[i - 1].first;
    }
}

}  // namespace testing
}  // namespace feedcaster
