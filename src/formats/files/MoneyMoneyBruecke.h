#pragma once

#include "formats/files/MoneyMoneyPlist.h"
#include "model/MoneyMoneyBrueckeDaten.h"
#include "model/Wertpapier.h"
#include "platform/MoneyMoneyHost.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The questions to MoneyMoney and the readers of its answers (XML property lists). Every
// operation is synchronous and blocks until the host has answered; failures throw
// `MoneyMoneyBruecke::Fehler` and leave nothing behind. Safe on any thread as long as the
// host is.
namespace pq::MoneyMoneyBruecke {

// The first day when all transactions are wanted: 1 January 1980, local midnight.
QDateTime anfang();

bool istInstalliert(MoneyMoneyHost& host = MoneyMoneyHost::system());
// Runs one command; the answer text as UTF-8. Not installed, an error and an empty answer
// each throw their `Fehler`.
QByteArray frage(const QString& befehl, MoneyMoneyHost& host = MoneyMoneyHost::system());

QList<Eintrag> konten(MoneyMoneyHost& host = MoneyMoneyHost::system());
QList<Kategorieeintrag> kategorien(MoneyMoneyHost& host = MoneyMoneyHost::system());
// The account's transactions from `ab` on (none: from `anfang`); categories new to
// `vorhandeneKategorien` are made once each.
Ausbeute umsaetze(const QString& konto, const std::optional<QDateTime>& ab, const QList<Category>& vorhandeneKategorien,
    MoneyMoneyHost& host = MoneyMoneyHost::system());
QList<Wertpapier> depot(const QString& konto, MoneyMoneyHost& host = MoneyMoneyHost::system());

// The commands, as sent. The account commands throw `unlesbar("unerwartete Kontokennung")`
// for a `kennung` with other characters than letters, digits and "-".
QString befehlUmsaetze(const QString& konto, const std::optional<QDateTime>& ab);
QString befehlDepot(const QString& konto);

// Readers of one answer each.
QList<Eintrag> kontenAusPlist(QByteArrayView bytes);
QList<Kategorieeintrag> kategorienAusPlist(QByteArrayView bytes);
// `jetzt` becomes each posting's `addedAt`.
Ausbeute umsaetzeAusPlist(QByteArrayView bytes, const QList<Category>& vorhandeneKategorien,
    const QDateTime& jetzt = QDateTime::currentDateTimeUtc());
QList<Wertpapier> depotAusPlist(QByteArrayView bytes);

// Value readers. `text`: a string trimmed at both ends, else empty. `zahl`: an integer or
// real read from its text and rounded to four places (half away from zero), else none.
QString text(const Plist::Wert* wert);
std::optional<Decimal> zahl(const Plist::Wert* wert);
// MoneyMoney's category path (parts split at "\") as one name joined by " / ".
QString kategoriename(const QString& pfad);
// The local calendar day as "yyyy-MM-dd".
QString tagstring(const QDateTime& tag);

} // namespace pq::MoneyMoneyBruecke
