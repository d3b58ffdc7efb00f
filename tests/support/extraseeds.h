#ifndef SUPPORT_EXTRASEEDS_H
#define SUPPORT_EXTRASEEDS_H

// More seeds for the seeded tests than their own, from the environment:
//
//     LOOMDRAW_EXTRA_SEEDS="1000-1499" ./tst_randomedits
//     LOOMDRAW_EXTRA_SEEDS="3 17 200-260" ./tst_sketchmaterialbox randomChangesBetweenTurns
//
// (ctest passes the variable on too, but stops a test after 600 seconds,
// too soon for a long run. A long run also wants a large
// QTEST_FUNCTION_TIMEOUT: without it the test library's watchdog has
// stopped runs of hundreds of rows at a row that passes alone in a second.)
//
// A seeded test's data function asks here for its rows: its own seeds,
// which always run, then every seed of the environment that it does not
// have. A run that fails on one of them names it ("seed 1045") and runs
// again alone with LOOMDRAW_EXTRA_SEEDS=1045 and the row's name; a seed
// worth keeping then goes into the test's own list.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace extraseeds {

// The variable read.
inline const char *variableName() { return "LOOMDRAW_EXTRA_SEEDS"; }

// Reads a list of seeds and ranges, "A-B" with both ends in, parted by
// commas or white space; each seed once, in the order written. Sets
// `error` (when given) and answers nothing for a text that does not read
// so, or that names more than a million seeds.
QList<quint32> parse(const QString &text, QString *error = nullptr);

// The seeds of the environment; none when the variable is unset or empty.
// A value that does not read stops the run with a message naming it, so
// that no run passes on seeds it never tried.
QList<quint32> fromEnvironment();

// `own` first, then the environment's seeds that `own` lacks.
QList<quint32> withOwn(const QList<quint32> &own);

// For a table whose one column is the seed (a quint32 named "seed"): adds
// the column and a row "seed N" for each seed of withOwn(own).
void addSeedTable(const QList<quint32> &own);

} // namespace extraseeds

#endif // SUPPORT_EXTRASEEDS_H
