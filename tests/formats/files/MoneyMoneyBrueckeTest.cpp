/*
 * Tests the bridge that asks MoneyMoneyHost for accounts, categories, transactions and holdings as
 * property lists, and turns its answers into model values or thrown Fehler. A fake host answers
 * from a table and records each command, so the tests can show that bad account ids and a missing
 * installation stop before any command is sent. Other cases cover the error texts, command
 * strings, the number and text readers for plist values, and the plist parser's limits. They also
 * parse recorded answer files into account entries, postings with new categories, category rules
 * and holdings. The last test replays recorded answers, also selected through an environment
 * variable.
 */
#include "formats/files/MoneyMoneyBruecke.h"
#include "platform/Dateien.h"
#include "support/ModelTestHilfen.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;
namespace MmbB = pq::MoneyMoneyBruecke;

namespace {

QByteArray mmbDatei(const QString& name)
{
    // Reads a recorded answer file from the "lesen" folder of the test data.
    return Dateien::lies(QStringLiteral(PQ_MONEYMONEY_ANTWORTEN "/lesen/") + name);
}

// A host that records the commands and answers from a table.
struct MmbHost final : MoneyMoneyHost
{
    bool installiert = true;
    QHash<QString, Antwort> antworten;
    QStringList gefragt;
    bool istInstalliert() const override { return installiert; }
    Antwort frage(const QString& befehl) override
    {
        // Every command is recorded, so tests can check that nothing was asked at all.
        gefragt.append(befehl);
        // A command missing from the table answers Antwort::ohne(), which konten reports as
        // leereAntwort.
        return antworten.value(befehl, Antwort::ohne());
    }
};

// Returns the Fehler that f throws, or nullopt when f returns normally; any other exception is not
// caught here.
template <class F> std::optional<MmbB::Fehler> mmbFehler(F f)
{
    try {
        f();
    } catch (const MmbB::Fehler& fehler) {
        return fehler;
    }
    return std::nullopt;
}

QByteArray mmbPlist(const QByteArray& inhalt)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + inhalt + "</plist>";
}

Plist::Wert mmbWert(const QByteArray& xml)
{
    auto w = Plist::lies(mmbPlist(xml));
    // When parsing fails, the expectation records it and an empty Wert is returned, so the caller
    // continues.
    EXPECT_TRUE(std::holds_alternative<Plist::Wert>(w)) << xml.toStdString();
    return std::holds_alternative<Plist::Wert>(w) ? std::get<Plist::Wert>(w) : Plist::Wert {};
}

} // namespace

TEST(MoneyMoneyBruecke, ErrorTextsByCase)
{
    const struct
    {
        MmbB::Fehler fehler;
        QString text;
    } faelle[] = {
        { MmbB::Fehler::abgewiesen(-1743, u"egal"_s),
            u"Pennyquill darf MoneyMoney nicht steuern. Erlauben Sie es in den Systemeinstellungen unter „Datenschutz & Sicherheit“ → „Automation“ und versuchen Sie es noch einmal."_s },
        { MmbB::Fehler::abgewiesen(-1728, {}), u"MoneyMoney kennt dieses Konto nicht mehr. Rufen Sie die Kontenliste neu ab."_s },
        { MmbB::Fehler::abgewiesen(-1712, {}),
            u"MoneyMoney hat nicht geantwortet. Vielleicht wartet es auf eine Eingabe - sehen Sie dort nach."_s },
        { MmbB::Fehler::abgewiesen(-42, u"Kaputt"_s), u"MoneyMoney meldet: Kaputt"_s },
        { MmbB::Fehler::abgewiesen(-42, {}), u"MoneyMoney hat die Anfrage abgewiesen (Fehler -42)."_s },
        { MmbB::Fehler::unlesbar(u"keine Kontenliste"_s), u"Die Antwort von MoneyMoney war nicht zu lesen (keine Kontenliste)."_s },
        { MmbB::Fehler::leereAntwort(), u"MoneyMoney hat nichts zurückgegeben. Ist die Datenbank geöffnet?"_s },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(f.fehler.text(), f.text);
    // Only the start of this text is pinned.
    EXPECT_TRUE(MmbB::Fehler::nichtInstalliert().text().startsWith(u"MoneyMoney wurde auf diesem"_s));
}

TEST(MoneyMoneyBruecke, CommandsAndTheAccountKennungCheck)
{
    // Without a start date, transactions are asked from 1980-01-01, the anfang date.
    EXPECT_EQ(MmbB::befehlUmsaetze(u"ab-12"_s, std::nullopt),
        u"export transactions from account \"ab-12\" from date \"1980-01-01\" as \"plist\""_s);
    // The day is taken in the date's own zone: 00:30 in Berlin on 5 March is still 4 March in UTC,
    // yet the command says 2026-03-05.
    EXPECT_EQ(MmbB::befehlUmsaetze(u"x"_s, QDateTime(QDate(2026, 3, 5), QTime(0, 30), berlin)),
        u"export transactions from account \"x\" from date \"2026-03-05\" as \"plist\""_s);
    EXPECT_EQ(MmbB::befehlDepot(u"Ü9"_s), u"export portfolio from account \"Ü9\" as \"plist\""_s);
    // An empty id is not rejected when the command is built; it is quoted as empty.
    EXPECT_EQ(MmbB::befehlDepot(QString()), u"export portfolio from account \"\" as \"plist\""_s);
    MmbHost host;
    // Ids holding a blank, a quote, a backslash or a semicolon are refused as unlesbar before the
    // command text is built, so nothing reaches the host.
    for (const QString& boese : { u"a b"_s, u"a\"b"_s, u"a\\b"_s, u"a;b"_s }) {
        SCOPED_TRACE(boese.toStdString());
        const auto f = mmbFehler([&] { MmbB::umsaetze(boese, std::nullopt, {}, host); });
        ASSERT_TRUE(f);
        EXPECT_EQ(*f, MmbB::Fehler::unlesbar(u"unerwartete Kontokennung"_s));
        EXPECT_TRUE(mmbFehler([&] { MmbB::depot(boese, host); }));
    }
    EXPECT_TRUE(host.gefragt.isEmpty());
}

TEST(MoneyMoneyBruecke, HostAnswersBecomeBytesOrErrors)
{
    MmbHost host;
    // An empty text answer is leereAntwort, an error answer keeps its code and message, and a
    // missing answer is leereAntwort too.
    host.antworten.insert(u"export accounts"_s, MoneyMoneyHost::Antwort::mitText(QString()));
    EXPECT_EQ(mmbFehler([&] { MmbB::konten(host); }), MmbB::Fehler::leereAntwort());
    host.antworten.insert(u"export accounts"_s, MoneyMoneyHost::Antwort::mitFehler(-1743, u"nein"_s));
    EXPECT_EQ(mmbFehler([&] { MmbB::konten(host); }), MmbB::Fehler::abgewiesen(-1743, u"nein"_s));
    host.antworten.remove(u"export accounts"_s);
    EXPECT_EQ(mmbFehler([&] { MmbB::konten(host); }), MmbB::Fehler::leereAntwort());
    // A valid but empty array yields an empty list, not an error.
    host.antworten.insert(u"export accounts"_s, MoneyMoneyHost::Antwort::mitText(QString::fromUtf8(mmbPlist("<array/>"))));
    EXPECT_TRUE(MmbB::konten(host).isEmpty());
    // Once the host is not installed, all four calls fail with nichtInstalliert and send no
    // command.
    host.installiert = false;
    host.gefragt.clear();
    EXPECT_EQ(mmbFehler([&] { MmbB::konten(host); }), MmbB::Fehler::nichtInstalliert());
    EXPECT_EQ(mmbFehler([&] { MmbB::kategorien(host); }), MmbB::Fehler::nichtInstalliert());
    EXPECT_EQ(mmbFehler([&] { MmbB::umsaetze(u"a"_s, std::nullopt, {}, host); }), MmbB::Fehler::nichtInstalliert());
    EXPECT_EQ(mmbFehler([&] { MmbB::depot(u"a"_s, host); }), MmbB::Fehler::nichtInstalliert());
    EXPECT_TRUE(host.gefragt.isEmpty());
    EXPECT_FALSE(MmbB::istInstalliert(MoneyMoneyHost::nirgends()));
}

TEST(MoneyMoneyBruecke, ValueReaders)
{
    const struct
    {
        QByteArray xml;
        // The rounding cases show four decimals, half away from zero: 12.34567 becomes 12.3457,
        // -12.34565 becomes -12.3457, 5e-05 becomes 0.0001 and 1e-05 becomes 0. NaN, infinity,
        // 1e+300, strings and booleans give no number.
        const char* zahl; // null: none
    } zahlen[] = {
        { "<real>0.30000000000000004</real>", "0.3" },
        { "<real>12.34567</real>", "12.3457" },
        { "<real>-12.34565</real>", "-12.3457" },
        { "<integer>2500</integer>", "2500" },
        { "<integer>-50</integer>", "-50" },
        { "<real>1e-05</real>", "0" },
        { "<real>5e-05</real>", "0.0001" },
        { "<real>1.5e+3</real>", "1500" },
        { "<real>nan</real>", nullptr },
        { "<real>inf</real>", nullptr },
        { "<real>1e+300</real>", nullptr },
        { "<string>12</string>", nullptr },
        { "<true/>", nullptr },
    };
    for (const auto& z : zahlen) {
        SCOPED_TRACE(z.xml.toStdString());
        const Plist::Wert w = mmbWert(z.xml);
        const std::optional<Decimal> ist = MmbB::zahl(&w);
        if (z.zahl) {
            ASSERT_TRUE(ist);
            EXPECT_EQ(*ist, d(z.zahl));
        } else {
            EXPECT_FALSE(ist);
        }
    }
    // A null value pointer gives no number and, below, empty text rather than failing.
    EXPECT_FALSE(MmbB::zahl(nullptr));
    const Plist::Wert text = mmbWert("<string>\n  Giro \t</string>");
    // Blanks, newlines and tabs around the string are trimmed.
    EXPECT_EQ(MmbB::text(&text), u"Giro"_s);
    const Plist::Wert zahl = mmbWert("<integer>3</integer>");
    EXPECT_EQ(MmbB::text(&zahl), QString());
    EXPECT_EQ(MmbB::text(nullptr), QString());

    // A backslash separates levels. Each level is trimmed, empty levels are dropped, and the rest
    // are joined with " / " with their case kept; only blanks and backslashes leave an empty name.
    EXPECT_EQ(MmbB::kategoriename(u"Haushalt\\Lebensmittel"_s), u"Haushalt / Lebensmittel"_s);
    EXPECT_EQ(MmbB::kategoriename(u" haushalt \\ LEBENSMITTEL "_s), u"haushalt / LEBENSMITTEL"_s);
    EXPECT_EQ(MmbB::kategoriename(u"\\ \\\\"_s), QString());
    EXPECT_EQ(MmbB::kategoriename(u"\\\\Freizeit\\"_s), u"Freizeit"_s);
    // The day is written as yyyy-MM-dd.
    EXPECT_EQ(MmbB::tagstring(QDateTime(QDate(2026, 1, 1), QTime(0, 0), berlin)), u"2026-01-01"_s);
    EXPECT_EQ(MmbB::tagstring(MmbB::anfang()), u"1980-01-01"_s);
}

TEST(MoneyMoneyBruecke, PropertyListLimitsAndShapes)
{
    QByteArray tief;
    for (int i = 0; i < 100; ++i)
        tief += "<array>";
    for (int i = 0; i < 100; ++i)
        tief += "</array>";
    const struct
    {
        QByteArray bytes;
        QString grund;
    } kaputt[] = {
        { mmbPlist(tief), u"zu tief verschachtelt"_s },
        { mmbPlist("<dict><string>x</string></dict>"), u"Schlüssel erwartet"_s },
        { mmbPlist("<dict><key>x</key></dict>"), u"Wert zum Schlüssel fehlt"_s },
        { mmbPlist("<foo/>"), u"unbekanntes Element „foo“"_s },
        { mmbPlist("<date>gestern</date>"), u"ungültiges Datum"_s },
        { mmbPlist("<array/><array/>"), u"mehr als ein Wert"_s },
        { "kein XML", u"fehlerhaftes XML in Zeile 1"_s },
        { "", u"fehlerhaftes XML in Zeile 1"_s },
        { mmbPlist("<array>"), u"fehlerhaftes XML in Zeile 2"_s },
    };
    for (const auto& k : kaputt) {
        SCOPED_TRACE(k.bytes.left(80).toStdString());
        const auto w = Plist::lies(k.bytes);
        ASSERT_TRUE(std::holds_alternative<QString>(w));
        EXPECT_EQ(std::get<QString>(w), k.grund);
    }
    // The byte limit of 10 is smaller than the wrapped document, so it is refused before any
    // parsing result is used.
    EXPECT_EQ(std::get<QString>(Plist::lies(mmbPlist("<array/>"), { .bytes = 10 })), u"zu groß"_s);
    // The depth just inside the bound is read.
    QByteArray genug;
    for (int i = 0; i < 64; ++i)
        genug += "<array>";
    for (int i = 0; i < 64; ++i)
        genug += "</array>";
    EXPECT_TRUE(std::holds_alternative<Plist::Wert>(Plist::lies(mmbPlist(genug))));
    // A repeated key: the last one counts.
    const Plist::Wert w = mmbWert("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>");
    EXPECT_EQ(w.wert(u"a")->text, u"2"_s);
    // Invalid UTF-8 surfaces as unlesbar, with the parser's XML error as detail.
    const auto f = mmbFehler([] { MmbB::kontenAusPlist(mmbDatei(u"kaputt-utf8.plist"_s)); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fall(), MmbB::Fehler::Fall::unlesbar);
    EXPECT_TRUE(f->detail().startsWith(u"fehlerhaftes XML"_s)) << f->detail().toStdString();
}

TEST(MoneyMoneyBruecke, AccountList)
{
    const QList<MmbB::Eintrag> konten = MmbB::kontenAusPlist(mmbDatei(u"konten.plist"_s));
    ASSERT_EQ(konten.size(), 7);
    // Entry 0 is a group, and entry 1 sits one level below it.
    EXPECT_TRUE(konten[0].istGruppe);
    EXPECT_EQ(konten[1].einrueckung, 1);
    const MmbB::Eintrag& giro = konten[2];
    EXPECT_EQ(giro.kennung, u"a-giro"_s);
    EXPECT_EQ(giro.besitzer, u"Erika Mustermann"_s);
    EXPECT_EQ(giro.iban(), u"DE89370400440532013000"_s);
    EXPECT_EQ(giro.bic(), u"COBADEFFXXX"_s);
    // The bank code is read from the German IBAN's digits after the check digits: DE89 3704 0044
    // gives 37040044.
    EXPECT_EQ(giro.bankleitzahl(), u"37040044"_s);
    EXPECT_EQ(giro.saldo, d("1234.56"));
    EXPECT_FALSE(giro.istGruppe);
    const MmbB::Eintrag& tages = konten[3];
    EXPECT_EQ(tages.iban(), u"DE02120300000000202051"_s);
    // The balance is taken from a list of amount and currency pairs, picking the account's
    // currency; 0.1 + 0.2 arrives as a double and is rounded to 0.3.
    EXPECT_EQ(tages.saldo, d("0.3")); // (12.5, USD), (0.1 + 0.2, EUR) for a EUR account
    EXPECT_EQ(tages.bankleitzahl(), u"12030000"_s);
    EXPECT_EQ(konten[4].iban(), std::nullopt);
    EXPECT_EQ(konten[4].saldo, d("-50"));
    EXPECT_TRUE(konten[5].istDepot);
    EXPECT_EQ(konten[5].waehrung, u"EUR"_s);
    // A depot entry carries no balance.
    EXPECT_EQ(konten[5].saldo, std::nullopt);
    EXPECT_EQ(konten[6].saldo, std::nullopt); // an empty balance list

    const QList<MmbB::Eintrag> ohne = MmbB::kontenAusPlist(mmbDatei(u"konten-ohne-waehrung.plist"_s));
    ASSERT_EQ(ohne.size(), 4);
    EXPECT_EQ(ohne[0].waehrung, u"EUR"_s);
    EXPECT_EQ(ohne[0].saldo, d("3")); // the pair whose currency is the empty text
    EXPECT_EQ(ohne[1].saldo, d("7")); // else the first
    EXPECT_EQ(ohne[2].saldo, d("12.5")); // CHF: none matches
    EXPECT_EQ(ohne[3].saldo, std::nullopt);

    // A dictionary instead of an array, or an array without dictionaries, is not an account list;
    // an empty array is.
    EXPECT_EQ(mmbFehler([] { MmbB::kontenAusPlist(mmbDatei(u"konten-als-verzeichnis.plist"_s)); }),
        MmbB::Fehler::unlesbar(u"keine Kontenliste"_s));
    EXPECT_EQ(mmbFehler([] { MmbB::kontenAusPlist(mmbPlist("<array><string>x</string></array>")); }),
        MmbB::Fehler::unlesbar(u"keine Kontenliste"_s));
    EXPECT_TRUE(MmbB::kontenAusPlist(mmbPlist("<array/>")).isEmpty());
}

TEST(MoneyMoneyBruecke, Transactions)
{
    // A fixed time, so addedAt can be compared exactly.
    const QDateTime jetzt(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    QList<Category> vorhanden;
    // The 23 numbered categories plus gehalt make 24, and the new category's colour index is taken
    // from that count.
    for (int i = 0; i < 23; ++i)
        vorhanden.append(Category::neu(QString::number(i), u"K"_s + QString::number(i)));
    vorhanden.append(Category::neu(u"gehalt"_s, u"einnahmen / GEHALT"_s));
    const MmbB::Ausbeute giro = MmbB::umsaetzeAusPlist(mmbDatei(u"umsaetze.plist"_s), vorhanden, jetzt);
    // One transaction of the file is skipped and counted, not reported as an error.
    EXPECT_EQ(giro.uebersprungen, 1);
    ASSERT_EQ(giro.umsaetze.size(), 2);
    const Posting& rewe = giro.umsaetze[0];
    // The booking date becomes midnight of the booking day in Berlin time.
    EXPECT_EQ(rewe.bookingDate, QDateTime(QDate(2026, 11, 3), QTime(0, 0), berlin));
    EXPECT_EQ(rewe.valueDate, rewe.bookingDate);
    EXPECT_EQ(rewe.amount, d("-45.9"));
    EXPECT_EQ(rewe.counterpartyIBAN, u"DE12500105170648489890"_s);
    EXPECT_EQ(rewe.transactionText, u"Lastschrift"_s);
    EXPECT_FALSE(rewe.isPending);
    EXPECT_EQ(rewe.addedAt, jetzt);
    // The id is derived from the content through inhaltsKennung.
    EXPECT_EQ(rewe.id, rewe.inhaltsKennung());
    ASSERT_EQ(giro.neueKategorien.size(), 1);
    EXPECT_EQ(giro.neueKategorien[0].name, u"Haushalt / Lebensmittel"_s);
    // 24 known categories, ten colours: position 4.
    EXPECT_EQ(giro.neueKategorien[0].colorName, Category::colorNames()[24 % Category::colorNames().size()]);
    EXPECT_EQ(rewe.categoryID, giro.neueKategorien[0].id);
    const Posting& gehalt = giro.umsaetze[1];
    EXPECT_EQ(gehalt.purpose, u"Gehalt\nNovember"_s);
    EXPECT_EQ(gehalt.categoryID, u"gehalt"_s); // matched ignoring case
    EXPECT_EQ(gehalt.currencyCode, u"EUR"_s);
    EXPECT_EQ(gehalt.transactionText, std::nullopt);

    // With the categories created by the first import passed back in, the same path is matched
    // instead of created a second time.
    QList<Category> weiter = vorhanden + giro.neueKategorien;
    const MmbB::Ausbeute tages = MmbB::umsaetzeAusPlist(mmbDatei(u"umsaetze-tagesgeld.plist"_s), weiter, jetzt);
    ASSERT_EQ(tages.umsaetze.size(), 2);
    EXPECT_TRUE(tages.neueKategorien.isEmpty());
    // Amounts are rounded to four decimals here too.
    EXPECT_EQ(tages.umsaetze[0].amount, d("12.3457"));
    EXPECT_EQ(tages.umsaetze[0].categoryID, std::nullopt); // a path of backslashes and blanks
    EXPECT_EQ(tages.umsaetze[1].amount, d("0.3"));
    EXPECT_TRUE(tages.umsaetze[1].isPending);
    EXPECT_EQ(tages.umsaetze[1].categoryID, giro.neueKategorien[0].id);

    const MmbB::Ausbeute text = MmbB::umsaetzeAusPlist(mmbDatei(u"umsaetze-datum-als-text.plist"_s), {}, jetzt);
    // Transactions whose date comes as text instead of a date value are skipped: two of the three
    // here.
    EXPECT_EQ(text.uebersprungen, 2);
    ASSERT_EQ(text.umsaetze.size(), 1);
    EXPECT_EQ(text.umsaetze[0].counterpartyName, u"gut"_s);

    for (const char* datei : { "umsaetze-als-feld.plist", "umsaetze-leeres-verzeichnis.plist" }) {
        SCOPED_TRACE(datei);
        // A transactions value that is not an array, or an empty dictionary, is not a transaction
        // list.
        EXPECT_EQ(mmbFehler([&] { MmbB::umsaetzeAusPlist(mmbDatei(QString::fromLatin1(datei)), {}); }),
            MmbB::Fehler::unlesbar(u"keine Umsatzliste"_s));
    }
    // An empty transactions array gives the same result as Ausbeute::leer().
    EXPECT_EQ(MmbB::umsaetzeAusPlist(mmbPlist("<dict><key>transactions</key><array/></dict>"), {}), MmbB::Ausbeute::leer());
}

TEST(MoneyMoneyBruecke, EqualTransactionsOfOneDayBothStay)
{
    // 23:00 UTC on 2 November is midnight on 3 November in Berlin winter time, and both entries
    // are identical in every field.
    const QByteArray zwei = mmbPlist("<dict><key>transactions</key><array>"
                                     "<dict><key>bookingDate</key><date>2026-11-02T23:00:00Z</date>"
                                     "<key>amount</key><real>-3.5</real><key>name</key><string>Café</string></dict>"
                                     "<dict><key>bookingDate</key><date>2026-11-02T23:00:00Z</date>"
                                     "<key>amount</key><real>-3.5</real><key>name</key><string>Café</string></dict>"
                                     "</array></dict>");
    const MmbB::Ausbeute a = MmbB::umsaetzeAusPlist(zwei, {});
    ASSERT_EQ(a.umsaetze.size(), 2);
    // Content alone would give equal ids, so the two entries must still be told apart.
    EXPECT_NE(a.umsaetze[0].id, a.umsaetze[1].id);
}

TEST(MoneyMoneyBruecke, CategoriesAndHoldings)
{
    const QList<MmbB::Kategorieeintrag> k = MmbB::kategorienAusPlist(mmbDatei(u"kategorien.plist"_s));
    ASSERT_EQ(k.size(), 2);
    EXPECT_TRUE(k[0].istGruppe);
    EXPECT_TRUE(k[0].regeln.isEmpty());
    EXPECT_EQ(k[1].einrueckung, 1);
    // Rules keep their order and case; a group has none.
    EXPECT_EQ(k[1].regeln, (QStringList { u"REWE"_s, u"EDEKA"_s, u"Aldi"_s }));
    // A dictionary root is not a category list.
    EXPECT_EQ(mmbFehler([] { MmbB::kategorienAusPlist(mmbPlist("<dict/>")); }),
        MmbB::Fehler::unlesbar(u"keine Kategorienliste"_s));

    const QList<Wertpapier> depot = MmbB::depotAusPlist(mmbDatei(u"depot.plist"_s));
    ASSERT_EQ(depot.size(), 2);
    EXPECT_EQ(depot[0].isin, u"DE0005557508"_s);
    EXPECT_EQ(depot[0].wkn, u"555750"_s);
    EXPECT_EQ(depot[0].anzahl, d("100"));
    EXPECT_EQ(depot[0].kurs, d("27.315"));
    EXPECT_EQ(depot[0].kurswaehrung, u"EUR"_s);
    EXPECT_FALSE(depot[0].kursInProzent);
    EXPECT_FALSE(depot[0].istNennwert);
    EXPECT_EQ(depot[0].kursort, u"Xetra"_s);
    // The price day becomes midnight of that day in Berlin time.
    EXPECT_EQ(depot[0].kursTag, QDateTime(QDate(2026, 11, 2), QTime(0, 0), berlin));
    EXPECT_EQ(depot[0].einstand, d("15.5"));
    EXPECT_EQ(depot[0].wert, d("2731.5"));
    EXPECT_EQ(depot[0].waehrung, u"EUR"_s);
    // The second holding is quoted in percent of nominal value and lacks a price currency and a
    // WKN.
    EXPECT_TRUE(depot[1].istNennwert);
    EXPECT_TRUE(depot[1].kursInProzent);
    EXPECT_EQ(depot[1].kurswaehrung, std::nullopt);
    EXPECT_EQ(depot[1].wkn, std::nullopt);
    EXPECT_EQ(mmbFehler([] { MmbB::depotAusPlist(mmbDatei(u"depot-als-feld.plist"_s)); }),
        MmbB::Fehler::unlesbar(u"keine Bestandsliste"_s));
}

TEST(MoneyMoneyBruecke, RecordedHostAnswersByCommandText)
{
    // The host replays recorded answers from the "aufnahme" folder, looked up by command text.
    const auto host = MoneyMoneyHost::aufgezeichnet(QStringLiteral(PQ_MONEYMONEY_ANTWORTEN "/aufnahme"));
    EXPECT_TRUE(host->istInstalliert());
    EXPECT_EQ(MmbB::konten(*host).size(), 7);
    const MmbB::Ausbeute karte = MmbB::umsaetze(u"a-karte"_s, std::nullopt, {}, *host);
    ASSERT_EQ(karte.umsaetze.size(), 1);
    // An invalid byte in the recorded answer is replaced by U+FFFD instead of failing the read.
    EXPECT_EQ(karte.umsaetze[0].counterpartyName, u"Café \uFFFD"_s); // the stray byte, replaced
    EXPECT_EQ(MmbB::depot(u"a-depot"_s, *host).size(), 2);
    // A depot account answers the transaction command with nothing, giving leereAntwort.
    EXPECT_EQ(mmbFehler([&] { MmbB::umsaetze(u"a-depot"_s, std::nullopt, {}, *host); }), MmbB::Fehler::leereAntwort());
    EXPECT_EQ(mmbFehler([&] { MmbB::umsaetze(u"a-kaputt"_s, std::nullopt, {}, *host); }),
        MmbB::Fehler::abgewiesen(-1728, u"Kann das Objekt nicht finden."_s));
    // A folder that does not exist means not installed.
    EXPECT_FALSE(MoneyMoneyHost::aufgezeichnet(u"/gibt/es/nicht"_s)->istInstalliert());

    // The environment selects it; without the variable MoneyMoney is not installed.
    const QByteArray vorher = qgetenv(MoneyMoneyHost::umgebungsvariable());
    qputenv(MoneyMoneyHost::umgebungsvariable(), PQ_MONEYMONEY_ANTWORTEN "/aufnahme");
    EXPECT_TRUE(MoneyMoneyHost::system().istInstalliert());
    qunsetenv(MoneyMoneyHost::umgebungsvariable());
    EXPECT_FALSE(MoneyMoneyHost::system().istInstalliert());
    if (!vorher.isEmpty())
        qputenv(MoneyMoneyHost::umgebungsvariable(), vorher);
}
