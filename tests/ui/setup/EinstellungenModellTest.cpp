// The settings tabs' models without a database: the general tab against a fake messages
// service, the security tab's rules, the colours; and the log, over an open one.

#include "EinstellungenHilfen.h"
#include "platform/Einstellungsschluessel.h"

#include "app/AppConfig.h"
#include "model/GlaeubigerID.h"
#include "platform/Protokoll.h"
#include "store/OffenerStore.h"
#include "ui/setup/AllgemeinModell.h"
#include "ui/setup/DatenbankModell.h"
#include "ui/setup/FarbenModell.h"
#include "ui/setup/PasswortWechselModell.h"
#include "ui/setup/ProtokollTabModell.h"
#include "ui/setup/SicherheitModell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;

TEST(AllgemeinModell, EveryControlIsWrittenAtOnceAndSeenByAnotherListener)
{
    Einstellungsdatei datei;
    AccountStore store(datei.einstellungen);
    AllgemeinModell modell(datei.einstellungen, store, nullptr);
    // Each case pairs a settings key with the setter that should write it and the expected value;
    // both checks compare strings, so bool and int values compare alike.
    struct Fall
    {
        QString schluessel;
        std::function<void()> aendern;
        QVariant erwartet;
    };
    const QList<Fall> faelle {
        { AllgemeinModell::tagessaldoSchluessel(), [&] { modell.setzeTagessaldo(false); }, false },
        { AllgemeinModell::zeitraumSchluessel(), [&] { modell.setzeZeitraumTage(90); }, 90 },
        { Meldungsquelle::schalterSchluessel(), [&] { modell.setzeMeldungen(false); }, false },
        { GlaeubigerID::schluessel(), [&] { modell.setzeGlaeubigerID(QStringLiteral("de98 zzz")); },
            QStringLiteral("de98 zzz") },
        { Einstellungsschluessel::beispieldatenZeigen(), [&] { modell.setzeBeispieldaten(true); }, true },
    };
    // The defaults while nothing is stored.
    EXPECT_TRUE(modell.tagessaldo());
    // With nothing stored the period reads -1, which is also the first entry zeitraeume offers at
    // the end of this test.
    EXPECT_EQ(modell.zeitraumTage(), -1);
    EXPECT_TRUE(modell.meldungen());
    EXPECT_FALSE(modell.beispieldaten());
    EXPECT_EQ(modell.glaeubigerID(), QString());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.schluessel.toStdString());
        int gesehen = 0;
        // A fresh listener for each case, scoped to the loop body, so gesehen counts only the
        // notices for this case's key.
        QObject zuhoerer;
        datei.einstellungen.beiAenderung(f.schluessel, &zuhoerer, [&] { ++gesehen; });
        f.aendern();
        // The change notice may be queued, so events are processed before counting; exactly one
        // notice per setter call is expected.
        QCoreApplication::processEvents();
        EXPECT_EQ(gesehen, 1);
        EXPECT_EQ(datei.einstellungen.wert(f.schluessel).toString(), f.erwartet.toString());
        // A second settings object on the same file reads it from disk.
        Einstellungen zweite(datei.einstellungen.dateipfad());
        EXPECT_EQ(zweite.wert(f.schluessel).toString(), f.erwartet.toString());
    }
    const QList<int> tage { -1, 0, 30, 90, 365 };
    QList<int> angeboten;
    // Only the day counts are compared; the labels are ignored.
    for (const auto& [t, text] : AllgemeinModell::zeitraeume())
        angeboten.append(t);
    EXPECT_EQ(angeboten, tage);
}

TEST(AllgemeinModell, MessagesRowsWithoutAServiceAndWithAFakeOne)
{
    Einstellungsdatei datei;
    AccountStore store(datei.einstellungen);

    // No service yet: both buttons off, the rows as before any look-up.
    AllgemeinModell ohne(datei.einstellungen, store, nullptr);
    EXPECT_FALSE(ohne.nachsehenAktiv());
    EXPECT_FALSE(ohne.wiederZeigenAktiv());
    const AllgemeinModell::Meldungsstand leer { QStringLiteral("noch nie"), QStringLiteral("0"), QStringLiteral("0"),
        AppConfig::fassung() };
    EXPECT_EQ(ohne.stand(), leer);
    // Without a service a look-up does nothing, so no answer text appears.
    ohne.jetztNachsehen();
    EXPECT_FALSE(ohne.rueckmeldung());

    FalscheMeldungsquelle quelle;
    quelle.fassung = QStringLiteral("1.4.2");
    const QDateTime jetzt(QDate(2026, 11, 17), QTime(13, 5), Qt::UTC);
    // The last argument replaces the clock, so every time the model stamps or passes on is the
    // fixed jetzt.
    AllgemeinModell modell(datei.einstellungen, store, &quelle, [&] { return jetzt; });
    EXPECT_EQ(modell.stand(),
        (AllgemeinModell::Meldungsstand {
            QStringLiteral("noch nie"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1.4.2") }));
    EXPECT_TRUE(modell.nachsehenAktiv());
    EXPECT_FALSE(modell.wiederZeigenAktiv());

    // Each answer text, forced, at the injected time; the rows follow.
    using Art = Meldungsquelle::Ergebnis::Art;
    Meldung m;
    m.id = QStringLiteral("m1");
    m.titel = QStringLiteral("Neue Fassung");
    const QList<std::pair<Meldungsquelle::Ergebnis, QString>> antworten {
        { Meldungsquelle::Ergebnis::zeigt(m), QStringLiteral("Eine Meldung liegt an: Neue Fassung") },
        { { Art::nichtErreichbar, {} }, QStringLiteral("Der Server war nicht erreichbar.") },
        { { Art::unlesbar, {} }, QStringLiteral("Die Datei auf dem Server ließ sich nicht lesen.") },
        { { Art::keineAdresse, {} }, QStringLiteral("Es ist keine Adresse hinterlegt.") },
        { { Art::nichtsFaellig, {} }, QStringLiteral("Nachgesehen – es liegt nichts an.") },
    };
    for (const auto& [ergebnis, text] : antworten) {
        SCOPED_TRACE(text.toStdString());
        // The fake's script for this round: the answer, three messages in store and a last check
        // at jetzt.
        quelle.antwort = ergebnis;
        quelle.vorrat = 3;
        quelle.zuletzt = jetzt;
        modell.jetztNachsehen();
        QCoreApplication::processEvents();
        // Each press passes the injected time with erzwingen set to true.
        EXPECT_EQ(quelle.aufrufe.last(), std::make_pair(jetzt, true));
        EXPECT_EQ(modell.rueckmeldung(), text);
        // 14:05 in Berlin.
        EXPECT_EQ(modell.stand().zuletzt, QStringLiteral("17. Nov. 2026, 14:05"));
        // The rows are read back from the service after the answer, so the vorrat and zuletzt set
        // above show up as text.
        EXPECT_EQ(modell.stand().vorrat, QStringLiteral("3"));
    }

    // Switched off: no look-up, while showing dismissed ones again still works.
    modell.setzeMeldungen(false);
    EXPECT_FALSE(modell.nachsehenAktiv());
    // The call count before the press, to show that the switched-off look-up never reaches the
    // service.
    const auto vorher = quelle.aufrufe.size();
    modell.jetztNachsehen();
    EXPECT_EQ(quelle.aufrufe.size(), vorher);
    quelle.ausgeblendet = 2;
    // The count set directly on the fake shows in the rows only after gezeigt.
    modell.gezeigt();
    EXPECT_EQ(modell.stand().ausgeblendet, QStringLiteral("2"));
    EXPECT_TRUE(modell.wiederZeigenAktiv());
    modell.ausgeblendeteWiederZeigen();
    // Showing again passes the injected time to the service exactly once.
    EXPECT_EQ(quelle.wiederGezeigt, QList<QDateTime> { jetzt });
    EXPECT_EQ(modell.rueckmeldung(), QStringLiteral("Ausgeblendete Meldungen erscheinen wieder."));
    EXPECT_EQ(modell.stand().ausgeblendet, QStringLiteral("0"));
    EXPECT_FALSE(modell.wiederZeigenAktiv());
}

TEST(AllgemeinModell, ALookUpThatEndsAfterTheTabIsGoneChangesNothing)
{
    Einstellungsdatei datei;
    AccountStore store(datei.einstellungen);
    FalscheMeldungsquelle quelle;
    // Holds the answer back, so the look-up is still open when the model is deleted.
    quelle.zurueckhalten = true;
    auto* modell = new AllgemeinModell(datei.einstellungen, store, &quelle);
    modell->jetztNachsehen();
    // The model goes away while its future is still pending; the later release must not reach it.
    delete modell;
    // The tab opened next (often at the freed tab's very address) is what a late answer could
    // change; it must stay as it opened.
    AllgemeinModell neu(datei.einstellungen, store, &quelle);
    const auto standVorher = neu.stand();
    int meldungen = 0;
    QObject::connect(&neu, &AllgemeinModell::geaendert, [&] { ++meldungen; });
    // Releases the deleted model's look-up. neu never asked, so it must see no answer, no change
    // in its rows and no geaendert signal.
    quelle.gibFrei({ Meldungsquelle::Ergebnis::Art::nichtsFaellig, {} });
    QCoreApplication::processEvents();
    EXPECT_FALSE(neu.rueckmeldung());
    EXPECT_EQ(neu.stand(), standVorher);
    EXPECT_EQ(meldungen, 0);
}

TEST(SicherheitModell, PasswordRulesOfTheChangeSheet)
{
    Einstellungsdatei datei;
    AccountStore store(datei.einstellungen);
    // The same word twice: the umlaut as one code point (8 UTF-16 units) and as a base letter plus
    // a combining mark (9 units).
    const QString nfc = QStringLiteral("K\u00E4sebrot");
    const QString nfd = QStringLiteral("Ka\u0308sebrot");
    struct Fall
    {
        const char* name;
        QString altes;
        QString neues;
        QString wiederholt;
        bool aktiv;
    };
    // Eight characters with a matching repeat enable the button; a missing old password or repeat
    // disables it. Decomposed and precomposed forms count as equal. Three emoji plus abcd are
    // seven characters but ten UTF-16 units, so a count of code units would have passed this case.
    const QList<Fall> faelle {
        { "alles da", QStringLiteral("x"), QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh"), true },
        { "sieben Zeichen", QStringLiteral("x"), QStringLiteral("abcdefg"), QStringLiteral("abcdefg"), false },
        { "Groß und klein", QStringLiteral("x"), QStringLiteral("abcdefgh"), QStringLiteral("abcdefgH"), false },
        { "altes leer", {}, QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh"), false },
        { "Wiederholung leer", QStringLiteral("x"), QStringLiteral("abcdefgh"), {}, false },
        // Eight characters as the user sees them, though more code units.
        { "acht Zeichen mit Umlaut zerlegt", QStringLiteral("x"), nfd, nfd, true },
        { "kanonisch gleich", QStringLiteral("x"), nfc, nfd, true },
        { "Emoji zählen einzeln", QStringLiteral("x"), QStringLiteral("\U0001F600\U0001F600\U0001F600abcd"),
            QStringLiteral("\U0001F600\U0001F600\U0001F600abcd"), false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new model for each case, so no field carries over from the previous one.
        PasswortWechselModell modell(store, {});
        modell.setzeAltes(f.altes);
        modell.setzeNeues(f.neues);
        modell.setzeWiederholt(f.wiederholt);
        EXPECT_EQ(modell.aendernAktiv(), f.aktiv);
    }
}

TEST(SicherheitModell, TouchIDIsOffAndTheLockMinutesAreStored)
{
    Einstellungsdatei datei;
    AccountStore store(datei.einstellungen);
    SicherheitModell modell(datei.einstellungen, store);
    // This platform offers no Touch ID, so switching it on is ignored and shows no message.
    EXPECT_FALSE(SicherheitModell::touchIDVerfuegbar());
    EXPECT_FALSE(modell.touchID());
    modell.setzeTouchID(true);
    EXPECT_FALSE(modell.touchID());
    EXPECT_FALSE(modell.meldung());
    EXPECT_EQ(SicherheitModell::touchIDHinweis(), QStringLiteral("Dieser Rechner bietet kein Touch ID an."));

    // 15 minutes is what the lock time reads while nothing is stored.
    EXPECT_EQ(modell.sperreNachMinuten(), 15);
    QStringList texte;
    for (const auto& [minuten, text] : SicherheitModell::sperrzeiten())
        texte.append(text);
    EXPECT_EQ(texte,
        (QStringList { QStringLiteral("Nie"), QStringLiteral("Nach 1 Minute"), QStringLiteral("Nach 5 Minuten"),
            QStringLiteral("Nach 15 Minuten"), QStringLiteral("Nach 30 Minuten"), QStringLiteral("Nach 60 Minuten") }));
    // 0 is written explicitly. hatWert confirms a real entry exists, which the ganzzahl check
    // alone could not tell apart from a missing key read as 0.
    modell.setzeSperreNachMinuten(0);
    EXPECT_EQ(Einstellungen(datei.einstellungen.dateipfad()).ganzzahl(SicherheitModell::sperreSchluessel()), 0);
    EXPECT_TRUE(Einstellungen(datei.einstellungen.dateipfad()).hatWert(SicherheitModell::sperreSchluessel()));
}

TEST(FarbenModell, ProposalsResetPickerAndMarking)
{
    Einstellungsdatei datei;
    FarbenModell modell(datei.einstellungen);
    // Collects the names of the proposals the model marks, so each step can check that only the
    // expected swatch is marked.
    auto markierte = [&] {
        QStringList namen;
        for (const auto& [name, hex] : FarbenModell::vorschlaege())
            if (modell.markiert(hex))
                namen.append(name);
        return namen;
    };
    struct Schritt
    {
        const char* name;
        std::function<void()> tun;
        QString gespeichert;
        QStringList markiert;
    };
    // The steps run in order on one model. Each checks the stored text, the marked names and
    // whether Zurücksetzen is enabled. Pure red matches no proposal, so nothing is marked. A
    // lower-case hex written straight to the settings marks nothing either, so marking is
    // case-sensitive against the proposals' hex.
    const QList<Schritt> schritte {
        { "nichts gespeichert", [] {}, QString(), { QStringLiteral("Hausfarbe") } },
        { "Graphit", [&] { modell.waehle(QStringLiteral("3A3A3C")); }, QStringLiteral("3A3A3C"),
            { QStringLiteral("Graphit") } },
        { "Zurücksetzen", [&] { modell.zuruecksetzen(); }, QString(), { QStringLiteral("Hausfarbe") } },
        { "reines Rot gewählt", [&] { modell.farbeGewaehlt(QColor(255, 0, 0)); }, QStringLiteral("FF0000"), {} },
        { "Nachtblau im Wähler", [&] { modell.farbeGewaehlt(QColor(0x1F, 0x3A, 0x5F)); }, QStringLiteral("1F3A5F"),
            { QStringLiteral("Nachtblau") } },
        { "klein geschrieben",
            [&] { datei.einstellungen.setzen(FarbenModell::schluessel(), QStringLiteral("3a3a3c")); },
            QStringLiteral("3a3a3c"), {} },
        { "Hausfarbe gedrückt", [&] { modell.waehle(QString()); }, QString(), { QStringLiteral("Hausfarbe") } },
    };
    // A white palette for farbe(); after the last step nothing is stored.
    const QPalette hell(QColor(Qt::white));
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.name);
        s.tun();
        EXPECT_EQ(datei.einstellungen.text(FarbenModell::schluessel()), s.gespeichert);
        EXPECT_EQ(markierte(), s.markiert);
        EXPECT_EQ(modell.zuruecksetzenAktiv(), !s.gespeichert.isEmpty());
    }
    // With nothing stored the house colour 0,65,112 comes back. Unparsable text falls back to it
    // as well, yet Zurücksetzen stays enabled because some text is stored.
    EXPECT_EQ(modell.farbe(hell), QColor(0, 65, 112));
    datei.einstellungen.setzen(FarbenModell::schluessel(), QStringLiteral("kein Hex"));
    EXPECT_EQ(modell.farbe(hell), QColor(0, 65, 112));
    EXPECT_TRUE(modell.zuruecksetzenAktiv());
}

TEST(ProtokollTabModell, SwitchingWritesItsOwnLineDeletingEmptiesAndTheRevealGoesToToday)
{
    QTemporaryDir tmp;
    Protokoll protokoll(tmp.path(), false);
    FalscherArbeitsplatz arbeitsplatz;
    OffenerStore o;
    QDateTime jetzt(QDate(2026, 11, 17), QTime(9, 30));
    // The clock lambda reads jetzt by reference, so changing jetzt below moves the model's idea of
    // today.
    ProtokollTabModell modell(protokoll, arbeitsplatz, o.store(), [&] { return jetzt; });
    EXPECT_FALSE(modell.aktiv());
    EXPECT_FALSE(modell.vorhanden());
    EXPECT_EQ(modell.groesse(), DatenbankModell::groesseText(0));
    EXPECT_EQ(modell.ordner(), tmp.path());

    // On: the line goes into a new day file.
    modell.setzeAktiv(true);
    // The day file for jetzt.
    const QString heute = protokoll.datei(jetzt);
    ASSERT_TRUE(QFile::exists(heute));
    EXPECT_TRUE(letzteZeile(heute).endsWith(QStringLiteral("[Ablage]  Protokoll eingeschaltet")));
    EXPECT_TRUE(modell.vorhanden());
    EXPECT_NE(modell.groesse(), DatenbankModell::groesseText(0));

    // Off: its line is the last one; later lines are dropped.
    modell.setzeAktiv(false);
    // Written after switching off; it must not appear after the switched-off line.
    protokoll.schreibe(QStringLiteral("danach"), QStringLiteral("Bank"), jetzt);
    EXPECT_TRUE(letzteZeile(heute).endsWith(QStringLiteral("[Ablage]  Protokoll ausgeschaltet")));

    // Only an older file: the reveal still names today's file.
    modell.loeschen();
    EXPECT_FALSE(modell.vorhanden());
    EXPECT_EQ(modell.groesse(), DatenbankModell::groesseText(0));
    // After deleting, no file exists, so zeigen reveals nothing.
    modell.zeigen();
    EXPECT_TRUE(arbeitsplatz.gezeigt.isEmpty());
    // Switching on two days earlier writes its line into that day's file; the clock then returns,
    // leaving only an older file.
    jetzt = jetzt.addDays(-2);
    modell.setzeAktiv(true);
    jetzt = jetzt.addDays(2);
    ASSERT_FALSE(QFile::exists(heute));
    modell.zeigen();
    // The reveal points at today's file even though that file does not exist.
    EXPECT_EQ(arbeitsplatz.gezeigt, QStringList { heute });
}
