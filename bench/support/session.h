#pragma once
// What a user's session has done before the action a cold run measures: the program's start-up
// (the start-up window, its tick and check, the main menu shown and painted), in this process.

#include "bench/support/benchdata.h"

namespace bench {

// Runs the program's start-up over the set (the context pointed at it first) until the main menu
// has been painted, and leaves the menu open, as a session keeps it. Throws when the gate hands
// over to the database checker instead.
void startSession(const DataSet& set);

} // namespace bench
