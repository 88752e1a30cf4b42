#include "model/Json.h"

#include "model/Uuid.h"
#include "platform/Auffaecherung.h"

#include <openssl/crypto.h>

#include <QStringEncoder>
#include <QThread>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "model/JsonSimd.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "model/JsonStapel.h"

namespace pq::json {

namespace {

QString typName(Value::Typ typ)
{
    switch (typ) {
    case Value::Typ::null:
        return QStringLiteral("null");
    case Value::Typ::boolean:
        return QStringLiteral("Wahrheitswert");
    case Value::Typ::number:
        return QStringLiteral("Zahl");
    case Value::Typ::string:
        return QStringLiteral("Text");
    case Value::Typ::array:
        return QStringLiteral("Liste");
    case Value::Typ::object:
        return QStringLiteral("Objekt");
    }
    return {};
}

[[noreturn]] void falscherTyp(Value::Typ erwartet, Value::Typ gefunden, QStringView wo)
{
    QString text = QStringLiteral("Falscher Typ: ") + typName(erwartet) + QStringLiteral(" erwartet, ")
        + typName(gefunden) + QStringLiteral(" gefunden");
    if (!wo.isEmpty())
        text += QStringLiteral(" bei „") + wo + QStringLiteral("“");
    throw JsonFehler(text);
}

constexpr qsizetype zitatLaenge = 40;

// Why the handler stopped the parser; RapidJSON itself only reports "terminated".
enum class Abbruch { keiner, zuTief, zuLang, zuViele, ungueltig };

// A string from RapidJSON is valid UTF-8 apart from one gap: a lone low surrogate
// escape (\uDC00) is encoded as the three bytes ED B0 80, which are no valid UTF-8.
// QString::fromUtf8 would silently turn them into U+FFFD; we refuse them instead.
bool enthaeltSurrogat(const char* s, std::size_t len)
{
    const char* end = s + len;
    const char* p = s;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '\xED', static_cast<std::size_t>(end - p)));
        if (!p)
            return false;
        if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0)
            return true;
        ++p;
    }
    return false;
}

// Whether the raw text has an escape that could stand for a surrogate (\uD800 to \uDFFF):
// only then can a string hold one after the parse. An escaped backslash before "uD" makes
// this say yes needlessly, which only costs the check of every string.
bool kannSurrogatEnthalten(const char* s, std::size_t len)
{
    const char* end = s + len;
    const char* p = s;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
        if (!p)
            return false;
        if (end - p >= 3 && p[1] == 'u' && (p[2] == 'd' || p[2] == 'D'))
            return true;
        ++p;
    }
    return false;
}

[[noreturn]] void ungueltig(std::size_t position)
{
    throw JsonFehler(
        QStringLiteral("Die Daten sind kein gültiges JSON (Position %1).").arg(static_cast<qulonglong>(position)));
}

[[noreturn]] void zuGross()
{
    throw JsonFehler(QStringLiteral("Die Daten sind zu groß."));
}

// Whether a key as it stands in the document (UTF-8) equals `key`.
bool gleicherSchluessel(QByteArrayView utf8, QStringView key)
{
    const qsizetype n = key.size();
    const char16_t* k = key.utf16();
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (k[i] >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        if (utf8.size() != n)
            return false;
        for (qsizetype i = 0; i < n; ++i) {
            if (static_cast<char16_t>(static_cast<unsigned char>(utf8[i])) != k[i])
                return false;
        }
        return true;
    }
    return QString::fromUtf8(utf8) == key;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// UTF-8

qsizetype ersterUtf8Fehler(QByteArrayView text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = text.size();
    constexpr quint64 hoheBits = 0x8080808080808080ULL;
    qsizetype i = 0;
    while (i < n) {
        // Most of a document is ASCII: sixteen bytes at a time while no high bit is set.
        while (n - i >= 16) {
            quint64 a, b;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, p + i + 8, 8);
            if ((a | b) & hoheBits)
                break;
            i += 16;
        }
        if (i >= n)
            break;
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences of Unicode's table 3-7: the second byte's range is what
        // excludes overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
        int folge = 0;
        unsigned min2 = 0x80, max2 = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            folge = 1;
        else if (c == 0xE0) {
            folge = 2;
            min2 = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            folge = 2;
        else if (c == 0xED) {
            folge = 2;
            max2 = 0x9F;
        } else if (c == 0xF0) {
            folge = 3;
            min2 = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3)
            folge = 3;
        else if (c == 0xF4) {
            folge = 3;
            max2 = 0x8F;
        } else
            return i;
        if (n - i <= folge || p[i + 1] < min2 || p[i + 1] > max2)
            return i;
        for (int k = 2; k <= folge; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += folge + 1;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Value

namespace {

// The flags of the database reader: numbers as text, no recursion, in place. UTF-8 is
// checked for the whole text before the parse, which is cheaper than RapidJSON's own check
// per character of every string.
constexpr unsigned leseFlags
    = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag;

} // namespace

namespace {

// Where the parse of a chunk of the text stopped early: why (`keiner` for a syntax error),
// at which byte, and how many values the chunk had counted before.
struct Halt
{
    Abbruch grund;
    std::size_t position;
    qsizetype davor;
};

[[noreturn]] void halte(const Halt& halt)
{
    switch (halt.grund) {
    case Abbruch::zuTief:
        throw JsonFehler(QStringLiteral("Die Daten sind zu tief verschachtelt."));
    case Abbruch::zuLang:
        throw JsonFehler(QStringLiteral("Ein Text in den Daten ist zu groß."));
    case Abbruch::zuViele:
        throw JsonFehler(QStringLiteral("Die Daten enthalten zu viele Werte."));
    case Abbruch::keiner:
    case Abbruch::ungueltig:
        break;
    }
    ungueltig(halt.position);
}

char* nachLeerraum(char* p, const char* ende)
{
    while (p < ende && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
        ++p;
    return p;
}

// Where the container that opens at a given byte ends: brackets counted outside strings,
// with the state carried from one block of the text to the next.
struct Klammerzaehler
{
    qsizetype tiefe = 0;
    bool imText = false;
    bool maskiert = false; // the next byte follows a backslash in a string

    // Byte by byte, for the tail and for blocks with a backslash.
    char* byteweise(char* von, const char* bis)
    {
        for (char* q = von; q < bis; ++q) {
            const char c = *q;
            if (maskiert)
                maskiert = false;
            else if (imText) {
                if (c == '\\')
                    maskiert = true;
                else if (c == '"')
                    imText = false;
            } else if (c == '"')
                imText = true;
            else if (c == '{' || c == '[')
                ++tiefe;
            else if ((c == '}' || c == ']') && --tiefe == 0)
                return q + 1;
        }
        return nullptr;
    }

    // Sixty-four bytes given as bit masks of their quotes, backslashes and brackets. Without
    // a backslash, a byte lies in a string when an odd number of quotes stands before it (its
    // opening quote included), which a running XOR of the quote mask gives at once; the few
    // brackets outside strings are then counted one by one. `fertig` tells whether the
    // container ends in the block, and where.
    bool block(
        char* p, quint64 anfuehrungen, quint64 rueckstriche, quint64 oeffnende, quint64 schliessende, char*& ende)
    {
        if (rueckstriche != 0 || maskiert) {
            ende = byteweise(p, p + 64);
            return ende != nullptr;
        }
        quint64 imTextMaske = anfuehrungen;
        for (int schritt = 1; schritt < 64; schritt *= 2)
            imTextMaske ^= imTextMaske << schritt;
        if (imText)
            imTextMaske = ~imTextMaske;
        for (quint64 klammern = (oeffnende | schliessende) & ~imTextMaske; klammern != 0; klammern &= klammern - 1) {
            const int k = std::countr_zero(klammern);
            if ((oeffnende >> k) & 1)
                ++tiefe;
            else if (--tiefe == 0) {
                ende = p + k + 1;
                return true;
            }
        }
        imText = (imTextMaske >> 63) != 0;
        return false;
    }
};

#if defined(__x86_64__)
__attribute__((target("avx2"))) quint64 maske32(__m256i gleich, int teil)
{
    return static_cast<quint64>(static_cast<quint32>(_mm256_movemask_epi8(gleich))) << (32 * teil);
}

__attribute__((target("avx2"))) char* containerEndeAvx2(char* p, const char* ende, Klammerzaehler& z)
{
    const __m256i anfuehrung = _mm256_set1_epi8('"');
    const __m256i rueckstrich = _mm256_set1_epi8('\\');
    const __m256i auf = _mm256_set1_epi8('{');
    const __m256i zu = _mm256_set1_epi8('}');
    const __m256i bit5 = _mm256_set1_epi8(0x20);
    for (; ende - p >= 64; p += 64) {
        quint64 a = 0, r = 0, o = 0, s = 0;
        for (int i = 0; i < 2; ++i) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
            const __m256i b5 = _mm256_or_si256(b, bit5);
            a |= maske32(_mm256_cmpeq_epi8(b, anfuehrung), i);
            r |= maske32(_mm256_cmpeq_epi8(b, rueckstrich), i);
            o |= maske32(_mm256_cmpeq_epi8(b5, auf), i);
            s |= maske32(_mm256_cmpeq_epi8(b5, zu), i);
        }
        char* e;
        if (z.block(p, a, r, o, s, e))
            return e;
    }
    return z.byteweise(p, ende);
}
#endif

// One past the container that opens at `p`, found by counting brackets outside strings, or
// nullptr when the text ends first. Nothing else is checked: the container is parsed
// afterwards, and that parse ends at the same byte when the container is valid (both see
// the same strings and brackets) and fails inside it otherwise, at the byte where a parse of
// the whole text would have failed.
char* containerEnde(char* p, const char* ende)
{
    Klammerzaehler z;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return containerEndeAvx2(p, ende, z);
#endif
    return z.byteweise(p, ende);
}

// A run of elements of one read-ahead list, parsed and read on a worker thread: from the
// first element's opening brace to one past the last one's closing brace, the elements
// separated by a comma and whitespace.
struct Lauf
{
    Vorgelesen* liste;
    char* anfang;
    char* ende;
    qsizetype erster; // the first element's index in its list
    qsizetype anzahl;
    int tiefe; // containers open around the elements
    // What came of it.
    qsizetype werte = 0;
    std::optional<Halt> halt;
    qsizetype fehlerIndex = -1; // the first element that is no valid record, and why
    QString fehler;
};

class Verteilung;

} // namespace

struct Dokument::Speicher
{
    QByteArray eigenerText; // the private copy parsed in place, unless the caller lent a buffer
    Value* knoten = nullptr; // the node table, in document order
    std::vector<std::unique_ptr<Vorgelesen>> vorgelesen; // the lists read ahead
    ~Speicher() { std::free(knoten); }
};

// Builds the node table from RapidJSON's SAX events, enforcing the limits. Every value and
// every key becomes one node in document order; a container's node learns its length and
// the size of its subtree when it closes. The table is allocated once at the largest size
// the text allows (a node needs at least two bytes of text), so nodes never move and the
// memory untouched stays unused. With a Vorleser, the elements of the lists it chooses are
// read into records as they close and their nodes are reused for the next element.
struct Knotenbau : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Knotenbau>
{
    struct Offen
    {
        std::size_t index; // the container's node
        int rolle;
        bool voraus; // its elements are read ahead
        Vorgelesen* liste; // where they go, once the first has come
        qsizetype verteilt = 0; // elements handed to the worker threads
    };

    Knotenbau(const Limits& limits, Value* band, std::size_t kapazitaet, const Vorleser* vorleser,
        std::vector<std::unique_ptr<Vorgelesen>>& vorgelesen)
        : m_limits(limits)
        , m_band(band)
        , m_kapazitaet(kapazitaet)
        , m_vorleser(vorleser)
        , m_vorgelesen(vorgelesen)
    {
    }

    bool Null() { return blatt(static_cast<quint32>(Value::Typ::null), nullptr, 0); }
    bool Bool(bool b) { return blatt(static_cast<quint32>(Value::Typ::boolean), nullptr, b ? 1 : 0); }
    bool RawNumber(const char* str, rapidjson::SizeType len, bool)
    {
        return blatt(static_cast<quint32>(Value::Typ::number), str, len);
    }
    bool String(const char* str, rapidjson::SizeType len, bool)
    {
        if (!pruefeText(str, len))
            return false;
        return blatt(static_cast<quint32>(Value::Typ::string), str, len);
    }
    bool Key(const char* str, rapidjson::SizeType len, bool)
    {
        if (!pruefeText(str, len))
            return false;
        m_schluessel = QByteArrayView(str, static_cast<qsizetype>(len));
        return knoten(Value::schluesselArt, str, len) != nullptr;
    }
    bool StartObject() { return start(Value::Typ::object); }
    bool StartArray() { return start(Value::Typ::array); }
    bool EndObject(rapidjson::SizeType anzahl) { return ende(anzahl); }
    bool EndArray(rapidjson::SizeType anzahl) { return ende(anzahl); }

    bool stop(Abbruch grund)
    {
        m_abbruch = grund;
        return false;
    }

    bool pruefeText(const char* str, rapidjson::SizeType len)
    {
        if (static_cast<qsizetype>(len) > m_limits.maxStringBytes || len > Value::hoechsteLaenge)
            return stop(Abbruch::zuLang);
        if (m_surrogatMoeglich && enthaeltSurrogat(str, len))
            return stop(Abbruch::ungueltig);
        return true;
    }

    Value* knoten(quint32 art, const char* daten, quint32 laenge)
    {
        if (m_groesse == m_kapazitaet) {
            stop(Abbruch::zuViele);
            return nullptr;
        }
        Value* v = new (m_band + m_groesse++) Value();
        v->m_daten = daten;
        v->m_kopf = art | (laenge << Value::typBits);
        return v;
    }

    bool zaehle()
    {
        if (++m_anzahl > m_limits.maxValues)
            return stop(Abbruch::zuViele);
        return true;
    }

    bool blatt(quint32 art, const char* daten, quint32 laenge)
    {
        if (!zaehle() || knoten(art, daten, laenge) == nullptr)
            return false;
        if (!m_offen.empty() && m_offen.back().voraus)
            liesVoraus(m_offen.back(), m_groesse - 1);
        return true;
    }

    // The role of a container opening here: from the parent's role and the key it stands
    // under, or the document's start for the root.
    int rolle(Value::Typ typ) const
    {
        if (!m_vorleser)
            return Vorleser::keine;
        if (m_offen.empty())
            return m_vorleser->rolle(Vorleser::anfang, {}, typ);
        const Offen& eltern = m_offen.back();
        if (eltern.rolle == Vorleser::keine)
            return Vorleser::keine;
        const bool inObjekt = m_band[eltern.index].art() == static_cast<quint32>(Value::Typ::object);
        return m_vorleser->rolle(eltern.rolle, inObjekt ? m_schluessel : QByteArrayView(), typ);
    }

    bool start(Value::Typ typ)
    {
        if (static_cast<qsizetype>(m_offen.size()) >= std::max(m_limits.maxDepth, 0))
            return stop(Abbruch::zuTief);
        // Counted when opened, so that a flood of empty containers stops early too.
        if (!zaehle())
            return false;
        Offen offen { m_groesse, rolle(typ), false, nullptr };
        // After the first error nothing more is read ahead: the rest stays a tree, so that
        // a document of failing lists never holds more than its nodes.
        offen.voraus = m_vorauslesen && offen.rolle != Vorleser::keine && typ == Value::Typ::array
            && m_vorleser->liestVoraus(offen.rolle);
        m_offen.push_back(offen);
        if (knoten(static_cast<quint32>(typ), nullptr, 0) == nullptr)
            return false;
        if (offen.voraus && m_verteilung)
            verteile(m_offen.back());
        return true;
    }

    // Hands the elements of a read-ahead list to the worker threads when they are all
    // objects, each followed by a comma and the next object or by the list's closing
    // bracket, and moves the parse on to that bracket. A list of any other shape is left to
    // the parse, element by element, as without threads: its error comes from there.
    void verteile(Offen& offen)
    {
        constexpr qsizetype laufLaenge = 256;
        std::vector<Lauf> laeufe;
        const int tiefe = static_cast<int>(m_offen.size());
        qsizetype anzahl = 0;
        char* lauf = nullptr; // the run being gathered
        qsizetype laufErster = 0;
        // The reader calls this before it takes the opening bracket.
        char* const klammer = m_strom->src_;
        Q_ASSERT(*klammer == '[');
        char* p = nachLeerraum(klammer + 1, m_textEnde);
        char* schluss = nullptr; // the list's closing bracket
        for (;;) {
            if (p == m_textEnde || *p != '{')
                return;
            char* const e = containerEnde(p, m_textEnde);
            if (!e)
                return;
            char* const q = nachLeerraum(e, m_textEnde);
            if (q == m_textEnde)
                return;
            const bool letztes = *q == ']';
            if (!letztes && *q != ',')
                return;
            if (!lauf) {
                lauf = p;
                laufErster = anzahl;
            }
            ++anzahl;
            if (letztes || anzahl - laufErster == laufLaenge) {
                laeufe.push_back(Lauf { nullptr, lauf, e, laufErster, anzahl - laufErster, tiefe });
                lauf = nullptr;
            }
            if (letztes) {
                schluss = q;
                break;
            }
            p = nachLeerraum(q + 1, m_textEnde);
        }
        // A short list is not worth a thread's wake-up; and within the memory bound of a
        // document (about ten bytes per byte of text).
        if (schluss - klammer < m_kleinsteListe
            || anzahl > (schluss - klammer) * 8 / std::max<qsizetype>(m_vorleser->platzJeElement(), 1))
            return;
        // The reader takes one byte after this returns and then sees the closing bracket.
        m_strom->src_ = schluss - 1;
        m_vorgelesen.push_back(m_vorleser->liste(offen.rolle));
        offen.liste = m_vorgelesen.back().get();
        m_vorleser->bereite(*offen.liste, anzahl);
        offen.liste->gelesen = anzahl;
        offen.verteilt = anzahl;
        for (Lauf& l : laeufe)
            l.liste = offen.liste;
        gibAb(std::move(laeufe));
    }

    void gibAb(std::vector<Lauf>&& laeufe);

    bool ende(rapidjson::SizeType anzahl)
    {
        const Offen offen = m_offen.back();
        m_offen.pop_back();
        const qsizetype elemente = offen.verteilt + static_cast<qsizetype>(anzahl);
        if (elemente > qsizetype(Value::hoechsteLaenge))
            return stop(Abbruch::zuViele);
        const std::size_t index = offen.index;
        Value& c = m_band[index];
        if (offen.liste) {
            // Its elements are records already; the node stands for them.
            c.m_kopf = Value::vorgelesenArt | (static_cast<quint32>(elemente) << Value::typBits);
            c.m_spanne = 0;
            c.m_daten = reinterpret_cast<const char*>(offen.liste);
        } else {
            c.m_kopf |= static_cast<quint32>(anzahl) << Value::typBits;
            c.m_spanne = static_cast<quint32>(m_groesse - index - 1);
            c.m_daten = reinterpret_cast<const char*>(m_band + index + 1);
        }
        if (!m_offen.empty() && m_offen.back().voraus)
            liesVoraus(m_offen.back(), index);
        return true;
    }

    // Reads the element that starts at node `index` into its list (made at the first
    // element, so that an empty list costs nothing) and frees its nodes. After the first
    // error the list reads no more: only that error is ever reported.
    void liesVoraus(Offen& offen, std::size_t index)
    {
        if (!offen.liste) {
            m_vorgelesen.push_back(m_vorleser->liste(offen.rolle));
            offen.liste = m_vorgelesen.back().get();
        }
        Vorgelesen& liste = *offen.liste;
        if (!liste.fehler) {
            try {
                m_vorleser->lies(liste, m_band[index], m_vorrat);
                ++liste.gelesen;
            } catch (const JsonFehler& e) {
                liste.fehler = e.text() + eintragsKontext(liste.gelesen);
                m_vorauslesen = false;
            }
        }
        m_groesse = index;
    }

    static Dokument baue(char* text, qsizetype n, std::unique_ptr<Dokument::Speicher> speicher, const Limits& limits,
        const Vorleser* vorleser);

    const Limits& m_limits;
    Value* m_band;
    std::size_t m_kapazitaet;
    const Vorleser* m_vorleser;
    std::vector<std::unique_ptr<Vorgelesen>>& m_vorgelesen;
    std::size_t m_groesse = 0;
    std::vector<Offen> m_offen; // the open containers, outermost first
    QByteArrayView m_schluessel; // the last key read
    Textvorrat m_vorrat; // shared by every list read ahead
    bool m_vorauslesen = true;
    bool m_surrogatMoeglich = true; // whether strings must be searched for a lone surrogate
    qsizetype m_anzahl = 0;
    Abbruch m_abbruch = Abbruch::keiner;
    // With worker threads: the stream, to move it past a list they read, the text's end,
    // and where the values counted since the last list handed over begin.
    Verteilung* m_verteilung = nullptr;
    rapidjson::InsituStringStream* m_strom = nullptr;
    char* m_textEnde = nullptr;
    qsizetype m_abschnittBeginn = 0;
    qsizetype m_kleinsteListe = 0; // bytes of text a list needs to be handed over
};

namespace {

// Reads runs of list elements on worker threads while the calling thread parses the rest of
// the text. The text is cut into chunks in document order: the calling thread's stretches
// between the lists it handed over, and the runs. Each chunk counts its values and notes
// where it stopped, if it did; the document's error is then the one a single reader going
// through the chunks in order would have met first, the value limit included.
class Verteilung
{
public:
    Verteilung(char* text, const Limits& limits, const Vorleser& vorleser, int helfer)
        : m_text(text)
        , m_limits(limits)
        , m_vorleser(vorleser)
        , m_helfer(helfer)
        , m_plaetze(std::make_unique<Platz[]>(std::size_t(helfer) + 1))
        , m_faecher(helfer)
    {
    }

    // Checks the UTF-8 of the whole text before anything is parsed in place, in as many
    // chunks as there are threads, and throws for the first broken byte. Whether the text has
    // an escape that could stand for a surrogate (see kannSurrogatEnthalten).
    bool pruefeVorab(qsizetype n)
    {
        m_textEnde = m_text + n;
        // Chunks begin at an ASCII byte, where a check of the whole text would begin a
        // sequence too; a chunk that finds none within reach is joined to the one before.
        const qsizetype teile = m_helfer + 1;
        const char* anfang = m_text;
        for (qsizetype i = 1; i <= teile; ++i) {
            const char* ende = m_text + n * i / teile;
            const char* reichweite = std::min<const char*>(ende + 64, m_text + n);
            while (ende < reichweite && static_cast<unsigned char>(*ende) >= 0x80)
                ++ende;
            if (i < teile && (ende == reichweite || ende <= anfang))
                continue;
            m_stuecke.push_back(Stueck { anfang, i < teile ? ende : m_text + n });
            anfang = m_stuecke.back().ende;
        }
        for (Stueck& s : m_stuecke)
            m_faecher.gib([this, &s](int) { pruefe(s); });
        m_faecher.warte();
        qsizetype fehler = -1;
        bool surrogat = false;
        for (const Stueck& s : m_stuecke) {
            if (fehler < 0 && s.fehler >= 0)
                fehler = s.fehler;
            surrogat = surrogat || s.surrogat;
        }
        if (fehler >= 0)
            ungueltig(static_cast<std::size_t>(fehler));
        m_surrogatMoeglich = surrogat;
        return surrogat;
    }

    // The values the calling thread counted since the last list, then that list's runs.
    void gib(qsizetype werte, std::vector<Lauf>&& laeufe)
    {
        m_teile.push_back(Teil { werte, std::nullopt, nullptr });
        for (Lauf& l : laeufe) {
            Lauf* lauf = &m_laeufe.emplace_back(std::move(l));
            m_teile.push_back(Teil { 0, std::nullopt, lauf });
            m_faecher.gib([this, lauf](int faden) { lies(*lauf, m_plaetze[std::size_t(faden)]); });
        }
    }

    // The calling thread's last stretch: it reads runs too until none is left, then throws
    // the document's first error (a run that could not be read at all first), or hands each
    // list the first of its records' errors.
    void schliesse(qsizetype werte, const std::optional<Halt>& halt)
    {
        m_teile.push_back(Teil { werte, halt, nullptr });
        m_faecher.warte();
        qsizetype gezaehlt = 0;
        for (const Teil& t : m_teile) {
            const std::optional<Halt>& h = t.lauf ? t.lauf->halt : t.halt;
            if (h) {
                if (gezaehlt + h->davor > m_limits.maxValues)
                    halte(Halt { Abbruch::zuViele, 0, 0 });
                halte(*h);
            }
            gezaehlt += t.lauf ? t.lauf->werte : t.werte;
            if (gezaehlt > m_limits.maxValues)
                halte(Halt { Abbruch::zuViele, 0, 0 });
        }
        const Vorgelesen* zuletzt = nullptr;
        for (const Lauf& l : m_laeufe) {
            // A list's runs are in order, so its first run with an error has its first error.
            if (l.fehlerIndex >= 0 && l.liste != zuletzt && !l.liste->fehler) {
                l.liste->fehler = l.fehler;
                zuletzt = l.liste;
            }
        }
        zuletzt = nullptr;
        for (const Lauf& l : m_laeufe) {
            if (l.liste != zuletzt) {
                l.liste->fertig();
                zuletzt = l.liste;
            }
        }
    }

private:
    // What a worker keeps from one run to the next.
    struct Platz
    {
        struct Freigabe
        {
            void operator()(Value* v) const { std::free(v); }
        };
        std::unique_ptr<Value, Freigabe> band;
        std::size_t kapazitaet = 0;
        std::vector<std::unique_ptr<Vorgelesen>> keine; // nothing is read ahead inside an element
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, StapelSpeicher> leser;
        Textvorrat vorrat;
    };

    struct Teil
    {
        qsizetype werte;
        std::optional<Halt> halt;
        Lauf* lauf; // or a stretch of the calling thread
    };

    // A chunk of the text whose UTF-8 is checked before the parse.
    struct Stueck
    {
        const char* anfang;
        const char* ende;
        qsizetype fehler = -1; // from the text's start
        bool surrogat = false;
    };

    void pruefe(Stueck& s) const
    {
        const qsizetype fehler = ersterUtf8Fehler(QByteArrayView(s.anfang, s.ende - s.anfang));
        if (fehler >= 0)
            s.fehler = (s.anfang - m_text) + fehler;
        // An escape that begins in this chunk may end in the next one.
        const char* bis = std::min<const char*>(s.ende + 2, m_textEnde);
        s.surrogat = kannSurrogatEnthalten(s.anfang, static_cast<std::size_t>(bis - s.anfang));
    }

    void lies(Lauf& lauf, Platz& platz) const;

    const char* m_text;
    const char* m_textEnde = nullptr;
    const Limits& m_limits;
    const Vorleser& m_vorleser;
    const int m_helfer;
    bool m_surrogatMoeglich = true;
    std::vector<Stueck> m_stuecke;
    std::deque<Lauf> m_laeufe; // stable places while more are added
    std::vector<Teil> m_teile; // in document order; only the calling thread touches it
    std::unique_ptr<Platz[]> m_plaetze; // one for each thread, by its number
    Auffaecherung m_faecher; // last: joined before the rest goes
};

// Parses each element of the run on its own and reads it into its place. The elements were
// found by counting brackets, and parsed alone each ends where it ends within the whole text,
// with the same errors at the same bytes.
void Verteilung::lies(Lauf& lauf, Platz& platz) const
{
    const auto noetig = static_cast<std::size_t>((lauf.ende - lauf.anfang) / 2 + 2);
    if (platz.kapazitaet < noetig) {
        platz.band.reset(static_cast<Value*>(std::malloc(noetig * sizeof(Value))));
        platz.kapazitaet = platz.band ? noetig : 0;
        if (!platz.band)
            throw std::bad_alloc();
    }
    // The depth counts from the list's elements; the values are counted for the whole text
    // afterwards.
    Limits limits = m_limits;
    limits.maxDepth = std::max(m_limits.maxDepth - lauf.tiefe, 0);
    limits.maxValues = std::numeric_limits<qsizetype>::max();
    Knotenbau bau(limits, platz.band.get(), platz.kapazitaet, nullptr, platz.keine);
    bau.m_surrogatMoeglich = m_surrogatMoeglich;
    char* p = lauf.anfang;
    for (qsizetype i = 0; i < lauf.anzahl; ++i) {
        rapidjson::InsituStringStream strom(p);
        const rapidjson::ParseResult ergebnis
            = platz.leser.Parse<leseFlags | rapidjson::kParseStopWhenDoneFlag>(strom, bau);
        if (ergebnis.IsError()) {
            lauf.halt = Halt { bau.m_abbruch, static_cast<std::size_t>(p - m_text) + ergebnis.Offset(),
                lauf.werte + bau.m_anzahl };
            return;
        }
        lauf.werte += bau.m_anzahl;
        bau.m_anzahl = 0;
        bau.m_groesse = 0;
        // After a record's error only the syntax and the count matter.
        if (lauf.fehlerIndex < 0) {
            try {
                m_vorleser.liesAn(*lauf.liste, lauf.erster + i, platz.band.get()[0], platz.vorrat);
            } catch (const JsonFehler& e) {
                lauf.fehlerIndex = lauf.erster + i;
                lauf.fehler = e.text() + eintragsKontext(lauf.fehlerIndex);
            }
        }
        p = nachLeerraum(p + strom.Tell(), lauf.ende);
        if (i + 1 < lauf.anzahl) {
            Q_ASSERT(*p == ',');
            p = nachLeerraum(p + 1, lauf.ende);
        }
    }
}

} // namespace

void Knotenbau::gibAb(std::vector<Lauf>&& laeufe)
{
    m_verteilung->gib(m_anzahl - m_abschnittBeginn, std::move(laeufe));
    m_abschnittBeginn = m_anzahl;
}

Dokument Knotenbau::baue(char* text, qsizetype n, std::unique_ptr<Dokument::Speicher> speicher, const Limits& limits,
    const Vorleser* vorleser)
{
    constexpr qsizetype vieleBytes = 1024 * 1024;
    const int faeden = limits.faeden > 0 ? limits.faeden
        : n >= vieleBytes                ? std::min(QThread::idealThreadCount(), 8)
                                         : 1;
    std::optional<Verteilung> verteilung;
    bool surrogatMoeglich;
    if (vorleser && faeden > 1) {
        verteilung.emplace(text, limits, *vorleser, faeden - 1);
        surrogatMoeglich = verteilung->pruefeVorab(n);
    } else {
        if (const qsizetype fehler = ersterUtf8Fehler(QByteArrayView(text, n)); fehler >= 0)
            ungueltig(static_cast<std::size_t>(fehler));
        surrogatMoeglich = kannSurrogatEnthalten(text, static_cast<std::size_t>(n));
    }

    const std::size_t kapazitaet = static_cast<std::size_t>(
        std::min<qint64>(n / 2 + 2, 2 * static_cast<qint64>(std::max<qsizetype>(limits.maxValues, 0)) + 2));
    speicher->knoten = static_cast<Value*>(std::malloc(kapazitaet * sizeof(Value)));
    if (!speicher->knoten)
        zuGross();

    rapidjson::InsituStringStream stream(text);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, StapelSpeicher> reader;
    Knotenbau bau(limits, speicher->knoten, kapazitaet, vorleser, speicher->vorgelesen);
    bau.m_surrogatMoeglich = surrogatMoeglich;
    if (verteilung) {
        bau.m_verteilung = &*verteilung;
        bau.m_strom = &stream;
        bau.m_textEnde = text + n;
        // With a number of threads asked for, every list goes to them (as the tests want).
        bau.m_kleinsteListe = limits.faeden > 0 ? 0 : 64 * 1024;
    }
    const rapidjson::ParseResult ergebnis = reader.Parse<leseFlags>(stream, bau);

    std::optional<Halt> halt;
    if (ergebnis.IsError())
        halt = Halt { bau.m_abbruch, ergebnis.Offset(), bau.m_anzahl - bau.m_abschnittBeginn };
    // The reader takes a NUL byte for the end of the text, so "{}\0junk" would pass:
    // everything must have been read.
    else if (stream.Tell() != static_cast<std::size_t>(n))
        halt = Halt { Abbruch::keiner, stream.Tell(), bau.m_anzahl - bau.m_abschnittBeginn };
    if (verteilung)
        verteilung->schliesse(bau.m_anzahl - bau.m_abschnittBeginn, halt);
    else if (halt)
        halte(*halt);

    Dokument d;
    const Value& wurzel = speicher->knoten[0];
    d.m_daten = wurzel.m_daten;
    d.m_kopf = wurzel.m_kopf;
    d.m_spanne = wurzel.m_spanne;
    d.m_speicher = std::move(speicher);
    return d;
}

Dokument::Dokument(Dokument&& other) noexcept
    : m_speicher(std::move(other.m_speicher))
{
    m_daten = other.m_daten;
    m_kopf = other.m_kopf;
    m_spanne = other.m_spanne;
    other.m_daten = nullptr;
    other.m_kopf = 0;
    other.m_spanne = 0;
}

Dokument& Dokument::operator=(Dokument&& other) noexcept
{
    if (this != &other) {
        m_speicher = std::move(other.m_speicher);
        m_daten = std::exchange(other.m_daten, nullptr);
        m_kopf = std::exchange(other.m_kopf, 0);
        m_spanne = std::exchange(other.m_spanne, 0);
    }
    return *this;
}

Dokument::~Dokument() = default;

bool Value::asBool(QStringView wo) const
{
    if (typ() != Typ::boolean)
        falscherTyp(Typ::boolean, typ(), wo);
    return laenge() != 0;
}

QByteArrayView Value::asNumberText(QStringView wo) const
{
    if (typ() != Typ::number)
        falscherTyp(Typ::number, typ(), wo);
    return text();
}

QString Value::asString(QStringView wo) const
{
    return QString::fromUtf8(asUtf8(wo));
}

QByteArrayView Value::asUtf8(QStringView wo) const
{
    if (typ() != Typ::string)
        falscherTyp(Typ::string, typ(), wo);
    return text();
}

Value::Array Value::asArray(QStringView wo) const
{
    if (typ() != Typ::array)
        falscherTyp(Typ::array, typ(), wo);
    // A list read ahead keeps no element nodes: its records are read through vorgelesen().
    if (art() == vorgelesenArt)
        return Array();
    return Array(erstes(), laenge(), erstes() + m_spanne);
}

Value::Object Value::asObject(QStringView wo) const
{
    if (typ() != Typ::object)
        falscherTyp(Typ::object, typ(), wo);
    return Object(erstes(), laenge(), erstes() + m_spanne);
}

const Value* Value::find(QStringView key) const
{
    if (typ() != Typ::object)
        return nullptr;
    const Value* ende = erstes() + m_spanne;
    for (const Value* k = erstes(); k != ende; k = (k + 1)->naechstes()) {
        if (gleicherSchluessel(k->text(), key))
            return k + 1;
    }
    return nullptr;
}

const Value& Value::Array::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_anzahl);
    const Value* v = m_erstes;
    while (i-- > 0)
        v = v->naechstes();
    return *v;
}

Value::Member Value::Object::const_iterator::operator*() const
{
    return Member { QString::fromUtf8(m_schluessel->text()), *(m_schluessel + 1) };
}

Value::Member Value::Object::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_anzahl);
    const_iterator it = begin();
    while (i-- > 0)
        ++it;
    return *it;
}

// ---------------------------------------------------------------------------------------------
// Parsing

Dokument parse(QByteArrayView text, const Limits& limits)
{
    if (text.size() > limits.maxBytes)
        zuGross();
    auto speicher = std::make_unique<Dokument::Speicher>();
    // A private copy, NUL-terminated as the in-place reader needs.
    speicher->eigenerText = QByteArray(text.data(), text.size());
    char* daten = speicher->eigenerText.data();
    return Knotenbau::baue(daten, text.size(), std::move(speicher), limits, nullptr);
}

Dokument parseImPuffer(QByteArray& text, const Limits& limits, const Vorleser* vorleser)
{
    // data() detaches a shared or raw buffer, so the bytes written are the caller's own and
    // end in the NUL that QByteArray keeps behind its data.
    return parseAnOrt(text.data(), text.size(), limits, vorleser);
}

Dokument parseAnOrt(char* text, qsizetype n, const Limits& limits, const Vorleser* vorleser)
{
    if (n > limits.maxBytes)
        zuGross();
    Q_ASSERT(text[n] == '\0');
    return Knotenbau::baue(text, n, std::make_unique<Dokument::Speicher>(), limits, vorleser);
}

QString zitiert(QStringView text)
{
    if (text.size() <= zitatLaenge)
        return QStringLiteral("„") + text + QStringLiteral("“");
    return QStringLiteral("„") + text.first(zitatLaenge) + QStringLiteral("…“");
}

QString zitiert(QByteArrayView text)
{
    // Number texts are ASCII, so cutting by bytes cuts no character.
    return zitiert(QString::fromUtf8(text.first(std::min(text.size(), zitatLaenge + 1))));
}

QString eintragsKontext(qsizetype index)
{
    return QStringLiteral(" (Eintrag %1)").arg(index + 1);
}

// ---------------------------------------------------------------------------------------------
// Writer

struct Writer::Impl
{
    using Puffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, StapelSpeicher>;
    Puffer buffer;
    rapidjson::Writer<Puffer, rapidjson::UTF8<>, rapidjson::UTF8<>, StapelSpeicher> writer { buffer };
    // Stateless: a lone surrogate at the end of one string must not affect the next.
    QStringEncoder encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
    QByteArray scratch;
    Writer::Abnehmer abnehmer;

    // Writes a string, or a key where the writer expects one (RapidJSON writes both alike).
    void text(QStringView s)
    {
        if (!alsRohtext(s)) {
            const auto [data, len] = utf8(s);
            writer.String(data, len, true);
        }
    }

private:
    // Keys and most values are printable ASCII without a quote or backslash: quoted as they
    // are, they skip both the encoder's per-call setup and RapidJSON's escaping, which
    // together took a third of encoding a database. The bytes are exactly what String()
    // writes for them. False (nothing written) for any other text.
    bool alsRohtext(QStringView s)
    {
        const qsizetype n = s.size();
        if (scratch.size() < n + 2)
            scratch.resize(n + 2);
        char* ziel = scratch.data();
        const char16_t* quelle = s.utf16();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = quelle[i];
            if (c < 0x20 || c >= 0x80 || c == u'"' || c == u'\\')
                return false;
            ziel[i + 1] = static_cast<char>(c);
        }
        ziel[0] = '"';
        ziel[n + 1] = '"';
        writer.RawValue(ziel, static_cast<std::size_t>(n + 2), rapidjson::kStringType);
        return true;
    }

    // UTF-8 of `s` in a reused buffer, so that writing a string allocates nothing.
    std::pair<const char*, rapidjson::SizeType> utf8(QStringView s)
    {
        scratch.resize(encoder.requiredSpace(s.size()));
        char* end = encoder.appendToBuffer(scratch.data(), s);
        return { scratch.constData(), static_cast<rapidjson::SizeType>(end - scratch.constData()) };
    }
};

Writer::Writer()
    : m_impl(std::make_unique<Impl>())
{
}

Writer::Writer(Abnehmer abnehmer)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->abnehmer = std::move(abnehmer);
}

// Hands the gathered text over once it reaches `ab` bytes and starts the buffer again; its
// memory is kept (and overwritten by the next chunk).
void Writer::gibAb(qsizetype ab)
{
    auto& puffer = m_impl->buffer;
    if (!m_impl->abnehmer || static_cast<qsizetype>(puffer.GetSize()) < ab)
        return;
    m_impl->abnehmer(QByteArrayView(puffer.GetString(), static_cast<qsizetype>(puffer.GetSize())));
    puffer.Clear();
}

void Writer::abschliessen()
{
    gibAb(1);
}

Writer::~Writer() = default;

void Writer::tiefer()
{
    if (m_tiefe >= Limits {}.maxDepth)
        throw JsonFehler(QStringLiteral("Die Daten sind zu tief verschachtelt (mehr als ")
            + QString::number(Limits {}.maxDepth) + QStringLiteral(" Ebenen) und werden nicht geschrieben."));
    ++m_tiefe;
}

void Writer::startObject()
{
    tiefer();
    m_impl->writer.StartObject();
}
void Writer::endObject()
{
    m_impl->writer.EndObject();
    --m_tiefe;
    gibAb(stueck);
}
void Writer::startArray()
{
    tiefer();
    m_impl->writer.StartArray();
}
void Writer::endArray()
{
    m_impl->writer.EndArray();
    --m_tiefe;
    gibAb(stueck);
}

void Writer::key(QStringView k)
{
    m_impl->text(k);
}

void Writer::null()
{
    m_impl->writer.Null();
}
void Writer::boolean(bool b)
{
    m_impl->writer.Bool(b);
}
void Writer::integer(qint64 i)
{
    m_impl->writer.Int64(i);
}

void Writer::number(const Decimal& d)
{
    const QByteArray text = d.toUtf8();
    m_impl->writer.RawValue(text.constData(), static_cast<std::size_t>(text.size()), rapidjson::kNumberType);
}

void Writer::string(QStringView s)
{
    m_impl->text(s);
}

QByteArray Writer::result() const
{
    Q_ASSERT(m_impl->writer.IsComplete());
    return QByteArray(m_impl->buffer.GetString(), static_cast<qsizetype>(m_impl->buffer.GetSize()));
}

QByteArrayView Writer::text() const
{
    return QByteArrayView(m_impl->buffer.GetString(), static_cast<qsizetype>(m_impl->buffer.GetSize()));
}

void Writer::vergiss()
{
    auto& stapel = m_impl->buffer.stack_;
    if (stapel.GetCapacity() > 0)
        OPENSSL_cleanse(stapel.Bottom<char>(), stapel.GetCapacity());
    OPENSSL_cleanse(m_impl->scratch.data(), static_cast<size_t>(m_impl->scratch.size()));
}

// ---------------------------------------------------------------------------------------------
// ObjectReader

namespace {

bool schluesselVor(QByteArrayView ta, QByteArrayView tb)
{
    if (ta.size() != tb.size())
        return ta.size() < tb.size();
    return std::memcmp(ta.data(), tb.data(), static_cast<std::size_t>(ta.size())) < 0;
}

} // namespace

ObjectReader::ObjectReader(const Value& v, QStringView was)
    : m_was(was)
{
    if (v.typ() != Value::Typ::object)
        falscherTyp(Value::Typ::object, v.typ(), was);
    m_anzahl = v.laenge();
    Eintrag* tabelle = m_eingebaut;
    if (m_anzahl > eingebaut) {
        m_mehr = std::make_unique<Eintrag[]>(static_cast<std::size_t>(m_anzahl));
        tabelle = m_mehr.get();
    }
    qsizetype i = 0;
    const Value* ende = v.erstes() + v.m_spanne;
    for (const Value* k = v.erstes(); k != ende; k = (k + 1)->naechstes())
        tabelle[i++] = Eintrag { k };
    const auto vor
        = [](const Eintrag& a, const Eintrag& b) { return schluesselVor(a.schluessel->text(), b.schluessel->text()); };
    // Stable, so that equal keys keep the document's order and the first one is found.
    if (m_anzahl <= eingebaut) {
        for (qsizetype j = 1; j < m_anzahl; ++j) {
            const Eintrag e = tabelle[j];
            qsizetype p = j;
            for (; p > 0 && vor(e, tabelle[p - 1]); --p)
                tabelle[p] = tabelle[p - 1];
            tabelle[p] = e;
        }
    } else {
        std::stable_sort(tabelle, tabelle + m_anzahl, vor);
    }
    m_tabelle = tabelle;
}

const Value* ObjectReader::findPresent(QStringView key) const
{
    // The key's UTF-8; record keys are ASCII literals, converted here without a QString.
    char puffer[64];
    QByteArray lang;
    QByteArrayView gesucht;
    qsizetype n = key.size();
    bool ascii = n <= qsizetype(sizeof puffer);
    for (qsizetype i = 0; ascii && i < n; ++i) {
        const char16_t c = key.utf16()[i];
        if (c >= 0x80)
            ascii = false;
        else
            puffer[i] = static_cast<char>(c);
    }
    if (ascii) {
        gesucht = QByteArrayView(puffer, n);
    } else {
        lang = key.toUtf8();
        gesucht = lang;
    }
    const Eintrag* anfang = m_tabelle;
    const Eintrag* ende = m_tabelle + m_anzahl;
    const Eintrag* it = std::lower_bound(anfang, ende, gesucht,
        [](const Eintrag& e, QByteArrayView g) { return schluesselVor(e.schluessel->text(), g); });
    if (it == ende || it->schluessel->text() != gesucht)
        return nullptr;
    const Value* v = it->schluessel + 1;
    return v->isNull() ? nullptr : v;
}

namespace {

QString feldOrt(QStringView key, QStringView was)
{
    QString text = QStringLiteral(" (Feld „") + key + QStringLiteral("“");
    if (!was.isEmpty())
        text += QStringLiteral(" in „") + was + QStringLiteral("“");
    return text + QLatin1Char(')');
}

[[noreturn]] void pflichtfeldFehlt(QStringView key, QStringView was)
{
    QString text = QStringLiteral("Pflichtfeld „") + key + QStringLiteral("“ fehlt");
    if (!was.isEmpty())
        text += QStringLiteral(" in „") + was + QStringLiteral("“");
    throw JsonFehler(text);
}

} // namespace

QString ObjectReader::wo(QStringView key) const
{
    return feldOrt(key, m_was);
}

QString ObjectReader::requiredText(QStringView key, Textvorrat& vorrat) const
{
    const Value* v = findPresent(key);
    if (!v)
        fehlt(key);
    if (v->typ() != Value::Typ::string)
        readMember<QString>(*v, key); // throws the type error with its place
    return vorrat.text(v->text());
}

std::optional<QString> ObjectReader::optionalText(QStringView key, Textvorrat& vorrat) const
{
    const Value* v = findPresent(key);
    if (!v)
        return std::nullopt;
    if (v->typ() != Value::Typ::string)
        readMember<QString>(*v, key);
    return vorrat.text(v->text());
}

QString ObjectReader::requiredUuid(QStringView key) const
{
    return uuidText(required<QString>(key), key);
}

std::optional<QString> ObjectReader::optionalUuid(QStringView key) const
{
    if (const std::optional<QString> text = optional<QString>(key))
        return uuidText(*text, key);
    return std::nullopt;
}

QString ObjectReader::uuidText(const QString& text, QStringView key) const
{
    if (const std::optional<QUuid> uuid = Uuid::parse(text))
        return Uuid::text(*uuid);
    throw JsonFehler(QStringLiteral("Keine gültige UUID: ") + zitiert(text) + wo(key));
}

void ObjectReader::fehlt(QStringView key) const
{
    pflichtfeldFehlt(key, m_was);
}

// ---------------------------------------------------------------------------------------------
// Feldleser

Feldleser::Feldleser(const Value& v, QStringView was, const QByteArrayView* namen, qsizetype anzahl)
    : m_namen(namen)
    , m_was(was)
{
    Q_ASSERT(anzahl <= hoechstens);
    if (v.typ() != Value::Typ::object)
        falscherTyp(Value::Typ::object, v.typ(), was);
    const auto gleich = [](QByteArrayView a, QByteArrayView b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size())) == 0;
    };
    qsizetype erwartet = 0; // the name written after the last one matched
    const Value* ende = v.erstes() + v.m_spanne;
    for (const Value* k = v.erstes(); k != ende; k = (k + 1)->naechstes()) {
        const QByteArrayView schluessel = k->text();
        qsizetype feld = erwartet;
        if (feld >= anzahl || !gleich(namen[feld], schluessel)) {
            feld = 0;
            while (feld < anzahl && !gleich(namen[feld], schluessel))
                ++feld;
            if (feld == anzahl)
                continue;
        }
        if (!m_werte[feld])
            m_werte[feld] = k + 1;
        erwartet = feld + 1;
    }
}

QString Feldleser::wo(int feld) const
{
    return feldOrt(QString::fromLatin1(m_namen[feld]), m_was);
}

void Feldleser::fehlt(int feld) const
{
    pflichtfeldFehlt(QString::fromLatin1(m_namen[feld]), m_was);
}

QString Feldleser::requiredText(int feld, Textvorrat& vorrat) const
{
    const Value* v = vorhanden(feld);
    if (!v)
        fehlt(feld);
    if (v->typ() != Value::Typ::string)
        lies<QString>(*v, feld); // throws the type error with its place
    return vorrat.text(v->text());
}

std::optional<QString> Feldleser::optionalText(int feld, Textvorrat& vorrat) const
{
    const Value* v = vorhanden(feld);
    if (!v)
        return std::nullopt;
    if (v->typ() != Value::Typ::string)
        lies<QString>(*v, feld);
    return vorrat.text(v->text());
}

// ---------------------------------------------------------------------------------------------
// Codecs

namespace {

// JSON's grammar already guarantees -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?; an integer
// is that without fraction and exponent.
qint64 ganzzahl(const Value& v, qint64 min, qint64 max)
{
    const QByteArrayView text = v.asNumberText();
    if (text.contains('.') || text.contains('e') || text.contains('E'))
        throw JsonFehler(QStringLiteral("Keine ganze Zahl: ") + zitiert(text));
    bool ok = false;
    const qint64 i = text.toLongLong(&ok);
    if (!ok || i < min || i > max)
        throw JsonFehler(QStringLiteral("Zahl außerhalb des gültigen Bereichs: ") + zitiert(text));
    return i;
}

[[noreturn]] void keinZeitpunkt(QByteArrayView text)
{
    throw JsonFehler(QStringLiteral("Kein gültiger Zeitpunkt: ") + zitiert(QString::fromUtf8(text)));
}

// Reads `n` decimal digits at `pos`; -1 when one of them is no digit.
int ziffern(QByteArrayView s, qsizetype pos, int n)
{
    int wert = 0;
    for (int i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return -1;
        wert = wert * 10 + (c - '0');
    }
    return wert;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar (year >= 1), by the
// usual count of 400-year eras that start on March 1st.
qint64 tageSeit1970(int jahr, int monat, int tag)
{
    const int y = jahr - (monat <= 2 ? 1 : 0);
    const int era = y / 400;
    const int jahrDerEra = y - era * 400;
    const int tagDesJahres = (153 * (monat + (monat > 2 ? -3 : 9)) + 2) / 5 + tag - 1;
    const int tagDerEra = jahrDerEra * 365 + jahrDerEra / 4 - jahrDerEra / 100 + tagDesJahres;
    return qint64(era) * 146'097 + tagDerEra - 719'468;
}

} // namespace

int Codec<int>::read(const Value& v)
{
    return static_cast<int>(ganzzahl(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 Codec<qint64>::read(const Value& v)
{
    return ganzzahl(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

Decimal Codec<Decimal>::read(const Value& v)
{
    const QByteArrayView text = v.asNumberText();
    if (auto d = Decimal::parse(text))
        return *d;
    throw JsonFehler(QStringLiteral("Kein gültiger Betrag: ") + zitiert(text));
}

void Codec<QDateTime>::write(Writer& w, const QDateTime& t)
{
    const QDateTime utc = t.toUTC();
    const QDate d = utc.date();
    if (!utc.isValid() || d.year() < 1 || d.year() > 9999)
        throw JsonFehler(QStringLiteral("Der Zeitpunkt kann nicht gespeichert werden."));
    const QTime z = utc.time();
    // Built by hand, without printf and without a QString: Qt::ISODate writes years outside
    // 0–9999 in other forms, and this runs for every record of a large database.
    const auto zwei = [](char16_t* ziel, int wert) {
        ziel[0] = static_cast<char16_t>(u'0' + wert / 10);
        ziel[1] = static_cast<char16_t>(u'0' + wert % 10);
    };
    char16_t text[20] = { 0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0, u'T', 0, 0, u':', 0, 0, u':', 0, 0, u'Z' };
    zwei(text, d.year() / 100);
    zwei(text + 2, d.year() % 100);
    zwei(text + 5, d.month());
    zwei(text + 8, d.day());
    zwei(text + 11, z.hour());
    zwei(text + 14, z.minute());
    zwei(text + 17, z.second());
    w.string(QStringView(text, 20));
}

// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "±HH:MM" (RFC 3339 without fractional seconds;
// "T" and "Z" in either case as RFC 3339 allows).
QDateTime Codec<QDateTime>::read(const Value& v)
{
    // A valid text is ASCII, so its bytes are its characters; any other byte is no digit
    // or separator and fails below.
    const QByteArrayView s = v.asUtf8();
    const QByteArrayView text = s;
    if (s.size() != 20 && s.size() != 25)
        keinZeitpunkt(text);
    const int jahr = ziffern(s, 0, 4), monat = ziffern(s, 5, 2), tag = ziffern(s, 8, 2);
    const int stunde = ziffern(s, 11, 2), minute = ziffern(s, 14, 2), sekunde = ziffern(s, 17, 2);
    if (jahr < 0 || monat < 0 || tag < 0 || stunde < 0 || minute < 0 || sekunde < 0 || s[4] != '-' || s[7] != '-'
        || (s[10] != 'T' && s[10] != 't') || s[13] != ':' || s[16] != ':')
        keinZeitpunkt(text);

    int versatz = 0; // seconds east of UTC
    if (s.size() == 20) {
        if (s[19] != 'Z' && s[19] != 'z')
            keinZeitpunkt(text);
    } else {
        const char vorzeichen = s[19];
        const int vStunden = ziffern(s, 20, 2), vMinuten = ziffern(s, 23, 2);
        if ((vorzeichen != '+' && vorzeichen != '-') || s[22] != ':' || vStunden < 0 || vStunden > 23 || vMinuten < 0
            || vMinuten > 59)
            keinZeitpunkt(text);
        versatz = (vStunden * 3600 + vMinuten * 60) * (vorzeichen == '-' ? -1 : 1);
    }

    // The checks of QDate and QTime (no year 0, the Gregorian month lengths, no leap second),
    // and the instant counted directly: this runs for every date of a large database.
    const bool schaltjahr = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
    constexpr int monatstage[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (jahr < 1 || monat < 1 || monat > 12 || tag < 1
        || tag > monatstage[monat - 1] + (monat == 2 && schaltjahr ? 1 : 0) || stunde > 23 || minute > 59
        || sekunde > 59)
        keinZeitpunkt(text);
    const qint64 sekunden = tageSeit1970(jahr, monat, tag) * 86'400 + stunde * 3600 + minute * 60 + sekunde - versatz;
    return QDateTime::fromMSecsSinceEpoch(sekunden * 1000, Qt::UTC);
}

void Codec<QByteArray>::write(Writer& w, const QByteArray& b)
{
    w.string(QString::fromLatin1(b.toBase64()));
}

std::optional<QByteArray> strengesBase64(QByteArrayView text)
{
    // Qt tolerates missing padding and non-zero spare bits; re-encoding and comparing
    // admits exactly the canonical form.
    auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return std::move(decoded.decoded);
}

QByteArray Codec<QByteArray>::read(const Value& v)
{
    // Bytes outside the alphabet fail, and so every non-ASCII character does.
    std::optional<QByteArray> bytes = strengesBase64(v.asUtf8());
    if (!bytes)
        throw JsonFehler(QStringLiteral("Keine gültigen Base64-Daten"));
    return std::move(*bytes);
}

} // namespace pq::json
