#include "formats/files/CSVExport.h"

#include "model/CSV.h"
#include "model/IBAN.h"

#include <QHash>

namespace pq::CSVExport {

using namespace Qt::StringLiterals;

const QStringList& kopf()
{
    static const QStringList felder = { u"Datum"_s, u"Wertstellung"_s, u"Kategorie"_s, u"Name"_s, u"Verwendungszweck"_s,
        u"Konto"_s, u"Bank"_s, u"Betrag"_s, u"Währung"_s };
    return felder;
}

QString text(const QList<BankAccount>& konten, const QList<Category>& kategorien)
{
    QHash<QString, QString> kategorieNamen;
    for (const Category& k : kategorien) {
        if (!kategorieNamen.contains(k.id))
            kategorieNamen.insert(k.id, k.name);
    }

    QString ergebnis = CSV::line(kopf()) + u'\n';
    QStringList felder;
    felder.resize(kopf().size());
    // Postings of one day usually share their booking time; the day text is reused then.
    QDateTime letzterZeitpunkt;
    QString letzterTag;
    const auto tag = [&](const QDateTime& zeitpunkt) {
        if (zeitpunkt != letzterZeitpunkt || letzterTag.isEmpty()) {
            letzterZeitpunkt = zeitpunkt;
            letzterTag = CSV::dateString(zeitpunkt);
        }
        return letzterTag;
    };

    for (const BankAccount& konto : konten) {
        QList<const Posting*> neuesteZuerst;
        neuesteZuerst.reserve(konto.postings.size());
        for (const Posting& p : konto.postings)
            neuesteZuerst.append(&p);
        std::stable_sort(neuesteZuerst.begin(), neuesteZuerst.end(),
            [](const Posting* a, const Posting* b) { return a->bookingDate > b->bookingDate; });

        for (const Posting* p : std::as_const(neuesteZuerst)) {
            QString konto = p->counterpartyIBAN.value_or(QString());
            konto.remove(u' ');
            felder[0] = tag(p->bookingDate);
            felder[1] = p->valueDate ? CSV::dateString(*p->valueDate) : QString();
            felder[2] = p->categoryID ? kategorieNamen.value(*p->categoryID) : QString();
            felder[3] = CSV::formelGeschuetzt(p->counterpartyName);
            felder[4] = CSV::formelGeschuetzt(p->purpose);
            felder[6]
                = p->counterpartyIBAN ? IBAN::germanBankCode(*p->counterpartyIBAN).value_or(QString()) : QString();
            felder[5] = std::move(konto);
            felder[7] = CSV::geldString(p->amount);
            felder[8] = p->currencyCode;
            ergebnis += CSV::line(felder);
            ergebnis += u'\n';
        }
    }
    return ergebnis;
}

} // namespace pq::CSVExport
