// One coordinate of a line sampled at whole steps, as the view rays and the
// sight lines walk it: the position at step k is origin + k x step, in the
// line's own precision, and lies in cell truncate(position) / kSize. Walking
// the cells one change at a time finds every tile a line crosses without
// computing every step in between.
#pragma once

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

    // The first step after k whose cell is not `cell` (the cell of step k),
    // with that step's cell in `next`; `limit` when every step before it
    // stays there. The positions only grow or only shrink, so a guess near
    // the cell's edge is corrected by walking to it.
    int32_t NextChange(int32_t k, int32_t cell, int32_t limit, int32_t& next) const {
        if (k + 1 >= limit || step == 0 || (cell < 0 && step < 0)) return limit;
        const Real guess = (static_cast<Real>(cell * kSize + edge) - origin) * inverse;
        int32_t m = k + 1;
        if (!(guess < static_cast<Real>(limit))) {
            m = limit;
        } else if (guess > static_cast<Real>(m)) {
            const auto whole = static_cast<int32_t>(guess);
            m = whole + (static_cast<Real>(whole) < guess ? 1 : 0);
        }
        while (m > k + 1 && CellAt(m - 1) != cell) --m;
        for (; m < limit; ++m) {
            next = CellAt(m);
            if (next != cell) break;
        }
        return m;
    }
};
