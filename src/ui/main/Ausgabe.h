#pragma once

#include "formats/files/Exportformat.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "reports/Berichtsausgabe.h"
#include "ui/common/Sichern.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

class QWidget;

namespace pq {

namespace Ausgabe {

// The name every export file is offered under.
inline QString exportname()
{
    return QStringLiteral("Pennyquill-Umsaetze");
}

// The type the file of the format is offered as.
Dateityp dateityp(const Exportformat& format);
// The chosen accounts in tree order.
QList<BankAccount> gewaehlteKonten(const QList<BankAccount>& alle, const QSet<QString>& ids);
// The file of the format over the accounts, made now.
QByteArray exportdaten(const Exportformat& format, const QList<BankAccount>& konten, const QList<Category>& kategorien,
    const QDateTime& jetzt = QDateTime::currentDateTimeUtc());

} // namespace Ausgabe
} // namespace pq
