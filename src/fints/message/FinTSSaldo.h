#pragma once

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSKontobezug.h"
#include "model/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The balance request HKSAL with its answer HISAL, and the holdings request HKWPD with HIWPD.
namespace pq::FinTS {

// One HISAL balance.
struct Kontosaldo
{
    std::optional<QString> kontonummer;
    std::optional<QString> iban;
    std::optional<QString> bezeichnung;
    std::optional<QString> waehrung;
    Decimal saldo;
    std::optional<QDate> gebuchtAm;
    std::optional<Decimal> vorgemerkt;
    std::optional<Decimal> kreditlinie;
    std::optional<Decimal> verfuegbar;

    bool operator==(const Kontosaldo&) const = default;
};

// A balance element group: signed amount, currency and day.
struct Saldostand
{
    Decimal betrag;
    std::optional<QString> waehrung;
    std::optional<QDate> tag;

    bool operator==(const Saldostand&) const = default;
};

// The first HKSAL version whose account reference is the international form.
inline constexpr int saldoAbInternational = 7;

Segment saldoauftrag(int nummer, int version, const Kontobezug& konto, bool alleKonten);
// The HKSAL version to send: the highest, but below 7 for an account without IBAN when possible.
std::optional<int> saldofassung(const QList<int>& versionen, bool hatIBAN);
QList<Kontosaldo> saldenstaende(const Antwort& antwort);
std::optional<Kontosaldo> kontosaldo(const Segment& segment);
std::optional<Saldostand> saldostand(const QStringList& teile);
// A FinTS amount ("1234,56"); nothing for an empty or unreadable text.
std::optional<Decimal> betrag(const QString& text);

Segment depotauftrag(int nummer, int version, const Kontobezug& konto);
// The MT535 text of the HIWPD segments, joined by line breaks.
std::optional<QString> depotbestand(const Antwort& antwort);

} // namespace pq::FinTS
