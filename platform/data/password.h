#pragma once
// The database password is an installation setting: the environment variable KOVLU_DB_PASSWORD,
// else the key file kovlu.key in the program folder. It is never compiled in, logged or shown.

#include <QString>

namespace db {

inline constexpr const char* kPasswordVariable = "KOVLU_DB_PASSWORD";
inline constexpr auto kKeyFileName = u"kovlu.key";

// Raises db::Error (kNoPassword) when neither is set, or when the key file may be read by others.
QString installationPassword(const QString& programFolder);

// Writes a fresh random password into the key file, readable by its owner only. Refuses to
// replace an existing key file.
QString createKeyFile(const QString& programFolder);

} // namespace db
