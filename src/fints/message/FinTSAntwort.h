#pragma once

#include "fints/message/FinTSNachricht.h"

#include <QMap>
#include <QString>
#include <optional>

// A bank's reply after reading: the envelope unwrapped, the dialog id and the return codes
// of HIRMG (message) and HIRMS (segments).
namespace pq::FinTS {

// One return code as the bank sent it.
struct Rueckmeldung
{
    QString code;
    std::optional<QString> bezugselement;
    QString text;
    QStringList parameter;

    std::optional<QChar> klasse() const;
    bool istFehler() const { return klasse() == QChar(u'9'); }
    bool istErfolg() const { return klasse() == QChar(u'0'); }

    bool operator==(const Rueckmeldung&) const = default;
};

struct Antwort
{
    Nachricht nachricht;
    std::optional<QString> dialogID;
    QList<Rueckmeldung> zurNachricht;
    // Keyed by the segment number a HIRMS refers to; 0 for a HIRMS without reference.
    QMap<int, QList<Rueckmeldung>> zuSegmenten;

    // HIRMG codes first, then the HIRMS codes in ascending order of the segment they refer to.
    QList<Rueckmeldung> alleRueckmeldungen() const;
    // The class-9 codes in that order.
    QList<Rueckmeldung> fehler() const;
    bool istFehlerfrei() const { return fehler().isEmpty(); }
    std::optional<Rueckmeldung> meldung(const QString& code) const;
    QList<Segment> segmente(const QString& kennung) const;
    // The first segment with that id, or nullptr; valid as long as this reply is unchanged.
    const Segment* erstes(const QString& kennung) const;
    // The security functions listed as parameters of the codes 3920, when they are numbers.
    QStringList erlaubteTanVerfahren() const;

    bool operator==(const Antwort&) const = default;
};

// The return codes the program acts on.
namespace Meldung {
inline const QString keineFreigabeNoetig = QStringLiteral("3076");
inline const QString freigabeAufAnderemWeg = QStringLiteral("3955");
inline const QString nochNichtFreigegeben = QStringLiteral("3956");
inline const QString weitereInformationen = QStringLiteral("3040");
// The order was carried out only in part (a statement list that is missing postings).
inline const QString teilweiseAusgefuehrt = QStringLiteral("3997");
inline const QString zugelasseneVerfahren = QStringLiteral("3920");
inline const QString keinNamensabgleich = QStringLiteral("3091");
inline const QString namensabgleichBestaetigen = QStringLiteral("3945");
} // namespace Meldung

// The message with every HNVSD replaced by the segments of its inner message (without HNSHK
// and HNSHA). An HNVSD that cannot be unwrapped stays in place; this never fails.
Nachricht entpacke(const Nachricht& nachricht);

// Reads a reply. Throws FinTSLeser::Fehler when an encryption data segment HNVSD does not
// carry a readable inner message: its return codes would be lost, and a reply whose codes
// cannot be seen must never pass for one without errors.
Antwort lies(const Nachricht& antwort);

// One return code from a HIRMG/HIRMS element group; nothing when its first part is empty.
std::optional<Rueckmeldung> rueckmeldung(const Element& element);

} // namespace pq::FinTS
