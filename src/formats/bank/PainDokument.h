#pragma once

#include "model/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace pq {

// The line builder shared by the pain.001 and pain.008 writers. Both documents have the same
// frame (group header, one payment information block) and describe parties, accounts and
// transactions with the same elements; only the names of the roles differ ("Dbtr", "Cdtr").
// Every text handed in is already checked and brought into the SEPA character set; the
// builder only escapes and indents.
class PainDokument
{
public:
    // What the group header and the start of the payment information block carry.
    struct Kopf
    {
        QString fassung; // "pain.001.001.03" …, names the XML namespace
        QString wurzel; // the message element, "CstmrCdtTrfInitn" or "CstmrDrctDbtInitn"
        QString nachrichtID; // used for the message and the payment information block
        QDateTime erstellt;
        QString name; // of the initiating party
        QString zahlweise; // "TRF", "DD"
        bool sammelbuchung = false;
    };

    // A party's name, IBAN and BIC as checked and written.
    struct Partei
    {
        QString name;
        QString iban;
        std::optional<QString> bic;
    };
    // Checks name, IBAN and BIC of a party (see Pain001Export::pruefung); `wer` names it in
    // errors ("des Empfängers"), its bank is "der Bank " + `wer`.
    static Partei partei(QStringView name, QStringView iban, const std::optional<QString>& bic, const QString& wer);

    // The message identifier in the restricted SEPA set, at most 35 characters; throws
    // Pain001Export::Fehler when nothing of it is left.
    static QString nachrichtenkennung(const QString& nachrichtID);

    void zeile(int einrueckung, const QString& text);

    // From the XML declaration down to the control sum of the payment information block,
    // with the number and sum of the transactions. Each amount is checked as the writers
    // check it (Pain001Export::pruefung::betrag) before it is added, so an amount the
    // schema cannot carry is refused by name instead of overflowing the sum.
    template <class Posten> void kopf(const Kopf& k, const QList<Posten>& posten)
    {
        Decimal summe;
        for (const Posten& p : posten)
            summe += geprueft(p.betrag, p.waehrung);
        kopf(k, posten.size(), summe);
    }
    // Name, account and bank of the party of the whole block (`rolle` "Dbtr" or "Cdtr"),
    // then the charge bearer; a missing BIC is written as NOTPROVIDED.
    void auftraggeber(const QString& rolle, const Partei& partei);
    // The closing elements of the block, the message and the document.
    void schluss(const QString& wurzel);

    // The end-to-end reference of a transaction, NOTPROVIDED when empty.
    void endeZuEndeKennung(const QString& referenz);
    // The bank of a transaction's counterparty; a missing BIC is written as NOTPROVIDED.
    void agent(int einrueckung, const QString& rolle, const std::optional<QString>& bic);
    // The counterparty of a transaction with its postal address when `mitAnschrift`. The
    // country is checked here, naming `wer` in the error.
    void gegenpartei(const QString& rolle, const QString& name, bool mitAnschrift, const std::optional<QString>& land,
        const QList<std::optional<QString>>& adresszeilen, const QString& wer);
    // The counterparty's account.
    void konto(int einrueckung, const QString& rolle, const QString& iban);
    // The unstructured remittance information, left out when empty.
    void verwendungszweck(const QString& zweck);

    QString text() const { return m_text; }

private:
    static const Decimal& geprueft(const Decimal& betrag, const QString& waehrung);
    void kopf(const Kopf& k, qsizetype anzahl, const Decimal& summe);

    QString m_text;
};

} // namespace pq
