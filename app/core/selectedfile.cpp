/*
 * Makes a results row's paths absolute for commands that pass them to other programs; a folder
 * entry's name is its path, so it is converted too.
 */
#include "selectedfile.h"

#include "os/currentfolder.h"

SelectedFile WithAbsolutePaths(SelectedFile row) {
    row.path = os::AbsolutePath(row.path);
    row.folder = os::AbsolutePath(row.folder);
    if (row.isFolder) row.name = os::AbsolutePath(row.name);
    return row;
}
