#include "formats/bank/Umsatzdetails.h"

#include "model/BankDirectory.h"
#include "model/IBAN.h"

#include <algorithm>

namespace pq {

namespace {

bool istTrenner(QChar c)
{
    return c == u',' || c == u';' || c == u'|';
}

// Trims white space and line breaks, then the separators ",", ";" and "|" at the end
// and then at the start, each time trimming again.
QString saeubere(QStringView text)
{
    QStringView t = text.trimmed();
    while (!t.isEmpty() && istTrenner(t.back()))
        t = t.chopped(1).trimmed();
    while (!t.isEmpty() && istTrenner(t.front()))
        t = t.sliced(1).trimmed();
    return t.toString();
}

// A label counts at the start of the text, right after a blank (cooperative banks write
// "… EREF: 123 MREF: M-1 CRED: …") or after a separator with blanks and line breaks in
// between, so that "Referenz:" inside "End-to-End-Referenz:" does not.
bool anGrenze(QStringView text, qsizetype start)
{
    if (start > 0 && (text[start - 1] == u' ' || text[start - 1] == u'\t'))
        return true;
    qsizetype i = start;
    while (i > 0 && text[i - 1].isSpace())
        --i;
    return i == 0 || istTrenner(text[i - 1]);
}

struct Fund
{
    qsizetype start;
    qsizetype nachName;
    QString name;
};

} // namespace

const QStringList& Umsatzdetails::bekannteNamen()
{
    static const QStringList namen = {
        QStringLiteral("Umsatzart"),
        QStringLiteral("Buchungstext"),
        QStringLiteral("Referenz"),
        QStringLiteral("Kundenreferenz"),
        QStringLiteral("End-to-End-Referenz"),
        QStringLiteral("EREF"),
        QStringLiteral("Mandat"),
        QStringLiteral("Mandatsreferenz"),
        QStringLiteral("MREF"),
        QStringLiteral("Gläubiger-ID"),
        QStringLiteral("Gläubiger-Identifikationsnummer"),
        QStringLiteral("CRED"),
        QStringLiteral("Abweichender Empfänger"),
        QStringLiteral("Abweichender Auftraggeber"),
        QStringLiteral("Rücklastschriftgrund"),
        QStringLiteral("Zinsen"),
        QStringLiteral("Entgelt"),
    };
    return namen;
}

Umsatzdetails Umsatzdetails::zerlege(const QString& eingabe)
{
    const QString text = eingabe.trimmed();
    Umsatzdetails details;
    if (text.isEmpty())
        return details;

    QList<Fund> funde;
    for (const QString& name : bekannteNamen()) {
        const QString muster = name + u':';
        qsizetype ab = 0;
        while ((ab = text.indexOf(muster, ab)) >= 0) {
            if (anGrenze(text, ab))
                funde.append({ ab, ab + muster.size(), name });
            ab += muster.size();
        }
    }
    if (funde.isEmpty()) {
        details.zweck = saeubere(text);
        return details;
    }
    std::stable_sort(funde.begin(), funde.end(), [](const Fund& a, const Fund& b) { return a.start < b.start; });

    details.zweck = saeubere(QStringView(text).first(funde.first().start));
    for (qsizetype i = 0; i < funde.size(); ++i) {
        const qsizetype bis = i + 1 < funde.size() ? funde[i + 1].start : text.size();
        // No label starts inside another one at a boundary; the bound only guards the slice.
        const qsizetype von = std::min(funde[i].nachName, bis);
        const QString wert = saeubere(QStringView(text).sliced(von, bis - von));
        if (!wert.isEmpty())
            details.angaben.append({ funde[i].name, wert });
    }
    return details;
}

Umsatzdetails Umsatzdetails::lies(const Posting& posting, const Banksuche& banksuche)
{
    Umsatzdetails details = zerlege(posting.purpose);
    if (!posting.counterpartyIBAN || posting.counterpartyIBAN->trimmed().isEmpty())
        return details;
    const QString& konto = *posting.counterpartyIBAN;
    details.konto = IBAN::isValid(konto) ? IBAN::formatted(konto) : konto;
    if (banksuche) {
        if (const std::optional<Bank> bank = banksuche(konto))
            details.bank = bank->bic + QStringLiteral(" / ") + bank->name;
    }
    return details;
}

Umsatzdetails Umsatzdetails::lies(const Posting& posting, const BankDirectory& verzeichnis)
{
    return lies(posting, [&verzeichnis](const QString& konto) -> std::optional<Bank> {
        if (const std::optional<BankInfo> bank = verzeichnis.bankAus(konto))
            return Bank { bank->bic, bank->name };
        return std::nullopt;
    });
}

Umsatzdetails Umsatzdetails::lies(const Posting& posting)
{
    return lies(posting, BankDirectory::shared());
}

} // namespace pq
