// The rules of the results list's interaction that need no widget: which row
// a typed letter finds, where a dragged column header would land and what its
// drop does, how a column moves in the display order, and how the printed
// list is laid out (the columns' widths on the page, the rows to print).
// Pure functions; any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Type-ahead: the first row from start on (then from row 0) whose name
// begins with typed, both folded A-Z only; start - 1 (at least 0) when none.
int FindTypeAheadRow(int count, int start, char typed, const std::function<std::string(int)>& nameOf);

// The header item before which a dragged column would land at x, from the
// item widths taken when the drag started; the item count: after the last.
int HeaderDropTarget(const std::vector<int>& widths, int x);

enum class HeaderDrop { kSort, kNothing, kMove };
// A drop on the column's own place sorts by it (once); just right of
// itself nothing moves; anywhere else the column moves.
HeaderDrop DecideHeaderDrop(int source, int target);

// Moves the entry at display position from so that it lands before
// position to (to may be the size: the last place).
void MoveDisplayPosition(std::vector<int>& order, int from, int to);

// Tab stops of the printed columns on a page width: each column's share of
// the page by its width; equal shares when the widths add up to nothing.
std::vector<int> PrintTabStops(const std::vector<int>& widths, int pageWidth);

// The widths of the printed columns on a page width. needed: what each
// column's title and widest cell take; shown: the widths on screen. When
// all fit, the room left is shared out as the screen shares the list;
// otherwise the widest column alone gives way while it keeps a quarter of
// the page, else the columns that need little keep what they need and the
// others share the rest equally (their cells wrap). Never below 1.
std::vector<int> FitPrintColumns(const std::vector<int>& needed, const std::vector<int>& shown,
                                 int pageWidth);

// The rows to print: every row when fewer than two are selected, else the
// selected ones in list order.
std::vector<int> RowsToPrint(int count, const std::vector<int>& selectedAscending);
