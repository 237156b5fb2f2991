// The launcher's pictures: the program icon and the disc beside the heading,
// drawn rather than loaded so that nothing else must lie on the media.
// User-interface thread.
#pragma once

#include <QIcon>

QIcon LauncherIcon();
