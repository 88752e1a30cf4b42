#pragma once

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSKontobezug.h"
#include "fints/message/FinTSLesen.h" // tagText

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

// Statement requests (HKKAZ for MT940, HKCAZ for camt) and the readers of their replies.
namespace pq::FinTS {

enum class Umsatzformat { mt940, camt };

// What one statement reply delivered.
struct Umsatzantwort
{
    Umsatzformat format = Umsatzformat::mt940;
    std::optional<QByteArray> gebucht;
    std::optional<QByteArray> vorgemerkt;
    // The continuation point of return code 3040; nothing when no more data follow.
    std::optional<QString> aufsetzpunkt;
    std::optional<QString> descriptor;
    QList<QByteArray> camtDokumente;
    // False when the bank had more pages than were fetched (a page limit, a repeated
    // continuation point) or carried the request out only in part (3997): what is missing
    // must not be read as removed.
    bool vollstaendig = true;
    // True when pages the bank still had were not fetched: the statements read then end
    // before the bank's newest, and their last closing balance need not be today's.
    bool seitenFehlen = false;
    // What ended the continuation when a later page was refused or lost: the pages before it
    // are here, and `seitenFehlen` is set. None when no page failed.
    std::exception_ptr folgeseitenfehler;

    bool istLeer() const;
    std::optional<QString> gebuchterText() const;
    std::optional<QString> vorgemerkterText() const;

    bool operator==(const Umsatzantwort&) const = default;
};

Segment umsatzauftrag(int nummer, int version, const Kontobezug& konto, std::optional<QDate> von,
    std::optional<QDate> bis, std::optional<int> hoechstens, const std::optional<QString>& aufsetzpunkt);

Segment camtAuftrag(int nummer, int version, const Kontobezug& konto, const QStringList& formate,
    std::optional<QDate> von, std::optional<QDate> bis, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt);

Umsatzantwort umsaetze(const Antwort& antwort);
Umsatzantwort camtUmsaetze(const Antwort& antwort);

// Appends one MT940 chunk to the text gathered so far. Banks cut MT940 text at segment and
// page boundaries without a trailing line break; joined bare, the last line of one chunk and
// the first tag of the next would merge into one field and a balance or posting would be lost.
// A line break is put in between whenever neither side has one.
void mt940Anfuegen(QByteArray& text, const QByteArray& stueck);

// The continuation point of a reply: the first parameter of its first code 3040, when not empty.
std::optional<QString> aufsetzpunkt(const Antwort& antwort);

// The short name of a format for log lines ("ohne Format" when there is none).
QString kurzform(const std::optional<QString>& format);

// The bytes of the first part of element `index` when it is binary and not empty.
std::optional<QByteArray> binaer(const Segment& segment, qsizetype index);

} // namespace pq::FinTS
