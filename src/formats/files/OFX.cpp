#include "formats/files/OFX.h"

#include "model/Eingabetext.h"
#include "model/IBAN.h"
#include "model/Textvorrat.h"
#include "platform/Arbeitsspeicher.h"
#include "platform/Auffaecherung.h"
#include "platform/Dateien.h"

#include <QStringDecoder>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pq::OFX {

using namespace Qt::StringLiterals;
using L = QLatin1StringView;

namespace {

// A real statement file is a few megabytes; the bounds keep a hostile file from taking
// the machine's memory, as they do for the other statement readers.
constexpr qsizetype maxBytes = 64 * 1024 * 1024;
constexpr qsizetype maxEintraege = 1'000'000; // statements and postings together

// The reader runs over the file's own code units: its bytes (UTF-8, ISO 8859-1 or
// Windows-1252, in all of which the markup is ASCII and "<" never occurs inside another
// character) or UTF-16 for a text decoded already. Decoding a whole statement first
// would double its size in memory; only the values the reader keeps become QStrings.
template <class Z> using Ansicht = std::basic_string_view<Z>;

template <class Z> char16_t einheit(Z c)
{
    if constexpr (sizeof(Z) == 1)
        return static_cast<unsigned char>(c);
    else
        return c;
}

template <class Z> bool istAscii(Z c)
{
    return einheit(c) < 0x80;
}

Ansicht<char16_t> ansicht(QStringView t)
{
    return { t.utf16(), static_cast<size_t>(t.size()) };
}

QStringView sicht(Ansicht<char16_t> t)
{
    return QStringView(t.data(), static_cast<qsizetype>(t.size()));
}

bool istBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

template <class Z> Ansicht<Z> ohneBlanks(Ansicht<Z> t)
{
    while (!t.empty() && istBlank(einheit(t.front())))
        t.remove_prefix(1);
    while (!t.empty() && istBlank(einheit(t.back())))
        t.remove_suffix(1);
    return t;
}

QStringView ohneBlanks(QStringView t)
{
    return sicht(ohneBlanks(ansicht(t)));
}

// Whether the text names the ASCII word, compared code unit by code unit.
template <class Z> bool ist(Ansicht<Z> text, std::string_view wort)
{
    return text.size() == wort.size()
        && std::equal(text.begin(), text.end(), wort.begin(), [](Z a, char b) { return einheit(a) == char16_t(b); });
}

template <class Z> bool hatEntitaet(Ansicht<Z> text)
{
    return text.find(Z('&')) != Ansicht<Z>::npos;
}

// Windows-1252 differs from ISO 8859-1 only in 0x80-0x9F, where it has printable
// characters ("€" at 0x80) instead of control characters.
QString ausWindows1252(Ansicht<char> daten)
{
    static const char16_t oben[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    QString text(static_cast<qsizetype>(daten.size()), Qt::Uninitialized);
    QChar* ziel = text.data();
    for (size_t i = 0; i < daten.size(); ++i) {
        const auto b = static_cast<unsigned char>(daten[i]);
        ziel[i] = b >= 0x80 && b < 0xA0 ? QChar(oben[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

QString ausLatin1(Ansicht<char> daten)
{
    return QString::fromLatin1(daten.data(), static_cast<qsizetype>(daten.size()));
}

// A part of valid UTF-8. QString::fromUtf8 drops byte order marks at the start of what it
// decodes; inside a file they are ordinary characters, as the whole file's decoding keeps them.
QString ausUtf8(Ansicht<char> daten)
{
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    qsizetype marken = 0;
    while (daten.starts_with(bom)) {
        daten.remove_prefix(bom.size());
        ++marken;
    }
    const QString text = QString::fromUtf8(daten.data(), static_cast<qsizetype>(daten.size()));
    return marken == 0 ? text : QString(marken, QChar(0xFEFF)) + text;
}

// How the values of one kind of input are trimmed and decoded. `getrimmt` trims what it can
// see in the code units; `leer` and `text` judge the trimmed value as QString::trimmed would.
struct Utf16Text
{
    using Zeichen = char16_t;
    static Ansicht<char16_t> getrimmt(Ansicht<char16_t> t) { return ansicht(sicht(t).trimmed()); }
    static bool leer(Ansicht<char16_t> t) { return t.empty(); }
    static QString text(Ansicht<char16_t> t) { return sicht(t).toString(); }
};

template <QString (*dekodiert)(Ansicht<char>)> struct Bytetext
{
    using Zeichen = char;
    static Ansicht<char> getrimmt(Ansicht<char> t)
    {
        // QChar::isSpace within ASCII.
        const auto leer = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!t.empty() && leer(t.front()))
            t.remove_prefix(1);
        while (!t.empty() && leer(t.back()))
            t.remove_suffix(1);
        return t;
    }
    static QString text(Ansicht<char> t)
    {
        // A blank outside ASCII (a no-break space) shows only once decoded.
        if (!t.empty() && (!istAscii(t.front()) || !istAscii(t.back())))
            return dekodiert(t).trimmed();
        return dekodiert(t);
    }
    static bool leer(Ansicht<char> t)
    {
        if (t.empty())
            return true;
        return !(istAscii(t.front()) && istAscii(t.back())) && text(t).isEmpty();
    }
};

using Utf8Text = Bytetext<ausUtf8>;
using Latin1Text = Bytetext<ausLatin1>;
using Windows1252Text = Bytetext<ausWindows1252>;

// Calls `weiter(art, name, wert)` with each token in order until it returns false; the value
// is trimmed but raw (not yet entity-decoded) and only set for fields. Gives the offset of
// the "<" of the token it stopped at, or the text's size.
template <class K, class Fn> size_t jedeMarke(Ansicht<typename K::Zeichen> text, Fn&& weiter)
{
    using Z = typename K::Zeichen;
    constexpr size_t keins = Ansicht<Z>::npos;
    size_t pos = 0;
    const size_t n = text.size();
    while (pos < n) {
        const size_t auf = text.find(Z('<'), pos);
        if (auf == keins)
            return n;
        const size_t zu = text.find(Z('>'), auf + 1);
        if (zu == keins)
            return n;
        const Ansicht<Z> tag = ohneBlanks(text.substr(auf + 1, zu - auf - 1));
        pos = zu + 1;
        if (!tag.empty() && (tag.front() == Z('?') || tag.front() == Z('!')))
            continue;
        if (!tag.empty() && tag.front() == Z('/')) {
            if (!weiter(Marke::Art::ende, tag.substr(1), Ansicht<Z>()))
                return auf;
            continue;
        }
        size_t naechste = text.find(Z('<'), pos);
        if (naechste == keins)
            naechste = n;
        const Ansicht<Z> wert = K::getrimmt(text.substr(pos, naechste - pos));
        if (K::leer(wert)) {
            if (!weiter(Marke::Art::beginn, tag, Ansicht<Z>()))
                return auf;
        } else {
            if (!weiter(Marke::Art::feld, tag, wert))
                return auf;
            pos = naechste;
        }
    }
    return n;
}

// A text shorter than this is read on one thread: starting threads would cost more.
constexpr size_t kleinstesStueck = 64 * 1024;
constexpr unsigned hoechstensFaeden = 4;

// Where a large text is cut into chunks, the text's size last: before a "<STMTTRN>" that the
// tokenizer takes as a tag of its own, which it does when the nearest "<" or ">" before it
// is a ">". Each chunk then gives the tokens the whole text gives there. The first chunk,
// read on the calling thread, which also takes over the others' postings, is half as long.
template <class Z> std::vector<size_t> grenzen(Ansicht<Z> text)
{
    constexpr size_t keins = Ansicht<Z>::npos;
    static constexpr Z muster[] = { '<', 'S', 'T', 'M', 'T', 'T', 'R', 'N', '>' };
    static constexpr Z klammern[] = { '<', '>' };
    std::vector<size_t> g { 0 };
    if (text.size() < 2 * kleinstesStueck) {
        g.push_back(text.size());
        return g;
    }
    const unsigned faeden = std::clamp(static_cast<unsigned>(QThread::idealThreadCount()), 1u, hoechstensFaeden);
    const size_t anzahl = std::clamp<size_t>(text.size() / kleinstesStueck, 1, faeden);
    for (size_t i = 1; i < anzahl; ++i) {
        size_t pos = std::max(g.back() + 1, text.size() / (2 * anzahl - 1) * (2 * i - 1));
        while ((pos = text.find(Ansicht<Z>(muster, std::size(muster)), pos)) != keins) {
            const size_t vorher = text.find_last_of(Ansicht<Z>(klammern, std::size(klammern)), pos - 1);
            if (vorher != keins && text[vorher] == Z('>'))
                break;
            ++pos;
        }
        if (pos == keins)
            break;
        g.push_back(pos);
    }
    g.push_back(text.size());
    return g;
}

// yyyyMMdd of the first eight characters as one number; only ASCII digits count.
template <class Z> std::optional<int> tagesschluessel(Ansicht<Z> text)
{
    const Ansicht<Z> t = ohneBlanks(text);
    if (t.size() < 8)
        return std::nullopt;
    int ziffern[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = einheit(t[size_t(i)]);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ziffern[i] = c - u'0';
    }
    const int monat = ziffern[4] * 10 + ziffern[5];
    const int tag = ziffern[6] * 10 + ziffern[7];
    if (monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    return ((ziffern[0] * 1000 + ziffern[1] * 100 + ziffern[2] * 10 + ziffern[3]) * 100 + monat) * 100 + tag;
}

std::optional<QDateTime> mittagAm(int schluessel)
{
    const QDate erster(schluessel / 10000, schluessel / 100 % 100, 1);
    if (!erster.isValid())
        return std::nullopt;
    return QDateTime(erster.addDays(schluessel % 100 - 1), QTime(12, 0));
}

template <class Z> std::optional<Decimal> betragAus(Ansicht<Z> text)
{
    const Ansicht<Z> t = ohneBlanks(text);
    if (t.empty())
        return std::nullopt;
    // Most amounts are plain decimals already ("-12.5"), which read the same either way.
    if (t.find(Z(',')) == Ansicht<Z>::npos && t.find(Z('+')) == Ansicht<Z>::npos) {
        std::optional<Decimal> schlicht;
        if constexpr (sizeof(Z) == 1)
            schlicht = Decimal::parse(QByteArrayView(t.data(), qsizetype(t.size())));
        else
            schlicht = Decimal::parse(sicht(t));
        if (schlicht)
            return schlicht;
    }
    // "," is the decimal separator when there is one, "." then groups. Decimal reads no
    // other digits than ASCII ones, so any other character ends the reading.
    const bool komma = t.find(Z(',')) != Ansicht<Z>::npos;
    QVarLengthArray<char, 64> zeichen;
    for (const Z z : t) {
        char16_t c = einheit(z);
        if (komma && c == u'.')
            continue;
        if (komma && c == u',')
            c = u'.';
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+'))
            return std::nullopt;
        zeichen.append(char(c));
    }
    std::string_view zahl(zeichen.constData(), size_t(zeichen.size()));
    bool negativ = false;
    if (zahl.starts_with('+') || zahl.starts_with('-')) {
        negativ = zahl.front() == '-';
        zahl.remove_prefix(1);
    }
    if (zahl.find_first_of("+-") != std::string_view::npos)
        return std::nullopt; // a sign only at the start
    const std::optional<Decimal> wert = Decimal::parseErgaenzt(QByteArrayView(zahl.data(), qsizetype(zahl.size())));
    if (!wert)
        return std::nullopt;
    return negativ ? -*wert : *wert;
}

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

// The booking texts made once, so that each posting shares them.
const QString& buchungstextVon(size_t zeile)
{
    static const auto texte = [] {
        std::array<QString, std::size(tabelle)> t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromUtf16(tabelle[i].text);
        return t;
    }();
    return texte[zeile];
}

// The booking text of an ASCII TRNTYPE, in any case.
template <class Z> std::optional<QString> buchungstextAscii(Ansicht<Z> art)
{
    const auto gross = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
    for (size_t i = 0; i < std::size(tabelle); ++i) {
        const QLatin1StringView t = tabelle[i].trnType;
        if (art.size() == size_t(t.size()) && std::equal(art.begin(), art.end(), t.begin(), [&gross](Z a, char b) {
                return gross(einheit(a)) == char16_t(b);
            }))
            return buchungstextVon(i);
    }
    return std::nullopt;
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

template <class K> class Leser
{
    using Z = typename K::Zeichen;
    using A = Ansicht<Z>;

public:
    Ergebnis lies(A text);

private:
    // Noon of a day in local time and the calendar day it has there, which the content id
    // takes: both cost a look at the zone file, and a statement holds few distinct days.
    struct Mittag
    {
        QDateTime zeit;
        QDate lokalerTag;
    };

    // One transaction, its values read as they come; a repeated element replaces the earlier.
    struct Umsatz
    {
        std::optional<Mittag> gebucht; // DTPOSTED
        std::optional<QDateTime> valuta; // DTUSER or DTAVAIL
        std::optional<Decimal> betrag; // TRNAMT
        std::optional<QString> buchungstext; // of TRNTYPE
        std::optional<QString> kennung; // FITID
        std::optional<QString> referenz; // REFNUM or CHECKNUM
        std::optional<QString> name; // NAME
        std::optional<QString> zweck; // MEMO
        std::optional<QString> gegenIBAN; // ACCTID in BANKACCTTO or CCACCTTO, when an IBAN
    };

    // What the reader of a chunk after the first made on its own thread, as if the chunk
    // began inside a statement, outside a counterparty account: the transactions up to the
    // first token that needs to know the statement (`halt`), which the whole text's reader
    // then reads on from, with the transaction open there.
    struct Stueck
    {
        QList<Posting> umsaetze; // without currency and with the ids of first contents
        std::vector<QDate> tage; // the local day of each posting to be numbered, none for own ids
        int uebersprungen = 0;
        std::optional<Umsatz> offen;
        bool gegenkonto = false;
        size_t halt = 0; // offset in the chunk
        // Name and purpose as read of the postings to be numbered whose texts were cleaned:
        // the id of a repeat is made from them.
        QHash<qsizetype, std::pair<QString, QString>> gelesen;
    };

    // How often each content came so far in one account, by the id of its first posting,
    // and the ids of the repeats: as one Kennungsvergabe over the account's postings in
    // order numbers them, while the digest of a first content can be made on any thread.
    struct Zaehlung
    {
        QHash<Umsatzkennung, int> vorkommen;
        Kennungsvergabe wiederholungen;
    };

    void laufe(size_t anfang, size_t ende);
    Stueck liesStueck(A stueck);
    void uebernimm(Stueck&& stueck, size_t anfang, size_t ende);
    bool nurUmsatz(Marke::Art art, A name) const;

    // A value's text, shared with the equal values read before: counterparties repeat over
    // a statement, and each would otherwise cost a string of its own.
    QString geteilt(A wert);
    bool marke(Marke::Art art, A name, A wert);
    void nimmUmsatzfeld(A name, A wert);
    void nimmAuszugsfeld(A name, const QString& wert);
    std::optional<Mittag> mittag(A wert);
    std::optional<Mittag> mittagZu(int schluessel);
    void schliesseUmsatz();
    void schliesseAuszug();
    void reserviere(QList<Posting>& umsaetze) const;
    Zaehlung& zaehlung();
    void vergib(Posting& p, const QDate& lokalerTag);
    void zaehle()
    {
        if (++m_eintraege > maxEintraege)
            throw LeseFehler::zuGross();
    }

    // Whether the value's code units read as its text does: no entity, and no character
    // at either end that decoding might show to be a blank.
    static bool roh(A wert) { return !hatEntitaet(wert) && istAscii(wert.front()) && istAscii(wert.back()); }

    // The value as text, entities decoded.
    static QString text(A wert)
    {
        const QString t = K::text(wert);
        return hatEntitaet(wert) ? entschluesselt(t) : t;
    }

    A m_text;
    size_t m_position = 0; // of the token being read
    size_t m_auszugAnfang = 0;
    QList<Auszug> m_auszuege;
    std::optional<Auszug> m_auszug;
    std::optional<Umsatz> m_umsatz;
    bool m_gegenkonto = false;
    bool m_sahOFX = false;
    int m_uebersprungen = 0;
    qsizetype m_eintraege = 0;
    QHash<QString, Zaehlung> m_zaehlungen; // by account
    Zaehlung* m_zaehlung = nullptr; // of the current statement's account, once asked for
    bool m_stueck = false; // reading a chunk on its own thread
    std::vector<QDate> m_tage; // of the chunk's postings, as Stueck::tage
    QHash<qsizetype, std::pair<QString, QString>> m_gelesen; // as Stueck::gelesen
    QHash<int, Mittag> m_mittage;
    TextvorratAus<Z, 256> m_geteilt; // by the value's code units as read
    std::pair<int, Mittag> m_zuletzt[2] = {}; // the last two days asked for, newest first
};

template <class K> Ergebnis Leser<K>::lies(A text)
{
    m_text = text;
    // The first chunk is read by this reader on this thread, each later one by a reader of its
    // own on another; those are taken over in order (stuecke[0] stays empty).
    const std::vector<size_t> g = grenzen(text);
    std::vector<Stueck> stuecke(g.size() - 1);
    auffaechern(
        stuecke.size(),
        [&](size_t i, int) {
            if (i == 0) {
                laufe(g[0], g[1]);
                return;
            }
            Leser<K> leser;
            stuecke[i] = leser.liesStueck(text.substr(g[i], g[i + 1] - g[i]));
        },
        [&](size_t i) {
            if (i > 0)
                uebernimm(std::move(stuecke[i]), g[i], g[i + 1]);
        });
    schliesseUmsatz();
    schliesseAuszug();
    if (!m_sahOFX)
        throw LeseFehler::keinOFX();
    if (m_auszuege.isEmpty())
        throw LeseFehler::leer();
    return Ergebnis { std::move(m_auszuege), m_uebersprungen };
}

template <class K> void Leser<K>::laufe(size_t anfang, size_t ende)
{
    jedeMarke<K>(m_text.substr(anfang, ende - anfang),
        [this](Marke::Art art, A name, A wert) { return marke(art, name, wert); });
}

template <class K> auto Leser<K>::liesStueck(A stueck) -> Stueck
{
    m_stueck = true;
    m_text = stueck;
    m_auszug = Auszug {};
    const size_t halt = jedeMarke<K>(stueck, [this](Marke::Art art, A name, A wert) { return marke(art, name, wert); });
    return Stueck { std::move(m_auszug->umsaetze), std::move(m_tage), m_uebersprungen, std::move(m_umsatz),
        m_gegenkonto, halt, std::move(m_gelesen) };
}

template <class K> void Leser<K>::uebernimm(Stueck&& stueck, size_t anfang, size_t ende)
{
    // The chunk's reader assumed what is mostly so; otherwise the chunk is read here again.
    if (!m_auszug || m_gegenkonto) {
        laufe(anfang, ende);
        return;
    }
    schliesseUmsatz(); // as the chunk's first token, its "<STMTTRN>", does
    QList<Posting>& umsaetze = m_auszug->umsaetze;
    if (umsaetze.capacity() < umsaetze.size() + stueck.umsaetze.size())
        umsaetze.reserve(umsaetze.size() + stueck.umsaetze.size());
    for (qsizetype i = 0; i < stueck.umsaetze.size(); ++i) {
        zaehle();
        Posting& p = stueck.umsaetze[i];
        p.currencyCode = m_auszug->waehrung;
        if (const QDate& tag = stueck.tage[size_t(i)]; tag.isValid()) {
            // Numbered by the texts as read, as on one thread.
            const auto gelesen = stueck.gelesen.find(i);
            const bool getauscht = gelesen != stueck.gelesen.end();
            if (getauscht) {
                p.counterpartyName.swap(gelesen->first);
                p.purpose.swap(gelesen->second);
            }
            vergib(p, tag);
            if (getauscht) {
                p.counterpartyName.swap(gelesen->first);
                p.purpose.swap(gelesen->second);
            }
        }
        umsaetze.append(std::move(p));
    }
    m_uebersprungen += stueck.uebersprungen;
    m_umsatz = std::move(stueck.offen);
    m_gegenkonto = stueck.gegenkonto;
    laufe(anfang + stueck.halt, ende);
}

// Whether a chunk's reader can take the token without knowing the statement it is in. It
// also stops after a share of the bound on postings, so that the chunks of a hostile file
// together do not hold many more postings than the bound before it is found exceeded.
template <class K> bool Leser<K>::nurUmsatz(Marke::Art art, A name) const
{
    switch (art) {
    case Marke::Art::beginn:
        if (ist(name, "STMTTRN"))
            return m_auszug->umsaetze.size() < maxEintraege / hoechstensFaeden;
        return !ist(name, "OFX") && !ist(name, "STMTRS");
    case Marke::Art::ende:
        return !ist(name, "STMTRS");
    case Marke::Art::feld:
        return m_umsatz.has_value();
    }
    return false;
}

template <class K> bool Leser<K>::marke(Marke::Art art, A name, A wert)
{
    if (m_stueck && !nurUmsatz(art, name))
        return false;
    m_position = static_cast<size_t>(name.data() - m_text.data());
    switch (art) {
    case Marke::Art::beginn:
        if (ist(name, "OFX")) {
            m_sahOFX = true;
        } else if (ist(name, "STMTRS")) {
            m_sahOFX = true;
            schliesseUmsatz();
            schliesseAuszug();
            zaehle();
            m_auszug = Auszug {};
            m_auszugAnfang = m_position;
        } else if (ist(name, "STMTTRN")) {
            schliesseUmsatz();
            m_umsatz = Umsatz {};
        } else if (ist(name, "BANKACCTTO") || ist(name, "CCACCTTO")) {
            m_gegenkonto = true;
        }
        break;
    case Marke::Art::ende:
        if (ist(name, "STMTTRN")) {
            schliesseUmsatz();
        } else if (ist(name, "STMTRS")) {
            schliesseUmsatz();
            schliesseAuszug();
        } else if (ist(name, "BANKACCTTO") || ist(name, "CCACCTTO")) {
            m_gegenkonto = false;
        }
        break;
    case Marke::Art::feld:
        if (m_umsatz)
            nimmUmsatzfeld(name, wert);
        else if (m_auszug)
            nimmAuszugsfeld(name, text(wert));
        break;
    }
    return true;
}

template <class K> QString Leser<K>::geteilt(A wert)
{
    return m_geteilt.text(wert, [](A roh) { return text(roh); });
}

template <class K> void Leser<K>::nimmUmsatzfeld(A name, A wert)
{
    Umsatz& u = *m_umsatz;
    if (ist(name, "TRNTYPE")) {
        if (hatEntitaet(wert) || !std::all_of(wert.begin(), wert.end(), istAscii<Z>))
            u.buchungstext = buchungstext(text(wert));
        else
            u.buchungstext = buchungstextAscii(wert);
    } else if (ist(name, "DTPOSTED")) {
        u.gebucht = mittag(wert);
    } else if (ist(name, "DTUSER") || ist(name, "DTAVAIL")) {
        const std::optional<Mittag> m = mittag(wert);
        u.valuta = m ? std::optional<QDateTime>(m->zeit) : std::nullopt;
    } else if (ist(name, "TRNAMT")) {
        u.betrag = roh(wert) ? betragAus(wert) : betrag(text(wert));
    } else if (ist(name, "FITID")) {
        u.kennung = text(wert);
    } else if (ist(name, "REFNUM") || ist(name, "CHECKNUM")) {
        u.referenz = text(wert);
    } else if (ist(name, "NAME")) {
        u.name = geteilt(wert);
    } else if (ist(name, "MEMO")) {
        u.zweck = text(wert);
    } else if (ist(name, "ACCTID") && m_gegenkonto) {
        const QString iban = IBAN::normalized(text(wert));
        u.gegenIBAN = IBAN::isValid(iban) ? std::optional<QString>(iban) : std::nullopt;
    }
}

template <class K> void Leser<K>::nimmAuszugsfeld(A name, const QString& wert)
{
    Auszug& a = *m_auszug;
    if (ist(name, "CURDEF")) {
        if (!wert.isEmpty())
            a.waehrung = wert;
    } else if (ist(name, "BANKID")) {
        a.bankleitzahl = wert;
        m_zaehlung = nullptr;
    } else if (ist(name, "ACCTID")) {
        a.kontonummer = wert;
        m_zaehlung = nullptr;
        const QString iban = IBAN::normalized(wert);
        a.iban = IBAN::isValid(iban) ? std::optional<QString>(iban) : std::nullopt;
    } else if (ist(name, "ACCTTYPE")) {
        a.kontoart = wert;
    } else if (ist(name, "DTSTART")) {
        a.von = datum(wert);
    } else if (ist(name, "DTEND")) {
        a.bis = datum(wert);
    } else if (ist(name, "BALAMT")) {
        if (!a.saldo)
            a.saldo = betrag(wert);
    } else if (ist(name, "DTASOF")) {
        if (!a.saldoAm)
            a.saldoAm = datum(wert);
    }
}

template <class K> auto Leser<K>::mittag(A wert) -> std::optional<Mittag>
{
    const std::optional<int> schluessel = roh(wert) ? tagesschluessel(wert) : tagesschluessel(ansicht(text(wert)));
    if (!schluessel)
        return std::nullopt;
    // Booking and value dates alternate, and neighbouring transactions mostly share them.
    for (const auto& [schon, tag] : m_zuletzt) {
        if (schon == *schluessel)
            return tag;
    }
    const std::optional<Mittag> tag = mittagZu(*schluessel);
    if (tag) {
        m_zuletzt[1] = m_zuletzt[0];
        m_zuletzt[0] = { *schluessel, *tag };
    }
    return tag;
}

template <class K> auto Leser<K>::mittagZu(int schluessel) -> std::optional<Mittag>
{
    if (const auto it = m_mittage.constFind(schluessel); it != m_mittage.cend())
        return *it;
    const std::optional<QDateTime> zeit = mittagAm(schluessel);
    if (!zeit)
        return std::nullopt;
    if (m_mittage.size() >= 20'000)
        m_mittage.clear(); // a hostile file of endless distinct days
    return *m_mittage.insert(schluessel, Mittag { *zeit, zeit->toLocalTime().date() });
}

template <class K> auto Leser<K>::zaehlung() -> Zaehlung&
{
    // Equal transactions of one account (two card payments of the same amount on one
    // day) must keep ids of their own, or the store would keep only one of them.
    if (!m_zaehlung) {
        const QString konto
            = m_auszug->bankleitzahl.value_or(QString()) + u'/' + m_auszug->kontonummer.value_or(QString());
        m_zaehlung = &m_zaehlungen[konto];
    }
    return *m_zaehlung;
}

// Gives a posting that has the id of its first content the id one Kennungsvergabe of its
// account gives.
template <class K> void Leser<K>::vergib(Posting& p, const QDate& lokalerTag)
{
    Zaehlung& z = zaehlung();
    const int n = ++z.vorkommen[p.id];
    if (n == 1)
        return;
    if (n == 2)
        z.wiederholungen.kennung(lokalerTag, p); // the first, which kept its id
    p.id = z.wiederholungen.kennung(lokalerTag, p);
}

template <class K> void Leser<K>::schliesseUmsatz()
{
    if (!m_umsatz)
        return;
    Umsatz u = std::move(*m_umsatz);
    m_umsatz.reset();
    if (!u.betrag || !u.gebucht) {
        ++m_uebersprungen;
        return;
    }
    if (!m_auszug)
        return;
    if (!m_stueck)
        zaehle();
    Posting p;
    p.bookingDate = u.gebucht->zeit;
    p.valueDate = std::move(u.valuta);
    p.amount = *u.betrag;
    p.currencyCode = m_auszug->waehrung;
    p.counterpartyIBAN = std::move(u.gegenIBAN);
    if (u.name && !u.name->isEmpty())
        p.counterpartyName = std::move(*u.name);
    else
        p.counterpartyName = nichtLeer(u.name).value_or(
            nichtLeer(u.zweck).value_or(nichtLeer(u.buchungstext).value_or(QStringLiteral("Unbekannt"))));
    p.purpose = u.zweck.value_or(QString());
    p.transactionText = std::move(u.buchungstext);
    p.bankReference = u.kennung ? u.kennung : u.referenz;
    p.isPending = false;
    // The digest of the content is most of a posting's work; only the numbering of repeats
    // needs the postings in order.
    QDate zuNummern;
    if (const std::optional<QString> eigene = Posting::eigeneKennung(u.kennung)) {
        p.id = *eigene;
    } else {
        p.id = p.inhaltsKennung();
        zuNummern = u.gebucht->lokalerTag;
    }
    // The id is the digest of the texts as read; what is shown and kept is cleaned. A chunk
    // read on its own thread keeps the texts as read of what it cleaned for the numbering
    // of repeats, which comes later.
    if (m_stueck) {
        m_tage.push_back(zuNummern);
        QString name = p.counterpartyName;
        QString zweck = p.purpose;
        if (Eingabetext::bereinigeTexte(p) && zuNummern.isValid())
            m_gelesen.insert(m_auszug->umsaetze.size(), { std::move(name), std::move(zweck) });
    } else {
        if (zuNummern.isValid())
            vergib(p, zuNummern);
        Eingabetext::bereinigeTexte(p);
    }
    m_auszug->umsaetze.append(std::move(p));
    reserviere(m_auszug->umsaetze);
}

// Postings take some 300 bytes each, and a list that grows step by step copies them again
// and again. After the first postings, the list gets room for as many as the rest of the
// file would hold at the same number of bytes per posting.
template <class K> void Leser<K>::reserviere(QList<Posting>& umsaetze) const
{
    constexpr qsizetype probe = 1024;
    if (umsaetze.size() != probe || m_position <= m_auszugAnfang)
        return;
    const double jeUmsatz = double(m_position - m_auszugAnfang) / double(probe);
    const double erwartet = double(probe) + double(m_text.size() - m_position) / jeUmsatz;
    const qsizetype platz = qsizetype(std::min(erwartet * 1.0625 + 64, double(maxEintraege)));
    umsaetze.reserve(platz);
    Arbeitsspeicher::grosseSeiten(umsaetze.data(), std::size_t(umsaetze.capacity()) * sizeof(Posting));
    // Transactions without an id of their own so far: the rest will mostly lack one too.
    if (m_zaehlung)
        m_zaehlung->vorkommen.reserve(m_zaehlung->vorkommen.size() + platz - umsaetze.size());
}

template <class K> void Leser<K>::schliesseAuszug()
{
    if (m_auszug) {
        // Room reserved for the rest of the file that the next statement takes instead
        // is given back, so that many statements do not each hold such room.
        QList<Posting>& umsaetze = m_auszug->umsaetze;
        if (umsaetze.capacity() > umsaetze.size() + umsaetze.size() / 4 + 1024)
            umsaetze.squeeze();
        m_auszuege.append(std::move(*m_auszug));
    }
    m_auszug.reset();
    m_zaehlung = nullptr;
}

template <class K> Ergebnis gelesen(Ansicht<typename K::Zeichen> text)
{
    Leser<K> leser;
    return leser.lies(text);
}

} // namespace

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
    const Ansicht<char> bytes(daten.constData(), static_cast<size_t>(daten.size()));
    const QHash<QString, QString> felder = kopf(QString::fromUtf8(daten.first(std::min<qsizetype>(512, daten.size()))));
    const QString kodierung = felder.value(u"ENCODING"_s).toUpper();
    if (kodierung == L("USASCII") || kodierung == L("ISO-8859-1") || kodierung == L("LATIN1")) {
        // Banks that declare code page 1252 write "€" as 0x80, which ISO 8859-1 reads as
        // a control character.
        const QString zeichensatz = felder.value(u"CHARSET"_s).toUpper();
        if (zeichensatz == L("1252") || zeichensatz == L("WINDOWS-1252") || zeichensatz == L("CP1252"))
            return gelesen<Windows1252Text>(bytes);
        return gelesen<Latin1Text>(bytes);
    }
    if (QByteArrayView(daten).isValidUtf8())
        return gelesen<Utf8Text>(bytes);
    // Not quite UTF-8: the decoder decides between its own reading (it drops a cut
    // character at the end) and ISO 8859-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(daten);
    if (utf8.hasError())
        return gelesen<Latin1Text>(bytes);
    return lies(text);
}

Ergebnis lies(const QString& text)
{
    if (text.size() > maxBytes)
        throw LeseFehler::zuGross();
    return gelesen<Utf16Text>(ansicht(text));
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
    jedeMarke<Utf16Text>(ansicht(text), [&liste](Marke::Art art, Ansicht<char16_t> name, Ansicht<char16_t> wert) {
        liste.append(Marke { art, sicht(name).toString(),
            art == Marke::Art::feld ? entschluesselt(sicht(wert).toString()) : QString() });
        return true;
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
    const std::optional<int> schluessel = tagesschluessel(ansicht(text));
    return schluessel ? mittagAm(*schluessel) : std::nullopt;
}

std::optional<Decimal> betrag(QStringView text)
{
    return betragAus(ansicht(text));
}

std::optional<QString> buchungstext(const std::optional<QString>& trnType)
{
    if (!trnType)
        return std::nullopt;
    const QString art = trnType->toUpper();
    for (size_t i = 0; i < std::size(tabelle); ++i) {
        if (art == tabelle[i].trnType)
            return buchungstextVon(i);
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
