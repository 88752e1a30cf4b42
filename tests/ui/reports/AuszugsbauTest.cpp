/*
 * Tests for Auszugsbau, which reads the statement print options from Einstellungen, stores them
 * back, formats the period the rows cover in a time zone and builds a whole KontoDruck::Auszug.
 * Each test uses a settings file of its own in a temporary folder, with the application's defaults
 * registered first, so results do not depend on the user's settings.
 */
#include "platform/Einstellungen.h"
#include "reports/KontoDruck.h"
#include "support/ModelTestHilfen.h"
#include "ui/reports/Auszugsbau.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimeZone>

using namespace pq;
using test::d;
using namespace Qt::StringLiterals;

TEST(Auszugsbau, EachStoredOptionReachesItsOwnField)
{
    QTemporaryDir tmp;
    Einstellungen einstellungen(tmp.filePath(u"e.conf"_s));
    einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    // Seven values, one per print option, as the registered defaults give them.
    const KontoDruck::Optionen standard { true, false, true, true, true, true, false };
    EXPECT_EQ(Auszugsbau::optionen(einstellungen), standard);

    using O = KontoDruck::Optionen;
    // Each key is paired with a pointer to the bool member it must drive, so one loop checks every
    // mapping, and a key wired to the wrong field fails its own case.
    const QList<std::pair<QString, bool O::*>> faelle { { u"druckKategorien"_s, &O::kategorien },
        { u"druckZweckKurz"_s, &O::zweckKurz }, { u"druckSummen"_s, &O::summen },
        { u"druckNeuesteZuerst"_s, &O::neuesteZuerst }, { u"druckKontostand"_s, &O::kontostand },
        { u"druckTagessaldo"_s, &O::tagessaldo }, { u"druckNachKonto"_s, &O::nachKontoGruppieren } };
    for (const auto& [schluessel, feld] : faelle) {
        SCOPED_TRACE(schluessel.toStdString());
        // One key turned: exactly its field follows when read.
        einstellungen.setzen(schluessel, !(standard.*feld));
        O erwartet = standard;
        erwartet.*feld = !(standard.*feld);
        EXPECT_EQ(Auszugsbau::optionen(einstellungen), erwartet);

        // Stored back: that key alone changes, and it is on disk at once.
        Auszugsbau::speichere(standard, einstellungen);
        EXPECT_EQ(einstellungen.wahrheitswert(schluessel), standard.*feld);
        erwartet = standard;
        erwartet.*feld = !(standard.*feld);
        Auszugsbau::speichere(erwartet, einstellungen);
        const Einstellungen gelesen(einstellungen.dateipfad());
        EXPECT_EQ(gelesen.wahrheitswert(schluessel), erwartet.*feld);
        EXPECT_EQ(Auszugsbau::optionen(gelesen), erwartet);
        Auszugsbau::speichere(standard, einstellungen);
    }
    // After the loop, every option key has a stored value, not just a registered default.
    for (const QString& schluessel : KontoDruck::optionsschluessel())
        EXPECT_TRUE(einstellungen.hatWert(schluessel)) << schluessel.toStdString();
}

// zeitraum runs from the earliest to the latest row date, whatever the row order. 22:30 UTC on 20
// May is 00:30 on 21 May in Berlin at UTC+2, so the Berlin period ends a day later than the UTC
// one.
TEST(Auszugsbau, ThePeriodRunsOverTheRowsInTheGivenZone)
{
    const QTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(Auszugsbau::zeitraum({}, berlin), u"keine Umsätze im gewählten Filter"_s);

    // Out of order, and the last one after midnight in Berlin but not yet in UTC.
    QList<KontoDruck::Zeile> zeilen(3);
    zeilen[0].datum = QDateTime(QDate(2026, 5, 14), QTime(9, 0), QTimeZone::utc());
    zeilen[1].datum = QDateTime(QDate(2026, 5, 2), QTime(12, 0), QTimeZone::utc());
    zeilen[2].datum = QDateTime(QDate(2026, 5, 20), QTime(22, 30), QTimeZone::utc());
    EXPECT_EQ(Auszugsbau::zeitraum(zeilen, berlin), u"02.05.2026 bis 21.05.2026"_s);
    EXPECT_EQ(Auszugsbau::zeitraum(zeilen, QTimeZone::utc()), u"02.05.2026 bis 20.05.2026"_s);

    // A whole statement takes the period, the time of printing and the stored options.
    QTemporaryDir tmp;
    Einstellungen einstellungen(tmp.filePath(u"e.conf"_s));
    einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    einstellungen.setzen(u"druckTagessaldo"_s, false);
    zeilen[0].betrag = d("-12.5");
    const QDateTime jetzt(QDate(2026, 5, 21), QTime(8, 0), QTimeZone::utc());
    // auszug keeps the rows as given, derives the period in the given zone, stamps the given print
    // time and reads the options from the settings, where only the daily balance was switched off.
    const KontoDruck::Auszug a = Auszugsbau::auszug(zeilen, jetzt, berlin, einstellungen);
    EXPECT_EQ(a.zeilen, zeilen);
    EXPECT_EQ(a.zeitraum, u"02.05.2026 bis 21.05.2026"_s);
    EXPECT_EQ(a.gedrucktAm, jetzt);
    EXPECT_FALSE(a.optionen.tagessaldo);
    EXPECT_TRUE(a.optionen.kategorien);
}
