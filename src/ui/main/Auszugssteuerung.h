#pragma once

#include "ui/main/Hauptzustand.h"

#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace pq {

class AccountStore;
class Arbeitsplatz;
class Hauptbereich;
class KontoauszuegeView;

// The statements: the archive page of the filed statements (all of them or one account's),
// the sidebar's statement actions, and the sheet of each account's statement switch. It lives
// as long as the split view it serves.
class Auszugssteuerung : public QObject
{
    Q_OBJECT

public:
    // The sheet of each account's statement switch; `setze(id, wert)` writes one.
    using Einstellungsfabrik = std::function<QDialog*(QWidget& eltern, const QList<BankAccount>& konten,
        std::function<void(const QString& id, bool wert)> setze, std::function<void()> schliessen)>;
    // The field of the sheet; each change notifies through `felderGeaendert`.
    struct Felder
    {
        bool zeigtAuszugseinstellungen = false;
    };

    Auszugssteuerung(AccountStore& store, Hauptbereich& bereich);

    // Without it the statement settings open nothing.
    void setzeEinstellungsfabrik(Einstellungsfabrik fabrik) { m_einstellungsfabrik = std::move(fabrik); }
    const Felder& felder() const { return m_felder; }
    void aendere(const std::function<void(Felder&)>& aenderung);

    // Opens and reveals the filed statements (the desktop's by default); it must outlive this.
    void verwendeArbeitsplatz(Arbeitsplatz& arbeitsplatz);
    // The statement archive page, once it has been shown; else null.
    KontoauszuegeView* auszugsseite() const { return m_auszugsseite; }
    // The statement switch of one account: an account that is gone changes nothing.
    void setzeAuszugsabruf(const QString& id, bool wert);

Q_SIGNALS:
    void felderGeaendert();

private:
    void zeigeAuszuege(const Detailwahl& wahl);
    bool gezeigt() const;

    AccountStore& m_store;
    Hauptbereich& m_bereich;
    Hauptzustand& m_zustand;
    Arbeitsplatz* m_arbeitsplatz;
    KontoauszuegeView* m_auszugsseite = nullptr;
    Einstellungsfabrik m_einstellungsfabrik;
    Felder m_felder;
};

} // namespace pq
