#pragma once
// The shape of a command that a list window's menu item starts in another folder: it is given the
// list window and works on its grid, connection and recordsets (as the window's own handlers do).

namespace lists {

class ListForm;

using ListCommand = void (*)(ListForm& list);

} // namespace lists
