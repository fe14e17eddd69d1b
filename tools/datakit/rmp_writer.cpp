/*
 * Serialises route nodes into records joined in vector order. Links name other nodes by record
 * position, so reordering the vector breaks them.
 */
#include "tools/datakit/rmp_writer.h"

namespace datakit {

Bytes RouteRecord::Build() const {
    Bytes out;
    out.reserve(kRouteRecordSize);
    // y comes before x. The sizes add up to 4 + 5 * 3 + 2 + 3 = 24, and unused links are written
    // too.
    out.push_back(y);
    out.push_back(x);
    out.push_back(levelFromTop);
    out.push_back(reserved3);
    for (const RouteLinkRecord& l : links) {
        out.push_back(l.target);
        out.push_back(l.distance);
        out.push_back(l.type);
    }
    out.push_back(sizeClass);
    out.push_back(rank);
    out.insert(out.end(), reserved21.begin(), reserved21.end());
    return out;
}

Bytes BuildRmp(const std::vector<RouteRecord>& records) {
    Bytes out;
    out.reserve(records.size() * kRouteRecordSize);
    for (const RouteRecord& r : records) {
        Bytes b = r.Build();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

}  // namespace datakit
