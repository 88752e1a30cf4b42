/*
 * Tests the page that lists the accounts a bank reported, GemeldeteKontenView over its
 * GemeldeteKontenModell. gemeldet builds reported accounts under bank code 12345678 with an
 * optional IBAN, product, kind and holder. vorhanden turns one of them into an existing
 * BankAccount, so the page treats it as already present. Seite shows a view and records each
 * finish callback's group name and chosen entries, plus the cancel count. The tests cover which
 * reported accounts become entries, texts and enabling, ticking and editing the marked entry, the
 * group proposal, and that texts from the bank are shown as plain text.
 */
#include "ui/bank/GemeldeteKontenView.h"

#include "ui/common/Auswahlfelder.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

const QString blz = u"12345678"_s;

// An empty iban leaves the optional unset instead of storing an empty string. art defaults to 1
// and the holder to a sample name.
FinTS::GemeldetesKonto gemeldet(const QString& nummer, const QString& iban, std::optional<QString> produkt = {},
    std::optional<int> art = 1, std::optional<QString> inhaber = u"Erika Muster"_s)
{
    FinTS::GemeldetesKonto k;
    k.kontonummer = nummer;
    k.bankleitzahl = blz;
    if (!iban.isEmpty())
        k.iban = iban;
    k.produkt = std::move(produkt);
    k.kontoart = art;
    k.inhaber = std::move(inhaber);
    return k;
}

const FinTS::GemeldetesKonto giroGemeldet = gemeldet(u"1234567890"_s, u"DE02120300000000202051"_s, u"Girokonto"_s);
const FinTS::GemeldetesKonto tagesgeldGemeldet = gemeldet(u"9876543210"_s, u"DE50120300009876543210"_s, u"Tagesgeld"_s, 10);
// No IBAN, product or holder, and kind 10.
const FinTS::GemeldetesKonto sparbuch = gemeldet(u"5555555555"_s, QString(), std::nullopt, 10, std::nullopt);
// No IBAN and no kind, with the holder "anonym".
const FinTS::GemeldetesKonto platzhalterGemeldet
    = gemeldet(u"9999999999"_s, QString(), std::nullopt, std::nullopt, u"anonym"_s);
// An empty account number, but with an IBAN.
const FinTS::GemeldetesKonto ohneNummer = gemeldet(QString(), u"DE44120300000000777777"_s, u"Ohne"_s);

BankAccount vorhanden(const FinTS::GemeldetesKonto& k)
{
    // The account is created from the IBAN if there is one, else the number, and named by the
    // product or "x". Then both identifiers are copied, so the existing account carries the same
    // IBAN and number as the reported one.
    BankAccount a = BankAccount::neu(blz, k.iban.value_or(k.kontonummer), k.produkt.value_or(u"x"_s));
    a.iban = k.iban;
    a.accountNumber = k.kontonummer;
    return a;
}

struct Seite
{
    QList<std::pair<QString, QList<KontoUebernahme>>> fertig;
    int abgebrochen = 0;
    GemeldeteKontenView view;

    // Members are initialised in declaration order, so fertig and abgebrochen exist before the
    // view that captures this.
    Seite(const QList<FinTS::GemeldetesKonto>& konten, const QList<BankAccount>& vorhandene,
        std::optional<QString> vorschlag = std::nullopt)
        : view(u"Testbank eG"_s, konten, vorhandene, vorschlag, [this] { ++abgebrochen; },
              [this](const QString& g, const QList<KontoUebernahme>& k) { fertig.append({ g, k }); })
    {
        view.show();
    }
    GemeldeteKontenModell& m() { return view.modell(); }
};

qreal deckkraft(QWidget* w)
{
    // A widget without an opacity effect counts as fully opaque, 1.0.
    auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    return e ? e->opacity() : 1.0;
}

} // namespace

TEST(GemeldeteKonten, EntriesTextsAndEnablingFor0OneAndMore)
{
    struct Zeile
    {
        const char* name;
        QList<FinTS::GemeldetesKonto> konten;
        QList<BankAccount> vorhandene;
        QStringList namen; // of the entries, in order
        std::optional<QString> markiert;
        QString erklaerung;
        QString knopf;
        bool alle, keine, uebernehmen, einzelheiten;
    };
    const QString neuText = u"Die Bank meldet diese Konten. Kreuze an, welche du übernehmen möchtest – die übrigen "
                            u"bleiben unberührt und können später nachgetragen werden."_s;
    // In the second case neither account becomes an entry, so the text matches "nothing reported".
    // In the fourth, entries keep the reported order without platzhalterGemeldet, sparbuch is
    // named after its kind, the first new entry is marked rather than the present giro, and the
    // button counts only new ones. With all present, the first entry is still marked but every
    // control is disabled.
    const Zeile faelle[] = {
        { "nothing reported", {}, {}, {}, std::nullopt,
            u"Testbank eG hat zu diesem Zugang kein Konto gemeldet. Das kann an der Bank liegen oder an der Berechtigung "
            u"des Anmeldenamens."_s,
            u"Übernehmen"_s, false, false, false, false },
        { "only the stand-in and an entry without number", { platzhalterGemeldet, ohneNummer }, {}, {}, std::nullopt,
            u"Testbank eG hat zu diesem Zugang kein Konto gemeldet. Das kann an der Bank liegen oder an der Berechtigung "
            u"des Anmeldenamens."_s,
            u"Übernehmen"_s, false, false, false, false },
        { "one new", { platzhalterGemeldet, giroGemeldet }, {}, { u"Girokonto"_s }, giroGemeldet.id(), neuText, u"Ein Konto übernehmen"_s,
            true, true, true, true },
        { "two new and one present", { giroGemeldet, platzhalterGemeldet, tagesgeldGemeldet, sparbuch }, { vorhanden(giroGemeldet) },
            { u"Girokonto"_s, u"Tagesgeld"_s, u"Sparkonto"_s }, tagesgeldGemeldet.id(), neuText, u"2 Konten übernehmen"_s, true,
            true, true, true },
        { "all present", { giroGemeldet, tagesgeldGemeldet }, { vorhanden(giroGemeldet), vorhanden(tagesgeldGemeldet) },
            { u"Girokonto"_s, u"Tagesgeld"_s }, giroGemeldet.id(),
            u"Alle Konten, die Testbank eG unter diesem Zugang führt, stehen schon in Pennyquill."_s, u"Übernehmen"_s,
            false, false, false, false },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Seite s(fall.konten, fall.vorhandene);
        QStringList namen;
        for (const KontoUebernahme& e : s.m().eintraege())
            namen.append(e.name);
        EXPECT_EQ(namen, fall.namen);
        EXPECT_EQ(s.view.liste()->count(), fall.namen.size());
        EXPECT_EQ(s.m().markiert(), fall.markiert);
        EXPECT_EQ(s.view.titelzeile()->text(), u"Konten bei Testbank eG"_s);
        EXPECT_EQ(s.view.erklaerung()->text(), fall.erklaerung);
        EXPECT_EQ(s.view.uebernehmenKnopf()->text(), fall.knopf);
        EXPECT_EQ(s.view.alleKnopf()->isEnabled(), fall.alle);
        EXPECT_EQ(s.view.keineKnopf()->isEnabled(), fall.keine);
        EXPECT_EQ(s.view.uebernehmenKnopf()->isEnabled(), fall.uebernehmen);
        EXPECT_TRUE(s.view.abbrechenKnopf()->isEnabled());
        EXPECT_EQ(s.view.einzelheiten()->isVisible(), fall.einzelheiten);
        EXPECT_EQ(s.view.gruppenfeld()->text(), u"Testbank eG"_s);
        // Present rows: greyed, with the badge, their tick off and disabled.
        for (int i = 0; i < s.m().eintraege().size(); ++i) {
            const bool da = s.m().eintraege().at(i).bereitsVorhanden;
            EXPECT_EQ(s.view.haken(i)->isChecked(), !da);
            EXPECT_EQ(s.view.haken(i)->isEnabled(), !da);
            // Present rows are drawn at 0.55 opacity. New rows have no effect and count as 1.0.
            EXPECT_DOUBLE_EQ(deckkraft(s.view.zeile(i)), da ? 0.55 : 1.0);
            EXPECT_EQ(s.view.zeile(i)->findChild<QLabel*>(u"bereitsVorhanden"_s) != nullptr, da);
        }
    }
}

TEST(GemeldeteKonten, NewEntriesAndDetailLines)
{
    // With false as the second argument the entry is ticked, and with true it is not. Without a
    // product the name is the kind's name, and the colour is "grau".
    const KontoUebernahme e = GemeldeteKontenModell::eintrag(sparbuch, false);
    EXPECT_TRUE(e.uebernehmen);
    EXPECT_EQ(e.name, u"Sparkonto"_s); // no product name: the kind's name
    EXPECT_EQ(e.symbol, FinTS::symbol(FinTS::Kontoart::spar));
    EXPECT_EQ(e.farbe, u"grau"_s);
    EXPECT_FALSE(GemeldeteKontenModell::eintrag(giroGemeldet, true).uebernehmen);

    struct Zeile
    {
        FinTS::GemeldetesKonto konto;
        QString zeile;
    };
    // With an IBAN, the line shows it in groups of four, then " · " and the holder. Without one it
    // shows "Konto " and the number. An empty holder adds nothing.
    const Zeile faelle[] = {
        { giroGemeldet, u"DE02 1203 0000 0000 2020 51 · Erika Muster"_s },
        { sparbuch, u"Konto 5555555555"_s },
        { gemeldet(u"42"_s, QString(), {}, 1, QString()), u"Konto 42"_s },
    };
    for (const Zeile& fall : faelle)
        EXPECT_EQ(GemeldeteKontenModell::detailzeile(GemeldeteKontenModell::eintrag(fall.konto, false)), fall.zeile);
}

TEST(GemeldeteKonten, TickingNamingAndFinishing)
{
    // sparbuch is present, so only giro and tagesgeld count as new and the button says 2.
    Seite s({ giroGemeldet, tagesgeldGemeldet, sparbuch }, { vorhanden(sparbuch) });
    ASSERT_EQ(s.view.uebernehmenKnopf()->text(), u"2 Konten übernehmen"_s);

    // "Keine" unticks the new ones only, then is disabled itself; "Alle" ticks them again.
    QTest::mouseClick(s.view.keineKnopf(), Qt::LeftButton);
    EXPECT_EQ(s.view.uebernehmenKnopf()->text(), u"Übernehmen"_s);
    EXPECT_FALSE(s.view.uebernehmenKnopf()->isEnabled());
    EXPECT_FALSE(s.view.keineKnopf()->isEnabled());
    // Entry 2 is the present sparbuch, which stays unticked after "Keine".
    EXPECT_FALSE(s.m().eintraege().at(2).uebernehmen);
    // The marked entry unticked: its panel stays, disabled and at half opacity.
    EXPECT_TRUE(s.view.einzelheiten()->isVisible());
    EXPECT_FALSE(s.view.einzelheiten()->isEnabled());
    EXPECT_DOUBLE_EQ(deckkraft(s.view.einzelheiten()), 0.5);
    QTest::mouseClick(s.view.alleKnopf(), Qt::LeftButton);
    EXPECT_EQ(s.view.uebernehmenKnopf()->text(), u"2 Konten übernehmen"_s);
    EXPECT_TRUE(s.view.einzelheiten()->isEnabled());
    EXPECT_DOUBLE_EQ(deckkraft(s.view.einzelheiten()), 1.0);

    // A row's tick.
    s.view.haken(0)->click();
    EXPECT_EQ(s.view.uebernehmenKnopf()->text(), u"Ein Konto übernehmen"_s);
    s.view.haken(0)->click();

    // Marking the second row shows its details; name, colour and symbol go to that entry.
    s.view.liste()->setCurrentRow(1);
    EXPECT_EQ(s.m().markiert(), tagesgeldGemeldet.id());
    EXPECT_EQ(s.view.namensfeld()->text(), u"Tagesgeld"_s);
    s.view.namensfeld()->selectAll();
    QTest::keyClicks(s.view.namensfeld(), u"Notgroschen"_s);
    // The colour's index in the name list picks its field, and the click goes to that field's
    // centre.
    const int gruen = int(Category::colorNames().indexOf(u"gruen"_s));
    QTest::mouseClick(s.view.farben(), Qt::LeftButton, {}, ColorChoiceRow::feld(gruen).center());
    // feld gives positions within the row's size hint. The row is centred, so the click moves
    // right by half the extra width. For example, width 300 and hint 260 shift it by 20.
    QTest::mouseClick(s.view.symbole(), Qt::LeftButton, {}, s.view.symbole()->feld(2).center()
            + QPoint((s.view.symbole()->width() - s.view.symbole()->sizeHint().width()) / 2, 0));
    const KontoUebernahme& t = s.m().eintraege().at(1);
    EXPECT_EQ(t.name, u"Notgroschen"_s);
    EXPECT_EQ(t.farbe, u"gruen"_s);
    EXPECT_EQ(t.symbol, BankAccount::symbolChoices().at(2));
    // The symbol row takes on the chosen colour.
    EXPECT_EQ(s.view.symbole()->farbname(), u"gruen"_s);
    // The present entry: marked, no panel.
    s.view.liste()->setCurrentRow(2);
    EXPECT_FALSE(s.view.einzelheiten()->isVisible());

    // The group name: empty disables, blanks are taken as typed.
    s.view.gruppenfeld()->selectAll();
    // An empty group name disables the button. Two blanks enable it and are passed on untrimmed.
    QTest::keyClick(s.view.gruppenfeld(), Qt::Key_Backspace);
    EXPECT_FALSE(s.view.uebernehmenKnopf()->isEnabled());
    QTest::keyClicks(s.view.gruppenfeld(), u"  "_s);
    EXPECT_TRUE(s.view.uebernehmenKnopf()->isEnabled());
    QTest::mouseClick(s.view.uebernehmenKnopf(), Qt::LeftButton);
    ASSERT_EQ(s.fertig.size(), 1);
    EXPECT_EQ(s.fertig.front().first, u"  "_s);
    // Only the ticked new entries are passed, in list order, and the edited one equals t.
    ASSERT_EQ(s.fertig.front().second.size(), 2);
    EXPECT_EQ(s.fertig.front().second.at(0).konto, giroGemeldet);
    EXPECT_EQ(s.fertig.front().second.at(1), t);

    // Cancel still reaches its callback after finishing.
    QTest::mouseClick(s.view.abbrechenKnopf(), Qt::LeftButton);
    EXPECT_EQ(s.abgebrochen, 1);
}

TEST(GemeldeteKonten, AGroupProposalEvenEmptyWins)
{
    // A set but empty proposal wins over the bank's name, so the group stays empty and the button
    // disabled. With nullopt, the bank's name is used, as the first test shows.
    Seite leer({ giroGemeldet }, {}, QString());
    EXPECT_EQ(leer.m().gruppenname(), QString());
    EXPECT_FALSE(leer.view.uebernehmenKnopf()->isEnabled());
    Seite vorschlag({ giroGemeldet }, {}, u"Bank"_s);
    EXPECT_EQ(vorschlag.view.gruppenfeld()->text(), u"Bank"_s);
}

// The bank's name, the accounts' names and their holders come from the bank: shown as text.
TEST(GemeldeteKonten, TheBanksTextsAreShownAsText)
{
    // The same markup is used as the bank's name, the product and the holder.
    const QString markup = u"<b>Fett</b> &amp; <a href='x'>Link</a>"_s;
    GemeldeteKontenView view(markup, { gemeldet(u"1"_s, QString(), markup, 1, markup) }, {}, std::nullopt, [] {},
        [](const QString&, const QList<KontoUebernahme>&) {});
    view.show();
    int mitMarkup = 0;
    // Every label whose text still contains the tag must use plain text. At least the title, the
    // name and the holder line must be found.
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (!label->text().contains(u"<b>"_s))
            continue;
        ++mitMarkup;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    EXPECT_GE(mitMarkup, 3) << "title, name and holder line";
}
