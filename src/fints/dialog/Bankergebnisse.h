#pragma once

#include "fints/message/FinTSBenutzerparameter.h"
#include "fints/message/FinTSBestaende.h"
#include "fints/message/FinTSKontobezug.h"
#include "fints/message/FinTSSaldo.h"
#include "formats/bank/MT535.h"
#include "model/BankAccount.h"
#include "model/Zahlungsauftrag.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

// What a bank reports, turned into model values. Pure functions: they touch no store and
// send nothing; the functions that change an account return a changed copy, which the
// merge later reconciles with the stored account. `jetzt` and `zone` give "now" and the
// calendar of "today".
namespace pq::FinTS {

// Bank code, ":" and the IBAN when there is one, else the account number: the id of the
// stored account made from the reported one.
QString kontokennung(const GemeldetesKonto& konto);
// Whether a stored account is the reported one: same id, same IBAN in any spelling, or the
// same account number at the same bank code.
bool stehtSchonDa(const GemeldetesKonto& konto, const QList<BankAccount>& gespeicherte);
// A new stored account for a reported one.
BankAccount neuesKonto(
    const GemeldetesKonto& gemeldet, const QString& name, const QString& symbol, const std::optional<QString>& farbe);
// The reference with which an order or a fetch of the stored account is sent.
Kontobezug kontobezug(const BankAccount& konto, const QList<GemeldetesKonto>& gemeldete, const QString& bankleitzahl);

struct Fortschreibung
{
    BankAccount konto;
    bool schlusssaldo = false; // a closing balance was found
    // What the day log should say of the statements (balances left out, …).
    QStringList hinweise;
    // Statement documents that could not be read, and entries the readers skipped: the list
    // then lacks postings the bank reported.
    int unlesbareDokumente = 0;
    int uebersprungen = 0;
};

// Postings and the latest closing balance of camt documents; unreadable documents are
// skipped and counted. nullopt when neither a posting nor a closing balance came; when no
// document could be read, the first one's Camt053::LeseFehler.
std::optional<Fortschreibung> fortgeschrieben(const BankAccount& konto, const QList<QByteArray>& camt,
    const QDateTime& jetzt = QDateTime::currentDateTime(), const QTimeZone& zone = QTimeZone::systemTimeZone());
// Postings of an MT940 text; only its last statement decides the balance. Throws
// MT940::LeseFehler when the text cannot be read.
std::optional<Fortschreibung> fortgeschriebenAusMT940(const BankAccount& konto, const QString& text,
    const QDateTime& jetzt = QDateTime::currentDateTime(), const QTimeZone& zone = QTimeZone::systemTimeZone());
// The holdings and their value; nullopt when the statement has neither positions nor a total.
std::optional<BankAccount> mitBestand(const BankAccount& konto, const MT535::Bestand& bestand,
    const QDateTime& jetzt = QDateTime::currentDateTime(), const QTimeZone& zone = QTimeZone::systemTimeZone());
BankAccount mitSaldo(const BankAccount& konto, const Kontosaldo& saldo,
    const QDateTime& jetzt = QDateTime::currentDateTime(), const QTimeZone& zone = QTimeZone::systemTimeZone());

// The stored payment order of an order held at the bank; nullopt when its document holds
// no payment with a payee IBAN.
std::optional<Zahlungsauftrag> zahlungsauftrag(
    const Bestandsauftrag& bestand, const QString& kontoID, const QDateTime& jetzt = QDateTime::currentDateTimeUtc());
// "W"/1, "M"/1, 2, 3, 6, 12 (any case); nullopt for every other pair.
std::optional<Zahlungsauftrag::Rhythmus> rhythmus(
    const std::optional<QString>& zeiteinheit, const std::optional<int>& turnus);

} // namespace pq::FinTS
