#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

class Protokoll;

// The state of the log window: the day files as last listed (newest first), the day shown and its
// text as last read, and the position of the on/off switch. Snapshots: nothing watches the folder.
class ProtokollModell : public QObject
{
    Q_OBJECT

public:
    // Larger day files are not shown; a log that size is no longer read by a person.
    static constexpr qsizetype hoechstenBytes = 256 * 1024 * 1024;

    // Reads nothing but the log's switch.
    explicit ProtokollModell(Protokoll& protokoll, QObject* parent = nullptr);

    const QStringList& dateien() const { return m_dateien; }
    const std::optional<QString>& gewaehlt() const { return m_gewaehlt; }
    const QString& inhalt() const { return m_inhalt; }
    bool aktiv() const { return m_aktiv; }
    Protokoll& protokoll() const { return m_protokoll; }

    // Lists the day files again; keeps the chosen day while its file exists, else the newest.
    void lade();
    // Shows another day (one of `dateien`, or none).
    void waehle(const std::optional<QString>& datei);
    // Switches the log and writes the change into it while it is on, then lists again.
    void setzeAktiv(bool aktiv);
    // Deletes every day file and lists again.
    void loescheAlle();
    // Writes the shown text to `ziel` as one step, owner-only; throws DateiFehler when that fails,
    // leaving the target as it was.
    void sichere(const QString& ziel) const;

    // "Donnerstag, 10. Dezember 2026" for a day file, the file name for any other file.
    static QString tagestitel(const QString& datei);
    // The texts of the empty state for the switch's position.
    static QString leerTitel(bool aktiv);
    static QString leerText(bool aktiv);

Q_SIGNALS:
    void geaendert();

private:
    void leseDatei();

    Protokoll& m_protokoll;
    QStringList m_dateien;
    std::optional<QString> m_gewaehlt;
    QString m_inhalt;
    bool m_aktiv;
};

} // namespace pq
