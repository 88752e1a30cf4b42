#pragma once

#include "fints/message/FinTSNachricht.h"

#include <QList>
#include <QString>
#include <optional>

// The two-step TAN methods a bank announces in HITANS.
namespace pq::FinTS {

struct TanVerfahren
{
    QString sicherheitsfunktion;
    QString tanProzess;
    QString technischeID;
    std::optional<QString> dkVerfahren;
    QString name;
    std::optional<int> maximaleTanLaenge;
    std::optional<QString> textEingabe;
    bool mediumNoetig = false;
    std::optional<int> anzahlAktiverMedien;
    std::optional<int> hoechstensAbfragen;
    std::optional<int> wartezeitErsteAbfrage;
    std::optional<int> wartezeitWeitereAbfragen;
    int hitansVersion = 0;

    // An approval in the bank's app instead of a TAN.
    bool istEntkoppelt() const;

    bool operator==(const TanVerfahren&) const = default;
};

struct TanVerfahrenliste
{
    QList<TanVerfahren> verfahren;
    // Whether the one-step method is allowed; nothing when the segment cannot be read at all.
    std::optional<bool> einschrittErlaubt;
};

TanVerfahrenliste tanVerfahren(const Segment& hitans);

} // namespace pq::FinTS
