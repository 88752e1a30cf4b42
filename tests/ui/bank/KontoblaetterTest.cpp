/*
 * Tests the sheets for creating an account, editing an account and editing a group, first through
 * their models and then through the real dialogs. Model tests call setters in the order a user
 * would fill the fields, then read the derived state: readiness, the IBAN row, the new account or
 * the settings handed to the save callback. View tests open the dialogs, type with QTest and check
 * buttons, texts and callbacks. The last series runs the editor against a store in a temporary
 * folder. Testbanken must be alive before any model looks up a bank code, so that lookups see only
 * the test bank.
 */
#include "model/BankDirectory.h"
#include "model/Geldformat.h"
#include "model/IBAN.h"
#include "store/OffenerStore.h"
#include "support/ModelTestHilfen.h"
#include "ui/bank/AccountEditView.h"
#include "ui/bank/GroupEditView.h"
#include "ui/bank/KontoAnlegenView.h"
#include "ui/common/Auswahlfelder.h"
#include "ui/common/Geldtexte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Two German IBANs of the test bank, one of a bank the list lacks, one Dutch.
const QString ibanA = u"DE27100200300012345678"_s;
const QString ibanB = u"DE66100200300087654321"_s;
// Its bank code 99999999 is not in the file Testbanken writes, so the tests expect the "not in the
// list" paths for it.
const QString ibanFremdeBank = u"DE89999999990001111111"_s;
const QString ibanNL = u"NL91ABNA0417164300"_s;

// The shared bank directory holds only the test bank while a test runs.
struct Testbanken
{
    // Owns the JSON file for the struct's lifetime, so the directory sources point at an existing
    // file while the test runs.
    QTemporaryDir ordner;
    Testbanken()
    {
        QFile datei(ordner.filePath(u"banken.json"_s));
        EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
        // The bank code 10020030 maps to the name, place, BIC and FinTS address that reappear in
        // the expectations as "Testbank, Berlin", TESTDEBBXXX and the https address.
        datei.write(R"({"10020030":{"n":"Testbank","o":"Berlin","b":"TESTDEBBXXX",)"
                    R"("u":"https://fints.testbank.example/pintan"}})");
        datei.close();
        // The second path is never created in the folder, so only the written file supplies banks.
        BankDirectory::setzeQuellen({ datei.fileName(), ordner.filePath(u"leer"_s), QString() });
    }
    // The destructor body runs before the member folder is destroyed, so the sources are cleared
    // while the file still exists and later tests do not inherit the test bank.
    ~Testbanken() { BankDirectory::setzeQuellen({}); }
};

// Sets only the id and the display name and leaves every other field at its default, so each case
// sets just what it checks.
BankAccount konto(const QString& id, const QString& name)
{
    BankAccount k;
    k.id = id;
    k.displayName = name;
    return k;
}

// Draws the given random parts in turn and counts them.
struct Ziehung
{
    // The scripted random parts, in the order the model asks for them.
    QStringList teile;
    // Counts every call, including calls past the end of teile.
    int gezogen = 0;
    KontoAnlegenModell::Zufall zufall()
    {
        // The lambda captures this, so the Ziehung must outlive the model that holds it. Past the
        // end, value() falls back to "ffffffff". Example: teile {a1b2c3d4, a1b2c3d4, 0badf00d}
        // while offline:a1b2c3d4 exists gives three calls, id offline:0badf00d and gezogen 3.
        return [this] { return teile.value(gezogen++, u"ffffffff"_s); };
    }
};

QFuture<void> fertig()
{
    // A future that is already finished, so save callbacks report completion without a store.
    return QtFuture::makeReadyFuture();
}

} // namespace

TEST(KontoAnlegenModell, IdsIbansAndDuplicates)
{
    Testbanken banken;
    using Art = KontoAnlegenModell::IbanZeile::Art;
    BankAccount gespeichertMitIban = konto(u"10020030:4711"_s, u"Giro alt"_s);
    gespeichertMitIban.iban = IBAN::formatted(ibanB);
    // Duplicates are expected to be found both by id (the second account embeds ibanA) and by the
    // stored iban field (the third id embeds no IBAN, but its iban is ibanB).
    const QList<BankAccount> vorhandene { konto(u"offline:a1b2c3d4"_s, u"Kasse"_s),
        konto(u"10020030:"_s + ibanA, u"Giro"_s), gespeichertMitIban };
    struct Fall
    {
        const char* name;
        QString iban;
        bool offline;
        // Random parts this case makes available; gezogen is how many the model is expected to
        // draw.
        QStringList ziehungen;
        QString id; // empty: "Anlegen" disabled
        Art zeile;
        QString zeilentext;
        int gezogen;
    };
    // Only the empty-IBAN offline cases draw. The offline ibanA case still warns because the id it
    // would build already exists. A foreign IBAN offline becomes offline:+IBAN without drawing. An
    // online empty IBAN yields an info row and no account.
    const Fall faelle[] = {
        { "without IBAN: offline and eight random digits", u""_s, true, { u"0badf00d"_s }, u"offline:0badf00d"_s,
            Art::keine, {}, 1 },
        { "a random part the tree holds is drawn again", u""_s, true, { u"a1b2c3d4"_s, u"a1b2c3d4"_s, u"0badf00d"_s },
            u"offline:0badf00d"_s, Art::keine, {}, 3 },
        { "the id the tree holds, typed with blanks in lower case", u"de27 1002 0030 0012 3456 78"_s, false, {}, {},
            Art::warnung, KontoAnlegenModell::gibtEsSchonText(), 0 },
        { "the id the tree holds, offline", ibanA, true, {}, {}, Art::warnung, KontoAnlegenModell::gibtEsSchonText(),
            0 },
        { "an IBAN another account carries", IBAN::formatted(ibanB), false, {}, {}, Art::warnung,
            KontoAnlegenModell::gibtEsSchonText(), 0 },
        { "a new German IBAN of a listed bank", u"DE62 1002 0030 0011 1111 11"_s, false, {},
            u"10020030:DE62100200300011111111"_s, Art::bank, u"Testbank, Berlin"_s, 0 },
        { "wrong check digits", u"DE08 1002 0030 0011 1111 11"_s, false, {}, {}, Art::warnung,
            u"Diese IBAN stimmt nicht."_s, 0 },
        { "a German IBAN of a bank the list lacks", ibanFremdeBank, false, {}, u"99999999:"_s + ibanFremdeBank,
            Art::keine, {}, 0 },
        { "a foreign IBAN", ibanNL, true, {}, u"offline:"_s + ibanNL, Art::keine, {}, 0 },
        { "blanks only count as typed", u"   "_s, true, {}, {}, Art::warnung, u"Diese IBAN stimmt nicht."_s, 0 },
        { "no IBAN for an account to fetch", u""_s, false, {}, {}, Art::info, {}, 0 },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh Ziehung and model per case, so counts and state never carry over between cases.
        Ziehung z { f.ziehungen };
        // No groups and no add or close callbacks; only the existing accounts and the scripted
        // random source matter here.
        KontoAnlegenModell m({}, u"Girokonto"_s, vorhandene, {}, {}, z.zufall());
        m.setzeName(u"Konto"_s);
        m.setzeOffline(f.offline);
        // Name and offline are set before the IBAN, because the IBAN row and the id depend on
        // both.
        m.setzeIban(f.iban);
        const std::optional<BankAccount> k = m.neuesKonto();
        // An absent account compares as an empty id, which matches the cases that expect Anlegen
        // disabled.
        EXPECT_EQ(k ? k->id : QString(), f.id);
        EXPECT_EQ(m.bereit(), !f.id.isEmpty());
        EXPECT_EQ(m.ibanZeile().art, f.zeile);
        // Texts are compared only where a case gives one; info rows are checked by their kind
        // alone.
        if (!f.zeilentext.isEmpty())
            EXPECT_EQ(m.ibanZeile().text, f.zeilentext);
        // Proves the model draws only when the id needs a random part, and draws again on a part
        // already in use.
        EXPECT_EQ(z.gezogen, f.gezogen);
    }
}

TEST(KontoAnlegenModell, TheAccountItMakes)
{
    Testbanken banken;
    // Default kind: cash book, offline, the name alone is enough.
    {
        KontoAnlegenModell m({}, u"Bargeld"_s, {}, {}, {});
        EXPECT_EQ(m.titel(), u"Konto hinzufügen"_s);
        EXPECT_FALSE(m.bereit());
        m.setzeName(u"  Kasse\t"_s);
        // An owner of blanks only is expected to become absent, not an empty string.
        m.setzeInhaber(u"   "_s);
        ASSERT_TRUE(m.bereit());
        const BankAccount k = *m.neuesKonto();
        EXPECT_TRUE(QRegularExpression(u"^offline:[0-9a-f]{8}$"_s).match(k.id).hasMatch()) << k.id.toStdString();
        EXPECT_EQ(k.displayName, u"Kasse"_s);
        EXPECT_EQ(k.symbolName, u"banknote"_s);
        EXPECT_EQ(k.offline, true);
        EXPECT_EQ(k.kontoart, u"Bargeld"_s);
        EXPECT_EQ(k.balance, Decimal());
        EXPECT_EQ(k.owner, std::nullopt);
        EXPECT_EQ(k.iban, std::nullopt);
        EXPECT_EQ(k.productName, std::nullopt);
        EXPECT_EQ(k.bic, std::nullopt);
        EXPECT_TRUE(k.postings.isEmpty());
        EXPECT_EQ(m.zielgruppe(), u"Eigene Konten"_s);
    }
    // PayPal: named at once, no offline flag even with the hidden switch on.
    {
        // The PayPal preset fills the name, so the sheet is ready at once. The offline flag stays
        // absent even though offline defaults on for other kinds.
        KontoAnlegenModell m({ u"Bank"_s }, u"PayPal"_s, {}, {}, {});
        EXPECT_EQ(m.titel(), u"PayPal-Konto hinzufügen"_s);
        EXPECT_EQ(m.ibanPlatzhalter(), u"freiwillig"_s);
        ASSERT_TRUE(m.bereit());
        const BankAccount k = *m.neuesKonto();
        EXPECT_EQ(k.displayName, u"PayPal"_s);
        EXPECT_EQ(k.symbolName, u"p.circle"_s);
        EXPECT_EQ(k.offline, std::nullopt);
        EXPECT_TRUE(k.istPayPal());
        EXPECT_TRUE(m.abschnittHinweis().startsWith(u"PayPal wird abgerufen"_s));
        // With groups given, the first one is the target by default.
        EXPECT_EQ(m.zielgruppe(), u"Bank"_s);
    }
    // Switched to PayPal later: the typed name stays.
    {
        KontoAnlegenModell m({}, u"Girokonto"_s, {}, {}, {});
        m.setzeName(u"Shop"_s);
        m.setzeKontoart(u"PayPal"_s);
        // Changing the kind after typing must not overwrite the typed name with "PayPal".
        EXPECT_EQ(m.name(), u"Shop"_s);
        EXPECT_EQ(m.titel(), u"PayPal-Konto hinzufügen"_s);
    }
    // A bank account: bank code, IBAN in groups, product name and BIC from the list.
    {
        KontoAnlegenModell m({ u"Bank"_s, u"Reisen"_s }, u"Girokonto"_s, {}, {}, {});
        m.setzeName(u"Giro"_s);
        m.setzeOffline(false);
        EXPECT_EQ(m.ibanPlatzhalter(), u"erforderlich"_s);
        EXPECT_EQ(m.ibanZeile().art, KontoAnlegenModell::IbanZeile::Art::info);
        m.setzeIban(u"de27 1002 0030 0012 3456 78"_s);
        EXPECT_EQ(m.ibanZeile(),
            (KontoAnlegenModell::IbanZeile { KontoAnlegenModell::IbanZeile::Art::bank, u"Testbank, Berlin"_s }));
        m.setzeInhaber(u" Erika Muster "_s);
        m.setzeGruppe(u"Reisen"_s);
        // The new-group text is ignored while an existing group is chosen, so the target stays
        // "Reisen".
        m.setzeNeueGruppe(u"ignoriert"_s);
        const BankAccount k = *m.neuesKonto();
        EXPECT_EQ(k.id, u"10020030:"_s + ibanA);
        EXPECT_EQ(k.iban, u"DE27 1002 0030 0012 3456 78"_s);
        EXPECT_EQ(k.productName, u"Testbank"_s);
        EXPECT_EQ(k.bic, u"TESTDEBBXXX"_s);
        EXPECT_EQ(k.symbolName, u"building.columns"_s);
        EXPECT_EQ(k.offline, std::nullopt);
        EXPECT_EQ(k.owner, u"Erika Muster"_s);
        EXPECT_EQ(m.zielgruppe(), u"Reisen"_s);
        EXPECT_TRUE(m.abschnittHinweis().startsWith(u"Ohne Offline-Kennzeichen"_s));
    }
    // A new group: its trimmed name, or "Eigene Konten" for blanks.
    {
        KontoAnlegenModell m({ u"Bank"_s }, u"Bargeld"_s, {}, {}, {});
        // An empty group choice means a new group and shows its field; blanks in that field fall
        // back to "Eigene Konten".
        m.setzeGruppe(QString());
        EXPECT_TRUE(m.zeigtNeueGruppe());
        m.setzeNeueGruppe(u" \t"_s);
        EXPECT_EQ(m.zielgruppe(), u"Eigene Konten"_s);
        m.setzeNeueGruppe(u" Liechtenstein "_s);
        EXPECT_EQ(m.zielgruppe(), u"Liechtenstein"_s);
    }
}

TEST(KontoAnlegenModell, OpeningBalances)
{
    struct Fall
    {
        QString text;
        const char* saldo; // null: "Anlegen" disabled
    };
    // A lone point is read as a decimal point (12.5 gives 12.50), while a point before a comma
    // separates thousands (1.234,56 gives 1234.56). Empty means zero, but blanks only, a blank
    // between digits and a second comma disable Anlegen.
    const Fall faelle[] = {
        { u""_s, "0" },
        { u"0,00"_s, "0" },
        { u"12.5"_s, "12.50" },
        { u"1.234,56"_s, "1234.56" },
        { u" -12,30 "_s, "-12.30" },
        { u"1 234,56"_s, nullptr },
        { u"   "_s, nullptr },
        { u"abc"_s, nullptr },
        { u"12,3,4"_s, nullptr },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        KontoAnlegenModell m({}, u"Bargeld"_s, {}, {}, {});
        m.setzeName(u"Kasse"_s);
        m.setzeKontostand(f.text);
        EXPECT_EQ(m.bereit(), f.saldo != nullptr);
        // d parses the expected amount so that the decimals compare exactly.
        if (f.saldo)
            EXPECT_EQ(m.neuesKonto()->balance, d(f.saldo));
    }
}

TEST(KontoAnlegenModell, AnlegenHandsOnThenCloses)
{
    QStringList ablauf;
    // The first callback gets the new account and its target group; the second closes the sheet.
    KontoAnlegenModell m(
        {}, u"Bargeld"_s, {},
        [&](const BankAccount& k, const QString& gruppe) { ablauf.append(k.displayName + u'>' + gruppe); },
        [&] { ablauf.append(u"zu"_s); });
    // While the model is not ready, uebernehmen calls neither callback.
    m.uebernehmen();
    EXPECT_TRUE(ablauf.isEmpty()) << "nothing while not ready";
    m.setzeName(u"Kasse"_s);
    m.uebernehmen();
    // The account is handed on before the sheet closes.
    EXPECT_EQ(ablauf, (QStringList { u"Kasse>Eigene Konten"_s, u"zu"_s }));
    m.abbrechen();
    // Abbrechen only closes, so the only entry it adds is another "zu".
    EXPECT_EQ(ablauf.last(), u"zu"_s);
}

TEST(AccountEditModell, Filling)
{
    struct Fall
    {
        const char* name;
        std::function<void(BankAccount&)> konto;
        QString kontostand;
        QString kontoart;
        QString farbe;
    };
    // The balance is shown with a comma and two decimals, rounded: 12.345 shows 12,35. An offline
    // account without a kind shows Bargeld, and a kind the list lacks is kept as stored.
    const Fall faelle[] = {
        { "halves of a cent", [](BankAccount& k) { k.balance = d("1234.5"); }, u"1234,50"_s, u"Girokonto"_s,
            u"grau"_s },
        { "negative below one", [](BankAccount& k) { k.balance = d("-0.5"); }, u"-0,50"_s, u"Girokonto"_s, u"grau"_s },
        { "more decimals", [](BankAccount& k) { k.balance = d("12.345"); }, u"12,35"_s, u"Girokonto"_s, u"grau"_s },
        { "offline without a kind", [](BankAccount& k) { k.offline = true; }, u"0,00"_s, u"Bargeld"_s, u"grau"_s },
        { "a kind the list lacks",
            [](BankAccount& k) {
                k.kontoart = u"Bausparvertrag"_s;
                k.colorName = u"blau"_s;
            },
            u"0,00"_s, u"Bausparvertrag"_s, u"blau"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The id's bank code is not in any directory here, since this test builds no Testbanken.
        BankAccount k = konto(u"10020030:1"_s, u"Giro"_s);
        f.konto(k);
        AccountEditModell m(k, {}, {});
        EXPECT_EQ(m.kontostand(), f.kontostand);
        EXPECT_EQ(m.kontoart(), f.kontoart);
        EXPECT_EQ(m.farbe(), f.farbe);
        EXPECT_EQ(m.name(), u"Giro"_s);
        EXPECT_TRUE(m.beschreibung().isEmpty());
        EXPECT_TRUE(m.sichernAktiv());
        // Saved untouched: the balance is not handed over, the kind is.
        const Kontoeinstellungen e = m.einstellungen();
        EXPECT_EQ(e.balance, std::nullopt);
        EXPECT_EQ(e.kontoart, f.kontoart);
        EXPECT_EQ(e.offline, k.offline);
    }
}

TEST(AccountEditModell, BankRows)
{
    Testbanken banken;
    BankAccount bank = konto(u"10020030:"_s + ibanA, u"Giro"_s);
    // Stored without blanks; the row shows it exactly as stored.
    bank.iban = u"DE27100200300012345678"_s;
    bank.accountNumber = u"12345678"_s;
    BankAccount eigeneBic = bank;
    // The account's own BIC is expected in place of the one from the list.
    eigeneBic.bic = u"EIGENBICXXX"_s;
    BankAccount fremd = konto(u"99999999:7"_s, u"Fremd"_s);
    BankAccount offline = konto(u"offline:0badf00d"_s, u"Kasse"_s);
    // Offline accounts get five rows, with no FinTS row, and "offline" as the bank code.
    offline.offline = true;
    using Z = AccountEditModell::Bankzeile;
    // Expected for every account that is not offline, including one whose bank the list lacks.
    const QString adressnote
        = u"Dorthin spricht Pennyquill beim Abruf – verschlüsselt über TLS. Die Adresse stammt "
          u"aus der mitgelieferten Bankenliste; eine neuere holt Hilfe ▸ Bankdaten aktualisieren."_s;
    struct Fall
    {
        const char* name;
        BankAccount konto;
        QList<Z> zeilen;
        QString hinweis;
    };
    const Fall faelle[] = {
        { "a listed bank", bank,
            { { u"IBAN:"_s, u"DE27100200300012345678"_s }, { u"BIC:"_s, u"TESTDEBBXXX"_s },
                { u"Bankleitzahl:"_s, u"10020030"_s }, { u"Name der Bank:"_s, u"Testbank, Berlin"_s },
                { u"Kontonummer:"_s, u"12345678"_s },
                { u"FinTS-Adresse:"_s, u"https://fints.testbank.example/pintan"_s } },
            adressnote },
        { "the account's own BIC first", eigeneBic,
            { { u"IBAN:"_s, u"DE27100200300012345678"_s }, { u"BIC:"_s, u"EIGENBICXXX"_s },
                { u"Bankleitzahl:"_s, u"10020030"_s }, { u"Name der Bank:"_s, u"Testbank, Berlin"_s },
                { u"Kontonummer:"_s, u"12345678"_s },
                { u"FinTS-Adresse:"_s, u"https://fints.testbank.example/pintan"_s } },
            adressnote },
        { "a bank the list lacks", fremd,
            { { u"IBAN:"_s, u"–"_s }, { u"BIC:"_s, u"–"_s }, { u"Bankleitzahl:"_s, u"99999999"_s },
                { u"Name der Bank:"_s, u"nicht in der Liste"_s }, { u"Kontonummer:"_s, u"–"_s },
                { u"FinTS-Adresse:"_s, u"nicht bekannt"_s } },
            adressnote },
        { "offline", offline,
            { { u"IBAN:"_s, u"–"_s }, { u"BIC:"_s, u"–"_s }, { u"Bankleitzahl:"_s, u"offline"_s },
                { u"Name der Bank:"_s, u"nicht in der Liste"_s }, { u"Kontonummer:"_s, u"–"_s } },
            u"Offline-Konto – es wird mit keiner Bank gesprochen."_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        AccountEditModell m(f.konto, {}, {});
        EXPECT_EQ(m.bankzeilen(), f.zeilen);
        EXPECT_EQ(m.bankHinweis(), f.hinweis);
        // The switch changes the balance note, not the bank rows.
        m.setzeOffline(!m.offline());
        EXPECT_EQ(m.bankzeilen(), f.zeilen);
        EXPECT_EQ(m.kontostandHinweis().startsWith(u"Ein Offline-Konto"_s), m.offline());
    }
}

TEST(AccountEditModell, WhatSichernHandsOver)
{
    BankAccount k = konto(u"10020030:1"_s, u"Giro"_s);
    k.balance = d("100");
    k.productName = u"Privatgiro"_s;
    k.owner = u"Erika"_s;
    k.offline = true;
    k.aufgeloest = true;
    k.colorName = u"rot"_s;
    k.symbolName = u"creditcard"_s;
    struct Fall
    {
        const char* name;
        std::function<void(AccountEditModell&)> eingabe;
        bool aktiv;
        // Edits applied to the settings of an untouched sheet to get the expected value; cases
        // that disable Sichern leave it empty.
        std::function<void(Kontoeinstellungen&)> erwartet; // changes to what an untouched sheet hands over
    };
    const Fall faelle[] = {
        { "untouched", [](AccountEditModell&) {}, true, [](Kontoeinstellungen&) {} },
        { "12.5 is twelve and a half", [](AccountEditModell& m) { m.setzeKontostand(u"12.5"_s); }, true,
            [](Kontoeinstellungen& e) { e.balance = d("12.50"); } },
        { "points between thousands", [](AccountEditModell& m) { m.setzeKontostand(u"1.234,56"_s); }, true,
            [](Kontoeinstellungen& e) { e.balance = d("1234.56"); } },
        { "negative", [](AccountEditModell& m) { m.setzeKontostand(u"-12,30"_s); }, true,
            [](Kontoeinstellungen& e) { e.balance = d("-12.30"); } },
        { "zero", [](AccountEditModell& m) { m.setzeKontostand(u"0,00"_s); }, true,
            [](Kontoeinstellungen& e) { e.balance = Decimal(); } },
        { "the opening text again", [](AccountEditModell& m) { m.setzeKontostand(u" 100,00 "_s); }, true,
            [](Kontoeinstellungen&) {} },
        { "emptied: the balance stays", [](AccountEditModell& m) { m.setzeKontostand(u""_s); }, true,
            [](Kontoeinstellungen&) {} },
        { "blanks", [](AccountEditModell& m) { m.setzeKontostand(u"  "_s); }, false, {} },
        { "letters", [](AccountEditModell& m) { m.setzeKontostand(u"abc"_s); }, false, {} },
        { "blank between thousands", [](AccountEditModell& m) { m.setzeKontostand(u"1 234,56"_s); }, false, {} },
        { "blank name", [](AccountEditModell& m) { m.setzeName(u" \t "_s); }, false, {} },
        { "trimmed texts, cleared fields and switches",
            [](AccountEditModell& m) {
                m.setzeName(u"  Giro neu "_s);
                m.setzeBeschreibung(u"   "_s);
                m.setzeInhaber(u""_s);
                m.setzeOffline(false);
                m.setzeAufgeloest(false);
                m.setzeFarbe(u"gruen"_s);
                m.setzeSymbol(u"house"_s);
                m.setzeKontoart(u"PayPal"_s);
            },
            true,
            [](Kontoeinstellungen& e) {
                e.displayName = u"Giro neu"_s;
                e.productName.reset();
                e.owner.reset();
                e.offline.reset();
                e.aufgeloest.reset();
                e.colorName = u"gruen"_s;
                e.symbolName = u"house"_s;
                e.kontoart = u"PayPal"_s;
            } },
    };
    // The balance slot is empty because an untouched balance is not handed over, and the kind is
    // Bargeld because the account is offline without a kind.
    const Kontoeinstellungen unberuehrt { u"Giro"_s, u"Privatgiro"_s, u"creditcard"_s, u"rot"_s, std::nullopt, true,
        true, u"Erika"_s, u"Bargeld"_s };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        AccountEditModell m(k, {}, {});
        f.eingabe(m);
        EXPECT_EQ(m.sichernAktiv(), f.aktiv);
        // Disabled cases stop here; their empty erwartet function is never called.
        if (!f.aktiv)
            continue;
        Kontoeinstellungen erwartet = unberuehrt;
        f.erwartet(erwartet);
        EXPECT_EQ(m.einstellungen(), erwartet);
        // Applied, the flags come out as true or absent, never false.
        BankAccount danach = k;
        m.einstellungen().wendeAn(danach);
        // wendeAn must store cleared switches as absent, never as false.
        EXPECT_NE(danach.offline, std::optional<bool>(false));
        EXPECT_NE(danach.aufgeloest, std::optional<bool>(false));
    }
    // The preview: the typed name and description, the stored name while the field is empty, the stored balance.
    AccountEditModell m(k, {}, {});
    // The typed balance does not reach the preview, which formats the stored balance of 100.
    m.setzeKontostand(u"5"_s);
    m.setzeName(QString());
    // An empty name field falls back to the stored name in the preview.
    EXPECT_EQ(m.vorschauName(), u"Giro"_s);
    EXPECT_EQ(m.vorschauSaldo(), formattedMoney(d("100"), u"EUR"_s));
    m.setzeName(u"Neu"_s);
    EXPECT_EQ(m.vorschauName(), u"Neu"_s);
}

TEST(AccountEditModell, ClosesOnlyOnceTheStoreHasFinished)
{
    QPromise<void> versprechen;
    int gespeichert = 0;
    int geschlossen = 0;
    AccountEditModell m(
        konto(u"10020030:1"_s, u"Giro"_s),
        [&](const Kontoeinstellungen&) {
            ++gespeichert;
            return versprechen.future();
        },
        [&] { ++geschlossen; });
    // The future stays pending until finish(), which keeps the model in its saving state.
    versprechen.start();
    m.sichern();
    // A second Sichern while the first save is pending must not call the callback again.
    m.sichern();
    EXPECT_EQ(gespeichert, 1) << "a second click while saving hands over nothing";
    // Runs the event loop briefly to show that nothing closes while the store is still working.
    QTest::qWait(10);
    EXPECT_EQ(geschlossen, 0);
    versprechen.finish();
    // The close arrives through the event loop after the future finishes, so the test waits for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return geschlossen == 1; }, 10'000));
}

TEST(GroupEditModell, FillingPreviewAndSaving)
{
    AccountGroup g { u"bank"_s, u"Bank"_s, std::nullopt, std::nullopt, {}, {} };
    BankAccount euro = konto(u"1:1"_s, u"Giro"_s);
    euro.balance = d("100.5");
    BankAccount dollar = konto(u"1:2"_s, u"Dollar"_s);
    dollar.balance = d("20");
    dollar.currencyCode = u"USD"_s;
    BankAccount zu = konto(u"1:3"_s, u"Alt"_s);
    zu.balance = d("1000");
    // A closed account; its 1000 must not appear in the totals.
    zu.aufgeloest = true;
    g.accounts = { euro, zu };
    // The subgroup's dollar account is still counted, so totals span nested groups and are split
    // by currency.
    g.groups = { AccountGroup { u"sub"_s, u"Sub"_s, std::nullopt, std::nullopt, { dollar }, {} } };

    AccountGroup gespeichert;
    int geschlossen = 0;
    GroupEditModell m(
        g,
        [&](const AccountGroup& neu) {
            gespeichert = neu;
            return fertig();
        },
        [&] { ++geschlossen; });
    // The group has no symbol or colour, so the model shows defaults and later writes them into
    // the saved group.
    EXPECT_EQ(m.symbol(), u"building.columns"_s);
    EXPECT_EQ(m.farbe(), u"grau"_s);
    // Totals per currency, the closed account left out.
    EXPECT_EQ(m.summenText(), Geldtexte::summen({ { u"EUR"_s, d("100.5") }, { u"USD"_s, d("20") } }));

    struct Fall
    {
        QString name;
        QString vorschau;
        bool aktiv;
    };
    // An empty name shows the stored name in the preview, while blanks show as typed; both disable
    // Sichern.
    const Fall faelle[] = {
        { u""_s, u"Bank"_s, false },
        { u"   "_s, u"   "_s, false },
        { u"\t"_s, u"\t"_s, false },
        { u" Haus  Bank "_s, u" Haus  Bank "_s, true },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name.toStdString());
        m.setzeName(f.name);
        EXPECT_EQ(m.vorschauName(), f.vorschau);
        EXPECT_EQ(m.sichernAktiv(), f.aktiv);
    }
    m.sichern();
    ASSERT_TRUE(QTest::qWaitFor([&] { return geschlossen == 1; }, 10'000));
    AccountGroup erwartet = g;
    // Only the ends are trimmed; the double blank inside the name survives.
    erwartet.name = u"Haus  Bank"_s;
    erwartet.symbolName = u"building.columns"_s;
    erwartet.colorName = u"grau"_s;
    EXPECT_EQ(gespeichert, erwartet);

    // "Abbrechen" hands over nothing.
    int aufgerufen = 0;
    // This model shares the geschlossen counter, so the expected 2 at the end counts the first
    // model's close too.
    GroupEditModell n(
        g,
        [&](const AccountGroup&) {
            ++aufgerufen;
            return fertig();
        },
        [&] { ++geschlossen; });
    n.setzeName(u"Anders"_s);
    n.abbrechen();
    EXPECT_EQ(aufgerufen, 0);
    EXPECT_EQ(geschlossen, 2);
}

// The sheets over a real store in a temporary folder.
TEST(Kontoblaetter, AFetchMergedWhileTheEditorIsOpenKeepsBalanceAndTime)
{
    // Gives a real AccountStore backed by a temporary folder.
    OffenerStore o;
    AccountStore& store = o.store();
    BankAccount giro = BankAccount::neu(u"10020030"_s, ibanA, u"Giro"_s);
    giro.iban = ibanA;
    giro.balance = d("100");
    // warte is expected to return false on success.
    ASSERT_FALSE(warte(store.lege(giro, u"Bank"_s)));

    int geschlossen = 0;
    AccountEditView blatt(
        store.accounts().value(0), [&](const Kontoeinstellungen& e) { return store.updateAccountSettings(giro.id, e); },
        [&] { ++geschlossen; });
    blatt.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));

    // A fetch arrives while the sheet is open.
    BankAccount abruf = giro;
    abruf.balance = d("250.75");
    abruf.lastUpdate = QDateTime(QDate(2026, 11, 20), QTime(8, 0), Qt::UTC);
    abruf.saldostaende
        = QList<Saldostand> { Saldostand { QDateTime(QDate(2026, 11, 20), QTime(0, 0), Qt::UTC), d("250.75") } };
    abruf.postings = { umsatz(tag(19), "150.75", u"Gehalt"_s, u"Firma"_s, ibanB) };
    abruf.abrufFehler = std::nullopt;
    // A fetch replaces the balance, the update time, the balance history and the postings while
    // the editor is still open.
    warte(store.uebernehme(QList<BankAccount> { abruf }, u"Bank"_s));
    const BankAccount nachAbruf = store.accounts().value(0);
    ASSERT_EQ(nachAbruf.balance, d("250.75"));

    blatt.nameFeld()->selectAll();
    QTest::keyClicks(blatt.nameFeld(), u"Hausgiro"_s);
    QTest::mouseClick(blatt.farbwahl(), Qt::LeftButton, {}, ColorChoiceRow::feld(5).center());
    QTest::mouseClick(blatt.bestaetigenKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return geschlossen == 1; }, 30'000));

    const BankAccount danach = store.accounts().value(0);
    EXPECT_EQ(danach.displayName, u"Hausgiro"_s);
    EXPECT_EQ(danach.colorName, Category::colorNames()[5]);
    // The fetched balance survives because the untouched balance field is handed over as absent.
    EXPECT_EQ(danach.balance, d("250.75"));
    EXPECT_EQ(danach.lastUpdate, abruf.lastUpdate);
    EXPECT_EQ(danach.saldostaende, nachAbruf.saldostaende);
    EXPECT_EQ(danach.postings, nachAbruf.postings);
    BankAccount ohneEinstellungen = danach;
    ohneEinstellungen.displayName = nachAbruf.displayName;
    ohneEinstellungen.colorName = nachAbruf.colorName;
    // Kind is reset too, because settings always carry a kind.
    ohneEinstellungen.kontoart = nachAbruf.kontoart;
    EXPECT_EQ(ohneEinstellungen, nachAbruf) << "nothing else of the fetched account changed";
    o.pruefeDatei();

    // A balance typed anew is taken; an account removed meanwhile changes nothing.
    int zu = 0;
    AccountEditView zweites(
        danach, [&](const Kontoeinstellungen& e) { return store.updateAccountSettings(giro.id, e); }, [&] { ++zu; });
    auto tippe = [&](const QString& text) {
        zweites.kontostandFeld()->selectAll();
        QTest::keyClicks(zweites.kontostandFeld(), text);
    };
    tippe(u"1 234,56"_s);
    // A blank between thousands is rejected: a warning shows and Sichern is disabled.
    EXPECT_TRUE(zweites.zeigtWarnung());
    EXPECT_FALSE(zweites.bestaetigenKnopf()->isEnabled());
    tippe(u"12.5"_s);
    EXPECT_FALSE(zweites.zeigtWarnung());
    zweites.modell().sichern();
    ASSERT_TRUE(QTest::qWaitFor([&] { return zu == 1; }, 30'000));
    EXPECT_EQ(store.accounts().value(0).balance, d("12.50"));
    warte(store.entferneKonto(giro.id));
    // Saving settings for an id no longer in the store must not bring the account back.
    warte(store.updateAccountSettings(giro.id, zweites.modell().einstellungen()));
    EXPECT_TRUE(store.accounts().isEmpty());
}

TEST(Kontoblaetter, AKnownIbanDisablesAnlegen)
{
    Testbanken banken;
    OffenerStore o;
    AccountStore& store = o.store();
    BankAccount giro = BankAccount::neu(u"10020030"_s, ibanA, u"Giro"_s);
    // Stored with the formatted IBAN, so the sheet must find it even though the user types another
    // spelling.
    giro.iban = IBAN::formatted(ibanA);
    ASSERT_FALSE(warte(store.lege(giro, u"Bank"_s)));

    QList<BankAccount> angelegt;
    int geschlossen = 0;
    KontoAnlegenView blatt(
        { u"Bank"_s }, u"Girokonto"_s, store.accounts(),
        [&](const BankAccount& k, const QString& gruppe) {
            angelegt.append(k);
            // The callback stores the account under the chosen group and expects no error.
            EXPECT_FALSE(warte(store.lege(k, gruppe)));
        },
        [&] { ++geschlossen; });
    blatt.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
    EXPECT_EQ(blatt.windowTitle(), u"Konto hinzufügen"_s);
    QTest::keyClicks(blatt.nameFeld(), u"Zweitgiro"_s);
    blatt.offlineSchalter()->click();
    // The sheet starts with offline on for a Girokonto; the click turns it off, which makes the
    // IBAN required.
    EXPECT_FALSE(blatt.offlineSchalter()->isChecked());
    EXPECT_TRUE(blatt.ibanZeileText().startsWith(u"Ein Konto, das abgerufen werden soll"_s));
    QTest::keyClicks(blatt.ibanFeld(), u"de27 1002 0030 0012 3456 78"_s);
    EXPECT_EQ(blatt.ibanZeileText(), u"Dieses Konto gibt es schon."_s);
    EXPECT_FALSE(blatt.bestaetigenKnopf()->isEnabled());
    // Return while the button is disabled creates nothing.
    QTest::keyClick(blatt.ibanFeld(), Qt::Key_Return);
    EXPECT_TRUE(angelegt.isEmpty());

    // Another IBAN of the same bank goes into the store, then the sheet closes.
    blatt.ibanFeld()->clear();
    // Typed without blanks; the id built from it must differ from the existing one.
    QTest::keyClicks(blatt.ibanFeld(), ibanB);
    EXPECT_EQ(blatt.ibanZeileText(), u"Testbank, Berlin"_s);
    ASSERT_TRUE(blatt.bestaetigenKnopf()->isEnabled());
    QTest::keyClick(blatt.ibanFeld(), Qt::Key_Return);
    ASSERT_EQ(angelegt.size(), 1);
    // The sheet closes in the same call, right after the add callback returns.
    EXPECT_EQ(geschlossen, 1);
    EXPECT_EQ(store.accounts().size(), 2);
    EXPECT_EQ(store.accounts().value(1).id, u"10020030:"_s + ibanB);
}

TEST(Kontoblaetter, SheetsFollowTheirFields)
{
    // PayPal preset: the note instead of the switch; switching the kind brings the switch back.
    {
        KontoAnlegenView blatt({}, u"PayPal"_s, {}, {}, {});
        blatt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
        EXPECT_EQ(blatt.titelLabel()->text(), u"PayPal-Konto hinzufügen"_s);
        EXPECT_EQ(blatt.nameFeld()->text(), u"PayPal"_s);
        EXPECT_TRUE(blatt.bestaetigenKnopf()->isEnabled());
        EXPECT_FALSE(blatt.offlineSchalter()->isVisible());
        EXPECT_TRUE(blatt.abschnittHinweisText().startsWith(u"PayPal wird abgerufen"_s));
        // Without any groups the sheet shows the field for a new group.
        EXPECT_TRUE(blatt.neueGruppeFeld()->isVisible()) << "no groups: a new one";
        blatt.kontoartFeld()->setCurrentIndex(blatt.kontoartFeld()->findText(u"Sparkonto"_s));
        // setCurrentIndex does not emit activated, which QComboBox emits only on a user choice, so
        // the test emits it to make the sheet follow the new kind.
        Q_EMIT blatt.kontoartFeld()->activated(blatt.kontoartFeld()->currentIndex());
        EXPECT_EQ(blatt.titelLabel()->text(), u"Konto hinzufügen"_s);
        EXPECT_TRUE(blatt.offlineSchalter()->isVisible());
        EXPECT_TRUE(blatt.abschnittHinweisText().startsWith(u"Das Konto wird von Hand geführt"_s));
    }
    // The account editor: a blank name and an unreadable balance disable "Sichern"; Escape cancels.
    {
        BankAccount k = BankAccount::neu(u"offline"_s, u"0badf00d"_s, u"Kasse"_s);
        k.offline = true;
        k.kontoart = u"Bausparvertrag"_s;
        int geschlossen = 0;
        int gespeichert = 0;
        AccountEditView blatt(
            k,
            [&](const Kontoeinstellungen&) {
                ++gespeichert;
                return fertig();
            },
            [&] { ++geschlossen; });
        blatt.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
        // A kind the list lacks leaves the combo box with nothing selected.
        EXPECT_EQ(blatt.kontoartFeld()->currentIndex(), -1) << "a kind the list lacks selects nothing";
        EXPECT_EQ(blatt.kontostandFeld()->text(), u"0,00"_s);
        EXPECT_TRUE(blatt.bestaetigenKnopf()->isEnabled());
        blatt.nameFeld()->selectAll();
        QTest::keyClicks(blatt.nameFeld(), u"  "_s);
        EXPECT_FALSE(blatt.bestaetigenKnopf()->isEnabled());
        // The preview shows the blanks as typed even though Sichern is disabled.
        EXPECT_EQ(blatt.vorschauName()->text(), u"  "_s);
        // Appends to the two blanks, so the name becomes "  Kasse 2" and is valid again.
        QTest::keyClicks(blatt.nameFeld(), u"Kasse 2"_s);
        blatt.kontostandFeld()->selectAll();
        QTest::keyClicks(blatt.kontostandFeld(), u"abc"_s);
        EXPECT_TRUE(blatt.zeigtWarnung());
        EXPECT_FALSE(blatt.bestaetigenKnopf()->isEnabled());
        // Return with an unreadable balance saves nothing.
        QTest::keyClick(blatt.kontostandFeld(), Qt::Key_Return);
        EXPECT_EQ(gespeichert, 0);
        // Escape goes through the close callback without saving, and hides the sheet.
        QTest::keyClick(&blatt, Qt::Key_Escape);
        EXPECT_EQ(geschlossen, 1);
        EXPECT_EQ(gespeichert, 0);
        EXPECT_FALSE(blatt.isVisible());
    }
    // The group editor: Return saves, and the sheet closes after the save.
    {
        AccountGroup g { u"bank"_s, u"Bank"_s, std::nullopt, std::nullopt, {}, {} };
        std::optional<AccountGroup> gespeichert;
        int geschlossen = 0;
        GroupEditView blatt(
            g,
            [&](const AccountGroup& neu) {
                gespeichert = neu;
                return fertig();
            },
            [&] { ++geschlossen; });
        blatt.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
        blatt.nameFeld()->selectAll();
        // Clearing the field makes the preview fall back to the stored name "Bank" and disables
        // Sichern.
        QTest::keyClick(blatt.nameFeld(), Qt::Key_Delete);
        EXPECT_EQ(blatt.vorschauName()->text(), u"Bank"_s);
        EXPECT_FALSE(blatt.bestaetigenKnopf()->isEnabled());
        QTest::keyClicks(blatt.nameFeld(), u"Sparkasse"_s);
        QTest::keyClick(blatt.nameFeld(), Qt::Key_Return);
        // The sheet closes only after the save's future has finished, so the test waits for the
        // close.
        ASSERT_TRUE(QTest::qWaitFor([&] { return geschlossen == 1; }, 10'000));
        ASSERT_TRUE(gespeichert);
        EXPECT_EQ(gespeichert->name, u"Sparkasse"_s);
    }
}
