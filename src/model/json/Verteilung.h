#pragma once

// The reading on several threads; for the parts of the JSON reader in this folder only.

#include "model/Json.h"
#include "model/json/Intern.h"
#include "model/json/Knotenbau.h"

#include "model/json/JsonStapel.h"
#include "platform/Auffaecherung.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace pq::json {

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

} // namespace pq::json
