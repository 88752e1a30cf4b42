#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace pq {

// What windows ask of the desktop: opening a file, showing it in the file manager, and asking
// for a folder or for the place of a file to save. Tests hand in a fake that records the calls and answers at once.
class Arbeitsplatz
{
public:
    using Antwort = std::function<void(const std::optional<QString>& ordner)>;

    virtual ~Arbeitsplatz() = default;

    // Opens the file with the desktop's program for its type.
    virtual void oeffne(const QString& pfad) = 0;
    // Shows the file selected in the file manager; a file that does not exist yet opens its folder.
    virtual void zeigeImDateimanager(const QString& pfad) = 0;
    // Asks for a folder (folders only, new ones may be made) with a window-modal dialog above
    // `eltern`, whose confirm button reads "Hierher verschieben"; `antwort` gets the folder, or
    // nothing when the dialog was cancelled. Never blocks.
    virtual void waehleOrdner(
        QWidget& eltern, const QString& nachricht, const std::optional<QString>& start, Antwort antwort)
        = 0;

    // Asks where to save a file: a window-modal save dialog above `eltern` titled "Sichern" with the
    // name filters `filter` (e.g. "CSV-Text (*.csv)"), the name field set to `name`; folders may be
    // made. A name typed without extension gets `endung` (without the dot; empty: none) in the
    // dialog, so the dialog asks before it replaces a file of that name, and "Abbrechen" there
    // returns to it. `antwort` gets the chosen path, or nothing when the dialog was cancelled (a
    // lock cancels it too). Never blocks.
    virtual void waehleSpeicherort(
        QWidget& eltern, const QString& name, const QStringList& filter, const QString& endung, Antwort antwort)
        = 0;

    // The desktop's own services, and Qt's own folder and save dialogs, the same on every desktop.
    static Arbeitsplatz& system();
};

} // namespace pq
