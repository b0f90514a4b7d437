/*
 * Keeps a table index's order of record numbers at 1-based positions, finds a record's position,
 * and inserts, removes or clears entries. reserveOne makes room before each insertAt, and every
 * insertion, removal or clear raises changeCounter.
 */
#include "engine/DSIndex.h"

#include <algorithm>
#include <new>
#include <stdexcept>

std::uint32_t DSIDX::findPosition(std::uint32_t record, std::uint32_t hint) const {
    const std::uint32_t n = count();
    if (hint >= 1) {
        // Checks the hint and its neighbours, clipped to 1..n. Hint 5 with n 5 tries positions 4
        // and 5.
        const std::uint32_t lo = hint > 1 ? hint - 1 : 1;
        const std::uint32_t hi = hint < n ? hint + 1 : n;
        if (hint <= n && order[hint - 1] == record) return hint;
        for (std::uint32_t p = lo; p <= hi; ++p)
            if (order[p - 1] == record) return p;
    }
    // The last position is checked early because appended records land there.
    if (n >= 1 && order[n - 1] == record) return n;
    for (std::uint32_t p = 1; p <= n; ++p)
        if (order[p - 1] == record) return p;
    return 0;
}

DBResult DSIDX::reserveOne() {
    if (order.size() < capacity && order.size() < order.capacity()) return DBIERR_NONE;
    try {
        std::uint32_t newCapacity = capacity;
        if (order.size() >= capacity) {
            const std::uint32_t base = std::max(capacity, count());
            // Capacity grows 50 past the larger of capacity and count, so capacity 100 with count
            // 100 becomes 150.
            if (base > UINT32_MAX - kGrowth) return errNoMemory;
            newCapacity = base + kGrowth;
        }
        if (order.capacity() < order.size() + 1)
            order.reserve(std::max<std::size_t>(order.capacity() * 2, newCapacity));
        // This is set only after reserve succeeds, so a failure leaves capacity unchanged.
        capacity = newCapacity;
    } catch (const std::bad_alloc&) {
        return errNoMemory;
    } catch (const std::length_error&) {
        return errNoMemory;
    }
    return DBIERR_NONE;
}

void DSIDX::insertAt(std::uint32_t p, std::uint32_t record) {
    if (p == order.size() + 1)
        order.push_back(record);  // the common case, and the cheap one
    else
        order.insert(order.begin() + (p - 1), record);
    ++changeCounter;
}

void DSIDX::removeAt(std::uint32_t p) {
    order.erase(order.begin() + (p - 1));
    ++changeCounter;
}

void DSIDX::clear() {
    order.clear();
    insertHint = 0;
    ++changeCounter;
}
