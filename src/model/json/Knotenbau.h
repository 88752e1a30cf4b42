#pragma once

// The reader's node builder and what the reading on one and on several threads share; for the
// parts of the JSON reader in this folder only.

#include "model/Json.h"
#include "model/json/Intern.h"

#include "model/JsonSimd.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace pq::json {

// Why the handler stopped the parser; RapidJSON itself only reports "terminated".
enum class Abbruch { keiner, zuTief, zuLang, zuViele, ungueltig };

// The flags of the database reader: numbers as text, no recursion, in place. UTF-8 is
// checked for the whole text before the parse, which is cheaper than RapidJSON's own check
// per character of every string.
constexpr unsigned leseFlags
    = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag;

// Where the parse of a chunk of the text stopped early: why (`keiner` for a syntax error),
// at which byte, and how many values the chunk had counted before.
struct Halt
{
    Abbruch grund;
    std::size_t position;
    qsizetype davor;
};

[[noreturn]] void halte(const Halt& halt);

char* nachLeerraum(char* p, const char* ende);

// One past the container that opens at `p`, found by counting brackets outside strings, or
// nullptr when the text ends first. Nothing else is checked: the container is parsed
// afterwards, and that parse ends at the same byte when the container is valid (both see
// the same strings and brackets) and fails inside it otherwise, at the byte where a parse of
// the whole text would have failed.
char* containerEnde(char* p, const char* ende);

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

} // namespace pq::json
