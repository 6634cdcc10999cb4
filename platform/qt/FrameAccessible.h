#pragma once
// What a screen reader finds in a frame window: the window, its menu button (drawn by the window, so
// without an accessible object of its own) and the client area. Qt makes the window's interface once, when
// the window is first activated (it does so with or without assistive technology, as for every widget),
// and reads it only while assistive technology is active.

namespace platform::qt {

class FrameWindow;

// Has Qt answer for each frame window with these interfaces. Once per application: Qt forgets its
// factories when the application ends.
void InstallFrameAccessible();
// Lets go of the frame's interfaces, if it has any, while the whole frame is still there.
void ReleaseFrameAccessible(const FrameWindow& frame);

}  // namespace platform::qt
