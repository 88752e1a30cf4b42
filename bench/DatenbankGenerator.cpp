/*
 * Builds a pseudo-random but seeded database of German-looking accounts and postings for the
 * benchmarks, and reads the process's peak memory. datenbank calls konto for each account, and
 * konto calls iban and umsatz once per posting. Every random value is drawn through zahl from the
 * one m_zufall engine. Changing the order or number of calls therefore changes all later data for
 * the same seed. Categories come from the starter set taken at construction, and spitzeKilobyte
 * works apart from the generator.
 */
#include "DatenbankGenerator.h"

#include <QFile>

#include <QTimeZone>
#include <algorithm>

namespace pq::bench {

namespace {

// Pools that eines picks from uniformly; names, purposes and texts repeat across postings.
const char* const gegenseiten[] = { "REWE Markt GmbH", "EDEKA Center", "ALDI SUED", "Lidl Dienstleistung",
    "Stadtwerke München", "Deutsche Telekom AG", "Vodafone GmbH", "Allianz Versicherungs-AG", "Amazon EU S.a.r.l.",
    "Zalando SE", "ARAL Tankstelle", "Shell Deutschland", "Bäckerei Müller", "Dr. med. Jürgen Weiß",
    "Hausverwaltung Schäfer & Söhne", "Finanzamt Köln-Süd", "Arbeitgeber GmbH", "Erika Mustermann",
    "PayPal Europe S.a.r.l. et Cie S.C.A", "Deutsche Bahn AG", "Rundfunk ARD, ZDF, DRadio", "Fitnessstudio Kraftwerk" };

const char* const zwecke[] = { "Miete Wohnung EG links", "Gehalt", "Abschlag Strom und Gas", "Kartenzahlung girocard",
    "Lastschrift Mobilfunk Rechnung", "Beitrag Kfz-Versicherung", "Bestellung 302-5550123-7654321",
    "Rundfunkbeitrag Beitragsnummer 123456789", "Bargeldauszahlung Geldautomat", "Erstattung Einkommensteuer 2023",
    "Überweisung Urlaub Ferienwohnung Ostsee", "SEPA-Lastschrift Mandat MR-2020-0042 Gläubiger-ID DE98ZZZ09999999999",
    "Kontoführungsentgelt", "Tankstelle Kartenzahlung 17:42 Uhr", "Monatskarte Nahverkehr" };

const char* const buchungstexte[]
    = { "Lastschrift", "Überweisung", "Gutschrift", "Kartenzahlung", "Dauerauftrag", "Entgelt", "Bargeldauszahlung" };

const char* const kontonamen[] = { "Girokonto", "Gemeinschaftskonto", "Tagesgeld", "Kreditkarte", "Sparkonto",
    "Haushaltskasse", "Urlaubskasse", "Geschäftskonto", "PayPal", "Depot-Verrechnung" };

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Remainder of a long digit string modulo 97, digit by digit.
int mod97(const QString& ziffern)
{
    // Keeps the running remainder below 97 so long IBAN digit strings never overflow an int, e.g.
    // "123": 1, 12, 123 % 97 = 26.
    int rest = 0;
    for (QChar c : ziffern)
        rest = (rest * 10 + c.digitValue()) % 97;
    return rest;
}

} // namespace

DatenbankGenerator::DatenbankGenerator(quint32 saat)
    : m_zufall(saat)
    , m_kategorien(Category::starterSet())
{
}

int DatenbankGenerator::zahl(int von, int bis)
{
    return std::uniform_int_distribution<int>(von, bis)(m_zufall);
}

QString DatenbankGenerator::iban()
{
    // An 8-digit bank code followed by 10 random digits gives the 18-digit German BBAN.
    QString bban = QString::number(zahl(10000000, 89999999));
    for (int i = 0; i < 10; ++i)
        bban += QChar(u'0' + zahl(0, 9));
    // "DE" is 13 14; check digits 98 minus the remainder of BBAN + "131400".
    const int pruef = 98 - mod97(bban + QStringLiteral("131400"));
    // The check digit lies between 2 and 98, and a single digit is padded, so 5 becomes "05".
    return QStringLiteral("DE") + QString::number(pruef).rightJustified(2, u'0') + bban;
}

Posting DatenbankGenerator::umsatz(const Optionen& optionen)
{
    static const QTimeZone berlin("Europe/Berlin");
    Posting p;
    // Picks a day uniformly from the inclusive range; von must not lie after bis.
    const QDate tag = optionen.von.addDays(zahl(0, static_cast<int>(optionen.von.daysTo(optionen.bis))));
    p.bookingDate = tag.startOfDay(berlin).toUTC();
    // Three postings in four get a value date 0 to 2 days after the booking day.
    if (zahl(0, 3) > 0)
        p.valueDate = tag.addDays(zahl(0, 2)).startOfDay(berlin).toUTC();
    // Mostly small payments out, some larger incomes; always with cents.
    const bool eingang = zahl(0, 9) == 0;
    // One in ten is income of 10.00 to 5000.00; the rest are payments of 0.01 to 250.00.
    const qint64 cent = eingang ? zahl(1000, 500000) : -zahl(1, 25000);
    // cent -1234 formats as "-12.34"; the text is always well formed, so the parse result is
    // dereferenced directly.
    p.amount = *Decimal::parse(
        QString::asprintf("%s%lld.%02lld", cent < 0 ? "-" : "", std::abs(cent) / 100, std::abs(cent) % 100));
    p.currencyCode = QStringLiteral("EUR");
    p.counterpartyName = text(eines(gegenseiten));
    if (zahl(0, 4) > 0)
        p.counterpartyIBAN = iban();
    p.purpose = text(eines(zwecke));
    if (zahl(0, 2) == 0)
        p.purpose += QStringLiteral("\nEREF+") + QString::number(zahl(100000, 999999));
    p.transactionText = text(eines(buchungstexte));
    p.isPending = zahl(0, 199) == 0;
    // With kategorisiertProzent 60, draws 1 to 60 of 1 to 100 set a category, which is 60 percent.
    if (zahl(1, 100) <= optionen.kategorisiertProzent)
        p.categoryID = eines(m_kategorien).id;
    if (zahl(0, 1) == 0)
        p.bankReference = QStringLiteral("REF") + QString::number(zahl(10000000, 99999999));
    p.addedAt = p.bookingDate.addSecs(zahl(3600, 3 * 86400));
    // The id is derived from the content, so it must stay after every other field is set.
    p.id = p.inhaltsKennung();
    return p;
}

BankAccount DatenbankGenerator::konto(int nummer, const Optionen& optionen)
{
    const QString kontoIBAN = iban();
    // Characters 4 to 11 of the IBAN are the bank code drawn in iban().
    BankAccount k = BankAccount::neu(kontoIBAN.mid(4, 8), kontoIBAN, text(kontonamen[nummer % 10]));
    k.iban = kontoIBAN;
    k.productName = QStringLiteral("Produkt ") + QString::number(nummer);
    k.balance = *Decimal::parse(QString::asprintf("%d.%02d", zahl(0, 2000000), zahl(0, 99)));
    k.colorName = Category::colorNames()[nummer % 10];
    k.kontoart = QStringLiteral("Girokonto");
    k.bankVorfaelle = QStringList { QStringLiteral("HKSAL"), QStringLiteral("HKCAZ"), QStringLiteral("HKCCS") };
    k.postings.reserve(optionen.umsaetzeJeKonto);
    for (int i = 0; i < optionen.umsaetzeJeKonto; ++i)
        k.postings.append(umsatz(optionen));
    // Newest first; the stable sort keeps postings of the same day in generation order.
    std::stable_sort(k.postings.begin(), k.postings.end(),
        [](const Posting& a, const Posting& b) { return a.bookingDate > b.bookingDate; });
    QList<Saldostand> verlauf;
    // One random balance per day for the 365 days ending at bis.
    for (int i = 0; i < 365; ++i) {
        verlauf = Saldostand::ergaenzt(verlauf,
            Saldostand::amTag(optionen.bis.addDays(-i).startOfDay(QTimeZone::utc()), Decimal(zahl(0, 100000))));
    }
    k.saldostaende = verlauf;
    return k;
}

Database DatenbankGenerator::datenbank(const Optionen& optionen)
{
    Database db = Database::empty();
    db.savedAt = QDateTime(optionen.bis, QTime(12, 0), QTimeZone::utc());
    AccountGroup privat { QStringLiteral("privat"), QStringLiteral("Privat"), std::nullopt, std::nullopt, {}, {} };
    AccountGroup sparen { QStringLiteral("sparen"), QStringLiteral("Sparen"), QStringLiteral("banknote"),
        QStringLiteral("gruen"), {}, {} };
    // Accounts 2, 5, 8 and so on go to the savings group; with 10 accounts that is 3 of them.
    for (int i = 0; i < optionen.konten; ++i)
        (i % 3 == 2 ? sparen : privat).accounts.append(konto(i, optionen));
    // The savings group is added only after it has been filled, nested under the private group.
    privat.groups.append(sparen);
    db.root.groups.append(privat);
    db.ueberweisungen = QList<Zahlungsauftrag>();
    db.vorlagen = QList<Vorlage>();
    db.vorlagenordner = QList<Vorlagenordner>();
    db.empfaenger = QList<Empfaenger>();
    return db;
}

long spitzeKilobyte()
{
    // Linux only: -1 comes back when the file cannot be opened or has no VmHWM line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& zeile : status.readAll().split('\n')) {
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace pq::bench
