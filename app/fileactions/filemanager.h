// The desktop's file manager over D-Bus (org.freedesktop.FileManager1 on
// the session bus): show files selected in their folder, and show their
// properties where the file manager offers that. Without a file manager on
// the bus, a folder is opened with xdg-open instead. User-interface thread.
#pragma once

#include <string>
#include <vector>

// True when ShowItems reached a file manager, or xdg-open of the first
// file's folder was started.
bool ShowItemsInFolder(const std::vector<std::string>& paths);
// Whether a file manager on the bus (running or startable) could show
// properties.
bool CanShowItemProperties();
bool ShowItemProperties(const std::vector<std::string>& paths);
