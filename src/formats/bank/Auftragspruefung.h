#pragma once

#include "model/BankAccount.h"
#include "model/Zahlungsauftrag.h"

#include <QString>
#include <QStringView>
#include <optional>

// What can be known about a payment order without the bank: whether its purpose and payee
// fit the document as the bank will get them, whether the BIC has the writer's form, whether
// a target IBAN is there, and whether the account's stored business transactions allow the
// segment that will be sent. The order windows check with these functions before they let an
// order go, and the banking service checks again before it asks for the PIN, so both refuse
// the same orders with the same words. Pure.
namespace pq::Auftragspruefung {

// A text against its limit, counted as the bank's character set writes it.
struct Laenge
{
    int zeichen = 0;
    int hoechstens = 0;
    bool passt() const { return zeichen <= hoechstens; }
    bool operator==(const Laenge&) const = default;
};
Laenge zweck(QStringView text);
Laenge name(QStringView text);

// "Verwendungszweck: 45 von 140 Zeichen" – the live count under a field.
QString zaehlerText(const QString& feld, const Laenge& laenge);

// The segment an order of this kind is sent with: an own-account transfer goes out as an
// ordinary transfer (HKCCS), as does a transfer; a standing order as HKCDE. Empty for kinds
// that are never sent.
QString gesendeterVorfall(Zahlungsauftrag::Art art);

// The segment an account's stored business transactions must allow before a kind is offered:
// the one it is sent with, so nothing is offered that the send would refuse (an own-account
// transfer needs HKCCS, not HKCUM); for kinds never sent from here, the kind's own segment.
QString angebotenerVorfall(Zahlungsauftrag::Art art);

// The first thing wrong with the texts of an order, as the window shows it; none when they
// can go. `name` is checked only with `mitName` (an own-account transfer carries the holder's
// name the bank reports).
std::optional<QString> textFehler(
    QStringView empfaenger, QStringView zweck, const std::optional<QString>& bic, bool mitName = true);

// The first thing wrong with an order sent from `von`, or none: the texts, the BIC, a missing
// IBAN of the payee or target account, and a segment the account's stored business
// transactions do not allow.
std::optional<QString> fehler(const Zahlungsauftrag& auftrag, const BankAccount& von);

// The refusal for a segment the stored user data do not allow, or none when they allow it or
// say nothing.
std::optional<QString> vorfallFehler(Zahlungsauftrag::Art art, const BankAccount& von);

} // namespace pq::Auftragspruefung
