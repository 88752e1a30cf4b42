#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Kategorienbericht.h"
#include "model/Kontenbericht.h"
#include "ui/main/Ausgabe.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace pq {

class AccountStore;
class Hauptbereich;
class Hauptzustand;
class UIState;

// What leaves the program as a file or on paper: the export sheet and the two report sheets of
// the split view, the export file of the chosen accounts, and a report printed or offered as
// PDF or CSV through the save panel. It lives as long as the split view it serves.
class Ausgabesteuerung : public QObject
{
    Q_OBJECT

public:
    // The export sheet: the tree, the preselected account, the chosen accounts and format
    // (each written back through its setter), `exportieren` and `close`.
    struct Exportbindung
    {
        QSet<QString> gewaehlt;
        Exportformat format;
        std::function<void(const QSet<QString>&)> setzeGewaehlt;
        std::function<void(const Exportformat&)> setzeFormat;
        std::function<void()> exportieren;
        std::function<void()> close;
    };
    using Exportfabrik = std::function<QDialog*(
        QWidget& eltern, const AccountGroup& wurzel, const std::optional<QString>& vorauswahl, Exportbindung bindung)>;
    // The report sheets hand back the report and its output.
    using Kontenberichtfabrik = std::function<QDialog*(QWidget& eltern, const AccountGroup& wurzel,
        std::function<void(const Kontenbericht::Bericht&, Berichtsausgabe)> sichern, std::function<void()> close)>;
    using Kategorienberichtfabrik = std::function<QDialog*(QWidget& eltern, const QList<Category>& kategorien,
        const QList<BankAccount>& konten,
        std::function<void(const Kategorienbericht::Bericht&, Berichtsausgabe)> sichern, std::function<void()> close)>;
    struct Ausgabefabriken
    {
        Exportfabrik exportieren;
        Kontenberichtfabrik kontenbericht;
        Kategorienberichtfabrik kategorienbericht;
    };
    // The print functions of the two reports (the system's print dialog by default).
    struct Berichtsdrucker
    {
        std::function<void(const Kontenbericht::Bericht&)> konten;
        std::function<void(const Kategorienbericht::Bericht&)> kategorien;
    };

    // The format kept from one export to the next, the accounts chosen while the export sheet
    // is open, and the name the save panel offers for a report; each change notifies through
    // `felderGeaendert`.
    struct Felder
    {
        Exportformat exportFormat;
        QSet<QString> exportKonten;
        QString berichtName = QStringLiteral("Kontenübersicht");
    };

    Ausgabesteuerung(AccountStore& store, UIState& ui, Hauptbereich& bereich);

    void setzeAusgabefabriken(Ausgabefabriken fabriken) { m_ausgabefabriken = std::move(fabriken); }
    const Felder& felder() const { return m_felder; }
    void aendere(const std::function<void(Felder&)>& aenderung);
    // The save panel of exports and reports; it must outlive this (the system's by default).
    void verwendeSichern(Sichern& sichern) { m_sichern = &sichern; }
    void setzeBerichtsdrucker(Berichtsdrucker drucker) { m_drucker = std::move(drucker); }
    // Builds the export file of the chosen accounts in tree order and offers it for saving.
    void exportVorbereiten(const QSet<QString>& konten, const Exportformat& format);
    // Prints a report or offers its PDF or CSV for saving, under the report's title.
    void berichtAusgeben(const Kontenbericht::Bericht& bericht, Berichtsausgabe ausgabe);
    void berichtAusgeben(const Kategorienbericht::Bericht& bericht, Berichtsausgabe ausgabe);
    // Offers content under `berichtName` once the current action has finished.
    void zeigeSichern(const QByteArray& daten, const Dateityp& typ);

Q_SIGNALS:
    void felderGeaendert();

private:
    void baueBlaetter();
    void sichereSpaeter(const QByteArray& daten, const QString& name, const Dateityp& typ);
    template <class Bericht>
    void gibAus(const Bericht& bericht, Berichtsausgabe ausgabe, const std::function<void(const Bericht&)>& drucken,
        const std::function<std::optional<QByteArray>(const Bericht&)>& pdf,
        const std::function<QString(const Bericht&)>& csv);

    AccountStore& m_store;
    UIState& m_ui;
    Hauptbereich& m_bereich;
    Hauptzustand& m_zustand;
    Ausgabefabriken m_ausgabefabriken;
    Sichern* m_sichern;
    Berichtsdrucker m_drucker;
    Felder m_felder;
};

} // namespace pq
