#pragma once

#include <QFuture>
#include <QObject>
#include <functional>

namespace pq {

// The state under a sheet of the account and group dialogs: every change is told to the sheet,
// one save runs at a time, and the sheet closes once the store has finished.
class Blattmodell : public QObject
{
    Q_OBJECT

public:
    // True while a save is under way.
    bool sichert() const { return m_sichert; }
    // Closes the sheet without saving.
    void abbrechen();

Q_SIGNALS:
    void geaendert();

protected:
    Blattmodell(std::function<void()> close, QObject* parent);

    // Closes the sheet through the close it was given.
    void schliesse();
    // Applies `aenderung` and tells the sheet.
    void aendere(const std::function<void()>& aenderung);
    // Starts `speichern` unless a save is under way and closes once the store has finished; a
    // sheet closed meanwhile drops the rest. Without a store to save to the sheet only closes.
    void sichereUndSchliesse(const std::function<QFuture<void>()>& speichern);

private:
    std::function<void()> m_close;
    bool m_sichert = false;
};

} // namespace pq
