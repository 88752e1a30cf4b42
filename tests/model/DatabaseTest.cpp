/*
 * Tests the JSON coding of the Database record: a lossless round trip of a document holding every
 * record type, the difference between absent, null and empty lists, rejection of broken and newer
 * documents, and agreement between plain decoding and reading postings ahead while parsing, on one
 * thread or several. vergleiche compares two parsed JSON trees by keys, number text and strings.
 * vorausGelesen and verteiltGelesen reproduce the store's in-place reading. fehlerBeim turns a
 * thrown JsonFehler into its text, so the error messages of the different reading paths can be
 * compared.
 */
#include "model/Database.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace pq;

namespace {

// Every record of the database, with absent, null and empty lists, an order without "art"
// and amounts that a binary floating-point route would change.
const QByteArray dokument = R"JSON({
  "formatVersion": 1,
  "savedAt": "2026-11-17T08:15:30Z",
  "root": {
    "id": "alle", "name": "Alle Konten",
    "accounts": [],
    "groups": [{
      "id": "eigene konten", "name": "Eigene Konten", "symbolName": "building.columns", "colorName": "blau",
      "accounts": [{
        "id": "12030000:DE02120300000000202051", "displayName": "Girokonto", "productName": "Giro plus",
        "holeKontoauszuege": true, "iban": "DE02120300000000202051", "accountNumber": "202051",
        "bic": "BYLADEM1001", "balance": 10503.76, "currencyCode": "EUR", "pendingTotal": -0.005,
        "lastUpdate": "2026-11-17T07:00:00Z", "symbolName": "banknote", "colorName": "gruen",
        "lastSeen": "2026-11-16T20:00:00Z",
        "postings": [{
          "id": "3f1c1e0a9a4b4f0e8d2c7b6a5f4e3d2c1b0a99887766554433221100ffeeddcc",
          "bookingDate": "2026-11-16T23:00:00Z", "valueDate": "2026-11-17T23:00:00Z", "amount": -0.005,
          "currencyCode": "EUR", "counterpartyName": "Bäckerei Müller", "counterpartyIBAN": "DE89370400440532013000",
          "purpose": "Brötchen\nund Kaffee", "transactionText": "Kartenzahlung", "isPending": true,
          "categoryID": "lebensmittel", "bankReference": "NONREF", "addedAt": "2026-11-17T07:00:01Z"
        }, {
          "id": "hand", "bookingDate": "2026-01-01T11:00:00Z", "amount": 99999999999999999999999999.123456789012,
          "currencyCode": "EUR", "counterpartyName": "", "purpose": "", "isPending": false,
          "valueDate": null, "categoryID": null
        }],
        "abrufFehler": "Zeitüberschreitung", "saldoTrotzAbrufFehler": true,
        "saldostaende": [{"tag": "2026-11-15T23:00:00Z", "betrag": 0.1}, {"tag": "2026-11-16T23:00:00Z", "betrag": 0}],
        "bankVorfaelle": ["HKSAL", "HKCAZ"],
        "owner": "Erika Mustermann", "kontoart": "Girokonto", "offline": false, "aufgeloest": false
      }, {
        "id": "12030000:DE12120300001000000001", "displayName": "Depot", "balance": -1250, "currencyCode": "EUR",
        "pendingTotal": 0, "symbolName": "chart.pie", "postings": [], "saldostaende": null, "bankVorfaelle": [],
        "wertpapiere": [{
          "isin": "DE0005190003", "wkn": "519000", "name": "BMW AG", "anzahl": 12.5, "istNennwert": false,
          "kurs": 88.42, "kurswaehrung": "EUR", "kursInProzent": false, "kursTag": "2026-11-14T16:30:00Z",
          "kursort": "XETRA", "einstand": 70.1, "einstandswaehrung": "EUR", "wert": 1105.25, "waehrung": "EUR"
        }, {
          "name": "Bundesanleihe", "istNennwert": true, "kursInProzent": true
        }]
      }],
      "groups": [{
        "id": "sparen", "name": "Sparen",
        "accounts": [{
          "id": "offline:abcd1234", "displayName": "Sparschwein", "balance": 0.1, "currencyCode": "EUR",
          "pendingTotal": 0, "symbolName": "banknote", "postings": [], "offline": true
        }],
        "groups": []
      }]
    }]
  },
  "categories": [
    {"id": "wohnen", "name": "Wohnen", "colorName": "blau", "rules": ["miete", " nebenkosten"]},
    {"id": "6B29FC40-CA47-1067-B31D-00DD010662DA", "name": "Eigene", "colorName": "Lila", "rules": []}
  ],
  "ueberweisungen": [{
    "id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "kontoID": "12030000:DE02120300000000202051",
    "empfaenger": "Stadtwerke", "iban": "DE89370400440532013000", "betrag": 10503.76, "zweck": "Abschlag",
    "tanVerfahren": "pushTAN", "erstelltAm": "2026-11-10T09:00:00Z"
  }, {
    "id": "7C9E6679-7425-40DE-944B-E07FC1F90AE7", "kontoID": "12030000:DE02120300000000202051",
    "empfaenger": "Vermieter", "iban": "DE89370400440532013000", "bic": "COBADEFFXXX", "betrag": 850,
    "zweck": "Miete", "tanVerfahren": "", "erstelltAm": "2026-11-10T09:00:00Z", "art": "dauerauftrag",
    "rhythmus": "monatlich", "ausfuehrungstag": 99, "ersteAusfuehrung": "2026-12-01T00:00:00Z",
    "bankauftrag": "eingerichtet"
  }, {
    "id": "16FD2706-8BAF-433B-82EB-8C7FADA847DA", "kontoID": "12030000:DE02120300000000202051",
    "empfaenger": "Verein", "iban": "DE89370400440532013000", "betrag": 0.1, "zweck": "Beitrag",
    "tanVerfahren": "", "erstelltAm": "2026-11-10T09:00:00Z", "art": "lastschrift", "lastschriftart": "CORE",
    "sequenz": "FRST", "mandatsreferenz": "M-1", "mandatsdatum": "2026-01-01T00:00:00Z",
    "faelligkeit": "2026-12-01T00:00:00Z", "sammelkennung": "886313E1-3B8A-5372-9B90-0C9AEE199E5D",
    "gebuehren": "SHA"
  }],
  "vorlagen": [{
    "id": "A8098C1A-F86E-11DA-BD1A-00112444BE1E", "name": "Miete", "ordnerID": "E902893A-9D22-3C7E-A7B8-D6E313B71D9F",
    "auftrag": {
      "id": "7C9E6679-7425-40DE-944B-E07FC1F90AE8", "kontoID": "offline:abcd1234", "empfaenger": "Vermieter",
      "iban": "DE89370400440532013000", "betrag": -0.005, "zweck": "", "tanVerfahren": "",
      "erstelltAm": "2026-11-10T09:00:00Z"
    },
    "angelegtAm": "2026-11-10T09:00:00Z"
  }],
  "vorlagenordner": [
    {"id": "E902893A-9D22-3C7E-A7B8-D6E313B71D9F", "name": "Haus", "colorName": "braun", "symbolName": "house"},
    {"id": "74738FF5-5367-5958-9AEE-98FFFDCD1876", "name": "Garten", "elternID": "E902893A-9D22-3C7E-A7B8-D6E313B71D9F"}
  ],
  "empfaenger": [
    {"id": "B1C2D3E4-0000-4000-8000-000000000001", "name": "Stadtwerke", "iban": "DE89370400440532013000",
     "bic": "COBADEFFXXX", "notiz": "Strom", "zuletzt": "2026-11-10T09:00:00Z", "anzahl": 3},
    {"id": "B1C2D3E4-0000-4000-8000-000000000002", "name": "Kiosk", "iban": "DE02120300000000202051", "anzahl": 0}
  ]
})JSON";

// Same keys per object (a null member counts as absent), same number texts, same strings.
void vergleiche(const json::Value& a, const json::Value& b, const QString& pfad)
{
    // The types must match before any member is read; a failing ASSERT returns only from this
    // call, and the caller's recursion goes on with the other members.
    ASSERT_EQ(a.typ(), b.typ()) << pfad.toStdString();
    switch (a.typ()) {
    case json::Value::Typ::object: {
        // Members whose value is null are left out of the key set, so a writer may drop a null
        // member or write it without making a difference.
        const auto schluessel = [](const json::Value& v) {
            QSet<QString> menge;
            for (const auto& [k, wert] : v.asObject()) {
                if (!wert.isNull())
                    menge.insert(k);
            }
            return menge;
        };
        const QSet<QString> ka = schluessel(a);
        ASSERT_EQ(ka, schluessel(b)) << pfad.toStdString();
        // Recursing over ka alone is enough once both key sets are asserted equal, since every key
        // in ka is present and non-null on both sides.
        for (const QString& k : ka)
            vergleiche(*a.find(k), *b.find(k), pfad + u'.' + k);
        break;
    }
    case json::Value::Typ::array:
        ASSERT_EQ(a.asArray().size(), b.asArray().size()) << pfad.toStdString();
        for (qsizetype i = 0; i < a.asArray().size(); ++i)
            vergleiche(a.asArray()[i], b.asArray()[i], pfad + u'[' + QString::number(i) + u']');
        break;
    case json::Value::Typ::number:
        // Numbers are compared by their source text, not their value, so 12.50 and 12.5 would
        // count as different; this is what makes an amount changed on its way through a double
        // show up.
        EXPECT_EQ(a.asNumberText(), b.asNumberText()) << pfad.toStdString();
        break;
    case json::Value::Typ::string:
        EXPECT_EQ(a.asString(), b.asString()) << pfad.toStdString();
        break;
    case json::Value::Typ::boolean:
        EXPECT_EQ(a.asBool(), b.asBool()) << pfad.toStdString();
        break;
    // Two nulls are equal; null object members never get here, because they are skipped above.
    case json::Value::Typ::null:
        break;
    }
}

QSet<QString> schluesselOben(const QByteArray& text)
{
    QSet<QString> menge;
    // Returns the names of all top-level members, null ones included, so a test can see which
    // lists an encoder wrote.
    const json::Dokument wert = json::parse(text);
    for (const auto& member : wert.asObject())
        menge.insert(member.first);
    return menge;
}

// The store's way of reading: parsed in place with the postings read while parsing, on one
// thread or on several.
Database vorausGelesen(QByteArray text, const json::Limits& limits = { .faeden = 1 })
{
    // text is a by-value copy, and QByteArray::data() detaches it, so parsing in place through
    // this pointer leaves the caller's array untouched.
    char* daten = text.data();
    return json::read<Database>(json::parseAnOrt(daten, text.size(), limits, &json::Codec<Database>::vorleser()));
}

Database verteiltGelesen(const QByteArray& text)
{
    // Same reading as vorausGelesen, with four threads instead of one.
    return vorausGelesen(text, { .faeden = 4 });
}

// The error text of decoding `text`, or an empty text when it was read.
template <class Lesen> QString fehlerBeim(Lesen lesen)
{
    // A NeuereDatenbankFehler is caught here too, since the last version test shows that a
    // JsonFehler handler catches it; any other exception passes through and fails the test.
    try {
        lesen();
    } catch (const JsonFehler& e) {
        return e.text();
    }
    return {};
}

} // namespace

TEST(DatabaseJson, HinUndZurueckOhneVerlust)
{
    // The parsed trees are compared rather than the bytes, so spacing and key order do not matter
    // and null members such as valueDate count as absent.
    const Database db = json::decode<Database>(dokument);
    const QByteArray geschrieben = json::encode(db);
    vergleiche(json::parse(dokument), json::parse(geschrieben), QStringLiteral("$"));

    // Reading what we wrote gives the same record and the same text again.
    const Database wieder = json::decode<Database>(geschrieben);
    // The second encode must be byte-identical to the first, so equal records always encode to the
    // same text.
    EXPECT_EQ(wieder, db);
    EXPECT_EQ(json::encode(wieder), geschrieben);

    // Absent, null and empty stay apart where they mean different things.
    const BankAccount& depot = db.root.groups[0].accounts[1];
    EXPECT_FALSE(depot.saldostaende.has_value());
    ASSERT_TRUE(depot.bankVorfaelle.has_value());
    EXPECT_TRUE(depot.bankVorfaelle->isEmpty());
    // With bankVorfaelle present but empty, fuehrtUmsaetze still yields no value.
    EXPECT_FALSE(depot.fuehrtUmsaetze().has_value());
    // The first order has no art member; it stays absent instead of taking a default, while
    // artOderUeberweisung and the template's art both fall back to ueberweisung.
    EXPECT_FALSE(db.ueberweisungen->at(0).art.has_value());
    EXPECT_EQ(db.ueberweisungen->at(0).artOderUeberweisung(), Zahlungsauftrag::Art::ueberweisung);
    EXPECT_EQ(db.vorlagen->at(0).art(), Zahlungsauftrag::Art::ueberweisung);
    EXPECT_TRUE(db.categories->at(1).rules.isEmpty());
    // The balance must equal the decimal parsed from the same digits.
    EXPECT_EQ(db.root.groups[0].accounts[0].balance, *Decimal::parse(QStringView(u"10503.76")));
}

TEST(DatabaseJson, FehlendeListenBleibenAbwesend)
{
    // Minimal document: categories, ueberweisungen and vorlagenordner missing, vorlagen null,
    // empfaenger empty, plus an unknown top-level member.
    const QByteArray knapp = R"({"formatVersion":1,"root":{"id":"alle","name":"Alle Konten","accounts":[],"groups":[]},
        "savedAt":"2026-11-17T08:15:30Z","vorlagen":null,"empfaenger":[],"unbekannt":{"x":[1,2]}})";
    const Database db = json::decode<Database>(knapp);
    // A missing list and a null list both decode to an absent list.
    EXPECT_FALSE(db.categories || db.ueberweisungen || db.vorlagen || db.vorlagenordner);
    ASSERT_TRUE(db.empfaenger.has_value());
    EXPECT_TRUE(db.empfaenger->isEmpty());
    // Only the lists that are present get written: the empty empfaenger list is kept, and the
    // unknown member is not written back.
    EXPECT_EQ(schluesselOben(json::encode(db)),
        (QSet<QString> { QStringLiteral("formatVersion"), QStringLiteral("root"), QStringLiteral("savedAt"),
            QStringLiteral("empfaenger") }));

    // With all four optional lists set to empty, each one is written, which gives eight top-level
    // members: the four here plus formatVersion, root, savedAt and empfaenger.
    Database voll = db;
    voll.categories = QList<Category>();
    voll.ueberweisungen = QList<Zahlungsauftrag>();
    voll.vorlagen = QList<Vorlage>();
    voll.vorlagenordner = QList<Vorlagenordner>();
    EXPECT_EQ(schluesselOben(json::encode(voll)).size(), 8);
}

TEST(DatabaseJson, UngueltigeDokumenteWerdenAbgelehnt)
{
    // Each case changes one spot of the full document.
    const struct
    {
        // The cases cover missing required members, wrong types, an amount given as a string or
        // with an exponent, unknown enum spellings, a non-UUID id where one is required, a braced
        // UUID, a fractional count, a null date and a list replaced by an object.
        const char* suche;
        const char* ersatz;
    } faelle[] = {
        { R"("savedAt": "2026-11-17T08:15:30Z",)", "" },
        { R"("savedAt": "2026-11-17T08:15:30Z")", R"("savedAt": "gestern")" },
        { R"("formatVersion": 1)", R"("formatVersion": "1")" },
        { R"("formatVersion": 1)", R"("formatVersion": 1.5)" },
        { R"("root": {)", R"("wurzel": {)" },
        { R"("isPending": true)", R"("isPending": "ja")" },
        { R"("isPending": false,)", "" },
        { R"("amount": -0.005)", R"("amount": "-0.005")" },
        { R"("amount": -0.005)", R"("amount": -5e-3)" },
        { R"("balance": -1250, )", "" },
        { R"("pendingTotal": 0, "symbolName": "chart.pie", )", R"("symbolName": "chart.pie", )" },
        { R"("symbolName": "chart.pie", )", "" },
        { R"("postings": [], "offline": true)", R"("offline": true)" },
        { R"(],
        "groups": []
      }])",
            R"(]
      }])" },
        { R"("betrag": 0.1}, )", R"("betrag": null}, )" },
        { R"("bankVorfaelle": ["HKSAL", "HKCAZ"])", R"("bankVorfaelle": "HKSAL")" },
        { R"("istNennwert": true, )", "" },
        { R"(, "rules": []})", "}" },
        { R"("art": "dauerauftrag")", R"("art": "Dauerauftrag")" },
        { R"("sequenz": "FRST")", R"("sequenz": "XXXX")" },
        { R"("zweck": "Abschlag",)", "" },
        { R"("angelegtAm": "2026-11-10T09:00:00Z")", R"("angelegtAm": null)" },
        { R"("name": "Garten")", R"("name": 7)" },
        { R"("id": "74738FF5-5367-5958-9AEE-98FFFDCD1876")", R"("id": "garten")" },
        { R"("ordnerID": "E902893A-9D22-3C7E-A7B8-D6E313B71D9F")",
            R"("ordnerID": "{E902893A-9D22-3C7E-A7B8-D6E313B71D9F}")" },
        { R"("anzahl": 3})", R"("anzahl": 3.5})" },
        { R"("id": "B1C2D3E4-0000-4000-8000-000000000002")", R"("id": "kiosk")" },
        { R"("iban": "DE02120300000000202051", "anzahl": 0)", R"("anzahl": 0)" },
        { R"("categories": [)", R"("categories": {"x": 1}, "alt": [)" },
    };
    for (const auto& f : faelle) {
        // Each search text must occur exactly once, so the replacement changes only the intended
        // spot, and an edit to dokument that breaks this fails here instead of testing the wrong
        // thing.
        ASSERT_EQ(dokument.count(f.suche), 1) << f.suche;
        QByteArray kaputt = dokument;
        kaputt.replace(f.suche, f.ersatz);
        EXPECT_THROW(json::decode<Database>(kaputt), JsonFehler) << f.suche;
        // Reading the postings while parsing, on one thread or several, reports the very same error.
        const QString erwartet = fehlerBeim([&] { json::decode<Database>(kaputt); });
        EXPECT_EQ(fehlerBeim([&] { vorausGelesen(kaputt); }), erwartet) << f.suche;
        EXPECT_EQ(fehlerBeim([&] { verteiltGelesen(kaputt); }), erwartet) << f.suche;
    }
}

// The store reads the postings of each account while the document is parsed; the records and
// every error must be those of reading the whole tree first.
TEST(DatabaseJson, VorausgeleseneUmsaetzeWieAusDemBaum)
{
    // The whole sample first: in-place reading with postings read ahead gives records equal to
    // plain decoding.
    EXPECT_EQ(vorausGelesen(dokument), json::decode<Database>(dokument));

    // A valid posting with every required member, the base that the variants below break.
    const QByteArray umsatz = R"({"id":"a","bookingDate":"2026-01-01T11:00:00Z","amount":1,"currencyCode":"EUR",)"
                              R"("counterpartyName":"","purpose":"","isPending":false})";
    // konto builds an account around a postings text; mehr puts members before postings, so cases
    // can test field order or a second postings key.
    const auto konto = [](const QByteArray& umsaetze, const QByteArray& mehr = {}) -> QByteArray {
        return R"({"id":"k","displayName":"K","balance":0,"currencyCode":"EUR","pendingTotal":0,)"
               R"("symbolName":"banknote",)"
            + mehr + R"("postings":)" + umsaetze + "}";
    };
    // datenbank wraps accounts and groups in a version-1 root, and gruppe nests accounts one level
    // down, so postings are reached both directly and inside a group.
    const auto datenbank = [](const QByteArray& konten, const QByteArray& gruppen = "[]") -> QByteArray {
        return R"({"formatVersion":1,"savedAt":"2026-11-17T08:15:30Z","root":{"id":"alle","name":"Alle",)"
               R"("accounts":)"
            + konten + R"(,"groups":)" + gruppen + "}}";
    };
    const auto gruppe = [](const QByteArray& konten) -> QByteArray {
        return R"([{"id":"g","name":"G","groups":[],"accounts":)" + konten + "}]";
    };
    // Two broken postings: one without an id, one whose amount is a string.
    QByteArray ohneId = umsatz;
    ohneId.replace(R"("id":"a",)", "");
    QByteArray textBetrag = umsatz;
    textBetrag.replace(R"("amount":1)", R"("amount":"1")");
    // Only the outcome is checked to agree, so valid and invalid texts are mixed; the empty
    // objects and the object in place of a list cover postings that are no list of records.
    const QByteArray faelle[] = {
        datenbank("[" + konto("[" + umsatz + "," + umsatz + "]") + "]"),
        datenbank("[]", gruppe("[" + konto("[" + umsatz + "]") + "]")),
        // An error in the second posting, in a nested group, and one that is no object.
        datenbank("[" + konto("[" + umsatz + "," + ohneId + "]") + "]"),
        datenbank("[]", gruppe("[" + konto("[" + umsatz + "," + textBetrag + "]") + "]")),
        datenbank("[" + konto("[" + umsatz + ",7]") + "]"),
        datenbank("[" + konto("[{},{}, {}]") + "]"),
        datenbank("[" + konto(R"({"0":1})") + "]"),
        // The account's earlier field fails first, as the record reads its fields in order.
        datenbank("[" + konto("[" + ohneId + "]", R"("symbolName":7,)") + "]"),
        // Of two "postings" the first counts, whatever the second holds.
        datenbank("[" + konto("[" + umsatz + "]", R"("postings":[7],)") + "]"),
        datenbank("[" + konto("[7]", R"("postings":[],)") + "]"),
        // Postings in a place that is no account are never read as postings.
        R"({"formatVersion":1,"savedAt":"2026-11-17T08:15:30Z","postings":[7],)"
        R"("root":{"id":"alle","name":"Alle","accounts":[],"groups":[],"postings":[7]}})",
        // A broken posting after the end of the document's syntax: the syntax error wins.
        datenbank("[" + konto("[" + ohneId + "]") + "]").append(","),
        // A newer version wins over a broken posting before it.
        R"({"root":{"id":"alle","name":"Alle","groups":[],"accounts":[)" + konto("[7]") + R"(]},"formatVersion":2})",
    };
    for (const QByteArray& text : faelle) {
        const QString erwartet = fehlerBeim([&] { json::decode<Database>(text); });
        EXPECT_EQ(fehlerBeim([&] { vorausGelesen(text); }), erwartet) << text.constData();
        EXPECT_EQ(fehlerBeim([&] { verteiltGelesen(text); }), erwartet) << text.constData();
        // The records are compared only for texts that decode without error.
        if (erwartet.isEmpty()) {
            EXPECT_EQ(vorausGelesen(text), json::decode<Database>(text)) << text.constData();
            EXPECT_EQ(verteiltGelesen(text), json::decode<Database>(text)) << text.constData();
        }
    }
    // The records of a list read ahead come out whole, in order.
    const Database zwei = vorausGelesen(faelle[0]);
    // faelle[0] has one account at the root with the same posting twice.
    ASSERT_EQ(zwei.root.accounts.size(), 1);
    EXPECT_EQ(zwei.root.accounts[0].postings.size(), 2);
}

// Several threads read runs of postings while the document is parsed. Whatever the text, the
// records and the error must be those of one thread: the first error in the text wins, the
// value limit included, and a broken UTF-8 byte anywhere before all else.
TEST(DatabaseJson, MehrereFaedenLesenWieEiner)
{
    // The id u<i> and the amount -<i>.5 make each posting distinct, so a run that was reordered or
    // duplicated changes the records.
    const auto umsatz = [](int i) -> QByteArray {
        // Strings with brackets, quotes, escapes and non-ASCII text, and blanks between the keys.
        return QByteArray(R"({"id":"u)") + QByteArray::number(i)
            + R"(", "bookingDate":"2026-01-01T11:00:00Z","amount":-)" + QByteArray::number(i) + R"(.5,)"
            + R"("currencyCode":"EUR",)" + "\n\t "
            + R"("counterpartyName":"M\u00fcller {[\"K\u00e4se\"]}","purpose":"a\\\"}],{[ \ud83d\ude00 ]",)"
            + R"("isPending":false, "categoryID": "x}"})";
    };
    // liste writes postings von to von+anzahl-1 as a JSON array, for example liste(700, 300) gives
    // u700 to u999, with zwischen as the separator so blanks can surround the commas.
    const auto liste = [&](int von, int anzahl, const QByteArray& zwischen = ",") -> QByteArray {
        QByteArray text = "[";
        for (int i = von; i < von + anzahl; ++i)
            text += (i > von ? zwischen : QByteArray()) + umsatz(i);
        return text + "]";
    };
    const auto konto = [](const QByteArray& id, const QByteArray& umsaetze) -> QByteArray {
        return R"({"id":")" + id + R"(","displayName":"K","balance":0,"currencyCode":"EUR","pendingTotal":0,)"
            + R"("symbolName":"banknote","postings":)" + umsaetze + "}";
    };
    const auto datenbank = [&](const QByteArray& konten) -> QByteArray {
        return R"({"formatVersion":1,"savedAt":"2026-11-17T08:15:30Z","root":{"id":"alle","name":"Alle",)"
               R"("groups":[],"accounts":[)"
            + konten + "]}}";
    };
    // The error of reading on one thread (empty when it reads), which several must match.
    const auto gleich = [&](const QByteArray& text, qsizetype werte = json::Limits().maxValues) {
        // Both limits share maxValues and differ only in the thread count, so any difference comes
        // from reading in parallel.
        const json::Limits einer { .maxValues = werte, .faeden = 1 };
        const json::Limits viele { .maxValues = werte, .faeden = 2 };
        const QString erwartet = fehlerBeim([&] { vorausGelesen(text, einer); });
        EXPECT_EQ(fehlerBeim([&] { vorausGelesen(text, viele); }).toStdString(), erwartet.toStdString());
        // The records are compared only when the single thread reads without error.
        if (erwartet.isEmpty()) {
            EXPECT_EQ(vorausGelesen(text, viele), vorausGelesen(text, einer));
        }
        return erwartet;
    };

    // Lists of several runs each, an empty one, and blanks and line breaks between elements.
    const QByteArray gross
        = datenbank(konto("a", liste(0, 700)) + "," + konto("b", "[ ]") + "," + konto("c", liste(700, 300, " ,\n ")));
    EXPECT_EQ(gleich(gross), QString());
    const Database db = verteiltGelesen(gross);
    ASSERT_EQ(db.root.accounts.size(), 3);
    ASSERT_EQ(db.root.accounts[0].postings.size(), 700);
    // Spot checks: the last posting of a, the escaped quotes and brackets in c, and the unicode
    // escapes in a name must decode as written.
    EXPECT_EQ(db.root.accounts[0].postings[699].id, QStringLiteral("u699"));
    EXPECT_EQ(db.root.accounts[2].postings[299].purpose, QStringLiteral("a\\\"}],{[ 😀 ]"));
    EXPECT_EQ(db.root.accounts[0].postings[5].counterpartyName, QStringLiteral("Müller {[\"Käse\"]}"));

    // Every byte of the first list of a small document, and of what follows it, replaced by
    // bytes that matter to the syntax, to where an element ends, or to the UTF-8 check.
    const QByteArray klein = datenbank(konto("a", liste(0, 2)) + "," + konto("b", liste(2, 2)));
    const char ersatz[] = { '"', '\\', '{', '}', ',', '\0', '\xFF' };
    // Each of the seven bytes replaces one position in turn; most variants are invalid, and only
    // the agreement of one and two threads is checked.
    for (qsizetype i = klein.indexOf("postings"); i < klein.indexOf(R"("id":"b")"); ++i) {
        for (const char c : ersatz) {
            QByteArray text = klein;
            text[i] = c;
            SCOPED_TRACE(testing::Message() << "Stelle " << i << ", Byte " << int(static_cast<unsigned char>(c)));
            gleich(text);
        }
    }

    // The value limit at every count up to the document's: alone, with a broken UTF-8 byte or
    // a syntax error late in the text, and with a syntax error inside a posting.
    QByteArray spaet = klein;
    // spaet puts a byte that is never valid UTF-8 just before the final brace, and syntax puts a
    // stray comma there.
    spaet.insert(spaet.size() - 1, "\xFF");
    QByteArray syntax = klein;
    syntax.insert(syntax.size() - 1, ",");
    QByteArray mitten = klein;
    // Offset 17 is the comma ending the 18-character isPending member of posting u2, so removing
    // it leaves two members with no separator inside that posting.
    mitten.remove(mitten.indexOf(R"("isPending":false,)", mitten.indexOf(R"("id":"u2")")) + 17, 1);
    for (const QByteArray& text : { klein, spaet, syntax, mitten }) {
        // As the limit steps from 0 to 80, the point where the value count runs out moves through
        // the text one value at a time, and one and two threads must report the same first error.
        for (qsizetype grenze = 0; grenze <= 80; ++grenze) {
            SCOPED_TRACE(testing::Message() << "Grenze " << grenze << " in " << text.constData());
            gleich(text, grenze);
        }
    }
}

TEST(DatabaseJson, NeuereFormatversionWirdAbgelehnt)
{
    // Versions 0 and 1 decode, while 2 and 17 below throw NeuereDatenbankFehler with a fixed
    // message.
    for (const char* version : { "0", "1" }) {
        QByteArray text = dokument;
        text.replace(R"("formatVersion": 1)", QByteArray(R"("formatVersion": )").append(version));
        EXPECT_NO_THROW(json::decode<Database>(text)) << version;
    }
    for (const char* version : { "2", "17" }) {
        QByteArray text = dokument;
        text.replace(R"("formatVersion": 1)", QByteArray(R"("formatVersion": )").append(version));
        // ADD_FAILURE is reached only if decoding returned; an exception of another type
        // propagates and fails the test.
        try {
            json::decode<Database>(text);
            ADD_FAILURE() << "version " << version << " was read";
        } catch (const NeuereDatenbankFehler& e) {
            EXPECT_EQ(e.text(),
                QStringLiteral("Diese Datenbank wurde mit einer neueren Programmversion gespeichert und kann hier "
                               "nicht geöffnet werden."));
        }
    }
    // The version decides before anything else: a newer document need not look like ours.
    EXPECT_THROW(json::decode<Database>(R"({"formatVersion":2,"root":[]})"), NeuereDatenbankFehler);
    // Callers that only know the decoder's error still catch it.
    EXPECT_THROW(json::decode<Database>(R"({"formatVersion":3})"), JsonFehler);
}

TEST(Database, Leer)
{
    // The bound lies one second before the call, so savedAt only has to be recent, not exact.
    const QDateTime vorher = QDateTime::currentDateTimeUtc().addSecs(-1);
    // By default empty() fills categories with the starter set and leaves the four other lists
    // absent.
    const Database mit = Database::empty();
    EXPECT_EQ(mit.formatVersion, 1);
    EXPECT_EQ(mit.root, AccountGroup::leereWurzel());
    EXPECT_EQ(mit.root.id, QStringLiteral("alle"));
    EXPECT_EQ(mit.root.name, QStringLiteral("Alle Konten"));
    EXPECT_GE(mit.savedAt, vorher);
    EXPECT_EQ(mit.categories, Category::starterSet());
    EXPECT_FALSE(mit.ueberweisungen || mit.vorlagen || mit.vorlagenordner || mit.empfaenger);

    // empty(false) gives a category list that is present but empty, and the encoder writes it as
    // [] instead of leaving it out.
    const Database ohne = Database::empty(false);
    ASSERT_TRUE(ohne.categories.has_value());
    EXPECT_TRUE(ohne.categories->isEmpty());
    const QByteArray text = json::encode(ohne);
    EXPECT_TRUE(text.contains(R"("categories":[])"));
    EXPECT_EQ(schluesselOben(text),
        (QSet<QString> { QStringLiteral("formatVersion"), QStringLiteral("root"), QStringLiteral("savedAt"),
            QStringLiteral("categories") }));
    // The starter categories survive an encode and decode unchanged.
    EXPECT_EQ(json::decode<Database>(json::encode(mit)).categories, mit.categories);
}
