/*
 * Builds the shared test data for the export round trips. A Fixtur bundles accounts and
 * categories, and umsatz makes single booked euro postings whose id comes from their own content.
 * fixturUmsatz sets every field and draws the id from a Kennungsvergabe. fixtur assembles the
 * tree, and gebucht keeps only the postings that are not pending.
 */
#pragma once

#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Posting.h"
#include "support/ModelTestHilfen.h"

#include <QList>
#include <QString>

// One account tree that every writer's round trip uses: three accounts, pending postings,
// a negative balance, umlauts and "€", long and multi-line purposes, empty names, German
// and foreign counterparty IBANs and two equal postings on one day.
namespace pq::test {

// Accounts and the categories their postings refer to by id.
struct Fixtur
{
    QList<BankAccount> konten;
    QList<Category> kategorien;
};

// A booked euro posting with its content id.
inline Posting umsatz(
    const QDateTime& wann, const char* betrag, const QString& name = QStringLiteral("Name"), const QString& zweck = {})
{
    Posting p;
    p.bookingDate = wann;
    p.amount = d(betrag);
    p.currencyCode = QStringLiteral("EUR");
    p.counterpartyName = name;
    p.purpose = zweck;
    // The id is taken last, from the posting with every field set.
    p.id = p.inhaltsKennung();
    return p;
}

// The same at noon of a day in Berlin.
inline Posting umsatz(QDate tag, const char* betrag, const QString& name, const QString& zweck)
{
    // At noon, a shift of an hour or two to another offset still leaves the calendar day
    // unchanged.
    return umsatz(QDateTime(tag, QTime(12, 0), berlin), betrag, name, zweck);
}

inline Posting fixturUmsatz(Kennungsvergabe& kennungen, QDate tag, const char* betrag, const QString& name,
    const QString& zweck, std::optional<QString> iban = std::nullopt, bool vorgemerkt = false,
    std::optional<QString> kategorie = std::nullopt, std::optional<QString> text = std::nullopt)
{
    Posting p;
    p.bookingDate = QDateTime(tag, QTime(12, 0), berlin);
    p.amount = d(betrag);
    p.currencyCode = QStringLiteral("EUR");
    p.counterpartyName = name;
    p.counterpartyIBAN = std::move(iban);
    p.purpose = zweck;
    p.isPending = vorgemerkt;
    p.categoryID = std::move(kategorie);
    p.transactionText = std::move(text);
    // The id comes from the Kennungsvergabe passed in, which the CSV round trip expects to give
    // the two equal card payments different ids.
    p.id = kennungen.kennung(p);
    return p;
}

inline Fixtur fixtur()
{
    using namespace Qt::StringLiterals;
    Fixtur f;
    // Categories whose ids the giro postings use; one name holds an ampersand.
    f.kategorien = { Category::neu(u"kat-lebensmittel"_s, u"Lebensmittel"_s, u"gruen"_s),
        Category::neu(u"kat-miete"_s, u"Miete & Nebenkosten"_s, u"blau"_s) };

    // Longer than 140 characters, so the camt export splits it into several pieces.
    const QString langerZweck = u"SVWZ-frei Rechnung 2024-0815 für Möbel, Lieferung und Aufbau in der "
                                "Wohnung, Zahlung in drei Raten, dies ist die zweite Rate von dreien, bitte "
                                "die Rechnungsnummer bei Rückfragen angeben; vielen Dank für Ihren Einkauf "
                                "bei uns, Ihr Möbelhaus am Markt"_s;
    {
        // A fresh Kennungsvergabe for each account.
        Kennungsvergabe k;
        BankAccount giro = BankAccount::neu(u"37040044"_s, u"532013000"_s, u"Girokonto Ärger & Co"_s);
        giro.iban = u"DE89 3704 0044 0532 0130 00"_s;
        giro.accountNumber = u"532013000"_s;
        giro.bic = u"COBADEFFXXX"_s;
        giro.owner = u"Jörg Müller"_s;
        // Negative balance, so the closing balance is written as a debit.
        giro.balance = d("-123.45");
        // Two identical card payments on one day, a multi-line purpose, an empty name, XML special
        // characters in a name, and a pending posting at the end.
        giro.postings = {
            fixturUmsatz(k, QDate(2024, 3, 1), "-850", u"Hausverwaltung Süd"_s, u"Miete März 2024"_s,
                u"DE02120300000000202051"_s, false, u"kat-miete"_s, u"Dauerauftrag"_s),
            fixturUmsatz(k, QDate(2024, 3, 2), "-2.40", u"Bäckerei Kühn"_s, u"Karte 1234"_s, std::nullopt, false,
                u"kat-lebensmittel"_s, u"Kartenzahlung"_s),
            fixturUmsatz(k, QDate(2024, 3, 2), "-2.40", u"Bäckerei Kühn"_s, u"Karte 1234"_s, std::nullopt, false,
                u"kat-lebensmittel"_s, u"Kartenzahlung"_s),
            fixturUmsatz(k, QDate(2024, 3, 4), "2500.00", u"Arbeitgeber GmbH & Co. KG"_s,
                u"Gehalt März, Prämie 100 €"_s, u"AT611904300234573201"_s, false, std::nullopt, u"Gutschrift"_s),
            fixturUmsatz(k, QDate(2024, 3, 5), "-1234.56",
                u"Möbelhaus am Markt mit einem sehr langen Namen, der "
                "nicht passt"_s,
                langerZweck, u"DE89370400440532013000"_s),
            fixturUmsatz(k, QDate(2024, 3, 6), "-15", QString(), u"Zeile eins\nZeile zwei"_s),
            fixturUmsatz(k, QDate(2024, 3, 6), "0.01", u"Test <Bank> \"AG\" 'x'"_s, u"5 % Zins; ab 1.1."_s),
            fixturUmsatz(k, QDate(2024, 3, 7), "-99.99", u"Vorgemerkt GmbH"_s, u"noch offen"_s, std::nullopt, true),
        };
        f.konten.append(giro);
    }
    {
        Kennungsvergabe k;
        // Foreign account with no BIC, whose counterparties carry a GB and a DE IBAN.
        BankAccount ausland = BankAccount::neu(u"0"_s, u"FR1420041010050500013M02606"_s, u"Compte Paris"_s);
        ausland.iban = u"FR1420041010050500013M02606"_s;
        ausland.balance = d("4711.08");
        ausland.postings = {
            fixturUmsatz(
                k, QDate(2024, 2, 28), "-30.5", u"Café de Flore"_s, u"Déjeuner"_s, u"GB82WEST12345698765432"_s),
            fixturUmsatz(k, QDate(2024, 2, 29), "1000", u"Überweisung"_s, QString(), u"DE89370400440532013000"_s),
            fixturUmsatz(k, QDate(2024, 3, 1), "-12", u"Vorgemerkt"_s, u"Abo"_s, std::nullopt, true),
        };
        f.konten.append(ausland);
    }
    {
        // Offline cash account with no postings, so its statement carries balances only.
        BankAccount bar = BankAccount::neu(u"0"_s, u"Bargeld"_s, u"Bargeld"_s);
        bar.offline = true;
        bar.balance = d("-5.5");
        f.konten.append(bar);
    }
    return f;
}

// The postings that are not pending.
inline QList<Posting> gebucht(const BankAccount& konto)
{
    // Keeps the postings in their input order.
    QList<Posting> liste;
    for (const Posting& p : konto.postings) {
        if (!p.isPending)
            liste.append(p);
    }
    return liste;
}

} // namespace pq::test
