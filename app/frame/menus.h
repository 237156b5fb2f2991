// The main window's menu bar and toolbar, built from the command table in
// the designed order, with the commands' icons. The recent-index items stay hidden until the frame
// gives them texts. User-interface thread only.
#pragma once

class CCommandTable;
class QMenu;
class QMenuBar;
class QToolBar;

// Returns the File menu, where the recent indexes stand.
QMenu* BuildMenus(QMenuBar* bar, CCommandTable& commands);
void BuildToolBar(QToolBar* bar, CCommandTable& commands);
