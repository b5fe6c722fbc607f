#pragma once

// Whether the desktop composes windows, so that a window's transparent pixels show what is
// behind it. Without a compositor a shaped window needs a mask instead.
namespace Compositor {

// X11: a compositing manager owns the _NET_WM_CM_S<screen> selection; Wayland always
// composes; other platforms (offscreen, minimal) do not.
bool isRunning();

} // namespace Compositor
