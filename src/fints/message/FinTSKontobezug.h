#pragma once

#include "fints/message/FinTSNachricht.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pq::FinTS {

struct GemeldetesKonto;

// The reference to one account that every account-related order segment carries.
struct Kontobezug
{
    QString kontonummer;
    std::optional<QString> unterkonto;
    QString laendercode = QStringLiteral("280");
    QString bankleitzahl;
    std::optional<QString> iban;
    std::optional<QString> bic;
    // Segment ids the user parameter data allow for the account; empty: nothing known.
    QStringList erlaubteVorfaelle;
    // Whether the international form also carries the national account parts.
    bool nationaleKontoverbindung = true;

    static Kontobezug aus(const GemeldetesKonto& konto);

    // The IBAN when there is one, else the account number (for log lines).
    QString bezeichnung() const;
    bool darf(const QString& kennung) const;
    // Account number, sub-account, country code, bank code.
    Element national() const;
    // IBAN, BIC and, when nationaleKontoverbindung, the four national parts.
    Element international() const;

    bool operator==(const Kontobezug&) const = default;
};

} // namespace pq::FinTS
