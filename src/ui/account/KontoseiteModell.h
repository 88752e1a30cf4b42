#pragma once

#include "app/UIState.h"
#include "model/BalanceSeries.h"
#include "model/BankAccount.h"
#include "model/BankDirectory.h"
#include "model/Category.h"
#include "model/Empfaenger.h"
#include "model/KontoDruck.h"
#include "model/PostingFilter.h"
#include "model/Umsatzfilter.h"
#include "model/Vorlagenordner.h"
#include "model/Zahlungsauftrag.h"
#include "ui/account/Umsatzquelle.h"
#include "ui/charts/BalanceChart.h"
#include "ui/common/Menueintrag.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace pq {

class Einstellungen;

// The state of the account page without widgets: the account shown, the filter and the page's
// own view state, the values derived from them, the reactions to the shared UIState, and the
// page's menus as data. One model serves successive accounts; the widgets only draw it and
// forward clicks.
class KontoseiteModell : public QObject, public Umsatzquelle
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;

    // Every change the page can ask for. The posting closures carry the page's own account id, so
    // a sheet that is still open when the selection moves on acts on the account it was opened for.
    struct Aktionen
    {
        std::function<void(const QString& postingID, const std::optional<QString>& categoryID)> assign;
        std::function<void(const QString& kontoID)> markiereGesehen;
        // The account's postings prepared elsewhere for the list in the zone given, if any.
        std::function<std::shared_ptr<const Umsatzfilter>(const BankAccount& konto, const QTimeZone& zone)>
            vorbereiteteUmsaetze;
        std::function<void(const QString& kontoID, const Posting& umsatz)> erfasseUmsatz;
        std::function<void(const QString& kontoID, const Posting& umsatz)> aendereUmsatz;
        std::function<void(const QString& kontoID, const QString& postingID)> loescheUmsatz;
        std::function<void(const BankAccount& konto)> rufePayPalAb;
        std::function<void(const BankAccount& konto)> bankAbrufen; // empty: fetching not offered
        std::function<void(const QString& id, const std::optional<QString>& wert)> oeffneFenster;
        std::function<void(const QString& text)> kopiere; // empty: the system clipboard
        // The order windows' results: a new template, an order for the outbox. Their way to the
        // bank is wired where the order windows are made.
        std::function<void(const QString& name, const std::optional<QString>& ordnerID, const Zahlungsauftrag& auftrag)>
            speichereVorlage;
        std::function<void(const Zahlungsauftrag& auftrag)> speichereAuftrag;
    };

    struct Hinweis
    {
        QUuid id;
        QString titel;
        QString text;
        bool operator==(const Hinweis&) const = default;
    };

    // The posting editor: a new posting (no value) or a change of this one, for the account it
    // was opened on.
    struct Umsatzfenster
    {
        QString kontoID;
        std::optional<Posting> aendern;
        bool operator==(const Umsatzfenster&) const = default;
        QString kennung() const { return aendern ? aendern->id.text() : QStringLiteral("neu"); }
        QString titel() const;
    };

    using Granularitaet = BalanceChart::Granularity;

    struct Zeitspanne
    {
        QDateTime von;
        QDateTime bis;
        bool operator==(const Zeitspanne&) const = default;
    };

    // What the list shows for one filter on one day.
    using Ergebnis = Umsatzquelle::Ergebnis;

    KontoseiteModell(UIState& ui, Einstellungen& einstellungen, Aktionen aktionen, Uhr uhr = {},
        QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);
    ~KontoseiteModell() override;

    // Where statements go; null prints nothing. It must outlive this model.
    void setzeDrucker(Kontodrucker* drucker) { m_drucker = drucker; }
    void setzeVerzeichnis(BankDirectory verzeichnis) { m_verzeichnis = std::move(verzeichnis); }
    const BankDirectory& verzeichnis() const override { return m_verzeichnis; }
    UIState& ui() { return m_ui; }
    Einstellungen& einstellungen() { return m_einstellungen; }

    // A fresh value of the account; another id runs the opening steps for it.
    void setzeKonto(const BankAccount& konto);
    // Lets go of the account and everything the page holds of the database (the lock): the page
    // is as newly made but for its filter, and the next account runs the opening steps.
    void leere();
    void setzeKategorien(const QList<Category>& kategorien);
    void setzeAlleKonten(const QList<BankAccount>& konten);
    // The payee book and the template folders the order windows offer.
    void setzeEmpfaengerbuch(const QList<Empfaenger>& buch) { m_empfaengerbuch = buch; }
    void setzeVorlagenordner(const QList<Vorlagenordner>& ordner) { m_vorlagenordner = ordner; }
    const QList<Empfaenger>& empfaengerbuch() const { return m_empfaengerbuch; }
    const QList<Vorlagenordner>& vorlagenordner() const { return m_vorlagenordner; }
    const Aktionen& aktionen() const { return m_aktionen; }
    // The page comes on screen or leaves it; the reactions to the UIState run only while shown.
    void erscheint();
    void verschwindet();
    bool sichtbar() const { return m_sichtbar; }

    bool hatKonto() const { return m_konto.has_value(); }
    const BankAccount& konto() const { return *m_konto; }
    const QList<Category>& kategorien() const override { return m_kategorien; }
    const QList<BankAccount>& alleKonten() const { return m_alleKonten; }
    QDateTime jetzt() const override { return m_uhr(); }
    const QTimeZone& zone() const override { return m_zone; }

    // View state.
    const PostingFilter& filter() const { return m_filter; }
    void setzeFilter(const PostingFilter& filter);
    bool showDailyBalance() const override;
    void setzeShowDailyBalance(bool an);
    bool zeigeVerlauf() const;
    void setzeZeigeVerlauf(bool an);
    Granularitaet granularity() const { return m_granularity; }
    void setzeGranularity(Granularitaet g);
    const QSet<Umsatzkennung>& neueUmsaetze() const override { return m_neueUmsaetze; }
    const QSet<QString>& markiert() const override { return m_markiert; }
    void setzeMarkiert(const QSet<QString>& ids);
    const std::optional<QString>& offenerUmsatz() const override { return m_offenerUmsatz; }
    void setzeOffenerUmsatz(const std::optional<QString>& id);
    const std::optional<Hinweis>& hinweis() const { return m_hinweis; }
    void setzeHinweis(const std::optional<Hinweis>& hinweis);
    const std::optional<Zahlungsauftrag::Art>& auftragsfenster() const { return m_auftragsfenster; }
    void setzeAuftragsfenster(const std::optional<Zahlungsauftrag::Art>& art);
    const std::optional<Umsatzfenster>& umsatzfenster() const { return m_umsatzfenster; }
    void setzeUmsatzfenster(const std::optional<Umsatzfenster>& fenster);
    const std::optional<Posting>& umsatzZumLoeschen() const { return m_umsatzZumLoeschen; }
    void setzeUmsatzZumLoeschen(const std::optional<Posting>& umsatz);

    // Derived values.
    // The account's postings prepared once per change of its list.
    const Umsatzfilter& umsatzfilter() const { return *m_umsatzfilter; }
    std::shared_ptr<const Umsatzfilter> geteilterUmsatzfilter() const override { return m_umsatzfilter; }
    const Ergebnis& ergebnis() const override;
    const QList<Posting>& pending() const { return ergebnis().vorgemerkt; }
    bool nothingVisible() const;
    qsizetype sichtbareAnzahl() const;
    QString leertext() const;
    bool zeigtFilterZuruecksetzen() const;
    bool zeigtDepot() const;
    Zeitspanne chartRange() const;
    QList<BalancePoint> chartPoints() const;
    bool verlaufLohnt() const;
    // The line the header shows instead of the chart.
    QString verlaufHinweis() const;
    QString abrufHinweis() const;
    // The error the last fetch left on the account, as the header shows it beside the warning
    // symbol; none when the last fetch went well (or the account is no longer fetched).
    std::optional<QString> abrufFehlertext() const;
    // The accounts whose last fetch brought nothing new, each with the `lastUpdate` it left.
    void setzeOhneNeues(QHash<QString, QDateTime> ohneNeues);
    bool zahlungenMoeglich() const;
    bool auftragMoeglich(Zahlungsauftrag::Art art) const;

    // Operations.
    void oeffnen();
    void zeitraumVorgabeAnwenden();
    void zeitraumOeffnenWennLeer();
    void abrufen();
    void kopiere(const QString& text) const;
    void umschalte(const QString& postingID) override;
    // A plain click on a row: opens it, or closes it when it is the open one.
    void klick(const QString& postingID) override;
    void doppelklick(const QString& postingID) override;
    QSet<QString> auswahl(const QString& postingID) const;
    std::optional<Posting> markierterUmsatz() const;
    const Posting* umsatz(const QString& postingID) const;
    void fuehreAus(const UIState::Umsatzbefehl& befehl);
    void umsatzErfassen();
    void oeffneDiagramm();
    // The editor's results: store for the account the editor was opened on, then close it.
    void sichereUmsatz(const Posting& umsatz);
    QString loeschfrage() const;
    void bestaetigeLoeschen();

    // Printing.
    void drucken(const std::optional<QSet<QString>>& nur);
    // "Umsätze drucken …": the marked postings when some are, else all.
    void druckeAuswahl();
    KontoDruck::Auszug auszug(const std::optional<QSet<QString>>& nur) const;

    // What the posting list reads.
    Umsatzlistensignale& listensignale() override { return m_listensignale; }
    bool hatListe() const override { return hatKonto(); }
    QString listenwaehrung() const override;

    // Menus as data.
    QList<Menueintrag> auftragsMenue();
    QList<Menueintrag> nummernMenue();
    QList<Menueintrag> zeilenMenue(const QString& postingID) override;
    // The account number line of the header: the IBAN, else the account number, else nothing.
    std::optional<QString> nummernzeile() const;

Q_SIGNALS:
    void kontoChanged();
    void idChanged();
    void filterChanged();
    // The rows of the list changed (postings, filter or day).
    void listeChanged();
    void kategorienChanged();
    void einstellungenChanged();
    void granularityChanged();
    void neueUmsaetzeChanged();
    void markiertChanged();
    void offenerUmsatzChanged();
    void hinweisChanged();
    void auftragsfensterChanged();
    void umsatzfensterChanged();
    void umsatzZumLoeschenChanged();
    // The outcome of a fetch that changed nothing the account holds.
    void abrufChanged();

private:
    void druckWunschPruefen();
    void auftragswunschPruefen();
    void umsatzbefehlPruefen();
    void markiereNeue(const QSet<Umsatzkennung>& neu);
    void oeffneEditor(const std::optional<Posting>& umsatz);

    UIState& m_ui;
    Einstellungen& m_einstellungen;
    Umsatzlistensignale m_listensignale;
    Aktionen m_aktionen;
    Uhr m_uhr;
    QTimeZone m_zone;
    Kontodrucker* m_drucker = nullptr;
    BankDirectory m_verzeichnis;
    bool m_sichtbar = false;

    std::optional<BankAccount> m_konto;
    QHash<QString, QDateTime> m_ohneNeues;
    std::shared_ptr<const Umsatzfilter> m_umsatzfilter;
    QList<Category> m_kategorien;
    QList<BankAccount> m_alleKonten;
    QList<Empfaenger> m_empfaengerbuch;
    QList<Vorlagenordner> m_vorlagenordner;

    PostingFilter m_filter;
    Granularitaet m_granularity = Granularitaet::days;
    QSet<Umsatzkennung> m_neueUmsaetze;
    QSet<QString> m_markiert;
    std::optional<QString> m_offenerUmsatz;
    std::optional<Hinweis> m_hinweis;
    std::optional<Zahlungsauftrag::Art> m_auftragsfenster;
    std::optional<Umsatzfenster> m_umsatzfenster;
    std::optional<Posting> m_umsatzZumLoeschen;

    // One result per filter and day.
    struct Zwischenstand
    {
        std::shared_ptr<const Umsatzfilter> quelle;
        PostingFilter filter;
        QDate tag;
        Decimal saldo;
        Ergebnis ergebnis;
    };
    mutable std::optional<Zwischenstand> m_zwischenstand;
    // The chart's points for one span of days, granularity and balance: a search keystroke
    // leaves them as they are.
    struct Verlauf
    {
        std::shared_ptr<const Umsatzfilter> quelle;
        QDate von;
        QDate bis;
        QDate heute;
        Granularitaet granularity;
        Decimal saldo;
        std::optional<QList<Saldostand>> stuetzpunkte;
        QList<BalancePoint> punkte;
    };
    mutable std::optional<Verlauf> m_verlauf;

    // What a new account value replaces, held until it can be freed away from the GUI thread.
    struct Nachlass
    {
        std::optional<BankAccount> konto;
        QList<BankAccount> alleKonten;
        std::shared_ptr<const Umsatzfilter> umsatzfilter;
        std::optional<Zwischenstand> zwischenstand;
        std::optional<Verlauf> verlauf;
    };
};

} // namespace pq
