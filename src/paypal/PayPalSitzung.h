#pragma once

#include "paypal/PayPal.h"
#include "platform/HttpAnfrage.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <stop_token>

namespace pq::PayPal {

// The requests of one operation: every request goes out on its own (no cookies, no cache, no
// redirect followed), after a check for a stop. Keeps the secrets the operation used, to
// blank them out of any text shown to the user and to wipe its own copies when it ends.
class Sitzung
{
public:
    Sitzung(const Umgebung& umgebung, std::stop_token stopp);
    ~Sitzung();
    Sitzung(const Sitzung&) = delete;
    Sitzung& operator=(const Sitzung&) = delete;

    const Umgebung& umgebung() const { return m_umgebung; }
    const std::stop_token& stopp() const { return m_stopp; }

    // Remembers a secret (and the forms in which a server may echo it).
    void geheim(const QByteArray& geheimnis);
    void geheim(const QString& geheimnis) { geheim(geheimnis.toUtf8()); }
    // `text` with every remembered secret replaced by "…".
    QByteArray geschwaerzt(QByteArray text) const;

    // Sends one request. Transport failures throw PayPalFehler, a stop Abgebrochen (and then
    // nothing is sent); any HTTP status is returned. A body over `hoechstens` is unreadable.
    Http::Ergebnis sende(Http::Anfrage anfrage, qsizetype hoechstens);

private:
    const Umgebung& m_umgebung;
    std::stop_token m_stopp;
    QList<QByteArray> m_geheimnisse;
};

// The moment in UTC as "%04d-%02d-%02dT%02d:%02d:%02d" followed by `zone` (fractions dropped).
QString utcText(const QDateTime& zeitpunkt, const char* zone);

// An https address with a host, or antwortUnlesbar.
QUrl adresse(const QString& text);

// Postings without the repeats of an earlier id; the first keeps its place.
QList<Posting> ohneDoppelte(const QList<Posting>& umsaetze);

// The later of `von` and three years back from now; zeitraumZuAlt when that is not before `bis`.
QDateTime abrufbeginn(const QDateTime& von, const QDateTime& bis);

// The REST branches of `umsaetze` (from a start already checked) and of `pruefe`.
Umsaetze umsaetzeRest(const Zugang& zugang, const QDateTime& start, const QDateTime& bis,
    const Fortschritt& fortschritt, Sitzung& sitzung);
void pruefeRest(const Zugang& zugang, Sitzung& sitzung);

} // namespace pq::PayPal
