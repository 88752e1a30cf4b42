#include "formats/files/OFX.h"

#include "model/IBAN.h"
#include "platform/Dateien.h"

#include <QStringDecoder>
#include <algorithm>

namespace pq::OFX {

using namespace Qt::StringLiterals;
using L = QLatin1StringView;

namespace {

// A real statement file is a few megabytes; the bounds keep a hostile file from taking
// the machine's memory, as they do for the other statement readers.
constexpr qsizetype maxBytes = 64 * 1024 * 1024;
constexpr qsizetype maxEintraege = 1'000'000; // statements and postings together

bool istBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView ohneBlanks(QStringView t)
{
    while (!t.isEmpty() && istBlank(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && istBlank(t.back()))
        t.chop(1);
    return t;
}

// Windows-1252 differs from ISO 8859-1 only in 0x80-0x9F, where it has printable
// characters ("€" at 0x80) instead of control characters.
QString ausWindows1252(const QByteArray& daten)
{
    static const char16_t oben[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    QString text(daten.size(), Qt::Uninitialized);
    QChar* ziel = text.data();
    for (qsizetype i = 0; i < daten.size(); ++i) {
        const auto b = static_cast<unsigned char>(daten[i]);
        ziel[i] = b >= 0x80 && b < 0xA0 ? QChar(oben[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

// Calls `weiter(art, name, wert)` with each token in order; the value is raw (not yet
// entity-decoded) and only set for fields.
template <class Fn> void jedeMarke(QStringView text, Fn&& weiter)
{
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        const qsizetype auf = text.indexOf(u'<', pos);
        if (auf < 0)
            return;
        const qsizetype zu = text.indexOf(u'>', auf + 1);
        if (zu < 0)
            return;
        const QStringView tag = ohneBlanks(text.sliced(auf + 1, zu - auf - 1));
        pos = zu + 1;
        if (tag.startsWith(u'?') || tag.startsWith(u'!'))
            continue;
        if (tag.startsWith(u'/')) {
            weiter(Marke::Art::ende, tag.sliced(1), QStringView());
            continue;
        }
        qsizetype naechste = text.indexOf(u'<', pos);
        if (naechste < 0)
            naechste = n;
        const QStringView wert = text.sliced(pos, naechste - pos).trimmed();
        if (wert.isEmpty()) {
            weiter(Marke::Art::beginn, tag, QStringView());
        } else {
            weiter(Marke::Art::feld, tag, wert);
            pos = naechste;
        }
    }
}

// While a Leser runs, `datum` remembers the days it has made: a local time costs a look at
// the zone file, and a statement holds few distinct days.
thread_local QHash<int, QDateTime>* mittage = nullptr;

class MittageFuerAufruf
{
public:
    MittageFuerAufruf()
        : m_vorher(mittage)
    {
        mittage = &m_tage;
    }
    ~MittageFuerAufruf() { mittage = m_vorher; }
    MittageFuerAufruf(const MittageFuerAufruf&) = delete;
    MittageFuerAufruf& operator=(const MittageFuerAufruf&) = delete;

private:
    QHash<int, QDateTime> m_tage;
    QHash<int, QDateTime>* m_vorher;
};

class Leser
{
public:
    Ergebnis lies(QStringView text);

private:
    void marke(Marke::Art art, QStringView name, QStringView wert);
    void nimm(QStringView name, const QString& wert);
    void schliesseUmsatz();
    void schliesseAuszug();
    void zaehle()
    {
        if (++m_eintraege > maxEintraege)
            throw LeseFehler::zuGross();
    }

    QList<Auszug> m_auszuege;
    std::optional<Auszug> m_auszug;
    std::optional<Rohumsatz> m_umsatz;
    bool m_gegenkonto = false;
    bool m_sahOFX = false;
    int m_uebersprungen = 0;
    qsizetype m_eintraege = 0;
    Kennungsvergaben m_kennungen;
};

Ergebnis Leser::lies(QStringView text)
{
    const MittageFuerAufruf tage;
    jedeMarke(text, [this](Marke::Art art, QStringView name, QStringView wert) { marke(art, name, wert); });
    schliesseUmsatz();
    schliesseAuszug();
    if (!m_sahOFX)
        throw LeseFehler::keinOFX();
    if (m_auszuege.isEmpty())
        throw LeseFehler::leer();
    return Ergebnis { std::move(m_auszuege), m_uebersprungen };
}

void Leser::marke(Marke::Art art, QStringView name, QStringView wert)
{
    switch (art) {
    case Marke::Art::beginn:
        if (name == u"OFX") {
            m_sahOFX = true;
        } else if (name == u"STMTRS") {
            m_sahOFX = true;
            schliesseUmsatz();
            schliesseAuszug();
            zaehle();
            m_auszug = Auszug {};
        } else if (name == u"STMTTRN") {
            schliesseUmsatz();
            m_umsatz = Rohumsatz {};
        } else if (name == u"BANKACCTTO" || name == u"CCACCTTO") {
            m_gegenkonto = true;
        }
        break;
    case Marke::Art::ende:
        if (name == u"STMTTRN") {
            schliesseUmsatz();
        } else if (name == u"STMTRS") {
            schliesseUmsatz();
            schliesseAuszug();
        } else if (name == u"BANKACCTTO" || name == u"CCACCTTO") {
            m_gegenkonto = false;
        }
        break;
    case Marke::Art::feld:
        nimm(name, wert.contains(u'&') ? entschluesselt(wert.toString()) : wert.toString());
        break;
    }
}

void Leser::nimm(QStringView name, const QString& wert)
{
    if (m_umsatz) {
        Rohumsatz& u = *m_umsatz;
        if (name == u"TRNTYPE")
            u.art = wert;
        else if (name == u"DTPOSTED")
            u.gebucht = wert;
        else if (name == u"DTUSER" || name == u"DTAVAIL")
            u.valuta = wert;
        else if (name == u"TRNAMT")
            u.betrag = wert;
        else if (name == u"FITID")
            u.kennung = wert;
        else if (name == u"REFNUM" || name == u"CHECKNUM")
            u.referenz = wert;
        else if (name == u"NAME")
            u.name = wert;
        else if (name == u"MEMO")
            u.zweck = wert;
        else if (name == u"ACCTID" && m_gegenkonto)
            u.gegenkonto = wert;
        return;
    }
    if (!m_auszug)
        return;
    Auszug& a = *m_auszug;
    if (name == u"CURDEF") {
        if (!wert.isEmpty())
            a.waehrung = wert;
    } else if (name == u"BANKID") {
        a.bankleitzahl = wert;
    } else if (name == u"ACCTID") {
        a.kontonummer = wert;
        const QString iban = IBAN::normalized(wert);
        a.iban = IBAN::isValid(iban) ? std::optional<QString>(iban) : std::nullopt;
    } else if (name == u"ACCTTYPE") {
        a.kontoart = wert;
    } else if (name == u"DTSTART") {
        a.von = datum(wert);
    } else if (name == u"DTEND") {
        a.bis = datum(wert);
    } else if (name == u"BALAMT") {
        if (!a.saldo)
            a.saldo = betrag(wert);
    } else if (name == u"DTASOF") {
        if (!a.saldoAm)
            a.saldoAm = datum(wert);
    }
}

void Leser::schliesseUmsatz()
{
    if (!m_umsatz)
        return;
    const Rohumsatz roh = *std::exchange(m_umsatz, std::nullopt);
    // Equal transactions of one account (two card payments of the same amount on one
    // day) must keep ids of their own, or the store would keep only one of them.
    const QString konto = m_auszug
        ? m_auszug->bankleitzahl.value_or(QString()) + u'/' + m_auszug->kontonummer.value_or(QString())
        : QString();
    std::optional<Posting> p = roh.posting(m_auszug ? m_auszug->waehrung : u"EUR"_s, &m_kennungen.fuer(konto));
    if (!p) {
        ++m_uebersprungen;
        return;
    }
    if (m_auszug) {
        zaehle();
        m_auszug->umsaetze.append(std::move(*p));
    }
}

void Leser::schliesseAuszug()
{
    if (m_auszug)
        m_auszuege.append(std::move(*m_auszug));
    m_auszug.reset();
}

std::optional<QString> nichtLeer(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

} // namespace

std::optional<Posting> Rohumsatz::posting(const QString& waehrung, Kennungsvergabe* kennungen) const
{
    const std::optional<Decimal> wert = betrag ? OFX::betrag(*betrag) : std::nullopt;
    const std::optional<QDateTime> buchung = gebucht ? datum(*gebucht) : std::nullopt;
    if (!wert || !buchung)
        return std::nullopt;
    Posting p;
    p.bookingDate = *buchung;
    p.valueDate = valuta ? datum(*valuta) : std::nullopt;
    p.amount = *wert;
    p.currencyCode = waehrung;
    if (gegenkonto) {
        const QString iban = IBAN::normalized(*gegenkonto);
        if (IBAN::isValid(iban))
            p.counterpartyIBAN = iban;
    }
    const std::optional<QString> text = buchungstext(art);
    if (name && !name->isEmpty())
        p.counterpartyName = *name;
    else
        p.counterpartyName = nichtLeer(name).value_or(
            nichtLeer(zweck).value_or(nichtLeer(text).value_or(QStringLiteral("Unbekannt"))));
    p.purpose = zweck.value_or(QString());
    p.transactionText = text;
    p.bankReference = kennung ? kennung : referenz;
    p.isPending = false;
    if (const std::optional<QString> eigene = Posting::eigeneKennung(kennung))
        p.id = *eigene;
    else
        p.id = kennungen ? kennungen->kennung(p) : p.inhaltsKennung();
    return p;
}

QString Auszug::anzeigename() const
{
    if (iban && !iban->isEmpty())
        return IBAN::formatted(*iban);
    if (kontonummer && !kontonummer->isEmpty()) {
        if (bankleitzahl && !bankleitzahl->isEmpty())
            return *bankleitzahl + u'/' + *kontonummer;
        return *kontonummer;
    }
    return QStringLiteral("Importiertes Konto");
}

QList<Posting> Ergebnis::umsaetze() const
{
    QList<Posting> alle;
    for (const Auszug& a : auszuege)
        alle += a.umsaetze;
    return alle;
}

LeseFehler LeseFehler::keinOFX()
{
    return LeseFehler(Art::keinOFX,
        QStringLiteral(
            "Die Datei ist kein Kontoauszug im Format OFX. Erwartet wird ein Abschnitt <OFX> mit <STMTRS>."));
}

LeseFehler LeseFehler::leer()
{
    return LeseFehler(Art::leer, QStringLiteral("In der Datei steht kein Kontoauszug."));
}

LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(Art::zuGross,
        QStringLiteral("Die Datei ist zu groß, um sie als Kontoauszug zu lesen (höchstens 64 MB und eine Million "
                       "Umsätze)."));
}

Ergebnis liesDatei(const QString& pfad)
{
    return lies(Dateien::lies(pfad, maxBytes));
}

Ergebnis lies(const QByteArray& daten)
{
    if (daten.size() > maxBytes)
        throw LeseFehler::zuGross();
    const QHash<QString, QString> felder = kopf(QString::fromUtf8(daten.first(std::min<qsizetype>(512, daten.size()))));
    const QString kodierung = felder.value(u"ENCODING"_s).toUpper();
    if (kodierung == L("USASCII") || kodierung == L("ISO-8859-1") || kodierung == L("LATIN1")) {
        // Banks that declare code page 1252 write "€" as 0x80, which ISO 8859-1 reads as
        // a control character.
        const QString zeichensatz = felder.value(u"CHARSET"_s).toUpper();
        if (zeichensatz == L("1252") || zeichensatz == L("WINDOWS-1252") || zeichensatz == L("CP1252"))
            return lies(ausWindows1252(daten));
        return lies(QString::fromLatin1(daten));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(daten);
    if (utf8.hasError())
        text = QString::fromLatin1(daten);
    return lies(text);
}

Ergebnis lies(const QString& text)
{
    if (text.size() > maxBytes)
        throw LeseFehler::zuGross();
    Leser leser;
    return leser.lies(text);
}

QHash<QString, QString> kopf(QStringView text)
{
    QHash<QString, QString> felder;
    for (QStringView roh : text.split(u'\n')) {
        for (QStringView zeile : roh.split(u'\r')) {
            zeile = zeile.trimmed();
            if (zeile.isEmpty())
                continue;
            if (zeile.startsWith(u'<'))
                return felder;
            const qsizetype doppelpunkt = zeile.indexOf(u':');
            if (doppelpunkt < 0)
                continue;
            felder.insert(
                zeile.first(doppelpunkt).toString().toUpper(), ohneBlanks(zeile.sliced(doppelpunkt + 1)).toString());
        }
    }
    return felder;
}

QList<Marke> marken(QStringView text)
{
    QList<Marke> liste;
    jedeMarke(text, [&liste](Marke::Art art, QStringView name, QStringView wert) {
        liste.append(
            Marke { art, name.toString(), art == Marke::Art::feld ? entschluesselt(wert.toString()) : QString() });
    });
    return liste;
}

QString entschluesselt(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString t = text;
    t.replace(u"&lt;"_s, u"<"_s);
    t.replace(u"&gt;"_s, u">"_s);
    t.replace(u"&quot;"_s, u"\""_s);
    t.replace(u"&apos;"_s, u"'"_s);
    t.replace(u"&amp;"_s, u"&"_s);
    return t;
}

std::optional<QDateTime> datum(QStringView text)
{
    const QStringView t = ohneBlanks(text);
    if (t.size() < 8)
        return std::nullopt;
    const QStringView ziffern = t.first(8);
    if (!std::all_of(ziffern.begin(), ziffern.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    bool okJahr = false;
    bool okMonat = false;
    bool okTag = false;
    const int jahr = ziffern.first(4).toInt(&okJahr);
    const int monat = ziffern.sliced(4, 2).toInt(&okMonat);
    const int tag = ziffern.sliced(6, 2).toInt(&okTag);
    if (!okJahr || !okMonat || !okTag || monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    const int schluessel = (jahr * 100 + monat) * 100 + tag;
    if (mittage) {
        if (const auto it = mittage->constFind(schluessel); it != mittage->cend())
            return *it;
    }
    const QDate erster(jahr, monat, 1);
    if (!erster.isValid())
        return std::nullopt;
    const QDateTime mittag(erster.addDays(tag - 1), QTime(12, 0));
    if (mittage) {
        if (mittage->size() >= 20'000)
            mittage->clear(); // a hostile file of endless distinct days
        mittage->insert(schluessel, mittag);
    }
    return mittag;
}

std::optional<Decimal> betrag(QStringView text)
{
    QString t = ohneBlanks(text).toString();
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    if (!std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() || c == u'.' || c == u'-' || c == u'+'; }))
        return std::nullopt;
    bool negativ = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negativ = t.startsWith(u'-');
        t.remove(0, 1);
    }
    if (t.contains(u'-') || t.contains(u'+'))
        return std::nullopt; // a sign only at the start
    if (t.startsWith(u'.'))
        t.prepend(u'0');
    if (t.endsWith(u'.'))
        t.chop(1);
    const std::optional<Decimal> wert = Decimal::parse(t);
    if (!wert)
        return std::nullopt;
    return negativ ? -*wert : *wert;
}

namespace {

struct Zuordnung
{
    QLatin1StringView trnType;
    const char16_t* text;
};

// TRNTYPE and German booking text; the reverse direction takes the first row of a text.
constexpr Zuordnung tabelle[] = {
    { L("CHECK"), u"Scheck" },
    { L("DIRECTDEBIT"), u"Lastschrift" },
    { L("XFER"), u"Umbuchung" },
    { L("ATM"), u"Geldautomat" },
    { L("POS"), u"Kartenzahlung" },
    { L("FEE"), u"Entgelt" },
    { L("SRVCHG"), u"Entgelt" },
    { L("INT"), u"Zinsen" },
    { L("DIV"), u"Dividende" },
    { L("DEP"), u"Einzahlung" },
    { L("PAYMENT"), u"Zahlung" },
    { L("REPEATPMT"), u"Dauerauftrag" },
    { L("DIRECTDEP"), u"Gutschrift" },
    { L("CASH"), u"Bargeld" },
};

} // namespace

std::optional<QString> buchungstext(const std::optional<QString>& trnType)
{
    if (!trnType)
        return std::nullopt;
    const QString art = trnType->toUpper();
    for (const Zuordnung& z : tabelle) {
        if (art == z.trnType)
            return QString::fromUtf16(z.text);
    }
    return std::nullopt;
}

QString trnType(const std::optional<QString>& buchungstext, const Decimal& betrag)
{
    if (buchungstext) {
        for (const Zuordnung& z : tabelle) {
            if (*buchungstext == QStringView(z.text))
                return z.trnType.toString();
        }
    }
    return betrag.isNegative() ? u"DEBIT"_s : u"CREDIT"_s;
}

} // namespace pq::OFX
