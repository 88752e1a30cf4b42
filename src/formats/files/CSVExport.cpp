#include "formats/files/CSVExport.h"

#include "formats/files/Schreibhilfen.h"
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
    // Postings come newest first, so consecutive ones mostly share their day and its text.
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    QDate letzterTag;
    QString letzterText;
    const auto tag = [&](const QDateTime& zeitpunkt) {
        const QDate t = schreibhilfen::lokalerTag(zeitpunkt);
        if (t != letzterTag || letzterText.isEmpty()) {
            letzterTag = t;
            letzterText = CSV::dateString(t);
        }
        return letzterText;
    };
    qsizetype anzahl = 0;
    for (const BankAccount& konto : konten)
        anzahl += konto.postings.size();
    ergebnis.reserve(ergebnis.size() + anzahl * 120);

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
            felder[1] = p->valueDate ? CSV::dateString(schreibhilfen::lokalerTag(*p->valueDate)) : QString();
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
