#pragma once

#include "model/MoneyMoneyUebernahme.h"
#include "model/Spaltenzuordnung.h"
#include "store/AccountStore.h"
#include "ui/main/Dateiimport.h"

#include <QFuture>
#include <QList>

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace pq {

template <class T> class Hintergrundauftrag;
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

    using Schliessen = std::function<void()>;
    // The import preview: the postings read, the accounts to choose from, the currency and the
    // file's suggestion; `uebernehmen` stores the postings and gives the store's count.
    using Uebernehmen
        = std::function<QFuture<int>(const std::optional<QString>& ziel, const std::optional<BankAccount>& neuesKonto,
            const QList<Category>& neueKategorien, const std::optional<Decimal>& kontostand)>;
    // The take-over from MoneyMoney stores the entries and gives what it took over.
    using MoneyMoneyUebernehmen = std::function<QFuture<AccountStore::Uebernommen>(
        const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neueKategorien)>;
    // The sheets; an empty one opens nothing.
    struct Importfabriken
    {
        std::function<QDialog*(QWidget& eltern, const MoneyMoneyImport::Ergebnis& ergebnis,
            const QList<BankAccount>& konten, const QString& waehrung, const std::optional<Importvorschlag>& vorschlag,
            Uebernehmen uebernehmen, Schliessen close)>
            importVorschau;
        // The column mapping of a table: its header row and the rows after it.
        std::function<QDialog*(QWidget& eltern, const QStringList& kopf, const CSV::Zeilen& proben,
            std::function<void(const Spaltenzuordnung::Zuordnung&)> uebernehmen, Schliessen close)>
            spaltenzuordnung;
        // The sheet "Datei wird gelesen" of a read that takes longer than a moment.
        std::function<QDialog*(QWidget& eltern, const QString& dateiname)> importLesen;
        // The take-over from MoneyMoney; `eltern` outlives the sheet and may own a take-over that
        // goes on after it has closed.
        std::function<QDialog*(QWidget& eltern, const QList<BankAccount>& konten, const QList<Category>& kategorien,
            MoneyMoneyUebernehmen uebernehmen, Schliessen close)>
            moneyMoney;
    };
    // The fields of the sheets; each change notifies through `felderGeaendert`. The postings read
    // (the preview shows while set), what a statement file says about its account and its
    // currency, a table to map (header first), the alert's message, and the previews of further
    // accounts of the same file, in turn.
    struct Felder
    {
        std::optional<MoneyMoneyImport::Ergebnis> importErgebnis;
        std::optional<Importvorschlag> importVorschlag;
        QString importWaehrung;
        std::optional<CSV::Zeilen> zumZuordnen;
        std::optional<QString> zuordnenHinweis; // the warning for the preview after the mapping
        std::optional<QString> importLiest; // the file's name while a long read shows its sheet
        std::optional<QString> importFehler;
        QList<Dateiimport::Vorschau> weitereImporte;
    };

    Importsteuerung(AccountStore& store, UIState& ui, Hauptbereich& bereich);
    ~Importsteuerung() override;

    void setzeImportfabriken(Importfabriken fabriken) { m_fabriken = std::move(fabriken); }
    const Felder& felder() const { return m_felder; }
    void aendere(const std::function<void(Felder&)>& aenderung);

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

Q_SIGNALS:
    void felderGeaendert();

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
    Importfabriken m_fabriken;
    Felder m_felder;
};

} // namespace pq
