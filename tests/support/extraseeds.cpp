/*
 * Turns seed text into the rows of a seeded test's data table: addSeedTable asks withOwn, which
 * reads fromEnvironment, which hands the variable's text to parse. The test's own seeds come
 * first, then each new seed from the environment.
 */
#include "support/extraseeds.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtTest>

namespace extraseeds {

namespace {

const qint64 MostSeeds = 1000000;

bool readSeed(const QString &text, quint32 *seed)
{
    bool ok = false;
    *seed = text.toUInt(&ok, 10);
    return ok;
}

} // namespace

QList<quint32> parse(const QString &text, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QList<quint32>();
    };
    QList<quint32> seeds;
    QSet<quint32> seen;
    // Runs of commas and white space are one separator, and empty items are skipped, so empty text
    // gives no seeds and no error.
    const QStringList items = text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList ends = item.split(QLatin1Char('-'));
        quint32 first = 0;
        quint32 last = 0;
        // "7" has one end, so first and last both read 7; "3-5-7" has three ends and is refused.
        if (ends.size() > 2 || !readSeed(ends.first(), &first) || !readSeed(ends.last(), &last))
            return fail(QStringLiteral("\"%1\" is neither a seed nor a range of seeds").arg(item));
        if (last < first)
            return fail(QStringLiteral("the range \"%1\" runs backwards").arg(item));
        // Counted in 64 bits so that 0-4294967295 cannot wrap. Duplicates still count: with 10
        // seeds held, 0-999999 asks for 1000010 and fails.
        if (qint64(last) - qint64(first) + 1 + seeds.size() > MostSeeds)
            return fail(QStringLiteral("more than %1 seeds").arg(MostSeeds));
        // The test comes after the append, so a range ending at 4294967295 stops there instead of
        // wrapping past it to 0.
        for (quint32 seed = first;; ++seed) {
            if (!seen.contains(seed)) {
                seen.insert(seed);
                seeds.append(seed);
            }
            if (seed == last)
                break;
        }
    }
    if (error)
        error->clear();
    return seeds;
}

QList<quint32> fromEnvironment()
{
    const QString text = QString::fromLocal8Bit(qgetenv(variableName()));
    QString error;
    const QList<quint32> seeds = parse(text, &error);
    if (!error.isEmpty())
        qFatal("%s=\"%s\" does not read: %s", variableName(), qPrintable(text), qPrintable(error));
    return seeds;
}

QList<quint32> withOwn(const QList<quint32> &own)
{
    QList<quint32> seeds = own;
    // The set only speeds each lookup; the order of `own` is kept.
    const QSet<quint32> owned(own.begin(), own.end());
    for (quint32 seed : fromEnvironment()) {
        if (!owned.contains(seed))
            seeds.append(seed);
    }
    return seeds;
}

void addSeedTable(const QList<quint32> &own)
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : withOwn(own))
        QTest::addRow("seed %u", seed) << seed;
}

} // namespace extraseeds
