/*
 * Pure helpers behind the results list: a type-ahead search over row names, the hit test and the
 * decision for a dragged column header, the reordering of display positions, and the printed
 * layout of columns and rows. FitPrintColumns builds on PrintTabStops to hand leftover page width
 * out in the screen's proportions. The other functions stand alone, and none keeps state between
 * calls.
 */
#include "listinteraction.h"

#include <algorithm>

namespace {

// Only ASCII A-Z is lowered; every other byte, accented letters included, compares unchanged.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int FindTypeAheadRow(int count, int start, char typed,
                     const std::function<std::string(int)>& nameOf) {
    const char ch = Fold(typed);
    // A row with an empty name never matches, so name[0] is only read when it exists.
    auto begins = [&](int row) {
        const std::string name = nameOf(row);
        return !name.empty() && Fold(name[0]) == ch;
    };
    // A negative start counts as row 0. The second pass wraps around: with start 3 over {alpha,
    // Mars, moon, beta} and 'm', beta fails and row 1 is found.
    for (int row = std::max(start, 0); row < count; ++row)
        if (begins(row)) return row;
    for (int row = 0; row < count; ++row)
        if (begins(row)) return row;
    // When no row matches, the result is the row just before start, so with count 0 it is still 0
    // and nameOf is never called.
    return std::max(start - 1, 0);
}

int HeaderDropTarget(const std::vector<int>& widths, int x) {
    if (x <= 0) return 0;
    int left = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Item i covers the half-open span [left, left + width); with widths {100, 50, 80, 40}, x
        // = 229 lies in [150, 230) and gives 2.
        if (left <= x && x < left + widths[i]) return static_cast<int>(i);
        left += widths[i];
    }
    return static_cast<int>(widths.size());
}

HeaderDrop DecideHeaderDrop(int source, int target) {
    if (target == source) return HeaderDrop::kSort;
    // Landing before the next item leaves the column in its own place.
    if (target == source + 1) return HeaderDrop::kNothing;
    return HeaderDrop::kMove;
}

void MoveDisplayPosition(std::vector<int>& order, int from, int to) {
    const int n = static_cast<int>(order.size());
    // For to == from or from + 1 the entry would end up where it was, so the order stays as it is;
    // out-of-range positions are ignored too.
    if (from < 0 || from >= n || to < 0 || to > n || to == from || to == from + 1) return;
    const int moving = order[static_cast<std::size_t>(from)];
    order.erase(order.begin() + from);
    // The erase shifts every later position left by one, hence to - 1: {0,1,2,3} from 0 to 3
    // becomes {1,2,3}, then {1,2,0,3}.
    order.insert(order.begin() + (from < to ? to - 1 : to), moving);
}

std::vector<int> PrintTabStops(const std::vector<int>& widths, int pageWidth) {
    std::vector<int> stops;
    long long total = 0;
    // Negative widths count as 0, and long long keeps width times pageWidth from overflowing.
    for (int w : widths) total += std::max(w, 0);
    long long x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (total > 0)
            x += static_cast<long long>(std::max(widths[i], 0)) * pageWidth / total;
        else
            x = static_cast<long long>(pageWidth) * static_cast<long long>(i + 1) /
                static_cast<long long>(widths.size());
        stops.push_back(static_cast<int>(x));
    }
    return stops;
}

std::vector<int> RowsToPrint(int count, const std::vector<int>& selectedAscending) {
    // Two or more selected rows are returned as given; a single selection prints every row.
    if (selectedAscending.size() >= 2) return selectedAscending;
    // A negative count gives an empty list.
    std::vector<int> rows(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)] = i;
    return rows;
}

std::vector<int> FitPrintColumns(const std::vector<int>& needed, const std::vector<int>& shown,
                                 int pageWidth) {
    const std::size_t n = needed.size();
    std::vector<int> widths(n, 1);
    if (n == 0) return widths;
    long long total = 0;
    for (int w : needed) total += std::max(w, 0);
    if (total <= pageWidth) {
        // The room left goes to the columns as the screen shares it out.
        const std::vector<int> stops = PrintTabStops(shown, int(pageWidth - total));
        int before = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Each column gets its need plus the gap since the previous stop: needs {100,150,50}
            // with 200 spare, split as shown {300,20,80}, give stops 150, 160, 200 and widths 250,
            // 160, 90.
            widths[i] = std::max(1, std::max(needed[i], 0) + stops[i] - before);
            before = stops[i];
        }
        return widths;
    }
    // The widest column (a folder, as a rule) gives way alone while it
    // keeps a quarter of the page: dates and sizes stay on one line.
    const std::size_t widest = std::size_t(std::max_element(needed.begin(), needed.end()) - needed.begin());
    const long long others = total - std::max(needed[widest], 0);
    // Example: needs {50,120,125,400} on 500 leave 500 - 295 = 205 for the widest, which is at
    // least 125, so it takes 205.
    if (pageWidth - others >= std::max(pageWidth / 4, 1)) {
        for (std::size_t i = 0; i < n; ++i) widths[i] = std::max(1, needed[i]);
        widths[widest] = int(pageWidth - others);
        return widths;
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // Ascending by need; stable_sort keeps equal needs in column order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return needed[a] < needed[b]; });
    long long room = std::max(pageWidth, 0);
    std::size_t left = n;
    for (std::size_t k = 0; k < n; ++k, --left) {
        const std::size_t i = order[k];
        // An equal split of the remaining room among the columns not yet placed.
        const long long share = room / static_cast<long long>(left);
        if (needed[i] <= share) {
            widths[i] = std::max(1, needed[i]);
            room -= widths[i];
            continue;
        }
        // Every column from here on needs more than an equal share.
        for (std::size_t j = k; j < n; ++j, --left) {
            const long long part = room / static_cast<long long>(left);
            // On a page of 0 every part is 0 and is raised to width 1.
            widths[order[j]] = static_cast<int>(std::max<long long>(1, part));
            room -= part;
        }
        break;
    }
    return widths;
}
