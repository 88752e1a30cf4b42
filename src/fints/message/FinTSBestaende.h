/*
 * Declares Bestandsauftrag, one order held at the bank, together with the builders of the two list
 * requests and the readers of their answers.
 */
#pragma once

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSKontobezug.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The lists of orders the bank holds: standing orders (HKCDB/HICDB) and scheduled single
// transfers (HKCSB/HICSB).
namespace pq::FinTS {

// One order held at the bank.
struct Bestandsauftrag
{
    // Decides which flags apply: standing orders set the detail fields and aussetzbar, scheduled
    // transfers only aenderbar and loeschbar.
    enum class Art { dauerauftrag, termin };

    Art art = Art::dauerauftrag;
    // The binary order data from element 3 of the answer.
    QByteArray pain;
    std::optional<QString> descriptor;
    std::optional<QString> auftragsidentifikation;
    // These five detail fields are only filled for standing orders.
    std::optional<QDate> ersteAusfuehrung;
    std::optional<QString> zeiteinheit;
    std::optional<int> turnus;
    std::optional<int> ausfuehrungstag;
    std::optional<QDate> letzteAusfuehrung;
    // Absent when the bank gives no yes or no.
    std::optional<bool> aenderbar;
    std::optional<bool> aussetzbar;
    std::optional<bool> loeschbar;

    bool operator==(const Bestandsauftrag&) const = default;
};

Segment dauerauftragsbestand(int nummer, int version, const Kontobezug& konto, const QStringList& formate,
    const std::optional<QString>& auftragsidentifikation, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt);

Segment terminbestand(int nummer, int version, const Kontobezug& konto, const QStringList& formate,
    std::optional<QDate> von, std::optional<QDate> bis, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt);

QList<Bestandsauftrag> bestaende(const Antwort& antwort);
std::optional<Bestandsauftrag> bestandsauftrag(const Segment& segment);

} // namespace pq::FinTS
