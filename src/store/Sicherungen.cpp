/*
 * Names, finds, writes, prunes and restores dated copies of the database file in a folder beside
 * it. Each backup is named base-YYYY-MM-DD.pqdb from the local date. datum() parses that form
 * back, and sicherungen() keeps only names it accepts, so fixed names such as the pre-restore copy
 * are never listed or pruned. sichereTaeglich() checks the day first, writes atomically, then
 * prunes to the newest seven. legeAltenBestandBeiseite() moves the database and its folder into a
 * fresh owner-only folder.
 */
#include "store/Sicherungen.h"

#include "platform/Dateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace pq::Sicherungen {

namespace {

// Pads with leading zeros to `breite` digits in base 10: month 3 with width 2 gives "03".
QString zweistellig(int zahl, int breite)
{
    return QStringLiteral("%1").arg(zahl, breite, 10, QChar(u'0'));
}

// Accepts only an optional sign and one to nine digits, so the result always fits an int. Inputs
// such as "2a", "" or a ten-digit run give nullopt instead of toInt()'s silent 0.
std::optional<int> ganzzahl(const QString& text)
{
    static const QRegularExpression muster(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!muster.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// Hidden files count too; the names are returned relative to `ordner`.
QStringList namenIn(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden);
}

// The calendar day in local time, zero-padded so that names with one base sort by date as strings.
QString tag(const QDateTime& zeitpunkt)
{
    const QDate d = zeitpunkt.toLocalTime().date();
    return zweistellig(d.year(), 4) + u'-' + zweistellig(d.month(), 2) + u'-' + zweistellig(d.day(), 2);
}

// Turns a failed rename into a DateiFehler instead of a false return value.
void verschiebe(const QString& von, const QString& nach)
{
    if (!QDir().rename(von, nach))
        throw DateiFehler::nichtVerschoben(von, nach, QStringLiteral("Umbenennen fehlgeschlagen"));
}

} // namespace

RueckholFehler::RueckholFehler(Fall fall)
    : UserErrorBase(QStringLiteral("Diese Sicherung gibt es nicht mehr."))
    , m_fall(fall)
{
}

QString name(const QDateTime& fuer, const QString& basis)
{
    return basis + u'-' + tag(fuer) + u'.' + endung();
}

// Splitting on dashes and reading the last three parts lets the base itself contain dashes. At
// least four parts are needed, so "vor-der-ruecksicherung.pqdb" (three parts) is rejected. Month
// and day are range-checked before QDate, which then also rejects a day 31 in a 30-day month.
std::optional<QDateTime> datum(const QString& aus)
{
    QString rest = aus;
    if (rest.endsWith(u'.' + endung()))
        rest.chop(endung().size() + 1);
    const QStringList teile = rest.split(u'-', Qt::SkipEmptyParts);
    if (teile.size() < 4)
        return std::nullopt;
    const auto jahr = ganzzahl(teile[teile.size() - 3]);
    const auto monat = ganzzahl(teile[teile.size() - 2]);
    const auto tagnummer = ganzzahl(teile[teile.size() - 1]);
    if (!jahr || !monat || !tagnummer || *monat < 1 || *monat > 12 || *tagnummer < 1 || *tagnummer > 31)
        return std::nullopt;
    const QDate d(*jahr, *monat, *tagnummer);
    if (!d.isValid())
        return std::nullopt;
    return QDateTime(d, QTime(12, 0));
}

QStringList sicherungen(const QStringList& namen)
{
    QStringList ergebnis;
    for (const QString& n : namen)
        if (datum(n))
            ergebnis.append(n);
    // Descending string order; for names that share one base and carry zero-padded dates, this is
    // newest first.
    std::sort(ergebnis.begin(), ergebnis.end(), [](const QString& a, const QString& b) { return b < a; });
    return ergebnis;
}

QStringList zuLoeschen(const QStringList& namen, int behalte)
{
    const QStringList sortiert = sicherungen(namen);
    // Everything after the first `behalte` names goes. With nine backups and behalte 7 the two
    // oldest are returned, and with seven or fewer none are. A negative `behalte` returns all of
    // them.
    return sortiert.size() > behalte ? sortiert.mid(std::max(behalte, 0)) : QStringList();
}

bool istFaellig(const QStringList& vorhandene, const QDateTime& jetzt)
{
    // Due unless a listed backup carries today's local date; sicherungen() has already dropped
    // names that don't parse, so dereferencing datum() is valid.
    const QDate heute = jetzt.toLocalTime().date();
    for (const QString& n : sicherungen(vorhandene))
        if (datum(n)->date() == heute)
            return false;
    return true;
}

QString ordner(const QString& neben)
{
    return QFileInfo(neben).absolutePath() + u'/' + ordnername();
}

QStringList vorhandene(const QString& neben)
{
    // Full paths, newest first.
    const QString verzeichnis = ordner(neben);
    QStringList ergebnis;
    for (const QString& n : sicherungen(namenIn(verzeichnis)))
        ergebnis.append(verzeichnis + u'/' + n);
    return ergebnis;
}

std::optional<QString> sichereTaeglich(const QString& datenbank, QByteArrayView inhalt, const QDateTime& jetzt)
{
    // Without a database there is nothing to back up. The due check comes before the folder is
    // created, so a day that already has its backup touches nothing.
    if (!QFileInfo::exists(datenbank))
        return std::nullopt;
    const QString verzeichnis = ordner(datenbank);
    if (!istFaellig(namenIn(verzeichnis), jetzt))
        return std::nullopt;
    if (!Dateien::legeOrdnerAn(verzeichnis))
        return std::nullopt;
    // Named from `jetzt`, the same day istFaellig() has just checked.
    const QString ziel = verzeichnis + u'/' + name(jetzt);
    try {
        // Written to a temporary file and renamed: a backup is never half there.
        Dateien::schreibeAtomar(ziel, inhalt);
    } catch (const UserError&) {
        return std::nullopt;
    }
    // Pruning follows the write, so today's copy counts among the seven kept.
    raeumeAuf(verzeichnis);
    return ziel;
}

void raeumeAuf(const QString& sicherungsordner)
{
    QDir verzeichnis(sicherungsordner);
    // The names are relative; QDir::remove resolves them inside the backup folder.
    for (const QString& n : zuLoeschen(namenIn(sicherungsordner)))
        verzeichnis.remove(n);
}

void hole(const QString& sicherung, const QString& zurueckNach)
{
    if (!QFileInfo::exists(sicherung))
        throw RueckholFehler(RueckholFehler::Fall::nichtGefunden);
    // Only an existing database is set aside, under the fixed pre-restore name. datum() never
    // parses that name, so pruning never removes it.
    if (QFileInfo::exists(zurueckNach)) {
        const QString verzeichnis = ordner(zurueckNach);
        Dateien::legeOrdnerAn(verzeichnis);
        Dateien::kopiere(zurueckNach, verzeichnis + u'/' + vorDerRuecksicherung());
    }
    // The database is never removed first: the backup goes to a temporary file beside it,
    // which replaces the database only when complete.
    Dateien::kopiere(sicherung, zurueckNach);
}

std::optional<QString> legeBeiseite(const QString& datenbank, const QString& als)
{
    if (!QFileInfo::exists(datenbank))
        return std::nullopt;
    const QString verzeichnis = ordner(datenbank);
    if (!Dateien::legeOrdnerAn(verzeichnis))
        throw DateiFehler::ordnerFehlt(verzeichnis);
    // Unlike the daily backup, a missing folder here throws instead of returning nullopt.
    const QString ziel = verzeichnis + u'/' + als + u'.' + endung();
    Dateien::kopiere(datenbank, ziel);
    return ziel;
}

// Later runs on the same day get a number: run 1 gives "Alte Datenbank <day>", run 3 gives "Alte
// Datenbank <day> (3)".
QString altbestandsordner(const QDateTime& fuer, int lauf)
{
    QString n = QStringLiteral("Alte Datenbank ") + tag(fuer);
    if (lauf > 1)
        n += QStringLiteral(" (") + QString::number(lauf) + u')';
    return n;
}

std::optional<QString> legeAltenBestandBeiseite(const QString& datenbank, const QDateTime& jetzt)
{
    const bool mitDatei = QFileInfo::exists(datenbank);
    const QString sicherungsordner = ordner(datenbank);
    const bool mitSicherungen = QFileInfo::exists(sicherungsordner);
    // There is nothing to put aside when neither the file nor its backup folder exists.
    if (!mitDatei && !mitSicherungen)
        return std::nullopt;
    const QString eltern = QFileInfo(datenbank).absolutePath();
    int lauf = 1;
    QString neu = eltern + u'/' + altbestandsordner(jetzt, lauf);
    // Counts up until a free name is found, so earlier folders from the same day stay untouched.
    while (Dateien::vorhanden(neu))
        neu = eltern + u'/' + altbestandsordner(jetzt, ++lauf);
    // The new folder can be read, written and entered by its owner only.
    if (!QDir().mkdir(neu, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw DateiFehler::ordnerFehlt(neu);
    // The file and the folder are moved by rename and keep their own names inside the new folder.
    if (mitDatei)
        verschiebe(datenbank, neu + u'/' + QFileInfo(datenbank).fileName());
    if (mitSicherungen)
        verschiebe(sicherungsordner, neu + u'/' + ordnername());
    return neu;
}

qint64 groesse(const QString& datei)
{
    const QFileInfo info(datei);
    // A missing file reports 0, the same as an empty one.
    return info.exists() ? info.size() : 0;
}

} // namespace pq::Sicherungen
