#include "formats/bank/MT940.h"

#include "formats/bank/Lesehilfen.h"
#include "model/Eingabetext.h"
#include "model/IBAN.h"
#include "model/Textvorrat.h"
#include "platform/Abgebrochen.h"
#include "platform/Dateien.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

namespace pq::MT940 {

namespace {

using L = QLatin1StringView;

// Only the tags of MT940 and MT942 open a field. A purpose wrapped in the middle of a time
// ("…T16" and then ":26:37 Folgenr. 007") looks like a field line of its own otherwise, and
// the rest of the purpose and the name behind it would be lost.
enum class Kennung : quint8 {
    k20,
    k21,
    k25,
    k28,
    k28C,
    k60F,
    k60M,
    k61,
    k62F,
    k62M,
    k64,
    k65,
    k86,
    k13,
    k13D,
    k34F,
    k90C,
    k90D
};
constexpr QLatin1StringView kennungen[] = { L("20"), L("21"), L("25"), L("28"), L("28C"), L("60F"), L("60M"), L("61"),
    L("62F"), L("62M"), L("64"), L("65"), L("86"), L("13"), L("13D"), L("34F"), L("90C"), L("90D") };

std::optional<Kennung> feldkennung(QStringView tag)
{
    if (tag.size() < 2 || tag.size() > 3)
        return std::nullopt;
    // Every line of a statement asks: the first two characters choose the few candidates.
    const char16_t a = tag[0].unicode();
    const char16_t b = tag[1].unicode();
    for (std::size_t i = 0; i < std::size(kennungen); ++i) {
        if (kennungen[i][0].unicode() == a && kennungen[i][1].unicode() == b && kennungen[i] == tag)
            return Kennung(i);
    }
    return std::nullopt;
}

// A field line (":61:…"): its tag, and in `inhalt` the text after the tag's closing colon.
std::optional<Kennung> kennungUndInhalt(QStringView zeile, QStringView& inhalt)
{
    if (!zeile.startsWith(u':'))
        return std::nullopt;
    // Every tag is two or three characters long: the closing colon stands at 3 or 4.
    qsizetype ende = -1;
    for (qsizetype i = 1; i < std::min<qsizetype>(zeile.size(), 5); ++i) {
        if (zeile[i] == u':') {
            ende = i;
            break;
        }
    }
    if (ende < 0)
        return std::nullopt;
    const std::optional<Kennung> kennung = feldkennung(zeile.sliced(1, ende - 1));
    if (kennung)
        inhalt = zeile.sliced(ende + 1);
    return kennung;
}

// A line of a SWIFT envelope ("{1:…}{2:…}{4:" before the message, "-}" or "-}{5:…}" after
// it) is no part of any field. Appending the trailer to the last field would make the
// closing balance unreadable; a purpose continuation line may still begin with "-".
bool istSwiftBlockgrenze(QStringView zeile)
{
    return zeile.startsWith(u'{') || zeile.startsWith(u"-}");
}

// The index of the first character from `i` on that may end a line or begin "@@": "@",
// U+000A to U+000D, or any character from U+0080 on (the caller looks closer); `n` when
// there is none. Eight characters at a time where SSE2 is there.
qsizetype moeglicheGrenze(const char16_t* z, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i at = _mm_set1_epi16(u'@');
    const __m128i zehn = _mm_set1_epi16(0x0A);
    const __m128i drei = _mm_set1_epi16(3);
    const __m128i ascii = _mm_set1_epi16(0x7F);
    const __m128i null = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(z + i));
        const __m128i istAt = _mm_cmpeq_epi16(v, at);
        // v - 0x0A at most 3 (unsigned): U+000A to U+000D.
        const __m128i steuer = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, zehn), drei), null);
        const __m128i istAscii = _mm_cmpeq_epi16(_mm_subs_epu16(v, ascii), null);
        const __m128i besonders
            = _mm_or_si128(_mm_or_si128(istAt, steuer), _mm_andnot_si128(istAscii, _mm_cmpeq_epi16(null, null)));
        const int maske = _mm_movemask_epi8(besonders);
        if (maske != 0)
            return i + qsizetype(__builtin_ctz(unsigned(maske)) / 2);
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = z[i];
        if (c == u'@' || (c >= 0x0A && c <= 0x0D) || c >= 0x80)
            return i;
    }
    return n;
}

// Calls `weiter` with each line of the text in order, without its end; the text after the
// last line end counts as a line too, even when empty. Some banks deliver MT940 over FinTS
// with "@@" in place of each line end, so "@@" ends a line as well (taken from the left,
// "@@@" ends the line at its first two characters). One pass over the characters.
template <class Fn> void jedeMT940Zeile(QStringView text, Fn&& weiter)
{
    const char16_t* z = text.utf16();
    const qsizetype n = text.size();
    qsizetype anfang = 0;
    for (qsizetype i = moeglicheGrenze(z, 0, n); i < n; i = moeglicheGrenze(z, i, n)) {
        const char16_t c = z[i];
        if (c == u'@' && i + 1 < n && z[i + 1] == u'@') {
            weiter(text.sliced(anfang, i - anfang));
            i += 2;
            anfang = i;
        } else if (lesehilfen::istZeilenende(QChar(c))) {
            weiter(text.sliced(anfang, i - anfang));
            ++i;
            anfang = i;
        } else {
            ++i;
        }
    }
    weiter(text.sliced(anfang));
}

// Joins lines into fields. The text may arrive in chunks that end at line ends: the last
// field stays open until the next field line or the end. `weiter(kennung, inhalt)` gets
// each field; its text lives in a buffer that the next field reuses.
class Feldsammler
{
public:
    template <class Fn> void teil(QStringView text, Fn&& weiter)
    {
        jedeMT940Zeile(text, [&](QStringView zeile) {
            // A field line is never the end mark: the common case asks no trimming.
            if (!zeile.startsWith(u':') && zeile.trimmed() == u"-")
                return;
            QStringView inhalt;
            if (const std::optional<Kennung> kennung = kennungUndInhalt(zeile, inhalt)) {
                if (m_hatFeld)
                    weiter(m_kennung, QStringView(m_inhalt));
                m_kennung = *kennung;
                m_inhalt.resize(0); // keeps the buffer
                m_inhalt.append(inhalt);
                m_hatFeld = true;
                m_offen = true;
            } else if (istSwiftBlockgrenze(zeile)) {
                m_offen = false;
            } else if (m_offen) {
                m_inhalt.append(zeile);
            }
        });
    }

    template <class Fn> void ende(Fn&& weiter)
    {
        if (m_hatFeld)
            weiter(m_kennung, QStringView(m_inhalt));
        m_hatFeld = false;
        m_offen = false;
    }

private:
    Kennung m_kennung = Kennung::k20;
    QString m_inhalt;
    bool m_hatFeld = false;
    bool m_offen = false; // whether continuation lines still belong to the last field
};

template <class Fn> void jedesFeld(QStringView text, Fn&& weiter)
{
    Feldsammler sammler;
    sammler.teil(text, weiter);
    sammler.ende(weiter);
}

// The :61: line as read, its texts views into the line: the reader makes strings only of
// what a posting keeps.
struct Kopfteile
{
    QDateTime valuta;
    QDateTime buchung;
    Decimal betrag;
    std::optional<QStringView> art;
    std::optional<QStringView> kundenreferenz;
    std::optional<QStringView> bankreferenz;
    bool storno = false;
};

// The :86: field as read, its texts views into the field or into `Verwendungspuffer`.
struct Verwendungsteile
{
    std::optional<QStringView> buchungstext;
    QStringView zweck;
    std::optional<QStringView> name;
    std::optional<QStringView> iban;
    std::optional<QStringView> bankkennung;
    std::optional<QStringView> endeZuEnde;
    std::optional<QStringView> mandat;
    std::optional<QStringView> glaeubiger;
};

// The purpose and name lines of a :86: field joined, reused from field to field.
struct Verwendungspuffer
{
    QVarLengthArray<QChar, 512> zweckzeilen;
    QVarLengthArray<QChar, 128> namenszeilen;
};

struct Sepateile
{
    std::optional<QStringView> zweck;
    std::optional<QStringView> endeZuEnde;
    std::optional<QStringView> mandat;
    std::optional<QStringView> glaeubiger;
    std::optional<QStringView> abweichend;
    std::optional<QStringView> iban;
};

std::optional<QString> text(const std::optional<QStringView>& ansicht)
{
    if (!ansicht)
        return std::nullopt;
    return ansicht->toString();
}

std::optional<QDateTime> datum(QStringView yymmdd, lesehilfen::Mittage& mittage);
std::optional<QDateTime> buchungstag(QStringView mmdd, const QDateTime& valuta, lesehilfen::Mittage& mittage);
std::optional<Saldo> saldo(QStringView inhalt, lesehilfen::Mittage& mittage);
std::optional<Kopfteile> kopfteile(QStringView inhalt, lesehilfen::Mittage& mittage);
Verwendungsteile verwendungsteile(QStringView inhalt, Verwendungspuffer& puffer);
Sepateile sepateile(QStringView text);

// "NONREF" in any case, as QString's case-insensitive comparison finds it; ASCII text is
// compared here, the rest by Qt.
bool istNonref(QStringView t)
{
    if (t.size() != 6)
        return false;
    static constexpr char16_t nonref[] = u"NONREF";
    for (qsizetype i = 0; i < 6; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= 0x80)
            return t.compare(u"NONREF", Qt::CaseInsensitive) == 0;
        if ((c >= u'a' && c <= u'z' ? c - 32 : c) != nonref[i])
            return false;
    }
    return true;
}

std::optional<QStringView> referenz(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || istNonref(t))
        return std::nullopt;
    return t;
}

class Leser
{
public:
    Ergebnis lies(QStringView text)
    {
        teil(text);
        return abschluss();
    }
    // The text in chunks, each ending at a line end, then the end.
    void teil(QStringView text)
    {
        m_felder.teil(text, [this](Kennung k, QStringView inhalt) { nimm(k, inhalt); });
    }
    Ergebnis abschluss();
    // How many postings the text holds at most, so that a statement's list is allocated once.
    void erwarte(qsizetype umsaetze) { m_erwartet = umsaetze; }

private:
    void behandle(Kennung k, QStringView inhalt);
    void konto(QStringView inhalt);
    void schliesseUmsatz(const Verwendungsteile* verwendung = nullptr);
    void schliesseAuszug();
    void zaehleEintrag()
    {
        if (++m_eintraege > lesehilfen::maxEintraege)
            throw LeseFehler::zuGross();
    }

    void nimm(Kennung k, QStringView inhalt)
    {
        m_hatUmsatzfelder = m_hatUmsatzfelder || k == Kennung::k25 || k == Kennung::k61;
        behandle(k, inhalt);
    }

    Feldsammler m_felder;
    bool m_hatUmsatzfelder = false;
    Kennungsvergaben m_kennungen;
    Kennungsvergabe* m_vergabe = nullptr; // of the current account
    lesehilfen::Mittage m_mittage;
    std::optional<Auszug> m_auszug;
    QString m_kontokennung;
    QString m_kopftext; // the open :61: line, which the views of m_kopf point into
    std::optional<Kopfteile> m_kopf;
    Verwendungspuffer m_puffer;
    Textvorrat m_texte; // booking texts, names and transaction codes
    QString m_letzteIBAN; // the last counterparty IBAN text read, and its valid normal form
    std::optional<QString> m_letzteGueltig;
    QList<Auszug> m_fertig;
    int m_uebersprungen = 0;
    qsizetype m_eintraege = 0;
    qsizetype m_erwartet = 0;
    qsizetype m_umsaetze = 0; // postings of all statements so far
};

Ergebnis Leser::abschluss()
{
    m_felder.ende([this](Kennung k, QStringView inhalt) { nimm(k, inhalt); });
    if (!m_hatUmsatzfelder)
        throw LeseFehler::keinMT940();
    schliesseAuszug();
    if (m_fertig.isEmpty())
        throw LeseFehler::leer();
    return Ergebnis { std::move(m_fertig), m_uebersprungen };
}

void Leser::behandle(Kennung k, QStringView inhalt)
{
    switch (k) {
    case Kennung::k25:
        konto(inhalt);
        break;
    case Kennung::k28:
    case Kennung::k28C:
        schliesseUmsatz();
        if (m_auszug && !m_auszug->auszugsnummer)
            m_auszug->auszugsnummer = inhalt.trimmed().toString();
        break;
    case Kennung::k60F:
    case Kennung::k60M: {
        schliesseUmsatz();
        const std::optional<Saldo> s = saldo(inhalt, m_mittage);
        if (s && m_auszug) {
            if (!m_auszug->anfangssaldo)
                m_auszug->anfangssaldo = s->wert;
            if (m_auszug->waehrung == L("EUR"))
                m_auszug->waehrung = s->waehrung;
        }
        break;
    }
    case Kennung::k62F:
    case Kennung::k62M: {
        schliesseUmsatz();
        const std::optional<Saldo> s = saldo(inhalt, m_mittage);
        if (s && m_auszug) {
            m_auszug->schlusssaldo = s->wert;
            m_auszug->schlusssaldoAm = s->am;
        }
        break;
    }
    case Kennung::k61:
        schliesseUmsatz();
        // The field's text lives in a buffer the next field reuses: the line is kept until
        // its :86: has been read.
        m_kopftext.resize(0);
        m_kopftext.append(inhalt);
        m_kopf = kopfteile(m_kopftext, m_mittage);
        if (!m_kopf)
            ++m_uebersprungen;
        break;
    case Kennung::k86:
        if (m_kopf) {
            const Verwendungsteile v = verwendungsteile(inhalt, m_puffer);
            schliesseUmsatz(&v);
        }
        break;
    default:
        schliesseUmsatz();
        break;
    }
}

void Leser::konto(QStringView inhalt)
{
    const Kontozeile zeile = kontoZeile(inhalt.toString());
    if (m_auszug && zeile.kennung == m_kontokennung) {
        schliesseUmsatz();
        return;
    }
    schliesseAuszug();
    zaehleEintrag();
    Auszug neu;
    neu.kontokennung = zeile.kennung;
    neu.iban = zeile.iban;
    neu.waehrung = zeile.waehrung.value_or(QStringLiteral("EUR"));
    lesehilfen::reserviere(neu.umsaetze, m_erwartet - m_umsaetze);
    m_auszug = std::move(neu);
    m_kontokennung = zeile.kennung;
    m_vergabe = nullptr;
}

void Leser::schliesseUmsatz(const Verwendungsteile* v)
{
    if (!m_kopf)
        return;
    const Kopfteile kopf = *std::exchange(m_kopf, std::nullopt);
    if (!m_auszug)
        return; // statement lines before the first :25: belong to no account
    zaehleEintrag();

    Posting p;
    p.bookingDate = kopf.buchung;
    p.valueDate = kopf.valuta;
    p.amount = kopf.betrag;
    p.currencyCode = m_auszug->waehrung;
    // An empty name or booking text would show as a blank counterparty.
    if (v && v->name && !v->name->isEmpty())
        p.counterpartyName = m_texte.text(*v->name);
    else if (v && v->buchungstext && !v->buchungstext->isEmpty())
        p.counterpartyName = m_texte.text(*v->buchungstext);
    else
        p.counterpartyName = QStringLiteral("Unbekannt");
    if (v && v->iban) {
        // A statement names the same few counterparties again and again: the last text checked
        // is remembered with its outcome.
        if (*v->iban != m_letzteIBAN) {
            m_letzteIBAN = v->iban->toString();
            const QString iban = IBAN::normalized(m_letzteIBAN);
            m_letzteGueltig = IBAN::isValid(iban) ? std::optional(iban) : std::nullopt;
        }
        if (m_letzteGueltig)
            p.counterpartyIBAN = m_letzteGueltig;
    }
    if (v)
        p.purpose = v->zweck.toString();
    if (v && v->buchungstext)
        p.transactionText = m_texte.text(*v->buchungstext);
    else if (kopf.art)
        p.transactionText = m_texte.text(*kopf.art);
    if (kopf.bankreferenz)
        p.bankReference = kopf.bankreferenz->toString();
    else if (v && v->endeZuEnde)
        p.bankReference = v->endeZuEnde->toString();
    else
        p.bankReference = text(kopf.kundenreferenz);
    p.isPending = false;
    // The booking date is noon of the day read, in the zone of this read: its date is the local day.
    if (!m_vergabe) {
        m_vergabe = &m_kennungen.fuer(m_kontokennung);
        m_vergabe->erwarte(m_erwartet - m_umsaetze);
    }
    p.id = m_vergabe->kennung(kopf.buchung.date(), p);
    // The id is the digest of the texts as read; what is shown and kept is cleaned.
    Eingabetext::bereinigeTexte(p);
    m_auszug->umsaetze.append(std::move(p));
    ++m_umsaetze;
}

void Leser::schliesseAuszug()
{
    schliesseUmsatz();
    if (m_auszug && (!m_auszug->umsaetze.isEmpty() || m_auszug->schlusssaldo)) {
        lesehilfen::gibUeberschussZurueck(m_auszug->umsaetze);
        m_fertig.append(std::move(*m_auszug));
    }
    m_auszug.reset();
    m_kontokennung.clear();
    m_vergabe = nullptr;
}

} // namespace

QString Auszug::anzeigename() const
{
    if (iban && !iban->isEmpty())
        return IBAN::formatted(*iban);
    if (kontokennung && !kontokennung->isEmpty())
        return *kontokennung;
    return QStringLiteral("Importiertes Konto");
}

QList<Posting> Ergebnis::umsaetze() const
{
    if (auszuege.size() == 1)
        return auszuege.first().umsaetze; // shared, not copied
    qsizetype anzahl = 0;
    for (const Auszug& a : auszuege)
        anzahl += a.umsaetze.size();
    QList<Posting> alle;
    alle.reserve(anzahl);
    for (const Auszug& a : auszuege)
        alle += a.umsaetze;
    return alle;
}

LeseFehler LeseFehler::keinMT940()
{
    return LeseFehler(Art::keinMT940,
        QStringLiteral("Die Datei ist kein Kontoauszug im Format MT940. Erwartet werden Zeilen mit Feldkennungen wie "
                       ":20:, :25: und :61:."));
}

LeseFehler LeseFehler::leer()
{
    return LeseFehler(Art::leer, QStringLiteral("In der Datei steht kein Umsatz."));
}

LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(Art::zuGross,
        QStringLiteral("Die Datei ist zu groß, um sie als Kontoauszug zu lesen (höchstens 64 MB und eine Million "
                       "Umsätze)."));
}

Ergebnis liesDatei(const QString& pfad)
{
    return lies(Dateien::lies(pfad, lesehilfen::maxBytes));
}

Ergebnis lies(const QByteArray& daten)
{
    if (daten.size() > lesehilfen::maxBytes)
        throw LeseFehler::zuGross();
    // Decoded and read in chunks that end at a line feed (never inside a UTF-8 sequence):
    // a text of the whole file in UTF-16 would take twice its size at once.
    constexpr qsizetype stueck = 256 * 1024;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text;
    Leser leser;
    leser.erwarte(lesehilfen::vorkommenGeschaetzt(daten, "\n:61:"));
    for (qsizetype anfang = 0; anfang < daten.size();) {
        pruefeStopp(); // a cancelled import ends here (Stoppbereich)
        qsizetype ende = std::min(anfang + stueck, daten.size());
        if (ende < daten.size()) {
            const qsizetype zeilenende = daten.indexOf('\n', ende - 1);
            ende = zeilenende < 0 ? daten.size() : zeilenende + 1;
        }
        const QByteArrayView teil = QByteArrayView(daten).sliced(anfang, ende - anfang);
        text.resize(utf8.requiredSpace(teil.size()));
        const QChar* bis = utf8.appendToBuffer(text.data(), teil);
        if (utf8.hasError())
            return lies(QString::fromLatin1(daten)); // no valid UTF-8: ISO Latin-1, read afresh
        text.truncate(bis - text.constData());
        leser.teil(text);
        anfang = ende;
    }
    return leser.abschluss();
}

Ergebnis lies(const QString& text)
{
    if (text.size() > lesehilfen::maxBytes)
        throw LeseFehler::zuGross();
    Leser leser;
    return leser.lies(text);
}

QList<Feld> felder(const QString& text)
{
    QList<Feld> ergebnis;
    jedesFeld(text, [&ergebnis](Kennung k, QStringView inhalt) {
        ergebnis.append(Feld { QString(kennungen[std::size_t(k)]), inhalt.toString() });
    });
    return ergebnis;
}

Kontozeile kontoZeile(const QString& inhalt)
{
    const QString t = inhalt.trimmed();
    Kontozeile zeile { t, std::nullopt, std::nullopt };
    const qsizetype strich = t.lastIndexOf(u'/');
    if (strich >= 0) {
        const QStringView nach = QStringView(t).sliced(strich + 1);
        if (nach.size() == 3 && std::all_of(nach.begin(), nach.end(), [](QChar c) { return c.isUpper(); })) {
            zeile.kennung = t.first(strich);
            zeile.waehrung = nach.toString();
        }
    }
    QString ohneLeerzeichen = zeile.kennung;
    ohneLeerzeichen.remove(u' ');
    const QString iban = IBAN::normalized(ohneLeerzeichen);
    if (IBAN::isValid(iban))
        zeile.iban = iban;
    return zeile;
}

std::optional<Saldo> saldo(const QString& inhalt)
{
    lesehilfen::Mittage mittage;
    return saldo(inhalt, mittage);
}

std::optional<QDateTime> datum(QStringView yymmdd)
{
    lesehilfen::Mittage mittage;
    return datum(yymmdd, mittage);
}

std::optional<QDateTime> buchungstag(QStringView mmdd, const QDateTime& valuta)
{
    lesehilfen::Mittage mittage;
    return buchungstag(mmdd, valuta, mittage);
}

std::optional<Umsatzkopf> umsatzkopf(const QString& inhalt)
{
    lesehilfen::Mittage mittage;
    const std::optional<Kopfteile> teile = kopfteile(inhalt, mittage);
    if (!teile)
        return std::nullopt;
    return Umsatzkopf { teile->valuta, teile->buchung, teile->betrag, text(teile->art), text(teile->kundenreferenz),
        text(teile->bankreferenz), teile->storno };
}

namespace {

std::optional<Saldo> saldo(QStringView inhalt, lesehilfen::Mittage& mittage)
{
    const QStringView t = inhalt.trimmed();
    if (t.isEmpty() || (t[0] != u'C' && t[0] != u'D'))
        return std::nullopt;
    if (t.size() - 1 < 10)
        return std::nullopt;
    const std::optional<QDateTime> am = datum(t.sliced(1, 6), mittage);
    if (!am)
        return std::nullopt;
    // A balance written without its currency ("C020315105000,00") would otherwise read the
    // first digits of the amount as the currency and give a wrong balance.
    const QStringView waehrung = t.sliced(7, 3);
    if (!std::all_of(waehrung.begin(), waehrung.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return std::nullopt;
    const std::optional<Decimal> wert = betrag(t.sliced(10));
    if (!wert)
        return std::nullopt;
    return Saldo { t[0] == u'D' ? -*wert : *wert, t.sliced(7, 3).toString(), *am };
}

std::optional<QDateTime> datum(QStringView yymmdd, lesehilfen::Mittage& mittage)
{
    if (yymmdd.size() != 6 || !lesehilfen::nurZiffern(yymmdd))
        return std::nullopt;
    const int jj = lesehilfen::zahlAus(yymmdd.first(2));
    const int monat = lesehilfen::zahlAus(yymmdd.sliced(2, 2));
    const int tag = lesehilfen::zahlAus(yymmdd.sliced(4, 2));
    if (monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    return mittage.um12(jj >= 80 ? 1900 + jj : 2000 + jj, monat, tag);
}

std::optional<QDateTime> buchungstag(QStringView mmdd, const QDateTime& valuta, lesehilfen::Mittage& mittage)
{
    if (mmdd.size() != 4 || !lesehilfen::nurZiffern(mmdd))
        return std::nullopt;
    const int monat = lesehilfen::zahlAus(mmdd.first(2));
    const int tag = lesehilfen::zahlAus(mmdd.sliced(2));
    if (monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    const QDate v = valuta.date();
    int jahr = v.year();
    if (monat == 12 && v.month() == 1)
        --jahr;
    else if (monat == 1 && v.month() == 12)
        ++jahr;
    return mittage.um12(jahr, monat, tag);
}

std::optional<Kopfteile> kopfteile(QStringView inhalt, lesehilfen::Mittage& mittage)
{
    QStringView rest = inhalt;
    if (rest.size() < 6)
        return std::nullopt;
    const std::optional<QDateTime> valuta = datum(rest.first(6), mittage);
    if (!valuta)
        return std::nullopt;
    rest = rest.sliced(6);

    Kopfteile kopf;
    kopf.valuta = *valuta;
    kopf.buchung = *valuta;
    if (rest.size() > 4 && lesehilfen::nurZiffern(rest.first(4)) && rest[4].isLetter()) {
        kopf.buchung = buchungstag(rest.first(4), *valuta, mittage).value_or(*valuta);
        rest = rest.sliced(4);
    }
    if (rest.isEmpty())
        return std::nullopt;
    if (rest[0] == u'R') {
        kopf.storno = true;
        rest = rest.sliced(1);
        if (rest.isEmpty())
            return std::nullopt;
    }
    if (rest[0] != u'C' && rest[0] != u'D')
        return std::nullopt;
    const bool soll = rest[0] == u'D';
    rest = rest.sliced(1);
    if (!rest.isEmpty() && rest[0].isLetter())
        rest = rest.sliced(1); // funds code
    qsizetype laenge = 0;
    while (laenge < rest.size()
        && ((rest[laenge] >= u'0' && rest[laenge] <= u'9') || rest[laenge] == u',' || rest[laenge] == u'.'))
        ++laenge;
    const std::optional<Decimal> wert = betrag(rest.first(laenge));
    if (!wert)
        return std::nullopt;
    rest = rest.sliced(laenge);
    kopf.betrag = soll != kopf.storno ? -*wert : *wert;

    if (rest.startsWith(u'N') && rest.size() >= 4) {
        kopf.art = rest.first(4);
        rest = rest.sliced(4);
    }
    qsizetype trenner = -1;
    for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
        if (rest[i] == u'/' && rest[i + 1] == u'/') {
            trenner = i;
            break;
        }
    }
    if (trenner >= 0) {
        kopf.kundenreferenz = referenz(rest.first(trenner));
        kopf.bankreferenz = referenz(rest.sliced(trenner + 2));
    } else {
        kopf.kundenreferenz = referenz(rest);
    }
    return kopf;
}

} // namespace

std::optional<Decimal> betrag(QStringView text)
{
    return lesehilfen::kommabetrag(text.trimmed());
}

Verwendung verwendung(const QString& inhalt)
{
    Verwendungspuffer puffer;
    const Verwendungsteile t = verwendungsteile(inhalt, puffer);
    Verwendung v;
    v.buchungstext = text(t.buchungstext);
    v.zweck = t.zweck.toString();
    v.name = text(t.name);
    v.iban = text(t.iban);
    v.bankkennung = text(t.bankkennung);
    v.endeZuEnde = text(t.endeZuEnde);
    v.mandat = text(t.mandat);
    v.glaeubiger = text(t.glaeubiger);
    return v;
}

namespace {

Verwendungsteile verwendungsteile(QStringView inhalt, Verwendungspuffer& puffer)
{
    Verwendungsteile v;
    // Only a field that opens with its three-digit transaction code and "?" is made of
    // subfields; in free text ("Miete Januar? Danke") a "?" is just a question mark.
    const QStringView anfang = inhalt.trimmed();
    const bool strukturiert = anfang.size() >= 4 && lesehilfen::nurZiffern(anfang.first(3)) && anfang[3] == u'?';
    if (!strukturiert) {
        v.zweck = anfang;
        return v;
    }
    // The purpose and name lines joined in the caller's buffers.
    auto& zweckzeilen = puffer.zweckzeilen;
    auto& namenszeilen = puffer.namenszeilen;
    zweckzeilen.clear();
    namenszeilen.clear();
    std::optional<QStringView> konto;
    // The parts after each "?", walked without a list of them.
    const char16_t* z = inhalt.utf16();
    const qsizetype n = inhalt.size();
    qsizetype frage = 0;
    while (frage < n && z[frage] != u'?')
        ++frage;
    while (frage < n) {
        qsizetype naechste = frage + 1;
        while (naechste < n && z[naechste] != u'?')
            ++naechste;
        const QStringView teil = inhalt.sliced(frage + 1, naechste - frage - 1);
        frage = naechste;
        if (teil.size() < 2)
            continue;
        const char16_t c0 = teil[0].unicode();
        const char16_t c1 = teil[1].unicode();
        const QStringView wert = teil.sliced(2);
        const bool ziffer1 = c1 >= u'0' && c1 <= u'9';
        if (c0 == u'0' && c1 == u'0') {
            v.buchungstext = wert.trimmed();
        } else if ((c0 == u'2' && ziffer1) || (c0 == u'6' && c1 >= u'0' && c1 <= u'3')) {
            zweckzeilen.append(wert.data(), wert.size());
        } else if (c0 == u'3' && c1 == u'0') {
            v.bankkennung = wert.trimmed();
        } else if (c0 == u'3' && c1 == u'1') {
            konto = wert.trimmed();
        } else if (c0 == u'3' && (c1 == u'2' || c1 == u'3')) {
            namenszeilen.append(wert.data(), wert.size());
        }
    }
    const QStringView zweck(zweckzeilen.constData(), zweckzeilen.size());
    const QStringView namen(namenszeilen.constData(), namenszeilen.size());
    const Sepateile sepa = sepateile(zweck);
    v.zweck = sepa.zweck ? *sepa.zweck : zweck.trimmed();
    const QStringView name = sepa.abweichend ? *sepa.abweichend : namen.trimmed();
    if (!name.isEmpty())
        v.name = name;
    v.iban = sepa.iban ? sepa.iban : konto;
    v.endeZuEnde = sepa.endeZuEnde;
    v.mandat = sepa.mandat;
    v.glaeubiger = sepa.glaeubiger;
    return v;
}

} // namespace

SepaFelder sepaFelder(const QString& text)
{
    const Sepateile t = sepateile(text);
    return SepaFelder { MT940::text(t.zweck), MT940::text(t.endeZuEnde), MT940::text(t.mandat),
        MT940::text(t.glaeubiger), MT940::text(t.abweichend), MT940::text(t.iban) };
}

namespace {

// Whether `text` holds the ASCII `wort` at `an`.
bool stehtAn(const char16_t* text, qsizetype an, std::string_view wort)
{
    for (std::size_t i = 0; i < wort.size(); ++i) {
        if (text[an + qsizetype(i)] != char16_t(wort[i]))
            return false;
    }
    return true;
}

Sepateile sepateile(QStringView t)
{
    static constexpr std::string_view schluessel[]
        = { "EREF+", "KREF+", "MREF+", "CRED+", "DEBT+", "COAM+", "OAMT+", "SVWZ+", "ABWA+", "ABWE+", "IBAN+", "BIC+" };
    struct Fund
    {
        qsizetype anfang;
        qsizetype ende;
        int art;
    };
    // Every keyword ends in its only "+", and none is the end of another one: so each "+"
    // ends at most one keyword, and walking the "+" signs finds every occurrence once, in
    // order, in one pass instead of one search per keyword.
    QVarLengthArray<Fund, 16> funde;
    const char16_t* z = t.utf16();
    for (qsizetype plus = 0; plus < t.size(); ++plus) {
        if (z[plus] != u'+')
            continue;
        for (int art = 0; art < int(std::size(schluessel)); ++art) {
            const qsizetype anfang = plus + 1 - qsizetype(schluessel[art].size());
            if (anfang >= 0 && stehtAn(z, anfang, schluessel[art])) {
                funde.append({ anfang, plus + 1, art });
                break;
            }
        }
    }

    std::optional<QStringView> werte[std::size(schluessel)];
    for (qsizetype i = 0; i < funde.size(); ++i) {
        const qsizetype bis = i + 1 < funde.size() ? funde[i + 1].anfang : t.size();
        // Every keyword ends in "+" and holds no other "+", so two occurrences never overlap.
        const QStringView wert = t.sliced(funde[i].ende, bis - funde[i].ende).trimmed();
        if (!wert.isEmpty())
            werte[funde[i].art] = wert;
    }
    Sepateile f;
    f.endeZuEnde = werte[0];
    f.mandat = werte[2];
    f.glaeubiger = werte[3];
    f.zweck = werte[7];
    f.abweichend = werte[8] ? werte[8] : werte[9];
    f.iban = werte[10];
    return f;
}

} // namespace

} // namespace pq::MT940
