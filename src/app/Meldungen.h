#pragma once

#include "app/Meldungsquelle.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <compare>
#include <optional>

// The maker's messages file: its reading and cleaning, which message is due for this program
// version today, safe links, and when a new download is due. Pure functions on values; the
// caller passes the current time.
namespace pq::Meldungen {

inline constexpr int titelLaenge = 120;
inline constexpr int textLaenge = 2000;
inline constexpr int linkTextLaenge = 60;
// The largest file accepted; it also bounds how many messages a file can hold.
inline constexpr qsizetype hoechstenBytes = 65536;

// The cleaned messages in file order; absent when the file is unreadable (malformed JSON, a
// required key missing, any value of the wrong type, more than `hoechstenBytes`).
std::optional<QList<Meldung>> lies(QByteArrayView daten);

// Without control and format characters (a line feed stays), trimmed, and cut to `hoechstens`
// user-perceived characters followed by "…" when longer.
QString sauber(const QString& text, int hoechstens);

// The due messages in their given order.
QList<Meldung> faellige(
    const QList<Meldung>& aus, const QString& version, const QDateTime& jetzt, const QSet<QString>& gesehen);
// The first important due message, else the first due one.
std::optional<Meldung> naechste(
    const QList<Meldung>& aus, const QString& version, const QDateTime& jetzt, const QSet<QString>& gesehen);

bool imZeitraum(const Meldung& meldung, const QDateTime& jetzt);
bool inFassung(const Meldung& meldung, const QString& version);

// The local start of a day written exactly as "yyyy-MM-dd"; absent for anything else.
std::optional<QDateTime> tag(const std::optional<QString>& text);

// Version texts compared part by part, a missing part counting as 0 (1.2 == 1.2.0 < 1.10).
std::strong_ordering vergleiche(const QString& a, const QString& b);
// The numeric parts: parts between points, each read from its leading decimal digits (0 when
// there are none or they do not fit).
QList<qint64> teile(const QString& version);

// Whether a download is due: always, unless a cached file exists and the last download was
// earlier on the same calendar day of `kalender`.
bool istFaellig(const std::optional<QDateTime>& zuletzt, const QDateTime& jetzt, bool hatVorrat,
    const QTimeZone& kalender = QTimeZone::systemTimeZone());

// The address when it is an absolute https URL with a host, else absent.
std::optional<QUrl> sichererLink(const std::optional<QString>& adresse);

struct Schaltflaeche
{
    QString text;
    QUrl ziel;
    bool operator==(const Schaltflaeche&) const = default;
};
// The link button of a message: a safe link and a label that is not blank, else absent.
std::optional<Schaltflaeche> schaltflaeche(const Meldung& meldung);

} // namespace pq::Meldungen
