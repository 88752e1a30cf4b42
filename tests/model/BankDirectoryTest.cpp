#include "model/BankDirectory.h"
#include "model/Json.h"
#include "platform/Dateien.h"

#include "support/TestSchluesselpaar.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

using namespace pq;
using Bankenliste::Kopf;

namespace {

using test::Schluesselpaar;

// A form-1 list of the given version with the given banks (code and name; city "Ort").
QByteArray liste(int fassung, const QStringList& codes, const QByteArray& extra = {})
{
    QByteArray banken;
    for (const QString& code : codes)
        banken += (banken.isEmpty() ? "" : ",") + code.toUtf8() + R"(:{"n":"Bank )" + code.toUtf8().mid(1, 8)
            + R"(","o":"Ort","u":"https://fints.example.de/)" + QByteArray::number(fassung) + "\"}";
    return R"({"fassung":)" + QByteArray::number(fassung) + R"(,"stand":"2026-11-17",)" + extra + R"("banken":{)"
        + banken + "}}";
}

BankInfo info(const QString& code, const QString& name, const QString& city, const QString& bic, const QString& url)
{
    return BankInfo { code, name, city, bic, url };
}

} // namespace

TEST(BankDirectory, ParsesBothFormsAndRefusesAFaultyListWhole)
{
    const BankDirectory huelle = BankDirectory::aus(R"({"fassung":7,"stand":"2026-11-17","quelle":"x","banken":{
        "10070000":{"n":"Deutsche Bank","o":"Berlin","b":"DEUTDEBBXXX","u":"https://fints.deutsche-bank.de/"},
        "12030000":{"n":"DKB","o":"Berlin","b":null}}})");
    EXPECT_EQ(huelle.count(), 2);
    EXPECT_EQ(huelle.kopf, (Kopf { 7, QStringLiteral("2026-11-17"), 2 }));
    EXPECT_EQ(huelle.bank(QStringLiteral("10070000")),
        info(u"10070000"_qs, u"Deutsche Bank"_qs, u"Berlin"_qs, u"DEUTDEBBXXX"_qs,
            u"https://fints.deutsche-bank.de/"_qs));
    EXPECT_EQ(huelle.bank(QStringLiteral("12030000")), info(u"12030000"_qs, u"DKB"_qs, u"Berlin"_qs, {}, {}));

    const BankDirectory karte = BankDirectory::aus(R"({"10070000":{"n":"A","o":"B"},"20000000":{"n":"C","o":"D"},
        " 3000000":{"n":"E","o":"F","u":"https://e.de"}})");
    EXPECT_EQ(karte.count(), 3);
    EXPECT_EQ(karte.kopf, (Kopf { 0, QString(), 3 }));
    // Keys are taken as written, blank included.
    EXPECT_EQ(karte.bank(QStringLiteral(" 3000000"))->fintsURL, QStringLiteral("https://e.de"));

    const QList<QByteArray> kaputt {
        R"({"fassung":7,"stand":"x","banken":{"1":{"n":"A","o":"B"},"2":{"n":"C"}}})", // one entry without "o"
        R"({"fassung":"7","stand":"x","banken":{"1":{"n":"A","o":"B"}}})", // version as text
        R"({"fassung":7,"banken":{"1":{"n":"A","o":"B"}}})", // no date
        R"({"1":{"n":"A","o":"B"},"2":{"n":7,"o":"B"}})", // a name that is a number
        R"({"1":{"n":"A","o":"B"},"1":{"n":"C","o":"D"}})", // one bank code twice
        R"({"1":{"n":"A","o":"B"},"2":[]})",
        "[]",
        "",
    };
    for (const QByteArray& daten : kaputt)
        EXPECT_THROW(BankDirectory::aus(daten), JsonFehler) << daten.toStdString();

    // The form follows from the shape, so the error names what is wrong with that form.
    try {
        BankDirectory::aus(R"({"fassung":7,"banken":{"1":{"n":"A","o":"B"}}})");
        ADD_FAILURE() << "ohne Datum gelesen";
    } catch (const JsonFehler& e) {
        EXPECT_EQ(e.text(), u"Pflichtfeld „stand“ fehlt in „Bankenliste“"_qs);
    }
}

TEST(BankDirectory, TheBuiltInListKnowsWellKnownBanksByCodeAndIban)
{
    const QString datei = BankDirectory::programmpaketDatei();
    ASSERT_FALSE(datei.isEmpty());
    // The shipped list carries no version: any verified download of version 1 or more replaces it.
    ASSERT_EQ(Bankenliste::kopf(test::dateiLesen(datei)).value_or(Kopf { -1 }).fassung, 0);

    const BankDirectory eingebaut = BankDirectory::ausDemProgrammpaket();
    EXPECT_GT(eingebaut.count(), 3000);
    EXPECT_EQ(eingebaut.kopf, (Kopf { 0, QString(), eingebaut.count() }));

    struct Fall
    {
        QString eingabe;
        std::optional<BankInfo> erwartet;
    };
    const BankInfo deutscheBank = info(u"10070000"_qs, u"Deutsche Bank Fil Berlin"_qs, u"Berlin"_qs, u"DEUTDEBBXXX"_qs,
        u"https://fints.deutsche-bank.de/"_qs);
    const QList<Fall> faelle {
        { u"10070000"_qs, deutscheBank },
        { u"1007 0000"_qs, deutscheBank },
        { u"50010517"_qs,
            info(u"50010517"_qs, u"ING-DiBa"_qs, u"Frankfurt am Main"_qs, u"INGDDEFFXXX"_qs,
                u"https://fints.ing.de/fints/"_qs) },
        { u"12030000"_qs,
            info(u"12030000"_qs, u"Deutsche Kreditbank Berlin"_qs, u"Berlin"_qs, u"BYLADEM1001"_qs,
                u"https://banking-dkb.s-fints-pt-dkb.de/fints30"_qs) },
        // The IBAN example of the German banks: Commerzbank Köln, listed without a PIN/TAN address.
        { u"DE89 3704 0044 0532 0130 00"_qs,
            info(u"37040044"_qs, u"Commerzbank"_qs, u"Köln"_qs, u"COBADEFF370"_qs, QString()) },
        { u"DE89370400440532013001"_qs, std::nullopt }, // check digits wrong
        { u"GB82WEST12345698765432"_qs, std::nullopt }, // valid, but not German
        { u"99999999"_qs, std::nullopt },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(eingebaut.bankAus(f.eingabe), f.erwartet) << f.eingabe.toStdString();

    // The exact lookup takes the text as the key: a blank inside finds nothing.
    EXPECT_EQ(eingebaut.bank(u"1007 0000"_qs), std::nullopt);
    EXPECT_EQ(eingebaut.bank(u"10070000"_qs), deutscheBank);
}

TEST(BankDirectory, AVerifiedStoredListReplacesTheBuiltInOneOnlyWhenNewer)
{
    const Schluesselpaar paar;
    QTemporaryDir temp;
    const QString eingebautDatei = temp.path() + QStringLiteral("/eingebaut.json");
    Dateien::schreibeAtomar(eingebautDatei, liste(5, { u"\"10000001\""_qs, u"\"10000002\""_qs }));
    const QString ordner = temp.path() + QStringLiteral("/Pennyquill");
    const auto lege
        = [&](const QByteArray& daten, const QByteArray& signatur) { Bankenliste::lege(daten, signatur, ordner); };
    const auto gelesen = [&] { return BankDirectory::gelesen(eingebautDatei, ordner, paar.oeffentlich()); };

    EXPECT_EQ(gelesen().kopf.fassung, 5); // nothing stored

    const QByteArray gleich = liste(5, { u"\"10000003\""_qs });
    lege(gleich, paar.signaturdatei(gleich));
    EXPECT_EQ(gelesen().kopf.fassung, 5);
    EXPECT_TRUE(gelesen().bank(u"10000001"_qs));

    const QByteArray neuer = liste(6, { u"\"10000003\""_qs });
    lege(neuer, paar.signaturdatei(neuer));
    const BankDirectory mitNeuer = gelesen();
    EXPECT_EQ(mitNeuer.kopf, (Kopf { 6, QStringLiteral("2026-11-17"), 1 }));
    EXPECT_TRUE(mitNeuer.bank(u"10000003"_qs));
    EXPECT_FALSE(mitNeuer.bank(u"10000001"_qs)); // never merged

    // Signed, newer, but with one entry the directory refuses: the built-in list stays.
    const QByteArray einFehler
        = R"({"fassung":9,"stand":"2027-01-01","banken":{"10000003":{"n":"A","o":"B"},"10000004":{"n":"C"}}})";
    lege(einFehler, paar.signaturdatei(einFehler));
    EXPECT_EQ(gelesen().kopf.fassung, 5);

    // Not signed by the key, or without signature file: ignored without a word.
    lege(neuer, Schluesselpaar().signaturdatei(neuer));
    EXPECT_EQ(gelesen().kopf.fassung, 5);
    lege(neuer, paar.signaturdatei(neuer));
    QFile::remove(Bankenliste::signaturablage(ordner));
    EXPECT_EQ(gelesen().kopf.fassung, 5);

    // Without a built-in list any verified stored list of version 1 or more is used.
    lege(neuer, paar.signaturdatei(neuer));
    EXPECT_EQ(
        BankDirectory::gelesen(temp.path() + QStringLiteral("/fehlt.json"), ordner, paar.oeffentlich()).kopf.fassung,
        6);
    EXPECT_EQ(
        BankDirectory::gelesen(temp.path() + QStringLiteral("/fehlt.json"), QString(), QString()), BankDirectory {});
}

TEST(BankDirectory, TheSharedDirectoryChangesOnlyAfterAReload)
{
    const Schluesselpaar paar;
    QTemporaryDir temp;
    BankDirectory::Quellen quellen;
    quellen.eingebauteDatei = temp.path() + QStringLiteral("/eingebaut.json");
    quellen.ordner = temp.path() + QStringLiteral("/Pennyquill");
    quellen.schluessel = paar.oeffentlich();
    Dateien::schreibeAtomar(quellen.eingebauteDatei, liste(3, { u"\"10000001\""_qs }));
    BankDirectory::setzeQuellen(quellen);

    const BankDirectory vorher = BankDirectory::shared();
    EXPECT_EQ(vorher.kopf.fassung, 3);

    const QByteArray neu = liste(4, { u"\"10000002\""_qs });
    Bankenliste::lege(neu, paar.signaturdatei(neu), quellen.ordner);
    EXPECT_EQ(BankDirectory::shared().kopf.fassung, 3); // held until a reload

    BankDirectory::neuLaden();
    const BankDirectory nachher = BankDirectory::shared();
    EXPECT_EQ(nachher.kopf.fassung, 4);
    EXPECT_TRUE(nachher.bank(u"10000002"_qs));
    EXPECT_TRUE(vorher.bank(u"10000001"_qs)); // a copy handed out keeps its list

    // An older stored list does not win after a reload either.
    const QByteArray alt = liste(2, { u"\"10000009\""_qs });
    Bankenliste::lege(alt, paar.signaturdatei(alt), quellen.ordner);
    BankDirectory::neuLaden();
    EXPECT_EQ(BankDirectory::shared().kopf.fassung, 3);

    BankDirectory::setzeQuellen({});
}
