#pragma once
// A window's activation as the windows rely on it: it runs when the window is first shown and each
// time it becomes the active window again after another window of the program was active (a modal
// editor closing, say) — not when the program regains the focus from another program, and not
// after a message box or a file dialog, which are no windows of the program.

#include <functional>

class QWidget;

namespace forms {

// Calls `onActivate` on each activation of `window` (for as long as the window lives).
void watchActivation(QWidget* window, std::function<void()> onActivate);

} // namespace forms
