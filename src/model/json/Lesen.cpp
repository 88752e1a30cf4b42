/*
 * Parses JSON text in place into a flat array of Value nodes held by a Dokument::Speicher, and
 * turns every failure into a JsonFehler with a German message. parse copies the input into its own
 * NUL-terminated buffer, while parseImPuffer and parseAnOrt work on the caller's bytes. All of
 * them check maxBytes and then call Knotenbau::baue. baue first runs an encoding check, either
 * alone or through a Verteilung when a Vorleser and more than one thread are given. It then
 * allocates the node array, runs RapidJSON's in-situ reader with Knotenbau as the handler, and
 * copies the root node into the returned Dokument.
 */
#include "model/Json.h"
#include "model/json/Intern.h"
#include "model/json/Knotenbau.h"
#include "model/json/Verteilung.h"

#include "model/json/JsonStapel.h"

#include <QThread>

#include <algorithm>
#include <optional>

namespace pq::json {

[[noreturn]] void ungueltig(std::size_t position)
{
    throw JsonFehler(
        QStringLiteral("Die Daten sind kein gültiges JSON (Position %1).").arg(static_cast<qulonglong>(position)));
}

[[noreturn]] void zuGross()
{
    throw JsonFehler(QStringLiteral("Die Daten sind zu groß."));
}

// Turns a halt's reason into its message; keiner and ungueltig fall through to the generic
// invalid-data message with the halt's byte position.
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

Dokument Knotenbau::baue(char* text, qsizetype n, std::unique_ptr<Dokument::Speicher> speicher, const Limits& limits,
    const Vorleser* vorleser)
{
    constexpr qsizetype vieleBytes = 1024 * 1024;
    // An explicit limits.faeden wins; otherwise texts of at least 1 MiB use up to eight threads (a
    // 4 MiB text on a 16-core machine gets 8), and smaller ones stay on one.
    const int faeden = limits.faeden > 0 ? limits.faeden
        : n >= vieleBytes                ? std::min(QThread::idealThreadCount(), 8)
                                         : 1;
    std::optional<Verteilung> verteilung;
    bool surrogatMoeglich;
    // Only with a Vorleser and several threads is the work split, and the Verteilung's pruefeVorab
    // result takes the place of the single-threaded UTF-8 and surrogate scans.
    if (vorleser && faeden > 1) {
        verteilung.emplace(text, limits, *vorleser, faeden - 1);
        surrogatMoeglich = verteilung->pruefeVorab(n);
    } else {
        // Ill-formed UTF-8 is rejected before any reading, and the offset of the first bad byte
        // becomes the reported position.
        if (const qsizetype fehler = ersterUtf8Fehler(QByteArrayView(text, n)); fehler >= 0)
            ungueltig(static_cast<std::size_t>(fehler));
        surrogatMoeglich = kannSurrogatEnthalten(text, static_cast<std::size_t>(n));
    }

    // The node count is capped both by text size and by maxValues, with a negative maxValues
    // treated as 0; e.g. n = 1000 and maxValues = 100 give min(502, 202) = 202 nodes.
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
    // The reader calls the Knotenbau handler for each token, and the handler writes the nodes into
    // speicher->knoten.
    const rapidjson::ParseResult ergebnis = reader.Parse<leseFlags>(stream, bau);

    std::optional<Halt> halt;
    // On a reader error, the handler's m_abbruch gives the reason, the reader's offset gives the
    // place, and the third value counts the nodes since the current section began.
    if (ergebnis.IsError())
        halt = Halt { bau.m_abbruch, ergebnis.Offset(), bau.m_anzahl - bau.m_abschnittBeginn };
    // The reader takes a NUL byte for the end of the text, so "{}\0junk" would pass:
    // everything must have been read.
    else if (stream.Tell() != static_cast<std::size_t>(n))
        halt = Halt { Abbruch::keiner, stream.Tell(), bau.m_anzahl - bau.m_abschnittBeginn };
    // With a Verteilung, any halt is passed to schliesse together with the last section's node
    // count; without one, a halt is thrown here through halte.
    if (verteilung)
        verteilung->schliesse(bau.m_anzahl - bau.m_abschnittBeginn, halt);
    else if (halt)
        halte(*halt);

    Dokument d;
    // The root is node 0; the Dokument copies its data, head and span and then takes over the
    // storage, so the nodes live as long as the Dokument.
    const Value& wurzel = speicher->knoten[0];
    d.m_daten = wurzel.m_daten;
    d.m_kopf = wurzel.m_kopf;
    d.m_spanne = wurzel.m_spanne;
    d.m_speicher = std::move(speicher);
    return d;
}

// ---------------------------------------------------------------------------------------------
// Parsing

Dokument parse(QByteArrayView text, const Limits& limits)
{
    // The size is checked before the copy is made, so oversized input is never duplicated.
    if (text.size() > limits.maxBytes)
        zuGross();
    auto speicher = std::make_unique<Dokument::Speicher>();
    // A private copy, NUL-terminated as the in-place reader needs.
    speicher->eigenerText = QByteArray(text.data(), text.size());
    char* daten = speicher->eigenerText.data();
    return Knotenbau::baue(daten, text.size(), std::move(speicher), limits, nullptr);
}

// Parses the caller's buffer in place; the in-situ reader rewrites those bytes, so afterwards they
// no longer hold the original text.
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
    // Precondition: the byte after the n bytes is NUL, because the in-situ reader stops there.
    Q_ASSERT(text[n] == '\0');
    return Knotenbau::baue(text, n, std::make_unique<Dokument::Speicher>(), limits, vorleser);
}

} // namespace pq::json
