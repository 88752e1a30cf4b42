#include "model/MoneyMoneyBrueckeDaten.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using namespace test;
using namespace MoneyMoneyBruecke;

std::optional<QString> opt(const char* text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

TEST(MoneyMoneyBruecke, IbanBicAndBankCodeOfAnEntry)
{
    struct Fall
    {
        const char* kontonummer;
        const char* bankkennung;
        const char* iban;
        const char* bic;
        const char* bankleitzahl;
    };
    const Fall faelle[] = {
        { "de89 3704 0044 0532 0130 00", "COBADEFFXXX", "DE89370400440532013000", "COBADEFFXXX", "37040044" },
        { "0532013000", "37040044", nullptr, nullptr, "37040044" }, // ten digits: no IBAN
        { "AB12CDEFGHIJK12", "cobadeff", "AB12CDEFGHIJK12", "COBADEFF", nullptr }, // shape only, no check digits
        { "AB12CDEFGHIJK1", "", nullptr, nullptr, nullptr }, // 14 characters
        { "A112CDEFGHIJK12", "COBADEFF1", nullptr, nullptr, nullptr }, // a digit in the country; 9 characters
        { "ABC2CDEFGHIJK12", "COBAD1FFXXX", nullptr, nullptr, nullptr }, // a letter in the check digits
        { "FR1420041010050500013M02606", "3704004", "FR1420041010050500013M02606", nullptr, nullptr },
        { "DE89370400440532013000", "3704004X", "DE89370400440532013000", nullptr, "37040044" },
        { "ÄB12CDEFGHIJK12", "ÄOBADEFF", nullptr, nullptr, nullptr }, // only ASCII letters name a country
    };
    for (const Fall& f : faelle) {
        Eintrag e;
        e.kontonummer = QString::fromUtf8(f.kontonummer);
        e.bankkennung = QString::fromUtf8(f.bankkennung);
        SCOPED_TRACE(f.kontonummer);
        EXPECT_EQ(e.iban(), opt(f.iban));
        EXPECT_EQ(e.bic(), opt(f.bic));
        EXPECT_EQ(e.bankleitzahl(), opt(f.bankleitzahl));
    }
}

Eintrag zeile(const char* name, int einrueckung, bool gruppe)
{
    Eintrag e;
    e.kennung = QString::fromLatin1(name);
    e.name = QString::fromLatin1(name);
    e.einrueckung = einrueckung;
    e.istGruppe = gruppe;
    return e;
}

// A0 ┬ B1 ┬ C2
//    │    └ E2 ┬ F3
//    │         └ G3 (an account: groups nothing)
//    └ D1
// H0 (account)   I0 ┬ J1
const QList<Eintrag> liste
    = { zeile("A", 0, true), zeile("B", 1, true), zeile("C", 2, false), zeile("E", 2, true), zeile("F", 3, false),
          zeile("G", 3, false), zeile("D", 1, false), zeile("H", 0, false), zeile("I", 0, true), zeile("J", 1, false) };

TEST(MoneyMoneyBruecke, GroupPathLeavesOutTheTopLevel)
{
    const QList<std::pair<qsizetype, QStringList>> faelle = {
        { 2, texte({ "B" }) }, // C
        { 4, texte({ "B", "E" }) }, // F
        { 5, texte({ "B", "E" }) }, // G
        { 6, {} }, // D directly under the top-level group A
        { 1, {} }, // B itself
        { 9, {} }, // J under the top-level group I
        { 0, {} },
        { -1, {} },
        { liste.size(), {} },
    };
    for (const auto& [index, weg] : faelle)
        EXPECT_EQ(gruppenweg(index, liste), weg) << index;

    // An account at a smaller indentation above is no group and does not end the path.
    const QList<Eintrag> mitKonto
        = { zeile("A", 0, true), zeile("B", 1, true), zeile("K", 1, false), zeile("L", 2, false) };
    EXPECT_EQ(gruppenweg(3, mitKonto), texte({ "B" }));
}

QString umriss(const QList<Knoten>& knoten)
{
    QString r;
    for (const Knoten& k : knoten) {
        r += k.eintrag.name;
        if (!k.kinder.isEmpty())
            r += u'(' + umriss(k.kinder) + u')';
    }
    return r;
}

TEST(MoneyMoneyBruecke, TreeOfTheAccountList)
{
    EXPECT_EQ(umriss(baum(liste)), QStringLiteral("A(B(CE(FG))D)HI(J)"));
    EXPECT_TRUE(baum({}).isEmpty());

    // An account indented deeper than its group's children still belongs to that group; one
    // indented below 0 closes all groups but loses neither itself nor what follows.
    const QList<Eintrag> schief = { zeile("A", 0, true), zeile("B", 5, false), zeile("C", -1, false),
        zeile("D", 3, false), zeile("E", 0, true), zeile("F", 1, false) };
    EXPECT_EQ(umriss(baum(schief)), QStringLiteral("A(B)CDE(F)"));
    EXPECT_EQ(baum(schief)[0].kinder[0].eintrag, schief[1]);
}

TEST(MoneyMoneyBruecke, ErrorTexts)
{
    const QList<std::pair<Fehler, const char*>> faelle = {
        { Fehler::abgewiesen(-1743, QStringLiteral("nicht erlaubt")),
            "Pennyquill darf MoneyMoney nicht steuern. Erlauben Sie es in den Systemeinstellungen unter "
            "„Datenschutz & Sicherheit“ → „Automation“ und versuchen Sie es noch einmal." },
        { Fehler::abgewiesen(-1728, {}),
            "MoneyMoney kennt dieses Konto nicht mehr. Rufen Sie die Kontenliste neu ab." },
        { Fehler::abgewiesen(-1712, QStringLiteral("x")),
            "MoneyMoney hat nicht geantwortet. Vielleicht wartet es auf eine Eingabe - sehen Sie dort nach." },
        { Fehler::abgewiesen(-2700, QStringLiteral("Datenbank gesperrt")), "MoneyMoney meldet: Datenbank gesperrt" },
        { Fehler::abgewiesen(-2700, {}), "MoneyMoney hat die Anfrage abgewiesen (Fehler -2700)." },
        { Fehler::unlesbar(QStringLiteral("keine Kontenliste")),
            "Die Antwort von MoneyMoney war nicht zu lesen (keine Kontenliste)." },
        { Fehler::nichtInstalliert(),
            "MoneyMoney wurde auf diesem Rechner nicht gefunden. Für die Übernahme muss es installiert sein und die "
            "Datenbank geöffnet." },
        { Fehler::leereAntwort(), "MoneyMoney hat nichts zurückgegeben. Ist die Datenbank geöffnet?" },
    };
    for (const auto& [fehler, text] : faelle)
        EXPECT_EQ(fehler.text(), QString::fromUtf8(text));

    EXPECT_EQ(Fehler::abgewiesen(-2700, {}), Fehler::abgewiesen(-2700, {}));
    EXPECT_FALSE(Fehler::abgewiesen(-2700, {}) == Fehler::abgewiesen(-2701, {}));
    EXPECT_FALSE(Fehler::unlesbar(QStringLiteral("a")) == Fehler::unlesbar(QStringLiteral("b")));
    EXPECT_FALSE(Fehler::nichtInstalliert() == Fehler::leereAntwort());
}

} // namespace
} // namespace pq
