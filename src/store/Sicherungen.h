#pragma once

#include "platform/UserError.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// Copies of the database file in the folder "Sicherungen" beside it: one backup per
// calendar day (local time), the seven newest kept; the copies made before a restore and
// before a reset, which are never pruned; and putting the old database aside when the user
// starts over. All copies are the encrypted file byte for byte, with mode 0600.
namespace Sicherungen {

inline QString ordnername()
{
    return QStringLiteral("Sicherungen");
}
inline constexpr int hoechstens = 7;
inline QString endung()
{
    return QStringLiteral("pqdb");
}
inline QString vorDerRuecksicherung()
{
    return QStringLiteral("vor-der-ruecksicherung.pqdb");
}

class RueckholFehler : public UserErrorBase<RueckholFehler>
{
public:
    enum class Fall { nichtGefunden };
    explicit RueckholFehler(Fall fall);
    Fall fall() const { return m_fall; }

private:
    Fall m_fall;
};

QString name(const QDateTime& fuer, const QString& basis = QStringLiteral("pennyquill"));
// The day in a backup name at 12:00 local time.
std::optional<QDateTime> datum(const QString& aus);
// The dated names, newest first.
QStringList sicherungen(const QStringList& namen);
QStringList zuLoeschen(const QStringList& namen, int behalte = hoechstens);
bool istFaellig(const QStringList& vorhandene, const QDateTime& jetzt);
QString ordner(const QString& neben);
QStringList vorhandene(const QString& neben);

// The day's backup of the database `datenbank`, made once per day from `inhalt`, the
// file's bytes as the unlock has just read them (so the file is not read a second time);
// nullopt when none was made. Every failure is silent: the unlock goes on without a backup.
std::optional<QString> sichereTaeglich(const QString& datenbank, QByteArrayView inhalt, const QDateTime& jetzt);
void raeumeAuf(const QString& sicherungsordner);

// Puts `sicherung` in place of the database. The current database is copied aside first
// ("vor-der-ruecksicherung.pqdb"); the backup is then copied to a temporary file beside
// the database and renamed over it, so a failure leaves the current database in place.
// Throws RueckholFehler or DateiFehler.
void hole(const QString& sicherung, const QString& zurueckNach);

// Copies the database into the backup folder as `als` + ".pqdb"; nullopt without a
// database file. Throws DateiFehler.
std::optional<QString> legeBeiseite(const QString& datenbank, const QString& als);

QString altbestandsordner(const QDateTime& fuer, int lauf);
// Moves the database and its backup folder into a new folder "Alte Datenbank …" beside
// it; nullopt when there was nothing to put aside. Throws DateiFehler.
std::optional<QString> legeAltenBestandBeiseite(const QString& datenbank, const QDateTime& jetzt);

qint64 groesse(const QString& datei);

} // namespace Sicherungen
} // namespace pq
