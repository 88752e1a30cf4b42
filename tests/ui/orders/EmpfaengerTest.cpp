// The payee book's table: search (folded umlauts, IBAN with and without blanks) and the sorts
// of every column both ways; the editor sheet's readiness and the entry it hands back.

#include "ui/orders/EmpfaengerModell.h"
#include "ui/orders/EmpfaengerView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Builds one book entry. A given last-use date becomes that day at 12:00 local time; without one,
// zuletzt stays unset.
Empfaenger ebEintrag(const QString& id, const QString& name, const QString& iban, std::optional<QString> bic,
    std::optional<QDate> zuletzt, int anzahl)
{
    Empfaenger e;
    e.id = id;
    e.name = name;
    e.iban = iban;
    e.bic = bic;
    if (zuletzt)
        e.zuletzt = QDateTime(*zuletzt, QTime(12, 0));
    e.anzahl = anzahl;
    return e;
}

// Each column sorts these four entries differently. The names mix lower case and umlauts. The
// IBANs come from three countries. Entry 2 has neither BIC nor last use. The counts 4, 1, 9, 2
// give the order 2, 4, 1, 3.
QList<Empfaenger> ebBuch()
{
    return {
        ebEintrag(u"1"_s, u"Müller GmbH"_s, u"DE89370400440532013000"_s, u"COBADEFFXXX"_s, QDate(2026, 3, 1), 4),
        ebEintrag(u"2"_s, u"anna schmidt"_s, u"DE02120300000000202051"_s, std::nullopt, std::nullopt, 1),
        ebEintrag(u"3"_s, u"Bäcker Ernst"_s, u"AT611904300234573201"_s, u"BKAUATWW"_s, QDate(2025, 1, 5), 9),
        ebEintrag(u"4"_s, u"Zahnarzt"_s, u"FR1420041010050500013M02606"_s, u"AAAAFRPP"_s, QDate(2026, 5, 2), 2),
    };
}

TEST(EmpfaengerTabelleTest, Suche)
{
    EmpfaengerTabelle quelle;
    quelle.setzeBuch(ebBuch());
    EmpfaengerFilter filter;
    filter.setSourceModel(&quelle);
    struct Fall
    {
        QString suche;
        QStringList ids;
    };
    // Blank searches keep every row. A ü in the name is found as ue, as u and in any case, and
    // surrounding blanks are ignored. An IBAN is found in upper or lower case, but only without
    // blanks. Two words that each fit a different entry find nothing.
    const QList<Fall> faelle = {
        { u""_s, { u"1"_s, u"2"_s, u"3"_s, u"4"_s } },
        { u"  \t "_s, { u"1"_s, u"2"_s, u"3"_s, u"4"_s } },
        { u"mueller"_s, { u"1"_s } },
        { u"muller"_s, { u"1"_s } },
        { u"MÜLL"_s, { u"1"_s } },
        { u"backer"_s, { u"3"_s } },
        { u" anna "_s, { u"2"_s } },
        { u"de89370400440532013000"_s, { u"1"_s } },
        { u"DE02120300000000202051"_s, { u"2"_s } },
        // As the column shows it, with blanks, the IBAN is not found.
        { u"DE02 1203 0000"_s, {} },
        { u"gmbh ernst"_s, {} },
        { u"xyz"_s, {} },
    };
    for (const Fall& f : faelle) {
        filter.setzeSuche(f.suche);
        QStringList ids = filter.ids();
        // ids() follows the filter's row order, so the list is sorted here to compare only which
        // rows pass.
        ids.sort();
        EXPECT_EQ(ids, f.ids) << f.suche.toStdString();
    }
}

TEST(EmpfaengerTabelleTest, SortierungBeideRichtungen)
{
    EmpfaengerTabelle quelle;
    quelle.setzeBuch(ebBuch());
    EmpfaengerFilter filter;
    filter.setSourceModel(&quelle);
    struct Fall
    {
        int spalte;
        QStringList aufsteigend;
    };
    // Ascending orders traced from ebBuch. IBAN: AT… before DE02… before DE89… before FR…. BIC:
    // AAAA…, BKAU…, COBA…, then entry 2 without one. Last use: the unused entry 2 first, then
    // 2025-01-05, 2026-03-01 and 2026-05-02.
    const QList<Fall> faelle = {
        { EmpfaengerTabelle::name, { u"2"_s, u"3"_s, u"1"_s, u"4"_s } },
        { EmpfaengerTabelle::iban, { u"3"_s, u"2"_s, u"1"_s, u"4"_s } },
        // Without BIC last ascending, first descending.
        { EmpfaengerTabelle::bic, { u"4"_s, u"3"_s, u"1"_s, u"2"_s } },
        // Never used first ascending.
        { EmpfaengerTabelle::zuletzt, { u"2"_s, u"3"_s, u"1"_s, u"4"_s } },
        { EmpfaengerTabelle::anzahl, { u"2"_s, u"4"_s, u"1"_s, u"3"_s } },
    };
    for (const Fall& f : faelle) {
        filter.sort(f.spalte, Qt::AscendingOrder);
        EXPECT_EQ(filter.ids(), f.aufsteigend) << f.spalte;
        filter.sort(f.spalte, Qt::DescendingOrder);
        QStringList ab = f.aufsteigend;
        // No column in ebBuch has ties, so the reversed ascending list fixes every position of the
        // descending order.
        std::reverse(ab.begin(), ab.end());
        EXPECT_EQ(filter.ids(), ab) << f.spalte;
    }
    // Source row 1 is entry 2 (anna schmidt). Its missing BIC and missing last use both display as
    // an en dash. Row 0 shows its last use as day.month.year and its IBAN in groups of four, the
    // form the search above does not find.
    EXPECT_EQ(quelle.index(1, EmpfaengerTabelle::bic).data().toString(), u"–"_s);
    EXPECT_EQ(quelle.index(1, EmpfaengerTabelle::zuletzt).data().toString(), u"–"_s);
    EXPECT_EQ(quelle.index(0, EmpfaengerTabelle::zuletzt).data().toString(), u"01.03.2026"_s);
    EXPECT_EQ(quelle.index(0, EmpfaengerTabelle::iban).data().toString(), u"DE89 3704 0044 0532 0130 00"_s);
}

TEST(EmpfaengerBearbeitenTest, BereitUndBereinigt)
{
    struct Fall
    {
        QString name, iban;
        bool bereit;
    };
    // Ready needs a non-blank name and a valid IBAN. The third row's IBAN is one digit short, and
    // the fourth changes the last digit so the check fails. Lower case and blanks in the IBAN are
    // accepted, and so is a leading newline in the name.
    const QList<Fall> faelle = {
        { u""_s, u""_s, false },
        { u" \t "_s, u"DE89370400440532013000"_s, false },
        { u"Anna"_s, u"DE8937040044053201300"_s, false },
        { u"Anna"_s, u"DE89370400440532013001"_s, false },
        { u"Anna"_s, u"de89 3704 0044 0532 0130 00"_s, true },
        { u"\nAnna"_s, u"DE89370400440532013000"_s, true },
    };
    for (const Fall& f : faelle) {
        Empfaenger e;
        e.name = f.name;
        e.iban = f.iban;
        EXPECT_EQ(EmpfaengerBearbeiten::bereit(e), f.bereit) << f.name.toStdString() << f.iban.toStdString();
    }
    // bereinigt trims the ends of the name but keeps its inner double blank. It upper-cases the
    // IBAN and drops its blanks, and turns an empty BIC into none. It leaves the note as typed and
    // carries id, count and last use over.
    Empfaenger e = ebEintrag(u"X"_s, u"  Anna  Maria\t"_s, u"de89 3704 0044 0532 0130 00"_s, u""_s, QDate(2026, 1, 1), 7);
    e.notiz = u" hi "_s;
    const Empfaenger b = EmpfaengerBearbeiten::bereinigt(e);
    EXPECT_EQ(b.name, u"Anna  Maria"_s);
    EXPECT_EQ(b.iban, u"DE89370400440532013000"_s);
    EXPECT_FALSE(b.bic);
    EXPECT_EQ(b.notiz, u" hi "_s);
    EXPECT_EQ(b.id, u"X"_s);
    EXPECT_EQ(b.anzahl, 7);
    EXPECT_EQ(b.zuletzt, e.zuletzt);

    // A name is at most the 70 characters a SEPA order carries, in the field and when saved.
    Empfaenger lang = ebEintrag(u"L"_s, QString(32767, u'n'), u"DE89370400440532013000"_s, u""_s, QDate(2026, 1, 1), 1);
    EXPECT_EQ(EmpfaengerBearbeiten::bereinigt(lang).name, QString(70, u'n'));
    // Both callbacks do nothing; the sheet is built only to read what its name field holds.
    EmpfaengerBearbeiten blatt(lang, [](const Empfaenger&) {}, [] {});
    auto* name = blatt.findChild<QLineEdit*>(u"name"_s);
    EXPECT_EQ(name->text().size(), 70);
}

// The name field and the saved entry cut a long name where a character ends: an emoji at the
// edge stays whole or goes whole, an accent stays with its letter; characters that show
// nothing do not reach the book.
TEST(EmpfaengerBearbeitenTest, NameEndetAnEinerZeichengrenze)
{
    const QString n69(69, u'n');
    Empfaenger e = ebEintrag(u"L"_s, QString(), u"DE89370400440532013000"_s, u""_s, QDate(2026, 1, 1), 1);
    EmpfaengerBearbeiten blatt(e, [](const Empfaenger&) {}, [] {});
    auto* name = blatt.findChild<QLineEdit*>(u"name"_s);
    ASSERT_TRUE(name);
    // Each row is both typed into the field and passed through bereinigt, and the two must give
    // the same text. An emoji after 69 letters fits, but after 69 letters and an x it goes whole.
    // An a with its combining diaeresis after 69 letters stays together, and the b goes.
    const struct
    {
        QString getippt;
        QString feld;
    } faelle[] = {
        { n69 + u"\U0001F600"_s, n69 + u"\U0001F600"_s },
        { n69 + u"x\U0001F600"_s, n69 + u"x"_s },
        { n69 + u"a\u0308b"_s, n69 + u"a\u0308"_s },
        { QString(68, u'n') + u"€"_s, QString(68, u'n') },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.getippt.toStdString());
        name->setText(fall.getippt);
        EXPECT_EQ(name->text(), fall.feld);
        e.name = fall.getippt;
        EXPECT_EQ(EmpfaengerBearbeiten::bereinigt(e).name, fall.feld);
    }
    e.name = u" An\u200Bna\u2060 "_s;
    EXPECT_EQ(EmpfaengerBearbeiten::bereinigt(e).name, u"Anna"_s);
}

TEST(EmpfaengerBearbeitenTest, TippenGruppiertUndSichert)
{
    // The save callback keeps what it gets, and the cancel callback counts its calls.
    Empfaenger neu;
    neu.anzahl = 0;
    std::optional<Empfaenger> gesichert;
    int abgebrochen = 0;
    EmpfaengerBearbeiten blatt(neu, [&](const Empfaenger& e) { gesichert = e; }, [&] { ++abgebrochen; });
    blatt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
    EXPECT_FALSE(blatt.sichernKnopf()->isEnabled());
    EXPECT_EQ(blatt.sichernKnopf()->toolTip(), u"Name und gültige IBAN werden gebraucht"_s);
    auto* name = blatt.findChild<QLineEdit*>(u"name"_s);
    auto* iban = blatt.findChild<QLineEdit*>(u"iban"_s);
    auto* bic = blatt.findChild<QLineEdit*>(u"bic"_s);
    QTest::keyClicks(name, u" Eva "_s);
    QTest::keyClicks(iban, u"de89370400440532013000"_s);
    // Typing regroups the IBAN in the field: upper case, groups of four.
    EXPECT_EQ(iban->text(), u"DE89 3704 0044 0532 0130 00"_s);
    QTest::keyClicks(bic, u"cobadeff xxx"_s);
    EXPECT_TRUE(blatt.sichernKnopf()->isEnabled());
    EXPECT_EQ(blatt.sichernKnopf()->toolTip(), u"Eintrag übernehmen"_s);
    // Return on the sheet saves the entry. It has the trimmed name, the IBAN without blanks, the
    // BIC exactly as typed (lower case and blank included) and the id of the entry the sheet was
    // opened with.
    QTest::keyClick(&blatt, Qt::Key_Return);
    ASSERT_TRUE(gesichert);
    EXPECT_EQ(gesichert->name, u"Eva"_s);
    EXPECT_EQ(gesichert->iban, u"DE89370400440532013000"_s);
    EXPECT_EQ(gesichert->bic, u"cobadeff xxx"_s);
    EXPECT_EQ(gesichert->id, neu.id);
    // Escape after the save still reaches the cancel callback, exactly once.
    QTest::keyClick(&blatt, Qt::Key_Escape);
    EXPECT_EQ(abgebrochen, 1);
}

} // namespace
