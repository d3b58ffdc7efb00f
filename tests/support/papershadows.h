#ifndef SUPPORT_PAPERSHADOWS_H
#define SUPPORT_PAPERSHADOWS_H

// The colour of the paper's drop shadow in each theme, as the tests of the
// shadow's painting and of the view's look expect it: the theme's button
// hover top colour darkened by 140, never the background's.

#include "skin/windows/skintheme.h"

#include <QColor>
#include <QtTest>

namespace papershadows {

// Adds the columns "theme" (int) and "shadow" (QColor) and a row per theme.
inline void addRows()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QColor>("shadow");
    QTest::newRow("Black") << int(Black) << QColor(0x48, 0x48, 0x48);
    QTest::newRow("Gray") << int(Gray) << QColor(0xb6, 0xb6, 0xb6);
    QTest::newRow("Blue") << int(Blue) << QColor(0xb6, 0xb6, 0xb6);
    QTest::newRow("Olive") << int(Olive) << QColor(0xb6, 0xad, 0x8f);
}

} // namespace papershadows

#endif // SUPPORT_PAPERSHADOWS_H
