#pragma once
// Synthetic records for tests and benchmarks: patients with kanji names and hiragana readings,
// episodes of every kind the lists tell apart (current, discharged and planned admissions,
// outpatient courses, ongoing and finished liaison and palliative cases), one examination row per
// episode, certificate rows and master rows. The same options give the same rows.

#include "platform/data/connection.h"

#include <QDate>

namespace gen {

struct Options {
    int patients = 100;
    int episodes = -1; // -1: two per patient on average
    quint32 seed = 1;
    QDate today; // dates are placed around this day; invalid: the application clock's day
};

struct Counts {
    int patients = 0;
    int episodes = 0;
    int certificates = 0;
};

// Adds the rows to a database of the current schema, in one transaction.
Counts generate(const db::Connection& c, const Options& options);

} // namespace gen
