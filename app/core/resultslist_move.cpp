/*
 * Moves a column within the shown prefix of the display order; the hidden places after that prefix
 * stay untouched.
 */
#include <vector>

#include "listinteraction.h"
#include "resultslist.h"

void CResultsList::MoveColumn(int from, int to) {
    const int shown = GetShownColumnCount();
    std::vector<int> order(m_displayOrder.begin(), m_displayOrder.begin() + shown);
    MoveDisplayPosition(order, from, to);
    std::copy(order.begin(), order.end(), m_displayOrder.begin());
}
