#pragma once

#include "ui/common/Arbeitsplatz.h"

#include <QStringList>

#include <optional>

namespace pq::test {

// Records what would be opened or shown on the desktop and answers the folder and save
// questions at once: with `antwort` and `speicherort` (nothing = cancelled).
class FalscherArbeitsplatz : public Arbeitsplatz
{
public:
    QStringList geoeffnet;
    QStringList gezeigt;
    QStringList nachrichten;
    std::optional<QString> antwort;
    // The last save question: proposed name and filters.
    QStringList speichernamen;
    QStringList speicherfilter;
    QString speicherendung;
    std::optional<QString> speicherort;

    void oeffne(const QString& pfad) override { geoeffnet.append(pfad); }
    void zeigeImDateimanager(const QString& pfad) override { gezeigt.append(pfad); }
    void waehleOrdner(QWidget&, const QString& nachricht, const std::optional<QString>&, Antwort a) override
    {
        nachrichten.append(nachricht);
        a(antwort);
    }
    void waehleSpeicherort(
        QWidget&, const QString& name, const QStringList& filter, const QString& endung, Antwort a) override
    {
        speichernamen.append(name);
        speicherfilter = filter;
        speicherendung = endung;
        a(speicherort);
    }
};

} // namespace pq::test
