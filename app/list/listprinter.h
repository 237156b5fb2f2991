// Printing the results list: the titles of the shown columns, a rule under
// them and the rows (each a row's cells separated by TAB), in columns as
// wide as their titles and widest cells need (the room left shared as on
// screen; a list wider than the page wraps its widest cells), over as many
// pages as the rows need, the titles on each page. User-interface thread.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;

struct CPrintedList {
    QStringList titles;       // shown columns in display order
    std::vector<int> widths;  // their widths on screen
    QStringList rows;         // the rows to print, cells separated by TAB
};

// Draws the list on the device (a printer or a PDF writer); returns the
// number of pages, 0 when the device could not be painted on. rowsPrinted
// (when given) gets the rows drawn.
int PrintFileList(QPagedPaintDevice& device, const CPrintedList& list, int* rowsPrinted = nullptr);
