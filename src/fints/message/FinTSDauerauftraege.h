#pragma once

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSBestaende.h"
#include "fints/message/FinTSKontobezug.h"
#include "model/RawValue.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Creating (HKCDE), changing (HKCDN) and deleting (HKCDL) SEPA standing orders, the answers
// HICDE/HICDN, and the bank's standing-order parameters.
namespace pq::FinTS {

enum class Zeiteinheit { monatlich, woechentlich };
QString rawValue(Zeiteinheit einheit);

// What the bank allows when a standing order is created (HICDES).
struct Dauerauftragsparameter
{
    int zweckzeilen = 0;
    int minVorlauf = 0;
    int maxVorlauf = 0;
    QList<int> turnusMonate;
    QList<int> ausfuehrungstage;
    QList<int> turnusWochen;
    QList<int> wochentage;

    bool kannWoechentlich() const { return !turnusWochen.isEmpty(); }

    bool operator==(const Dauerauftragsparameter&) const = default;
};

// The bank's rules for deleting standing orders (HICDLS).
struct Dauerauftragsloeschung
{
    int minVorlauf = 0;
    int maxVorlauf = 0;
    bool terminierbar = false;
    bool auftragsdatenNoetig = false;

    bool operator==(const Dauerauftragsloeschung&) const = default;
};

// What a change of a standing order may touch (HICDNS).
struct Dauerauftragsaenderung
{
    int terminierteAenderungen = 0;
    int minVorlauf = 0;
    int maxVorlauf = 0;
    bool empfaengerkontoAenderbar = false;
    bool empfaengernameAenderbar = false;
    bool betragAenderbar = false;
    bool zweckAenderbar = false;
    bool ersteAusfuehrungAenderbar = false;
    bool zeiteinheitAenderbar = false;
    bool turnusAenderbar = false;
    bool ausfuehrungstagAenderbar = false;
    bool letzteAusfuehrungAenderbar = false;
    QList<int> turnusMonate;
    QList<int> ausfuehrungstage;
    QList<int> turnusWochen;
    QList<int> wochentage;

    bool terminierbar() const { return terminierteAenderungen > 0; }

    bool operator==(const Dauerauftragsaenderung&) const = default;
};

struct Dauerauftragsantwort
{
    std::optional<QString> auftragsidentifikation;

    bool operator==(const Dauerauftragsantwort&) const = default;
};

struct Aenderungsantwort
{
    std::optional<QString> auftragsidentifikation;
    std::optional<QString> vorherige;

    bool operator==(const Aenderungsantwort&) const = default;
};

// The highest HKCDL version whose layout is written here.
inline constexpr int hoechsteLoeschfassung = 1;

Segment dauerauftragEinrichten(int nummer, int version, const Kontobezug& konto, const QString& descriptor,
    const QByteArray& pain, const QDate& beginn, Zeiteinheit zeiteinheit, int turnus, int ausfuehrungstag,
    const std::optional<QDate>& ende);

Segment dauerauftragAendern(int nummer, int version, const Kontobezug& konto, const QString& descriptor,
    const QByteArray& pain, const std::optional<QDate>& ausfuehrungsdatum,
    const std::optional<QString>& auftragsidentifikation, const QDate& beginn, Zeiteinheit zeiteinheit, int turnus,
    int ausfuehrungstag, const std::optional<QDate>& ende);

// HKCDL for a standing order held at the bank; nothing when the order cannot be described.
std::optional<Segment> loeschauftrag(int nummer, int version, const Kontobezug& konto, const Bestandsauftrag& fuer,
    const std::optional<QDate>& ab, bool mitAuftragsdaten);

Segment dauerauftragLoeschen(int nummer, int version, const Kontobezug& konto, const std::optional<QString>& descriptor,
    const std::optional<QByteArray>& pain, const std::optional<QDate>& ausfuehrungsdatum,
    const std::optional<QString>& auftragsidentifikation, const QDate& beginn, Zeiteinheit zeiteinheit, int turnus,
    int ausfuehrungstag, const std::optional<QDate>& ende);

std::optional<Dauerauftragsantwort> dauerauftragsantwort(const Antwort& antwort);
std::optional<Aenderungsantwort> aenderungsantwort(const Antwort& antwort);

// The bank accepted the order: a code 0010 or 0020 and no code of class 9.
bool istAngenommen(const QList<Rueckmeldung>& rueckmeldungen);

// The two-digit number lists of the parameter segments ("01020312" gives 1, 2, 3, 12).
QList<int> zahlenpaare(const QString& text);

} // namespace pq::FinTS

namespace pq {
template <> std::optional<FinTS::Zeiteinheit> fromRaw<FinTS::Zeiteinheit>(const QString& raw);
}
