#pragma once

#include "model/Posting.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pq {

struct BankDirectory;

// A posting's purpose prepared for display: the plain text, the labelled details written
// behind it ("Mandatsreferenz: …"), and the counterparty's account and bank. Computed when
// a posting is shown, never stored.
struct Umsatzdetails
{
    struct Angabe
    {
        QString name; // one of bekannteNamen()
        QString wert; // cleaned, never empty

        bool operator==(const Angabe&) const = default;
    };

    // What the bank directory knows of a bank.
    struct Bank
    {
        QString bic; // may be empty
        QString name;
    };
    // Looks up the bank of an IBAN or an eight-digit bank code.
    using Banksuche = std::function<std::optional<Bank>(const QString&)>;

    QString zweck;
    QList<Angabe> angaben;
    std::optional<QString> konto;
    std::optional<QString> bank;

    bool operator==(const Umsatzdetails&) const = default;

    bool hatAngaben() const { return !angaben.isEmpty() || konto || bank; }

    // The recognised labels, each only when followed directly by ":".
    static const QStringList& bekannteNamen();

    static Umsatzdetails lies(const Posting& posting, const Banksuche& banksuche);
    // With the bank looked up in a bank directory (an IBAN or an eight-digit bank code);
    // without one, in the program's shared directory.
    static Umsatzdetails lies(const Posting& posting, const BankDirectory& verzeichnis);
    static Umsatzdetails lies(const Posting& posting);
    static Umsatzdetails zerlege(const QString& text);
};

} // namespace pq
