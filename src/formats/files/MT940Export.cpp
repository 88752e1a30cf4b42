#include "formats/files/MT940Export.h"

#include "formats/files/Schreibhilfen.h"
#include "model/Graphem.h"
#include "model/IBAN.h"

namespace pq::MT940Export {

using namespace Qt::StringLiterals;

namespace {

const QString zeilenende = u"\r\n"_s;

bool istTextende(QChar c)
{
    const QChar::Category kategorie = c.category();
    return kategorie == QChar::Other_Control || kategorie == QChar::Separator_Line
        || kategorie == QChar::Separator_Paragraph;
}

// Characters a continuation line must not begin with: ":" starts a field, "-" ends a
// statement, "{" and "}" belong to SWIFT blocks, and a blank lets a reader that trims
// lines see any of these.
bool darfNichtAnfangen(QChar c)
{
    return c == u':' || c == u'-' || c == u'{' || c == u'}' || c == u' ';
}

QString ohneFragezeichen(QString text)
{
    return text.replace(u'?', u' ');
}

} // namespace

QString feldtext(QStringView text)
{
    const bool nurLatin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    // "a" with a combining diaeresis is "ä" in ISO 8859-1, not "a" and a blank.
    const QString zusammengesetzt
        = nurLatin1 ? text.toString() : text.toString().normalized(QString::NormalizationForm_C);
    QString ergebnis;
    ergebnis.reserve(zusammengesetzt.size());
    for (QChar c : zusammengesetzt) {
        if (istTextende(c))
            ergebnis += u' ';
        else if (c.unicode() <= 0xFF)
            ergebnis += c;
        else if (c == QChar(0x20AC))
            ergebnis += u"EUR";
        else if (!c.isLowSurrogate())
            ergebnis += u' ';
    }
    return ergebnis;
}

QString kuerze(QStringView text, int n)
{
    return Graphem::erste(ohneFragezeichen(feldtext(text)).trimmed(), n).toString();
}

QStringList stuecke(QStringView text, int n)
{
    const QString sauber = ohneFragezeichen(feldtext(text.trimmed())).trimmed();
    QStringList ergebnis;
    for (QStringView stueck : Graphem::stuecke(sauber, n))
        ergebnis.append(stueck.toString());
    return ergebnis;
}

QStringList umbrechen(QStringView text, int n)
{
    QStringList zeilen;
    if (text.size() <= n || n < 1) {
        zeilen.append(text.toString());
        return zeilen;
    }
    qsizetype anfang = 0;
    while (anfang < text.size()) {
        const QStringView rest = text.sliced(anfang);
        const qsizetype laenge = Graphem::erste(rest, n).size();
        qsizetype schnitt = anfang + laenge;
        if (schnitt < text.size()) {
            // The next line begins at `schnitt`; move it back over characters a reader
            // would misread at the start of a line, but keep at least one character here.
            qsizetype frueher = schnitt;
            while (frueher > anfang + 1 && darfNichtAnfangen(text[frueher]))
                --frueher;
            if (!darfNichtAnfangen(text[frueher]) && !text[frueher].isLowSurrogate())
                schnitt = frueher;
        }
        zeilen.append(text.sliced(anfang, schnitt - anfang).toString());
        anfang = schnitt;
    }
    return zeilen;
}

QString datumText(const QDateTime& datum)
{
    const QDate tag = schreibhilfen::lokalerTag(datum);
    QString text;
    text.reserve(6);
    if (!tag.isValid()) {
        text = u"000101"_s;
        return text;
    }
    schreibhilfen::ziffern(text, tag.year() % 100 < 0 ? -(tag.year() % 100) : tag.year() % 100, 2);
    schreibhilfen::ziffern(text, tag.month(), 2);
    schreibhilfen::ziffern(text, tag.day(), 2);
    return text;
}

QString betragText(const Decimal& betrag)
{
    return schreibhilfen::betragMitPunkt(betrag).replace(u'.', u',');
}

QString saldoText(const Decimal& betrag, const QDateTime& am, const QString& waehrung)
{
    return (betrag.isNegative() ? u"D"_s : u"C"_s) + datumText(am) + feldtext(waehrung) + betragText(betrag);
}

QString umsatzzeile(const Posting& posting)
{
    const QString buchung = datumText(posting.bookingDate);
    QString zeile = posting.valueDate ? datumText(*posting.valueDate) : buchung;
    zeile += QStringView(buchung).sliced(2);
    zeile += posting.amount.isNegative() ? u'D' : u'C';
    zeile += u'R';
    zeile += betragText(posting.amount);
    zeile += u"NMSCNONREF";
    return zeile;
}

QStringList verwendungszeilen(const Posting& posting)
{
    QString feld = u":86:999"_s;
    if (posting.transactionText && !posting.transactionText->isEmpty())
        feld += u"?00" + kuerze(*posting.transactionText, 27);
    static const char* const zweckcodes[]
        = { "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "60", "61", "62", "63" };
    const QStringList zweck = stuecke(posting.purpose, 27);
    for (qsizetype i = 0; i < zweck.size() && i < qsizetype(std::size(zweckcodes)); ++i)
        feld += u'?' + QLatin1StringView(zweckcodes[i]) + zweck[i];
    if (posting.counterpartyIBAN && !posting.counterpartyIBAN->isEmpty())
        feld += u"?31" + IBAN::normalized(*posting.counterpartyIBAN);
    const QStringList name = stuecke(posting.counterpartyName, 27);
    if (!name.isEmpty())
        feld += u"?32" + name[0];
    if (name.size() > 1)
        feld += u"?33" + name[1];
    return umbrechen(feld, zeilenlaenge);
}

QString kontokennung(const BankAccount& konto, const Einstellungen& einstellungen)
{
    const QString bankCode = konto.bankCode();
    if (einstellungen.blzStattIBAN) {
        std::optional<QString> nummer = konto.accountNumber;
        if (!nummer && konto.iban)
            nummer = IBAN::germanAccountNumber(*konto.iban);
        if (!bankCode.isEmpty() && nummer && !nummer->isEmpty())
            return feldtext(QString(bankCode + u'/' + *nummer));
    }
    return feldtext(konto.iban ? IBAN::normalized(*konto.iban) : bankCode);
}

namespace {

void auszug(QString& ziel, const BankAccount& konto, const Einstellungen& einstellungen)
{
    const QList<const Posting*> gebucht
        = schreibhilfen::nachBuchungstag(konto.postings, [](const Posting& p) { return !p.isPending; });
    Decimal saldo = konto.balance;
    for (const Posting* p : gebucht)
        saldo -= p->amount;
    const QString kennung = kontokennung(konto, einstellungen);

    // Groups of postings: one per local booking day, or all in one; one empty group
    // when there is no booked posting.
    QList<qsizetype> anfaenge = { 0 };
    if (einstellungen.zwischensalden) {
        for (qsizetype i = 1; i < gebucht.size(); ++i) {
            if (schreibhilfen::lokalerTag(gebucht[i]->bookingDate)
                != schreibhilfen::lokalerTag(gebucht[i - 1]->bookingDate))
                anfaenge.append(i);
        }
    }
    const QDateTime jetzt = QDateTime::currentDateTime();
    for (qsizetype g = 0; g < anfaenge.size(); ++g) {
        const qsizetype von = anfaenge[g];
        const qsizetype bis = g + 1 < anfaenge.size() ? anfaenge[g + 1] : gebucht.size();
        const QDateTime erster = von < bis ? gebucht[von]->bookingDate : jetzt;
        const QDateTime letzter = von < bis ? gebucht[bis - 1]->bookingDate : jetzt;
        ziel += u":20:STARTUMS" + zeilenende;
        ziel += u":25:" + kennung + zeilenende;
        ziel += u":28C:" + QString::number(g) + zeilenende;
        ziel += u":60F:" + saldoText(saldo, erster, konto.currencyCode) + zeilenende;
        for (qsizetype i = von; i < bis; ++i) {
            const Posting& p = *gebucht[i];
            ziel += u":61:" + umsatzzeile(p) + zeilenende;
            for (const QString& zeile : verwendungszeilen(p))
                ziel += zeile + zeilenende;
            saldo += p.amount;
        }
        ziel += u":62F:" + saldoText(saldo, letzter, konto.currencyCode) + zeilenende;
        ziel += u'-' + zeilenende;
    }
}

} // namespace

QString text(const QList<BankAccount>& konten, const Einstellungen& einstellungen)
{
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    qsizetype anzahl = 0;
    for (const BankAccount& konto : konten)
        anzahl += konto.postings.size();
    QString ergebnis;
    ergebnis.reserve(anzahl * 200);
    for (const BankAccount& konto : konten)
        auszug(ergebnis, konto, einstellungen);
    return ergebnis;
}

QByteArray daten(const QList<BankAccount>& konten, const Einstellungen& einstellungen)
{
    // Every text from the data went through feldtext already; this is the safety net for
    // the rest, with the same substitutes (never "?").
    const QString t = text(konten, einstellungen);
    QByteArray bytes;
    bytes.reserve(t.size());
    for (QChar c : t) {
        if (c.unicode() <= 0xFF)
            bytes += static_cast<char>(c.unicode());
        else if (c == QChar(0x20AC))
            bytes += "EUR";
        else if (!c.isLowSurrogate())
            bytes += ' ';
    }
    return bytes;
}

} // namespace pq::MT940Export
