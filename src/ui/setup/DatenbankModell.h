#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

class AccountStore;
class Arbeitsplatz;
class Einstellungen;

// The database tab: where the file lives, its size and last write, moving it, the daily
// backups and restoring one, the warning about another run holding the file open, and the
// reset sheet's flag. Everything about the file is read from the store and the file system
// when asked, nothing is cached.
class DatenbankModell : public QObject
{
    Q_OBJECT

public:
    struct Angaben
    {
        QString groesse;
        QString geaendert;
    };

    DatenbankModell(
        Einstellungen& einstellungen, AccountStore& store, Arbeitsplatz& arbeitsplatz, QObject* parent = nullptr);

    static QString ordnerNachricht();
    static QString sicherungenText();
    static QString keineSicherungText();
    static QString zuruecksetzenText();
    // The label of a backup: its day ("Heute, …", "Gestern, …", the weekday) or the bare name.
    static QString beschriftung(const QString& sicherung, const QDateTime& jetzt = QDateTime::currentDateTimeUtc());
    static QString groesseText(qint64 bytes);

    QString datei() const;
    // Absent while there is no database file.
    std::optional<Angaben> angaben() const;
    QString hinweis() const;
    QStringList sicherungen() const;
    // The warning while another run holds the database open; absent otherwise.
    std::optional<QString> sperrwarnung() const;
    bool zurueckAnStandardortSichtbar() const;
    bool zuruecksetzenAktiv() const;

    const std::optional<QString>& fehler() const { return m_fehler; }
    const std::optional<QString>& fragtNachSync() const { return m_fragtNachSync; }
    const std::optional<QString>& zumZurueckholen() const { return m_zumZurueckholen; }
    bool zeigtZuruecksetzen() const { return m_zeigtZuruecksetzen; }
    QString syncNachricht() const;
    QString zurueckholenNachricht() const;

    void setzeFehler(const std::optional<QString>& text);
    void setzeFragtNachSync(const std::optional<QString>& ordner);
    void setzeZumZurueckholen(const std::optional<QString>& sicherung);
    void setzeZeigtZuruecksetzen(bool zeigen);

    void zeigeDatei();
    void zeigeSicherungsordner();
    // The folder the user chose: moved into at once, or first asked about when a sync service holds it.
    void ordnerGewaehlt(const std::optional<QString>& ordner);
    // "Trotzdem dorthin".
    void syncBestaetigt();
    void verschiebe(const QString& nach);
    void zurueckAnStandardort();
    // "Zurückholen" in the confirmation.
    void zurueckholen();

Q_SIGNALS:
    void geaendert();

private:
    Einstellungen& m_einstellungen;
    AccountStore& m_store;
    Arbeitsplatz& m_arbeitsplatz;
    std::optional<QString> m_fehler;
    std::optional<QString> m_fragtNachSync;
    std::optional<QString> m_zumZurueckholen;
    bool m_zeigtZuruecksetzen = false;
};

} // namespace pq
