#pragma once

#include "fints/message/FinTSNachricht.h"
#include "model/RawValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// HKTAN and its answer HITAN, challenge images, and the TAN media list (HKTAB/HITAB).
namespace pq::FinTS {

enum class TanProzess { variante1, tanEinreichen, neueChallenge, freigabeAnfordern, statusAbfragen };
QString rawValue(TanProzess prozess);

inline const QString keineAuftragsreferenz = QStringLiteral("noref");
inline const QString keineChallenge = QStringLiteral("nochallenge");

// The content of one HITAN.
struct TanAufforderung
{
    QString prozess;
    std::optional<QString> auftragsreferenz;
    std::optional<QString> challenge;
    std::optional<QByteArray> challengeHHDUC;
    std::optional<QDateTime> gueltigBis;
    std::optional<QString> tanMedium;

    // The bank needs no TAN for the announced order.
    bool istPlatzhalter() const;

    bool operator==(const TanAufforderung&) const = default;
};

// A graphical challenge.
struct MatrixCode
{
    QString art;
    QByteArray bild;

    bool operator==(const MatrixCode&) const = default;
};

// One TAN medium of HITAB.
struct TanMedium
{
    QString kategorie;
    QString status;
    QString bezeichnung;
    std::optional<QString> handynummer;
    std::optional<QDateTime> gueltigBis;

    bool istAktiv() const { return status == u"1" || status == u"3"; }
    const QString& id() const { return bezeichnung; }

    bool operator==(const TanMedium&) const = default;
};

Segment tanAuftrag(int nummer, int version, TanProzess prozess, const std::optional<QString>& segmentkennung,
    const std::optional<QString>& auftragsreferenz, const std::optional<QString>& tanMedium);
std::optional<TanAufforderung> tanAufforderung(const Segment& segment);

// A date group (YYYYMMDD and optionally HHMMSS) as a moment in local time.
std::optional<QDateTime> zeitpunkt(const Element& element);

std::optional<MatrixCode> matrixCode(const QByteArray& daten);

// A challenge text that carries its picture inline ("CHLGUC", a length and the base64
// image, then optionally "CHLGTEXT", a length and the text), as some savings banks send
// for chipTAN-QR.
struct ChallengeMitBild
{
    QString text; // the challenge without the image block
    MatrixCode code;

    bool operator==(const ChallengeMitBild&) const = default;
};
// nullopt when the text has no such block or its image is no PNG or JPEG.
std::optional<ChallengeMitBild> challengeMitBild(const QString& challenge);

Segment tanMedienAuftrag(int nummer, int version);
QList<TanMedium> tanMedien(const Segment& segment);

} // namespace pq::FinTS

namespace pq {
template <> std::optional<FinTS::TanProzess> fromRaw<FinTS::TanProzess>(const QString& raw);
}
