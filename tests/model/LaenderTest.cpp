/*
 * Checks the country list from Laender::liste: each entry has a two-letter upper-case code and a
 * name, the names follow German collation, and threads that ask for the list at the same time all
 * get the same object.
 */
#include "model/Laender.h"

#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Returns the index of the first entry whose name matches exactly, or -1 if none does; the
// ordering checks below compare these indices.
qsizetype stelle(const QList<Laender::Land>& liste, const QString& name)
{
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const Laender::Land& l) { return l.name == name; });
    return it == liste.end() ? -1 : it - liste.begin();
}

} // namespace

// Two-letter codes only, German names in German order (tests run in de_DE).
TEST(Laender, ListeInDeutscherOrdnung)
{
    const QList<Laender::Land>& liste = Laender::liste();
    ASSERT_GT(liste.size(), 200);
    for (const Laender::Land& l : liste) {
        EXPECT_EQ(l.code.size(), 2) << l.code.toStdString();
        EXPECT_TRUE(std::all_of(l.code.begin(), l.code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
            << l.code.toStdString();
        EXPECT_FALSE(l.name.isEmpty());
    }
    // Ägypten before Albanien shows that Ä sorts like A (g before l) rather than after Z;
    // Österreich between Oman and Pakistan shows the same for Ö.
    const qsizetype aegypten = stelle(liste, u"Ägypten"_s);
    const qsizetype albanien = stelle(liste, u"Albanien"_s);
    const qsizetype oman = stelle(liste, u"Oman"_s);
    const qsizetype oesterreich = stelle(liste, u"Österreich"_s);
    const qsizetype pakistan = stelle(liste, u"Pakistan"_s);
    ASSERT_GE(aegypten, 0);
    ASSERT_GE(oesterreich, 0);
    EXPECT_LT(aegypten, albanien);
    EXPECT_LT(oman, oesterreich);
    EXPECT_LT(oesterreich, pakistan);
    EXPECT_EQ(liste.at(oesterreich).code, u"AT"_s);
    // No entry carries the numeric region code as its name.
    EXPECT_EQ(stelle(liste, u"001"_s), -1);
}

// Asked from several threads at once, every caller gets the one list.
TEST(Laender, EinmalGebaut)
{
    // Each thread writes only its own slot, so no lock is needed; waiting on every thread before
    // the checks makes all writes visible.
    QList<const QList<Laender::Land>*> gesehen(4, nullptr);
    QList<QThread*> faeden;
    for (int i = 0; i < 4; ++i)
        faeden.append(QThread::create([&gesehen, i] { gesehen[i] = &Laender::liste(); }));
    for (QThread* t : faeden)
        t->start();
    for (QThread* t : faeden) {
        t->wait();
        delete t;
    }
    for (const auto* l : gesehen)
        EXPECT_EQ(l, &Laender::liste());
}
