// The icons of the menu and toolbar commands: the desktop theme's icon by its
// standard name where the command has one, else one of our own drawings in
// the same flat style. User-interface thread.
#pragma once

class CCommandTable;

void SetCommandIcons(CCommandTable& commands);
