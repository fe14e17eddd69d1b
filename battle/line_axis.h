// One coordinate of a line sampled at whole steps, as the view rays and the
// sight lines walk it: the position at step k is origin + k x step, in the
// line's own precision, and lies in cell truncate(position) / kSize. The
// steps at which it enters each next cell give every tile a line crosses
// without computing every step in between.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// kTruncatedBelowZero: which positions lie below the first cell, those that
// truncate below 0 (view rays) or any below 0 (sight lines).
template <typename Real, int32_t kSize, bool kTruncatedBelowZero>
struct LineAxis {
    Real origin = 0;
    Real step = 0;
    Real inverse = 0;       // 1 / step, 0 for no step
    int32_t edge = 0;       // where in a cell the line leaves it: kSize going up, 0 going down

    LineAxis(Real o, Real s) : origin(o), step(s), inverse(s != 0 ? 1 / s : 0), edge(s > 0 ? kSize : 0) {}

    Real PositionAt(int32_t k) const { return origin + static_cast<Real>(k) * step; }

    // The cell of step k; -1 below the first.
    int32_t CellAt(int32_t k) const {
        const Real p = PositionAt(k);
        if (!kTruncatedBelowZero && p < 0) return -1;
        const auto v = static_cast<int32_t>(p);
        return v < 0 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(v) / kSize);
    }

    // The first step whose cell lies past `cell` in the line's direction, or
    // `limit` when none before it does; found from the cell's own edge, so
    // the crossings of successive cells do not wait on one another.
    int32_t CrossingOf(int32_t cell, int32_t limit) const {
        if (step == 0) return limit;
        const Real guess = (static_cast<Real>(cell * kSize + edge) - origin) * inverse;
        int32_t m = 1;
        if (!(guess < static_cast<Real>(limit))) {
            m = limit;
        } else if (guess > 1) {
            const auto whole = static_cast<int32_t>(guess);
            m = whole + (static_cast<Real>(whole) < guess ? 1 : 0);
        }
        auto past = [&](int32_t k) { return step > 0 ? CellAt(k) > cell : CellAt(k) < cell; };
        while (m > 1 && past(m - 1)) --m;
        while (m < limit && !past(m)) ++m;
        return m;
    }

    // The crossings out of `cell` and each cell after it in turn, as many as
    // `steps` holds but one, then `limit`.
    template <typename Step, size_t kSlots>
    void FillCrossings(int32_t cell, int32_t limit, std::array<Step, kSlots>& steps) const {
        const int32_t direction = step > 0 ? 1 : -1;
        size_t count = 0;
        for (; count + 1 < kSlots && !(cell < 0 && direction < 0); cell += direction) {
            const int32_t m = CrossingOf(cell, limit);
            if (m >= limit) break;
            steps[count++] = static_cast<Step>(m);
        }
        steps[count] = static_cast<Step>(limit);
    }
};
