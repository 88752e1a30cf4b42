#pragma once

#include "ui/main/Dateiimport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace pq {

template <class T> class Hintergrundauftrag;
class AccountStore;
class Hauptbereich;
class Hauptzustand;
class UIState;

// Postings brought in. "Umsätze importieren …": asks for the file, reads it on a worker thread
// and shows the preview, the column mapping, the sheet of a long read or the alert, each as a
// sheet of the split view built by its factories. A read that ends after a lock or a newer
// import is dropped; a lock that drops an import says so once the database is open again. And
// the take-over from MoneyMoney, shown while `UIState::zeigeMoneyMoney` is set. It lives as long
// as the split view it serves.
class Importsteuerung : public QObject
{
    Q_OBJECT

public:
    // Asks for the one file to import (`filter`: the dialog's name filters); calls `gewaehlt`
    // with its path, or not at all when the user cancels.
    using Dateiwaehler = std::function<void(
        QWidget& eltern, const QStringList& filter, std::function<void(const QString& pfad)> gewaehlt)>;

    Importsteuerung(AccountStore& store, UIState& ui, Hauptbereich& bereich);
    ~Importsteuerung() override;

    // The file dialog of "Umsätze importieren …" (a QFileDialog by default).
    void setzeDateiwaehler(Dateiwaehler waehler) { m_dateiwaehler = std::move(waehler); }
    // Reads the file on a worker thread and shows the preview, the mapping or the alert.
    void importiere(const QString& pfad);
    // True while a file is being read.
    bool liestImport() const { return m_importLaeuft; }
    // True until every read started has reported its end, also one that was called off.
    bool leserLaeuft() const { return m_offeneLeser > 0; }
    // How long a file is read before its sheet "Datei wird gelesen" shows, in milliseconds.
    void setzeLesenZeigenNach(int millisekunden) { m_lesenZeigenNach = millisekunden; }

private:
    void baueBlaetter();
    void baueMoneyMoneyBlatt();
    void oeffneImport();
    void zeigeGelesen(Dateiimport::Gelesen gelesen);
    // Reads on a worker thread; the result shows in the import sheets, an error in the alert.
    void liesImHintergrund(std::function<Dateiimport::Gelesen()> lesen);
    void importAbbrechen();
    void stoppeLeser();
    void zeigeNaechstenImport();
    void verwirfBeimSperren();

    AccountStore& m_store;
    UIState& m_ui;
    Hauptbereich& m_bereich;
    Hauptzustand& m_zustand;
    Dateiwaehler m_dateiwaehler;
    // The reads started; one that is dropped runs to its end on its own thread.
    std::vector<std::unique_ptr<Hintergrundauftrag<Dateiimport::Gelesen>>> m_importe;
    int m_importLauf = 0;
    int m_offeneLeser = 0; // reads started whose end has not been reported yet
    bool m_importLaeuft = false;
    QString m_importDatei; // the name of the file read last, for the sheet of a long read
    int m_lesenZeigenNach = 800;
};

} // namespace pq
