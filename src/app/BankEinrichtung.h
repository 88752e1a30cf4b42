#pragma once

#include "fints/dialog/BankZugangSpeicher.h"
#include "fints/message/FinTSBenutzerparameter.h"
#include "model/BankInfo.h"

#include <QList>
#include <QString>

namespace pq {

// One account the bank reported in the bank wizard, with what the user chose for it there.
struct KontoUebernahme
{
    FinTS::GemeldetesKonto konto;
    bool uebernehmen = true;
    QString name;
    QString symbol;
    QString farbe;
    bool bereitsVorhanden = false;

    bool operator==(const KontoUebernahme&) const = default;
};

// What the bank wizard hands the main window when it completes: the bank, the access it has
// stored, the account group for the bank's accounts and the ticked accounts that were not in the
// tree when the wizard showed them.
struct BankEinrichtung
{
    BankInfo bank;
    Bankzugang zugang;
    QString gruppenname;
    QList<KontoUebernahme> konten;

    bool operator==(const BankEinrichtung&) const = default;
};

} // namespace pq
