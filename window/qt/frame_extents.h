#pragma once

#include <QMargins>
#include <QWidget>

namespace qtui {

// The frame that the window manager will draw around `window`, asked for
// before the window is first shown (_NET_REQUEST_FRAME_EXTENTS), so that the
// whole frame can be placed. Empty margins where no manager answers.
QMargins announcedFrameMargins(QWidget& window);

}  // namespace qtui
