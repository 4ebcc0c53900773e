#pragma once
// The hourglass pointer of long operations. One state, set or cleared: a window that opens another
// leaves it set and the next window clears it, so it must not count like a stack.

namespace forms {

void setBusy(bool busy);
bool isBusy();

} // namespace forms
