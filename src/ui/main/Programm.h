#pragma once

#include "fints/dialog/FinTSDienst.h"

#include <QObject>
#include <memory>

namespace pq {

class AbrufSteuerung;
class AccountStore;
class Arbeitsplatz;
class Auftragssteuerung;
class Auszugsdrucker;
class Auszugssteuerung;
class Ausgabesteuerung;
class AutoLock;
class Bankaktionen;
class Bankdienst;
class Einstellungen;
class Fensterregister;
class Hauptfenster;
class Importsteuerung;
class Kategoriensteuerung;
class Kontenblaetter;
class Meldungsquelle;
class Protokoll;
class Ruhesignale;
class Schluesselbund;
class Sperrwache;
class SystemSichern;
class TanCoordinator;
class UIState;
class Vorlagensteuerung;

// The program as it runs: the main window with every sheet factory, window and hook it
// offers, the window registry, the automatic lock and the accent colour. main() builds one
// after the single-instance check; end-to-end tests build it the same way over a store in a
// temporary folder, a throwaway keyring and a scripted bank. Whatever the program can open is
// registered here, so a slot left empty is a window not built yet.
class Programm : public QObject
{
    Q_OBJECT

public:
    struct Eingaben
    {
        AccountStore& store;
        Einstellungen& einstellungen;
        Schluesselbund& schluesselbund;
        // The bank's connection settings; its keyring and settings are set to the two above
        // where left empty.
        FinTSDienst::Umgebung umgebung = {};
        // Null: the shared one.
        UIState* ui = nullptr;
        // Null: the shared log.
        Protokoll* protokoll = nullptr;
        // The maker's messages; none are looked up without one.
        Meldungsquelle* meldungen = nullptr;
        // Sleep and screen-lock signals for the automatic lock; none: only the idle timer.
        Ruhesignale* ruhe = nullptr;
        // Null: the FinTS service over `umgebung`.
        std::shared_ptr<Bankdienst> bank;
        // What the windows ask of the bank; null: the program's own fetch and orders over `bank`.
        Bankaktionen* bankaktionen = nullptr;
        // The desktop's dialogs and file actions; null: the system's.
        Arbeitsplatz* arbeitsplatz = nullptr;
    };

    explicit Programm(Eingaben eingaben, QObject* parent = nullptr);
    ~Programm() override;

    Hauptfenster& hauptfenster() const { return *m_hauptfenster; }
    TanCoordinator& tan() const { return *m_tan; }
    // The fetch and the orders at the bank; its progress and notices show in the main window.
    AbrufSteuerung& abrufSteuerung() const { return *m_abruf; }
    UIState& ui() const { return m_ui; }
    Fensterregister& fenster() const { return *m_fenster; }
    AutoLock& autoLock() const { return *m_autoLock; }
    Sperrwache& sperrwache() const { return *m_sperrwache; }
    const FinTSDienst::Umgebung& umgebung() const { return m_umgebung; }
    // The concerns of the split view beside its detail column; each lives as long as the main window.
    Importsteuerung& importsteuerung() const { return *m_import; }
    Ausgabesteuerung& ausgabesteuerung() const { return *m_ausgabe; }
    Auftragssteuerung& auftragssteuerung() const { return *m_auftraege; }
    Vorlagensteuerung& vorlagensteuerung() const { return *m_vorlagen; }
    Auszugssteuerung& auszugssteuerung() const { return *m_auszuege; }
    Kontenblaetter& kontenblaetter() const { return *m_konten; }
    Kategoriensteuerung& kategoriensteuerung() const { return *m_kategorien; }

    // Shows the main window and starts the idle timer of the automatic lock.
    void zeige();

private:
    void registriereFenster();
    void registriereBlaetter();
    void registriereTanAbfrage();
    void registriereAustausch();

    AccountStore& m_store;
    Einstellungen& m_einstellungen;
    Schluesselbund& m_schluesselbund;
    FinTSDienst::Umgebung m_umgebung;
    UIState& m_ui;
    Protokoll& m_protokoll;
    Meldungsquelle* m_meldungen;
    std::unique_ptr<TanCoordinator> m_tan;
    // Made before the windows that reach the bank, and gone after them.
    std::unique_ptr<AbrufSteuerung> m_abruf;
    std::unique_ptr<Fensterregister> m_fenster;
    std::unique_ptr<AutoLock> m_autoLock;
    std::unique_ptr<Auszugsdrucker> m_auszugsdrucker;
    Arbeitsplatz& m_arbeitsplatz;
    std::unique_ptr<SystemSichern> m_sichern;
    std::unique_ptr<Hauptfenster> m_hauptfenster;
    std::unique_ptr<Sperrwache> m_sperrwache;
    Importsteuerung* m_import = nullptr;
    Ausgabesteuerung* m_ausgabe = nullptr;
    Auftragssteuerung* m_auftraege = nullptr;
    Vorlagensteuerung* m_vorlagen = nullptr;
    Auszugssteuerung* m_auszuege = nullptr;
    Kontenblaetter* m_konten = nullptr;
    Kategoriensteuerung* m_kategorien = nullptr;
};

} // namespace pq
