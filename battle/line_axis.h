// One coordinate of a line sampled at whole steps, as the view rays and the
// sight lines walk it: the position at step k is origin + k x step, in the
// line's own precision, and lies in cell truncate(position) / size. Walking
// the cells one change at a time finds every tile a line crosses without
// computing every step in between.
#pragma once

#include <cmath>
#include <cstdint>

template <typename Real>
struct LineAxis {
    Real origin = 0;
    Real step = 0;
    int32_t size = 16;
    // Which positions lie below the first cell: any below 0 (sight lines),
    // or only those that truncate below 0 (view rays).
    bool truncatedBelowZero = false;

    Real PositionAt(int32_t k) const { return origin + static_cast<Real>(k) * step; }

    // The cell of step k; -1 below the first.
    int32_t CellAt(int32_t k) const {
        const Real p = PositionAt(k);
        if (!truncatedBelowZero && p < 0) return -1;
        const auto v = static_cast<int32_t>(p);
        return v < 0 ? -1 : v / size;
    }

    // The first step after k whose cell is not `cell` (the cell of step k),
    // or `limit` when every step before it stays there. The positions only
    // grow or only shrink, so a guess near the boundary is corrected by
    // walking to it.
    int32_t NextChange(int32_t k, int32_t cell, int32_t limit) const {
        if (k + 1 >= limit || step == 0 || (cell < 0 && step < 0)) return limit;
        const Real boundary = static_cast<Real>(step > 0 ? (cell + 1) * size : cell * size);
        const Real guess = (boundary - PositionAt(k)) / step;
        int32_t m = k + 1;
        if (guess >= static_cast<Real>(limit - k)) m = limit;
        else if (guess > 1) m = k + static_cast<int32_t>(guess);

        while (m > k + 1 && CellAt(m - 1) != cell) --m;
        while (m < limit && CellAt(m) == cell) ++m;
        return m;
    }
};
