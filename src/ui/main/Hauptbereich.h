#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/main/Hauptzustand.h"
#include "ui/orders/Auftragsargumente.h"

#include <QDateTime>
#include <QHash>
#include <QSplitter>
#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QStackedWidget;
class QToolBar;

namespace pq {

class AuftragsListe;
class Einstellungen;
class KontenUebersichtView;
class Kontodrucker;
class Kontoseite;
class SidebarView;
class KategorienUebersicht;
class Kategorieumsaetze;

// The split view of the open database: the sidebar on the left, on the right the toolbar, the
// page the selection chooses and the band of sample data. It routes the selection to its page and
// hosts the sheets of the window by name: the controllers beside it (Kontenblaetter,
// Kategoriensteuerung, Importsteuerung, Ausgabesteuerung, Auftragssteuerung, Vorlagensteuerung,
// Auszugssteuerung) keep the fields of their sheets and build them through `baueBlatt`, from the
// factories the program gives each of them; without a factory a set field opens nothing and is
// cleared. The template page and the statement archive come from their controllers; without them
// those rows show only their title.
class Hauptbereich : public QSplitter
{
    Q_OBJECT

public:
    // The order window of a new order of this kind from the account page's account, as a child
    // of the given window; null opens nothing.
    using Kontoauftragsfabrik
        = std::function<QDialog*(QWidget& eltern, const BankAccount& konto, Zahlungsauftrag::Art art)>;
    // The page of the selected template, built into the detail area and shown (`zeige`), and
    // its end when the selection turns elsewhere (`verwirf`).
    struct Vorlagenseite
    {
        std::function<void(const Vorlage& vorlage)> zeige;
        std::function<void()> verwirf;
    };

    Hauptbereich(AccountStore& store, UIState& ui, Einstellungen& einstellungen, QWidget* parent = nullptr);
    ~Hauptbereich() override;

    Hauptzustand& zustand() { return m_zustand; }
    // The settings the pages and sheets of the split view read.
    Einstellungen& einstellungen() const { return m_einstellungen; }
    SidebarView* seitenleiste() const { return m_seitenleiste; }
    QStackedWidget* detail() const { return m_detail; }
    QToolBar* werkzeuge() const { return m_werkzeuge; }
    QLabel* beispielband() const { return m_band; }
    // The place above the detail area where the banner of a maker's message goes.
    QWidget* meldungsplatz() const { return m_meldungsplatz; }
    // The page on show, or null.
    KontenUebersichtView* uebersicht() const { return m_uebersicht; }
    // The open question or sheet of a field, or null.
    QDialog* dialog(const QString& name) const;

    // The accounts whose last fetch brought nothing new (AbrufSteuerung::ohneNeues), for the
    // account page's fetch line.
    void setzeOhneNeues(const QHash<QString, QDateTime>& ohneNeues);
    // The order windows the account page opens; none: it opens none.
    void setzeKontoauftraege(Kontoauftragsfabrik fabrik) { m_kontoauftraege = std::move(fabrik); }
    // Without it a template's row shows only its name.
    void setzeVorlagenseite(Vorlagenseite seite) { m_vorlagenseite = std::move(seite); }
    // Opens the window of a stored order from the outbox or the planned orders; without it their
    // rows open none.
    void setzeAuftragsoeffner(std::function<void(const Zahlungsauftrag&)> oeffne)
    {
        m_auftragsoeffner = std::move(oeffne);
    }
    // The page of the outbox or the planned orders on show, or null.
    AuftragsListe* auftragsliste() const { return m_auftragsliste; }
    // Shows the statement archive in the detail area for that selection; without it the
    // statements' rows show only their title.
    void setzeAuszugsseite(std::function<void(const Detailwahl& wahl)> zeige) { m_auszugsseite = std::move(zeige); }
    // Opens a window of the application by its id ("empfaenger").
    void setzeFensteroeffner(std::function<void(const QString&)> oeffne) { m_fensteroeffner = std::move(oeffne); }
    // Opens a window of the application by its id and value ("diagramm" with an account id).
    void setzeWertfensteroeffner(std::function<void(const QString&, const std::optional<QString>&)> oeffne)
    {
        m_wertfensteroeffner = std::move(oeffne);
    }
    // Clears the sheet fields of the account page and closes every sheet of the register (done
    // when the database is locked, after `wirdGesperrt`, on which each controller clears its own
    // fields).
    void schliesseBlaetter();
    // Lets every page go of the database's data: the account page and the overview empty, the
    // pages made on demand go (done when the database is locked, after the sheets closed).
    void leereSeiten();
    // The page of the selected account, one for successive accounts.
    Kontoseite* kontoseite() const { return m_kontoseite; }
    // The page of one category's postings (or of the uncategorised ones), or null before the
    // selection first turned to one.
    Kategorieumsaetze* kategorieumsaetze() const { return m_kategorieumsaetze; }
    // Where the statements of the account page and of the category pages go; it must outlive
    // this. None prints nothing.
    void setzeKontodrucker(Kontodrucker* drucker);
    // Ties the sheet `name` to its field: `fabrik` builds it when `gesetzt` turns true (never
    // while the database is locked), `leeren` clears the field when it closes; the caller lets it
    // follow the field's change signal (`folgt`). `dialog(name)` finds it, and a lock closes it
    // with the others.
    Blattsteuerung& baueBlatt(const QString& name, std::function<bool()> gesetzt, std::function<void()> leeren,
        std::function<QDialog*(QWidget&)> fabrik);
    // `baueBlatt` for a controller whose sheets all follow one change signal of its fields: each
    // sheet the returned builder makes follows `signal` of `quelle`.
    template <class Quelle, class Signal> auto blattbauer(const Quelle* quelle, Signal signal)
    {
        return [this, quelle, signal](const QString& name, std::function<bool()> gesetzt,
                   std::function<void()> leeren, Blattsteuerung::Fabrik fabrik) {
            baueBlatt(name, std::move(gesetzt), std::move(leeren), std::move(fabrik)).folgt(quelle, signal);
        };
    }

Q_SIGNALS:
    // The database is being locked; the sheets close right after.
    void wirdGesperrt();
    // The toolbar's "Kategorien": the category manager is asked for.
    void kategorienGewuenscht();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* baueDetailspalte();
    QWidget* baueLeerenAnfang();
    void zeigeAuftragsliste(Detailwahl::Seite seite);
    void verwirfAuftragsliste();
    void aktualisiereSeitenleiste();
    void aktualisiereDetail();
    Kontoseite* baueKontoseite(QWidget* eltern);
    void zeigeKonto(const BankAccount& konto);
    void zeigeKategorieumsaetze(const std::optional<Category>& kategorie);

    AccountStore& m_store;
    UIState& m_ui;
    Einstellungen& m_einstellungen;
    Hauptzustand m_zustand;
    std::function<void(const QString&)> m_fensteroeffner;
    std::function<void(const QString&, const std::optional<QString>&)> m_wertfensteroeffner;
    SidebarView* m_seitenleiste;
    QToolBar* m_werkzeuge = nullptr;
    QStackedWidget* m_detail = nullptr;
    QWidget* m_leer = nullptr;
    QWidget* m_leerOhneKonto = nullptr;
    QWidget* m_leerMitKonto = nullptr;
    QLabel* m_platzhalter = nullptr;
    KontenUebersichtView* m_uebersicht = nullptr;
    // The page of all categories, made anew each time the selection turns to it.
    KategorienUebersicht* m_kategorienSeite = nullptr;
    Kontoseite* m_kontoseite = nullptr;
    // The postings of one category, made anew when the selection turns to another category.
    Kategorieumsaetze* m_kategorieumsaetze = nullptr;
    Kontodrucker* m_kontodrucker = nullptr;
    QLabel* m_band = nullptr;
    QWidget* m_meldungsplatz = nullptr;
    QHash<QString, Blattsteuerung*> m_blaetter;
    Kontoauftragsfabrik m_kontoauftraege;
    Vorlagenseite m_vorlagenseite;
    std::function<void(const Zahlungsauftrag&)> m_auftragsoeffner;
    AuftragsListe* m_auftragsliste = nullptr;
    Detailwahl::Seite m_auftragslisteFuer = Detailwahl::Seite::leer;
    std::function<void(const Detailwahl&)> m_auszugsseite;
};

} // namespace pq
