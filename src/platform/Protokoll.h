#pragma once

#include "platform/Einstellungsschluessel.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

class Einstellungen;

// The daily log of the bank dialogue and a few other events, one file per day, with PIN,
// TAN and passwords masked before anything is written. One shared instance serves every
// thread: masking and formatting run outside the lock, appends one after another.
class Protokoll
{
public:
    static constexpr int hoechstens = 7;
    static QString schluessel() { return Einstellungsschluessel::protokollAktiv(); }
    static QString vorsilbe() { return QStringLiteral("pennyquill-"); }
    static QString endung() { return QStringLiteral("log"); }

    // `ordner` defaults to a private folder in the system's temporary directory (until the
    // store's start points the log at the program folder); `aktiv` to `vorgabe`.
    explicit Protokoll(std::optional<QString> ordner = std::nullopt, std::optional<bool> aktiv = std::nullopt);

    static Protokoll& geteilt();

    // The stored switch; true when absent.
    static bool vorgabe(const Einstellungen& einstellungen);

    bool aktiv() const;
    // Also stores the switch in the shared settings, so that it survives a restart.
    void setzeAktiv(bool aktiv);
    QString ordner() const;
    void setzeOrdner(const QString& ordner);

    // Masks, formats and appends one entry when the log is on. Never fails visibly.
    void schreibe(const QString& text, const QString& bereich = QStringLiteral("Bank"),
        const QDateTime& zeitpunkt = QDateTime::currentDateTime());

    QString datei(const QDateTime& fuer = QDateTime::currentDateTime()) const;
    // The existing day files, newest first.
    QStringList dateien() const;
    bool vorhanden() const { return !dateien().isEmpty(); }
    qint64 groesse() const;
    // Deletes every day file of the folder; other files stay.
    void leeren();

    static QString maskiere(const QString& text);
    static QString zeile(const QDateTime& zeitpunkt, const QString& bereich, const QString& text);
    static QString kopf(const QDateTime& zeitpunkt);
    static QString dateiname(const QDateTime& fuer);
    // The day of a day-file name at 12:00 local time; nullopt for any other name.
    static std::optional<QDateTime> datum(const QString& name);
    static QStringList protokolle(const QStringList& namen);
    static QStringList zuLoeschen(const QStringList& namen, int behalte = hoechstens);
    static void raeumeAuf(const QString& ordner);

private:
    void haenge(const QString& text, const QString& ordner, const QDateTime& zeitpunkt);

    mutable QMutex m_sperre;
    QString m_ordner;
    bool m_aktiv;
};

} // namespace pq
