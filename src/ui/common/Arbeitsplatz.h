#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace pq {

// What windows ask of the desktop: showing a file in the file manager and asking
// for a folder. Tests hand in a fake that records the calls and answers at once.
class Arbeitsplatz
{
public:
    using Antwort = std::function<void(const std::optional<QString>& ordner)>;

    virtual ~Arbeitsplatz() = default;

    // Shows the file selected in the file manager; a file that does not exist yet opens its folder.
    virtual void zeigeImDateimanager(const QString& pfad) = 0;
    // Asks for a folder (folders only, new ones may be made) with a window-modal dialog above
    // `eltern`, whose confirm button reads "Hierher verschieben"; `antwort` gets the folder, or
    // nothing when the dialog was cancelled. Never blocks.
    virtual void waehleOrdner(
        QWidget& eltern, const QString& nachricht, const std::optional<QString>& start, Antwort antwort)
        = 0;

    // The desktop's own services and a non-native folder dialog.
    static Arbeitsplatz& system();
};

} // namespace pq
