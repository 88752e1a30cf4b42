#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Decimal.h"

#include <QList>
#include <QMap>
#include <QString>

namespace pq {

// One account with the number of its filed statements.
struct Auszugsbestand
{
    BankAccount konto;
    int anzahl = 0;

    bool operator==(const Auszugsbestand&) const = default;
};

// The statements rows under one group name.
struct Auszugsgruppe
{
    QString bank; // the name of the group that holds the accounts directly, or "Weitere Konten"
    QList<Auszugsbestand> konten;

    bool operator==(const Auszugsgruppe&) const = default;
};

// The texts and groupings of the sidebar rows, as plain functions.
namespace Sidebartexte {

QString gruppenhilfe(const AccountGroup& gruppe);
QString gruppenhilfe(const QString& name, qsizetype anzahlKonten);
QString kontohilfe(const BankAccount& konto, bool imAbruf);
QString fehlerhilfe(const QString& fehler, bool saldoTrotzFehler = false);
QString kategorienhilfe(const QString& name);

// The statements grouped by the name of the group that directly holds each account ("Weitere
// Konten" for accounts directly in the root), equal names merged, sorted by name (localised,
// case-insensitive, stable).
QList<Auszugsgruppe> auszuegeNachBank(const AccountGroup& root, const QList<Auszugsbestand>& auszuege);

} // namespace Sidebartexte
} // namespace pq
