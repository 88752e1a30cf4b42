#pragma once

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSKontobezug.h"
#include "model/FinTSKontoauszug.h"
#include "model/RawValue.h"

#include <QByteArray>
#include <QList>
#include <optional>

// Electronic account statements: HKEKP (PDF), HKEKA (named format), the receipt HKQTG, and
// the readers of HIEKP and HIEKA.
namespace pq::FinTS {

enum class Auszugsformat { mt940 = 1, iso8583 = 2, pdf = 3 };
std::optional<Auszugsformat> auszugsformat(int wert);

// The first HKEKA version that carries the international account reference.
inline constexpr int auszugAbInternational = 4;

Segment kontoauszugAuftrag(
    int nummer, int version, const Kontobezug& konto, std::optional<int> auszugsnummer, std::optional<int> jahr);
Segment auszugsauftrag(int nummer, int version, const Kontobezug& konto, Auszugsformat format,
    std::optional<int> auszugsnummer, std::optional<int> jahr, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt);
Segment empfangsquittung(int nummer, int version, const QByteArray& code);

QList<Kontoauszug> kontoauszuege(const Antwort& antwort);
QList<Kontoauszug> auszuege(const Antwort& antwort);

// A delivered document: PDF as it is, base64 text decoded, anything else unchanged.
QByteArray entpackt(const QByteArray& daten);

} // namespace pq::FinTS
