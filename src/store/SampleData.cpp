/*
 * Builds fixed sample accounts, groups and postings from literal tables. Each account and group is
 * a function-local static, built on its first call and kept for the rest of the run. The group
 * functions call the account functions, so the first call of root() builds every account first.
 * Only beispielUmsaetze builds anew on each call, with dates that follow the current local day.
 */
#include "store/SampleData.h"

#include <QDate>
#include <QDateTime>

namespace pq::SampleData {

namespace {

// One sample account as literal data; the two amount fields are decimal texts that baue parses.
struct Kontodaten
{
    const char* bankCode;
    const char* kennung;
    QString name;
    std::optional<QString> produkt;
    std::optional<QString> iban;
    std::optional<QString> kontonummer;
    const char* saldo;
    const char* vorgemerkt;
    QString symbol;
};

// Both amount texts are parsed and dereferenced without a check, so each one must be a valid
// decimal literal.
BankAccount baue(const Kontodaten& d)
{
    BankAccount a = BankAccount::neu(QString::fromLatin1(d.bankCode), QString::fromLatin1(d.kennung), d.name);
    a.productName = d.produkt;
    a.iban = d.iban;
    a.accountNumber = d.kontonummer;
    a.balance = *Decimal::parse(QByteArrayView(d.saldo));
    a.pendingTotal = *Decimal::parse(QByteArrayView(d.vorgemerkt));
    a.symbolName = d.symbol;
    return a;
}

struct Umsatzdaten
{
    // Offset from the current local day; a positive value lies in the future, so 1 is tomorrow.
    int tage;
    const char* betrag;
    QString gegenseite;
    QString zweck;
    const char* referenz;
    bool vorgemerkt;
    const char* kategorie; // nullptr: none
};

} // namespace

QList<Posting> beispielUmsaetze()
{
    // Today is the start of the current local day; every booking lies a whole number of
    // days from it, so the list always shows tomorrow, today and the last eleven days.
    const QDate heute = QDate::currentDate();
    const Umsatzdaten daten[] = {
        { 1, "-259.99", QStringLiteral("Versandhandel GmbH"), QStringLiteral("Bestellung 1074"), "V-1", true,
            "einkauf" },
        { 1, "-24.80", QStringLiteral("Versandhandel GmbH"), QStringLiteral("Bestellung 1075"), "V-2", true,
            "einkauf" },
        { 0, "260.00", QStringLiteral("Familie"), QStringLiteral("Erstattung"), "B-1", false, nullptr },
        { 0, "-3000.00", QStringLiteral("Bargeldauszahlung Kasse"), QString(), "B-2", false, "bargeld" },
        { -1, "-35.00", QStringLiteral("Parkgarage Innenstadt"), QStringLiteral("Debitk.13 2028-12"), "B-3", false,
            "auto" },
        { -2, "-8.00", QStringLiteral("Hoster GmbH"), QStringLiteral("DRP 161190428"), "B-4", false, nullptr },
        { -3, "-62.40", QStringLiteral("Stadtwerke Musterstadt"), QStringLiteral("Abschlag Strom 11/26"), "B-5", false,
            "energie" },
        { -3, "-18.99", QStringLiteral("Musterfon GmbH"), QStringLiteral("Mobilfunk Rechnung 884102"), "B-6", false,
            "internet" },
        { -5, "-74.31", QStringLiteral("Supermarkt Mustermann"), QStringLiteral("Einkauf"), "B-7", false,
            "lebensmittel" },
        { -6, "-1250.00", QStringLiteral("Hausverwaltung Musterstadt"), QStringLiteral("Miete 11/26 Wohnung 4"), "B-8",
            false, "wohnen" },
        { -6, "-48.90", QStringLiteral("Tankstelle Musterweg"), QStringLiteral("Kraftstoff"), "B-9", false, "auto" },
        { -7, "3480.00", QStringLiteral("Muster GmbH"), QStringLiteral("Gehalt November 2026"), "B-10", false,
            "einkommen" },
        { -9, "-24.90", QStringLiteral("Versicherung Musterschutz"), QStringLiteral("Beitrag 11/26"), "B-11", false,
            "versicherungen" },
        { -11, "-4.90", QStringLiteral("Sparkasse Musterstadt"), QStringLiteral("Kontoführung"), "B-12", false,
            "bankgebuehren" },
    };
    QList<Posting> umsaetze;
    umsaetze.reserve(std::size(daten));
    for (const Umsatzdaten& d : daten) {
        // addDays gives an invalid date when the result leaves QDate's range; the booking then
        // falls on today.
        QDate tag = heute.addDays(d.tage);
        if (!tag.isValid())
            tag = heute;
        Posting p;
        // The booking time is local midnight of that day, stored as UTC; in a UTC+1 zone, 00:00
        // local becomes 23:00 UTC of the day before.
        p.bookingDate = tag.startOfDay().toUTC();
        p.amount = *Decimal::parse(QByteArrayView(d.betrag));
        p.currencyCode = QStringLiteral("EUR");
        p.counterpartyName = d.gegenseite;
        p.purpose = d.zweck;
        p.isPending = d.vorgemerkt;
        if (d.kategorie)
            p.categoryID = QString::fromLatin1(d.kategorie);
        p.bankReference = QString::fromLatin1(d.referenz);
        // inhaltsKennung runs on the posting only after every field is set; called earlier, it
        // would work from a partly filled posting.
        p.id = p.inhaltsKennung();
        umsaetze.append(p);
    }
    return umsaetze;
}

const BankAccount& hauptkonto()
{
    // The lambda adds to baue's result what Kontodaten has no field for: the time of the last
    // update and the posting list.
    static const BankAccount konto = [] {
        BankAccount a = baue({ "00000000", "0000000001", QStringLiteral("Giro Direkt (Hauptkonto)"),
            QStringLiteral("Sparkasse Musterstadt"), QStringLiteral("DE09 0000 0000 0000 0000 01"), std::nullopt,
            "10503.76", "-790.89", QStringLiteral("creditcard") });
        a.lastUpdate = QDateTime::currentDateTimeUtc();
        a.postings = beispielUmsaetze();
        return a;
    }();
    return konto;
}

const BankAccount& miete()
{
    static const BankAccount konto
        = baue({ "00000000", "0000000002", QStringLiteral("Giro Direkt (Miete)"), std::nullopt,
            QStringLiteral("DE79 0000 0000 0000 0000 02"), std::nullopt, "53045.78", "0", QStringLiteral("house") });
    return konto;
}

const BankAccount& depot()
{
    // Unlike the other accounts, the depot has no IBAN, only an account number equal to its
    // kennung.
    static const BankAccount konto = baue({ "00000000", "73128217", QStringLiteral("Sparkassen-Depot"), std::nullopt,
        std::nullopt, QStringLiteral("73128217"), "660.60", "0", QStringLiteral("chart.line.uptrend.xyaxis") });
    return konto;
}

const BankAccount& geschaeft()
{
    static const BankAccount konto = baue({ "00000001", "0000000010", QStringLiteral("Geschäftskonto"), std::nullopt,
        QStringLiteral("DE92 0000 0001 0000 0000 10"), std::nullopt, "116250.73", "0", QStringLiteral("building.2") });
    return konto;
}

const BankAccount& kaution()
{
    static const BankAccount konto = baue({ "00000001", "0000000011", QStringLiteral("Mietkaution West"), std::nullopt,
        QStringLiteral("DE65 0000 0001 0000 0000 11"), std::nullopt, "2031.00", "0", QStringLiteral("lock") });
    return konto;
}

const AccountGroup& sparkasse()
{
    static const AccountGroup gruppe { QStringLiteral("sparkasse"), QStringLiteral("Sparkasse Musterstadt"),
        std::nullopt, std::nullopt, { hauptkonto(), miete(), depot() }, {} };
    return gruppe;
}

const AccountGroup& raiba()
{
    // raiba holds geschaeft directly and kaution in a sub-group, which gives the tree a second
    // level below the root.
    static const AccountGroup gruppe { QStringLiteral("raiba"), QStringLiteral("Volksbank Musterstadt"), std::nullopt,
        std::nullopt, { geschaeft() },
        { AccountGroup { QStringLiteral("kaution"), QStringLiteral("Mietkaution"), std::nullopt, std::nullopt,
            { kaution() }, {} } } };
    return gruppe;
}

const AccountGroup& root()
{
    // The root holds no account of its own, only the two bank groups; its id is
    // AccountGroup::wurzelID(), which Gruppenbaum::neueID never returns.
    static const AccountGroup wurzel { AccountGroup::wurzelID(), QStringLiteral("Alle Konten"), std::nullopt,
        std::nullopt, {}, { sparkasse(), raiba() } };
    return wurzel;
}

} // namespace pq::SampleData
