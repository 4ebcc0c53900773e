#pragma once
// A generated database for the benchmarks: patients, their episodes and examinations, and the
// masters the lists join, with the columns the list statements read.

#include <QString>

namespace bench {

inline constexpr auto kPassword = u"bench-password";

// Writes a new encrypted database at `path` with `patients` patients and `episodes` episodes.
void generateDatabase(const QString& path, int patients, int episodes);

} // namespace bench
