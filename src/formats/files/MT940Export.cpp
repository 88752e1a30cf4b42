#include "formats/files/MT940Export.h"

#include "formats/files/Schreibhilfen.h"
#include "model/Graphem.h"
#include "model/IBAN.h"

#include <QVarLengthArray>
#include <string_view>

namespace pq::MT940Export {

using namespace Qt::StringLiterals;

namespace {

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
    // Most texts hold nothing to replace.
    if (std::all_of(text.begin(), text.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return u <= 0xFF && u >= 0x20 && (u < 0x7F || u > 0x9F);
        }))
        return text.toString();
    // Below the combining diacritical marks (U+0300) no character composes with another.
    const bool ohneZeichenfolgen
        = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
    // "a" with a combining diaeresis is "ä" in ISO 8859-1, not "a" and a blank.
    const QString zusammengesetzt = ohneZeichenfolgen ? QString() : text.toString().normalized(QString::NormalizationForm_C);
    const QStringView quelle = ohneZeichenfolgen ? text : QStringView(zusammengesetzt);
    // At most three characters ("EUR") for each one read.
    QString ergebnis(quelle.size() * 3, Qt::Uninitialized);
    QChar* aus = ergebnis.data();
    for (const QChar c : quelle) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            *aus++ = c;
        } else if (istTextende(c)) {
            *aus++ = u' ';
        } else if (c.unicode() <= 0xFF) {
            *aus++ = c;
        } else if (c == QChar(0x20AC)) {
            *aus++ = u'E';
            *aus++ = u'U';
            *aus++ = u'R';
        } else if (!c.isLowSurrogate()) {
            *aus++ = u' ';
        }
    }
    ergebnis.truncate(aus - ergebnis.constData());
    return ergebnis;
}

QString kuerze(QStringView text, int n)
{
    return Graphem::erste(ohneFragezeichen(feldtext(text)).trimmed(), n).toString();
}

namespace {

QString sauber(QStringView text)
{
    return ohneFragezeichen(feldtext(text.trimmed())).trimmed();
}

// Calls `weiter(zeile)` with each line of `umbrechen`.
template <class Fn> void jedeZeile(QStringView text, int n, Fn&& weiter)
{
    if (text.size() <= n || n < 1) {
        weiter(text);
        return;
    }
    // Text below the combining marks and without CR is one user-perceived character per
    // code unit (as Graphem counts): checked once here instead of once per line.
    const bool einfach
        = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300 && c != u'\r'; });
    qsizetype anfang = 0;
    while (anfang < text.size()) {
        const QStringView rest = text.sliced(anfang);
        const qsizetype laenge = einfach ? std::min<qsizetype>(n, rest.size()) : Graphem::erste(rest, n).size();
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
        weiter(text.sliced(anfang, schnitt - anfang));
        anfang = schnitt;
    }
}

// The text trimmed, when it holds only printable ISO 8859-1 characters and no "?": then
// cleaning would change nothing, and the view saves building a copy.
std::optional<QStringView> schonSauber(QStringView text)
{
    // Trimmed as QString::trimmed does, without the library call, which costs more here
    // than the rest of the check.
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && text[anfang].isSpace())
        ++anfang;
    while (ende > anfang && text[ende - 1].isSpace())
        --ende;
    const QStringView t = text.sliced(anfang, ende - anfang);
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF || u == u'?')
            return std::nullopt;
    }
    return t;
}

// Appends the chunks of n characters of a cleaned text, each after its subfield code.
template <class Fn> void jedesStueck(QStringView text, qsizetype n, Fn&& weiter)
{
    if (const std::optional<QStringView> t = schonSauber(text)) {
        // Printable ISO 8859-1 characters are a user-perceived character each.
        for (qsizetype i = 0; i < t->size(); i += n)
            weiter(t->sliced(i, std::min(n, t->size() - i)));
        return;
    }
    const QString bereinigt = sauber(text);
    for (QStringView stueck : Graphem::stuecke(bereinigt, n))
        weiter(stueck);
}

// The text of one :86: field, built with inline appends into a buffer the caller reuses.
class Feldpuffer
{
public:
    void leeren() { m_text.clear(); }
    Feldpuffer& operator+=(QStringView text)
    {
        m_text.append(text.utf16(), text.size());
        return *this;
    }
    Feldpuffer& operator+=(std::u16string_view text)
    {
        m_text.append(text.data(), qsizetype(text.size()));
        return *this;
    }
    template <std::size_t N> Feldpuffer& operator+=(const char16_t (&text)[N])
    {
        m_text.append(text, qsizetype(N - 1));
        return *this;
    }
    QStringView text() const { return QStringView(m_text.constData(), m_text.size()); }

private:
    QVarLengthArray<char16_t, 1024> m_text;
};

// The :86: field as one text, into `feld`, whose buffer the caller reuses.
void verwendungsfeld(Feldpuffer& feld, const Posting& posting)
{
    feld.leeren();
    feld += u":86:999";
    if (posting.transactionText && !posting.transactionText->isEmpty()) {
        feld += u"?00";
        if (const std::optional<QStringView> t = schonSauber(*posting.transactionText))
            feld += t->first(std::min<qsizetype>(t->size(), 27));
        else
            feld += kuerze(*posting.transactionText, 27);
    }
    static constexpr std::u16string_view zweckcodes[]
        = { u"?20", u"?21", u"?22", u"?23", u"?24", u"?25", u"?26", u"?27", u"?28", u"?29", u"?60", u"?61", u"?62",
              u"?63" };
    qsizetype i = 0;
    jedesStueck(posting.purpose, 27, [&](QStringView stueck) {
        if (i >= qsizetype(std::size(zweckcodes)))
            return;
        feld += zweckcodes[i++];
        feld += stueck;
    });
    if (posting.counterpartyIBAN && !posting.counterpartyIBAN->isEmpty()) {
        feld += u"?31";
        feld += IBAN::normalized(*posting.counterpartyIBAN);
    }
    int teil = 0;
    jedesStueck(posting.counterpartyName, 27, [&](QStringView stueck) {
        if (teil < 2) {
            feld += teil == 0 ? u"?32" : u"?33";
            feld += stueck;
        }
        ++teil;
    });
}

// yyMMdd, as datumText.
void datum(schreibhilfen::Ausgabe& aus, const QDateTime& zeitpunkt)
{
    const QDate tag = schreibhilfen::lokalerTag(zeitpunkt);
    if (!tag.isValid()) {
        aus.ascii("000101");
        return;
    }
    int jahr = 0;
    int monat = 0;
    int tagImMonat = 0;
    tag.getDate(&jahr, &monat, &tagImMonat);
    aus.ziffern(jahr % 100 < 0 ? -(jahr % 100) : jahr % 100, 2);
    aus.ziffern(monat, 2);
    aus.ziffern(tagImMonat, 2);
}

void betrag(schreibhilfen::Ausgabe& aus, const Decimal& wert)
{
    const Decimal a = wert.abs();
    aus.cents(a.nachkommastellen() > 2 ? a.gerundet(2, Decimal::Rundung::halbWeg) : a, ',');
}

void saldo(schreibhilfen::Ausgabe& aus, const Decimal& wert, const QDateTime& am, const QString& waehrung)
{
    aus.zeichen(wert.isNegative() ? 'D' : 'C');
    datum(aus, am);
    aus.latin1(feldtext(waehrung));
    betrag(aus, wert);
}

void umsatz(schreibhilfen::Ausgabe& aus, const Posting& posting)
{
    datum(aus, posting.valueDate ? *posting.valueDate : posting.bookingDate);
    const QDate tag = schreibhilfen::lokalerTag(posting.bookingDate);
    if (tag.isValid()) {
        int jahr = 0;
        int monat = 0;
        int tagImMonat = 0;
        tag.getDate(&jahr, &monat, &tagImMonat);
        aus.ziffern(monat, 2);
        aus.ziffern(tagImMonat, 2);
    } else {
        aus.ascii("0101");
    }
    aus.zeichen(posting.amount.isNegative() ? 'D' : 'C');
    aus.zeichen('R');
    betrag(aus, posting.amount);
    aus.ascii("NMSCNONREF");
}

// Runs `schreibe` on a fresh buffer and gives what it wrote as text.
template <class Fn> QString alsText(Fn&& schreibe)
{
    schreibhilfen::Ausgabe aus(64);
    schreibe(aus);
    return QString::fromLatin1(std::move(aus).fertig());
}

} // namespace

QStringList stuecke(QStringView text, int n)
{
    QStringList ergebnis;
    const QString bereinigt = sauber(text);
    for (QStringView stueck : Graphem::stuecke(bereinigt, n))
        ergebnis.append(stueck.toString());
    return ergebnis;
}

QStringList umbrechen(QStringView text, int n)
{
    QStringList zeilen;
    jedeZeile(text, n, [&zeilen](QStringView zeile) { zeilen.append(zeile.toString()); });
    return zeilen;
}

QString datumText(const QDateTime& zeitpunkt)
{
    return alsText([&](schreibhilfen::Ausgabe& aus) { datum(aus, zeitpunkt); });
}

QString betragText(const Decimal& wert)
{
    return alsText([&](schreibhilfen::Ausgabe& aus) { betrag(aus, wert); });
}

QString saldoText(const Decimal& wert, const QDateTime& am, const QString& waehrung)
{
    return alsText([&](schreibhilfen::Ausgabe& aus) { saldo(aus, wert, am, waehrung); });
}

QString umsatzzeile(const Posting& posting)
{
    return alsText([&](schreibhilfen::Ausgabe& aus) { umsatz(aus, posting); });
}

QStringList verwendungszeilen(const Posting& posting)
{
    Feldpuffer feld;
    verwendungsfeld(feld, posting);
    return umbrechen(feld.text(), zeilenlaenge);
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

void auszug(schreibhilfen::Ausgabe& ziel, const BankAccount& konto, const Einstellungen& einstellungen)
{
    const QList<const Posting*> gebucht
        = schreibhilfen::nachBuchungstag(konto.postings, [](const Posting& p) { return !p.isPending; });
    const QString kennung = kontokennung(konto, einstellungen);

    // Groups of postings: one per local booking day, or all in one; one empty group
    // when there is no booked posting.
    QList<qsizetype> anfaenge = { 0 };
    if (einstellungen.zwischensalden) {
        QDate vorher = gebucht.isEmpty() ? QDate() : schreibhilfen::lokalerTag(gebucht[0]->bookingDate);
        for (qsizetype i = 1; i < gebucht.size(); ++i) {
            const QDate tag = schreibhilfen::lokalerTag(gebucht[i]->bookingDate);
            if (tag != vorher)
                anfaenge.append(i);
            vorher = tag;
        }
    }
    // The sum of each group, and the balance before the first: one addition per posting.
    QList<Decimal> summen(anfaenge.size());
    Decimal stand = konto.balance;
    for (qsizetype g = 0; g < anfaenge.size(); ++g) {
        const qsizetype bis = g + 1 < anfaenge.size() ? anfaenge[g + 1] : gebucht.size();
        for (qsizetype i = anfaenge[g]; i < bis; ++i)
            summen[g] += gebucht[i]->amount;
        stand -= summen[g];
    }
    const QDateTime jetzt = QDateTime::currentDateTime();
    Feldpuffer feld;
    for (qsizetype g = 0; g < anfaenge.size(); ++g) {
        const qsizetype von = anfaenge[g];
        const qsizetype bis = g + 1 < anfaenge.size() ? anfaenge[g + 1] : gebucht.size();
        const QDateTime erster = von < bis ? gebucht[von]->bookingDate : jetzt;
        const QDateTime letzter = von < bis ? gebucht[bis - 1]->bookingDate : jetzt;
        ziel.ascii(":20:STARTUMS\r\n:25:");
        ziel.latin1(kennung);
        ziel.ascii("\r\n:28C:");
        ziel.ziffern(int(g), 1);
        ziel.ascii("\r\n:60F:");
        saldo(ziel, stand, erster, konto.currencyCode);
        ziel.ascii("\r\n");
        for (qsizetype i = von; i < bis; ++i) {
            const Posting& p = *gebucht[i];
            ziel.ascii(":61:");
            umsatz(ziel, p);
            ziel.ascii("\r\n");
            verwendungsfeld(feld, p);
            jedeZeile(feld.text(), zeilenlaenge, [&ziel](QStringView zeile) {
                ziel.latin1(zeile);
                ziel.ascii("\r\n");
            });
        }
        stand += summen[g];
        ziel.ascii(":62F:");
        saldo(ziel, stand, letzter, konto.currencyCode);
        ziel.ascii("\r\n-\r\n");
    }
}

} // namespace

QByteArray daten(const QList<BankAccount>& konten, const Einstellungen& einstellungen)
{
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    qsizetype anzahl = 0;
    for (const BankAccount& konto : konten)
        anzahl += konto.postings.size();
    schreibhilfen::Ausgabe ziel(anzahl * 200 + 256);
    for (const BankAccount& konto : konten)
        auszug(ziel, konto, einstellungen);
    return std::move(ziel).fertig();
}

QString text(const QList<BankAccount>& konten, const Einstellungen& einstellungen)
{
    // Every character of the file is in ISO 8859-1.
    return QString::fromLatin1(daten(konten, einstellungen));
}

} // namespace pq::MT940Export
