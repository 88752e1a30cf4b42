/*
 * Builds the split view: a sidebar on the left and, on the right, a detail column with a toolbar,
 * the message place, a stack of detail pages and the sample-data band. The selection is held by
 * `m_zustand`. The sidebar's choice is passed to it, and its `selectionChanged` moves the sidebar
 * highlight and rebuilds the detail page. The empty start, the placeholder, the group overview and
 * the account page live for the whole life of the view. The category overview, the category
 * postings and the order list are built when first needed, then replaced or removed when left or
 * on a lock. Store signals refresh the sidebar and the page, and a lock closes every sheet
 * registered through `baueBlatt` before it empties the pages.
 */
#include "ui/main/Hauptbereich.h"
#include "ui/categories/KategorienUebersicht.h"
#include "ui/categories/Kategorieumsaetze.h"

#include "app/Bankaktionen.h"
#include "model/Category.h"
#include "model/Gleichstand.h"
#include "platform/Systemdienste.h"
#include "store/AccountStore.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/UmsatzBearbeiten.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/Menueknopf.h"
#include "ui/common/Symbolbild.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/sidebar/KontenUebersichtView.h"
#include "ui/sidebar/SidebarView.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {
namespace {

// The title shown on the placeholder page. A template missing from the store falls back to
// "Vorlage", an unknown category or account gives an empty title, and a group or the empty page
// has no title.
QString titelDer(const Detailwahl& wahl, const AccountStore& store)
{
    using S = Detailwahl::Seite;
    switch (wahl.seite) {
    case S::ausgangskorb:
        return QStringLiteral("Ausgangskorb");
    case S::geplant:
        return QStringLiteral("Geplant");
    case S::vorlage:
        for (const Vorlage& v : store.vorlagen()) {
            if (v.id == wahl.id)
                return v.name;
        }
        return QStringLiteral("Vorlage");
    case S::kontoauszuege:
    case S::kontoauszuegeFuer:
        return QStringLiteral("Kontoauszüge");
    case S::kategorien:
        return QStringLiteral("Alle Kategorien");
    case S::unkategorisiert:
        return QStringLiteral("Unkategorisiert");
    case S::kategorie:
        if (const auto c = store.category(wahl.id))
            return c->name;
        return {};
    case S::konto:
        for (const BankAccount& k : store.accounts()) {
            if (k.id == wahl.id)
                return k.displayName;
        }
        return {};
    case S::gruppe:
    case S::leer:
        break;
    }
    return {};
}

QIcon symbol(const QString& name, const QWidget& w)
{
    // The icon is drawn at 16 pixels in the button text colour of the palette as it is when the
    // icon is built.
    return QIcon(Symbolbild::pixmap(name, 16, w.palette().color(QPalette::ButtonText)));
}

} // namespace

Hauptbereich::Hauptbereich(AccountStore& store, UIState& ui, Einstellungen& einstellungen, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_store(store)
    , m_ui(ui)
    , m_einstellungen(einstellungen)
    , m_zustand(store, ui)
{
    setObjectName(QStringLiteral("inhalt"));
    // Neither side can be collapsed, and the sidebar stays between 240 and 420 pixels wide.
    setChildrenCollapsible(false);
    m_seitenleiste = new SidebarView(einstellungen, this);
    m_seitenleiste->setMinimumWidth(240);
    m_seitenleiste->setMaximumWidth(420);
    addWidget(m_seitenleiste);
    addWidget(baueDetailspalte());
    // Extra width goes to the detail column; the starting sizes of 300 and 700 are clamped by the
    // sidebar's limits.
    setStretchFactor(1, 1);
    setSizes({ 300, 700 });

    // The round trip runs sidebar choice, then `setzeSelection`, then `selectionChanged`, which
    // sets the highlight back through `setzeAuswahl`.
    connect(m_seitenleiste, &SidebarView::gewaehlt, this,
        [this](const SidebarItem& item) { m_zustand.setzeSelection(item); });

    connect(&m_zustand, &Hauptzustand::selectionChanged, this, [this] {
        m_seitenleiste->setzeAuswahl(m_zustand.selection());
        aktualisiereDetail();
    });
    connect(&m_zustand, &Hauptzustand::kontoImAbrufChanged, this, [this] {
        m_seitenleiste->modell().setzeImAbruf(m_zustand.kontoImAbruf());
        // A fetch that moved on may have filed statements.
        m_zustand.liesAuszuege();
    });
    connect(&m_zustand, &Hauptzustand::auszuegeChanged, this, &Hauptbereich::aktualisiereSeitenleiste);
    connect(&store, &AccountStore::rootChanged, this, [this] {
        m_zustand.liesAuszuege();
        aktualisiereSeitenleiste();
        aktualisiereDetail();
    });
    // Four store signals share the same refresh of the sidebar and the detail page.
    for (auto signal : { &AccountStore::categoriesChanged, &AccountStore::auftraegeChanged,
             &AccountStore::vorlagenChanged, &AccountStore::vorlagenordnerChanged }) {
        connect(&store, signal, this, [this] {
            aktualisiereSeitenleiste();
            aktualisiereDetail();
        });
    }
    connect(&store, &AccountStore::showingSampleDataChanged, this,
        [this] { m_band->setVisible(m_store.showingSampleData()); });
    // A lock hides the data: no sheet may stay open over the unlock face with a balance or a
    // half-finished bank dialogue. Clearing the fields closes each sheet through its control.
    connect(&store, &AccountStore::phaseChanged, this, [this] {
        // Any phase other than unlocked counts as a lock. Sheets are closed first, because
        // `schliesseBlaetter` clears the account page's dialog fields, which `leereSeiten` then
        // empties along with the rest of the model.
        if (m_store.phase() != AccountStore::Phase::unlocked) {
            Q_EMIT wirdGesperrt();
            schliesseBlaetter();
            leereSeiten();
        }
    });
    // The first fill comes from the constructor; `aktualisiereDetail` returns early while the view
    // is hidden and nothing is selected.
    m_zustand.liesAuszuege();
    aktualisiereSeitenleiste();
    aktualisiereDetail();
}

Hauptbereich::~Hauptbereich() = default;

void Hauptbereich::schliesseBlaetter()
{
    // The sheets whose flags the menu sets (export, reports, take-over) as well.
    for (Blattsteuerung* blatt : std::as_const(m_blaetter))
        blatt->schliesse();
    if (m_kontoseite) {
        // Clearing these four fields closes the account page's own notice, order, posting and
        // delete sheets.
        KontoseiteModell& seite = m_kontoseite->modell();
        seite.setzeHinweis(std::nullopt);
        seite.setzeAuftragsfenster(std::nullopt);
        seite.setzeUmsatzfenster(std::nullopt);
        seite.setzeUmsatzZumLoeschen(std::nullopt);
    }
}

void Hauptbereich::leereSeiten()
{
    if (m_kontoseite)
        m_kontoseite->modell().leere();
    // The group overview gets an empty root so that no balances stay in its model.
    m_uebersicht->modell().setzeGruppe(AccountGroup::leereWurzel());
    if (m_vorlagenseite.verwirf)
        m_vorlagenseite.verwirf();
    verwirfAuftragsliste();
    m_detail->setCurrentWidget(m_leer);
    // Later: a lock may come from inside one of these pages' own dialogs.
    if (m_kategorienSeite) {
        // Each page is taken off the stack before deletion, so the stack cannot show a page that
        // is about to go.
        m_detail->removeWidget(m_kategorienSeite);
        m_kategorienSeite->deleteLater();
        m_kategorienSeite = nullptr;
    }
    if (m_kategorieumsaetze) {
        // The print action is removed from the window before its page goes, so the window no
        // longer holds the action of a destroyed page.
        removeAction(m_kategorieumsaetze->druckaktion());
        m_detail->removeWidget(m_kategorieumsaetze);
        m_kategorieumsaetze->deleteLater();
        m_kategorieumsaetze = nullptr;
    }
}

QWidget* Hauptbereich::baueDetailspalte()
{
    auto* spalte = new QWidget(this);
    spalte->setObjectName(QStringLiteral("detailspalte"));
    auto* layout = new QVBoxLayout(spalte);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_werkzeuge = new QToolBar(spalte);
    m_werkzeuge->setObjectName(QStringLiteral("detailwerkzeuge"));
    m_werkzeuge->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The expanding spacer pushes the toolbar's actions to the right edge.
    auto* abstand = new QWidget(m_werkzeuge);
    abstand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_werkzeuge->addWidget(abstand);
    QAction* kategorien
        = m_werkzeuge->addAction(symbol(Category::symbolNameOutline(), *this), QStringLiteral("Kategorien"));
    kategorien->setObjectName(QStringLiteral("werkzeugKategorien"));
    kategorien->setToolTip(QStringLiteral("Kategorien anlegen, umbenennen, einfärben und Regeln pflegen"));
    connect(kategorien, &QAction::triggered, this, &Hauptbereich::kategorienGewuenscht);
    QAction* empfaenger
        = m_werkzeuge->addAction(symbol(QStringLiteral("person.text.rectangle"), *this), QStringLiteral("Empfänger"));
    empfaenger->setObjectName(QStringLiteral("werkzeugEmpfaenger"));
    empfaenger->setToolTip(QStringLiteral("Empfängerliste öffnen: Namen, IBAN und Bank nachsehen oder ändern"));
    connect(empfaenger, &QAction::triggered, this, [this] {
        // Without a window opener the action does nothing.
        if (m_fensteroeffner)
            m_fensteroeffner(QStringLiteral("empfaenger"));
    });
    auto* hinzufuegen = new Menueknopf(m_werkzeuge);
    hinzufuegen->setObjectName(QStringLiteral("werkzeugHinzufuegen"));
    hinzufuegen->setText(QStringLiteral("Hinzufügen"));
    hinzufuegen->setIcon(symbol(QStringLiteral("plus"), *this));
    hinzufuegen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    hinzufuegen->setToolTip(
        QStringLiteral("Bank einrichten, PayPal anbinden, ein Konto von Hand anlegen oder eine Gruppe hinzufügen"));
    auto* menue = new QMenu(hinzufuegen);
    menue->addAction(QStringLiteral("Bank mit FinTS einrichten …"), this,
        [this] { m_zustand.kontenblattoeffner().bankEinrichten(); });
    menue->addAction(QStringLiteral("PayPal-Konto hinzufügen …"), this,
        [this] { m_zustand.kontenblattoeffner().kontoAnlegen(QStringLiteral("PayPal")); });
    menue->addAction(
        QStringLiteral("Konto von Hand anlegen …"), this, [this] { m_zustand.kontoaktionen().kontoAnlegen(); });
    menue->addSeparator();
    menue->addAction(QStringLiteral("Kontengruppe hinzufügen …"), this,
        [this] { m_zustand.kontoaktionen().gruppeAnlegen(std::nullopt); });
    hinzufuegen->setMenu(menue);
    m_werkzeuge->addWidget(hinzufuegen);
    layout->addWidget(m_werkzeuge);

    // The place of the maker's messages stays hidden until one comes.
    m_meldungsplatz = new QWidget(spalte);
    m_meldungsplatz->setObjectName(QStringLiteral("meldungsband"));
    auto* platz = new QVBoxLayout(m_meldungsplatz);
    platz->setContentsMargins(8, 8, 8, 0);
    m_meldungsplatz->hide();
    layout->addWidget(m_meldungsplatz);

    m_detail = new QStackedWidget(spalte);
    m_detail->setObjectName(QStringLiteral("detailbereich"));
    // The stack starts with four pages in this order: empty start, placeholder, group overview and
    // account page.
    m_leer = baueLeerenAnfang();
    m_detail->addWidget(m_leer);
    m_platzhalter = new QLabel(m_detail);
    m_platzhalter->setObjectName(QStringLiteral("seitentitel"));
    m_platzhalter->setAlignment(Qt::AlignCenter);
    m_platzhalter->setTextFormat(Qt::PlainText);
    QFont gross = m_platzhalter->font();
    gross.setPointSizeF(gross.pointSizeF() * 1.5);
    gross.setWeight(QFont::DemiBold);
    m_platzhalter->setFont(gross);
    m_detail->addWidget(m_platzhalter);
    m_uebersicht = new KontenUebersichtView(
        new KontenUebersichtModell(
            m_einstellungen, [this](const QString& id) { m_zustand.setzeSelection(SidebarItem::account(id)); }),
        m_detail);
    m_detail->addWidget(m_uebersicht);
    m_kontoseite = baueKontoseite(m_detail);
    m_detail->addWidget(m_kontoseite);
    layout->addWidget(m_detail, 1);

    m_band = new QLabel(
        QStringLiteral("Beispieldaten – es ist noch keine Bank eingerichtet. Nichts davon wird gespeichert."), spalte);
    m_band->setObjectName(QStringLiteral("beispielband"));
    m_band->setWordWrap(true);
    m_band->setContentsMargins(8, 8, 8, 8);
    m_band->setAutoFillBackground(true);
    Design::alsSekundaertext(*m_band);
    // The band starts with the store's current state; later changes arrive through
    // `showingSampleDataChanged`.
    m_band->setVisible(m_store.showingSampleData());
    layout->addWidget(m_band);
    return spalte;
}

QWidget* Hauptbereich::baueLeerenAnfang()
{
    // Built without a parent; adding it to `m_detail` makes the stack its parent.
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("leererAnfang"));
    auto* aussen = new QVBoxLayout(seite);
    aussen->addStretch();
    // The lambda returns the layout so that the caller can add more below the heading.
    auto baueKopf = [&](QWidget* teil, const QString& titel) {
        auto* layout = new QVBoxLayout(teil);
        auto* bild = new QLabel(teil);
        bild->setAlignment(Qt::AlignCenter);
        bild->setPixmap(Symbolbild::pixmap(QStringLiteral("building.columns"), 40, Design::sekundaerText(*seite)));
        layout->addWidget(bild);
        auto* kopf = new QLabel(titel, teil);
        kopf->setObjectName(QStringLiteral("leerTitel"));
        kopf->setAlignment(Qt::AlignCenter);
        QFont f = kopf->font();
        f.setPointSizeF(f.pointSizeF() * 1.4);
        f.setWeight(QFont::DemiBold);
        kopf->setFont(f);
        layout->addWidget(kopf);
        return layout;
    };
    m_leerMitKonto = new QWidget(seite);
    baueKopf(m_leerMitKonto, QStringLiteral("Kein Konto gewählt"));
    aussen->addWidget(m_leerMitKonto, 0, Qt::AlignHCenter);

    m_leerOhneKonto = new QWidget(seite);
    m_leerOhneKonto->setMaximumWidth(520);
    QVBoxLayout* ohne = baueKopf(m_leerOhneKonto, QStringLiteral("Noch kein Konto"));
    auto* text = new QLabel(QStringLiteral("Richte eine Bank ein, um Umsätze abzurufen – oder lege ein Konto von Hand "
                                           "an, etwa eine Bargeldkasse oder ein Konto bei einem Haus ohne FinTS. "
                                           "Vorhandene Umsätze lassen sich auch aus einer CSV-Datei übernehmen."),
        m_leerOhneKonto);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    Design::alsSekundaertext(*text);
    ohne->addWidget(text);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    struct Knopf
    {
        const char* name;
        QString text;
        std::function<void()> aktion;
    };
    const QList<Knopf> liste {
        { "bankEinrichten", QStringLiteral("Bank einrichten …"),
            [this] { m_zustand.kontenblattoeffner().bankEinrichten(); } },
        { "kontoHinzufuegen", QStringLiteral("Konto hinzufügen …"),
            [this] { m_zustand.kontenblattoeffner().kontoAnlegen(QStringLiteral("Bargeld")); } },
        { "umsaetzeImportieren", QStringLiteral("Umsätze importieren …"), [this] { m_ui.setzeZeigeImport(true); } },
        { "kontenDrucken", QStringLiteral("Konten drucken …"), [this] { m_ui.setzeZeigeKontenbericht(true); } },
        { "kategorienDrucken", QStringLiteral("Kategorien drucken …"),
            [this] { m_ui.setzeZeigeKategorienbericht(true); } },
    };
    // Five buttons do not fit one line of 520 points: two rows.
    auto* zweite = new QHBoxLayout;
    zweite->addStretch();
    // The first two buttons go in the first row and the other three in the second. The first
    // button, "Bank einrichten", is the default button.
    for (int i = 0; i < liste.size(); ++i) {
        auto* knopf = new QPushButton(liste[i].text, m_leerOhneKonto);
        knopf->setObjectName(QString::fromLatin1(liste[i].name));
        if (i == 0)
            knopf->setDefault(true);
        connect(knopf, &QPushButton::clicked, this, liste[i].aktion);
        (i < 2 ? knoepfe : zweite)->addWidget(knopf);
    }
    knoepfe->addStretch();
    zweite->addStretch();
    ohne->addLayout(knoepfe);
    ohne->addLayout(zweite);
    // Centred by stretches, not by alignment: an aligned widget gets only its size hint, and the
    // wrapped description then too little height for its lines in a narrow window.
    auto* mitte = new QHBoxLayout;
    mitte->addStretch(1);
    // With stretches of 1, 20 and 1, the text block takes 20/22 of the width until it reaches its
    // 520-point maximum.
    mitte->addWidget(m_leerOhneKonto, 20);
    mitte->addStretch(1);
    aussen->addLayout(mitte);
    aussen->addStretch();
    return seite;
}

Blattsteuerung& Hauptbereich::baueBlatt(const QString& name, std::function<bool()> gesetzt,
    std::function<void()> leeren, std::function<QDialog*(QWidget&)> fabrik)
{
    // No sheet of the split view opens while the database is locked; its field is cleared.
    auto* blatt = new Blattsteuerung(*this, std::move(gesetzt), std::move(leeren), [this, name, fabrik](QWidget& eltern) {
        // A null dialog while locked means no sheet opens; the comment above says the control then
        // clears its field.
        if (m_store.phase() != AccountStore::Phase::unlocked)
            return static_cast<QDialog*>(nullptr);
        QDialog* dialog = fabrik(eltern);
        if (dialog)
            dialog->setObjectName(name);
        return dialog;
    });
    m_blaetter.insert(name, blatt);
    return *blatt;
}

QDialog* Hauptbereich::dialog(const QString& name) const
{
    // Returns null for an unregistered name, and otherwise whatever dialog the sheet's control
    // holds.
    const Blattsteuerung* blatt = m_blaetter.value(name);
    return blatt ? blatt->dialog() : nullptr;
}

void Hauptbereich::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    // The start selection is made only on showing, which is why `aktualisiereDetail` skips
    // building a page while the view is hidden.
    m_zustand.waehleStart();
    // Without a selection the page was left until now (the start selection above, when it
    // chose one, has shown its page already).
    if (!m_zustand.selection())
        aktualisiereDetail();
}

void Hauptbereich::aktualisiereSeitenleiste()
{
    SidebarModell::Eingaben e;
    e.root = m_store.root();
    e.categories = m_store.categories();
    e.ausgangskorb = int(m_store.ausgangskorb().size());
    e.geplant = int(m_store.daueraufraege().size());
    // True only when there are neither templates nor template folders.
    e.vorlagenLeer = m_store.vorlagen().isEmpty() && m_store.vorlagenordner().isEmpty();
    e.vorlagen = m_store.vorlagen();
    e.vorlagenordner = m_store.vorlagenordner();
    e.auszuege = m_zustand.auszugsbestand();
    e.imAbruf = m_zustand.kontoImAbruf();
    // The lambda asks the store each time it is called, so it reflects the state at that moment
    // rather than at this refresh.
    e.hatNeue = [this](const BankAccount& konto) { return m_store.hatNeueUmsaetze(konto); };
    m_seitenleiste->setzeAktionen(m_zustand.kontoaktionen(), m_zustand.bearbeitungsaktionen());
    m_seitenleiste->setzeEingaben(e);
}

void Hauptbereich::aktualisiereDetail()
{
    // Hidden and without a selection (the tree of an unlock arrives before the area shows), the
    // start selection made on showing decides the page: none is built that it would cover.
    if (!isVisible() && !m_zustand.selection())
        return;
    const Detailwahl wahl = m_zustand.detailseite();
    using S = Detailwahl::Seite;
    // A template is shown only when a template page handler has been given and the selected
    // template is found.
    const std::optional<Vorlage> vorlage
        = wahl.seite == S::vorlage && m_vorlagenseite.zeige ? m_zustand.gewaehlteVorlage() : std::nullopt;
    if (!vorlage && m_vorlagenseite.verwirf)
        m_vorlagenseite.verwirf();
    // The order list is dropped as soon as the selection leaves both order pages.
    if (wahl.seite != S::ausgangskorb && wahl.seite != S::geplant)
        verwirfAuftragsliste();
    if (vorlage) {
        m_vorlagenseite.zeige(*vorlage);
    } else if (wahl.seite == S::gruppe) {
        if (const auto gruppe = m_store.root().gruppe(wahl.id)) {
            // The group is set only when its state differs, so an unchanged group is not set
            // again. If the group is not found, the overview is still shown with its previous
            // content.
            if (!gleicherStand(m_uebersicht->modell().gruppe(), *gruppe))
                m_uebersicht->modell().setzeGruppe(*gruppe);
        }
        m_detail->setCurrentWidget(m_uebersicht);
    } else if (wahl.seite == S::ausgangskorb || wahl.seite == S::geplant) {
        zeigeAuftragsliste(wahl.seite);
    } else if (wahl.seite == S::leer) {
        const bool mitKonten = !m_store.accounts().isEmpty();
        m_leerMitKonto->setVisible(mitKonten);
        m_leerOhneKonto->setVisible(!mitKonten);
        m_detail->setCurrentWidget(m_leer);
    } else if (const auto konto = wahl.seite == S::konto ? m_zustand.selectedAccount() : std::nullopt) {
        zeigeKonto(*konto);
        m_detail->setCurrentWidget(m_kontoseite);
    } else if (wahl.seite == S::kategorien) {
        // While the category overview is already showing, it only gets fresh data. Entering it
        // from another page always builds a new one; deleting a null pointer does nothing.
        if (m_kategorienSeite && m_detail->currentWidget() == m_kategorienSeite) {
            m_kategorienSeite->modell().setzeDaten(m_store.categories(), m_store.accounts());
            return;
        }
        delete m_kategorienSeite;
        m_kategorienSeite = new KategorienUebersicht(m_store.categories(), m_store.accounts(), m_ui, m_einstellungen,
            [this](const std::optional<QString>& id) {
                m_zustand.setzeSelection(
                    id ? SidebarItem::category(*id) : SidebarItem::nur(SidebarItem::Art::unkategorisiert));
            },
            {}, m_detail);
        m_detail->addWidget(m_kategorienSeite);
        m_detail->setCurrentWidget(m_kategorienSeite);
    } else if (const auto kategorie = wahl.seite == S::kategorie ? m_store.category(wahl.id) : std::nullopt;
               kategorie || wahl.seite == S::unkategorisiert) {
        zeigeKategorieumsaetze(kategorie);
    } else if ((wahl.seite == S::kontoauszuege || wahl.seite == S::kontoauszuegeFuer) && m_auszugsseite) {
        m_auszugsseite(wahl);
    } else {
        // The pages of these kinds come with their own parts of the program.
        m_platzhalter->setText(titelDer(wahl, m_store));
        m_detail->setCurrentWidget(m_platzhalter);
    }
}

void Hauptbereich::setzeOhneNeues(const QHash<QString, QDateTime>& ohneNeues)
{
    if (m_kontoseite)
        m_kontoseite->modell().setzeOhneNeues(ohneNeues);
}

Kontoseite* Hauptbereich::baueKontoseite(QWidget* eltern)
{
    KontoseiteModell::Aktionen a;
    a.assign
        = [this](const QString& umsatz, const std::optional<QString>& kategorie) { m_store.assign(kategorie, umsatz); };
    a.markiereGesehen = [this](const QString& konto) { m_store.markSeen(konto); };
    a.vorbereiteteUmsaetze
        = [this](const BankAccount& konto, const QTimeZone& zone) { return m_store.vorbereiteteUmsaetze(konto, zone); };
    // The page names its own account: a sheet still open when the selection moves on keeps
    // acting on the account it was opened for.
    a.erfasseUmsatz = [this](const QString& konto, const Posting& umsatz) { m_store.erfasse(umsatz, konto); };
    a.aendereUmsatz = [this](const QString& konto, const Posting& umsatz) { m_store.aendere(umsatz, konto); };
    a.loescheUmsatz = [this](const QString& konto, const QString& umsatz) { m_store.entferneUmsatz(umsatz, konto); };
    // PayPal and bank fetches both go through `aktualisiere` with this one account.
    a.rufePayPalAb = [this](const BankAccount& konto) { m_zustand.aktualisiere({ konto }); };
    a.bankAbrufen = [this](const BankAccount& konto) { m_zustand.aktualisiere({ konto }); };
    a.oeffneFenster = [this](const QString& id, const std::optional<QString>& wert) {
        if (m_wertfensteroeffner)
            m_wertfensteroeffner(id, wert);
    };
    a.speichereVorlage = [this](const QString& name, const std::optional<QString>& ordnerID,
                             const Zahlungsauftrag& auftrag) { m_zustand.vorlageAblegen(name, ordnerID, auftrag); };
    a.speichereAuftrag = [this](const Zahlungsauftrag& auftrag) { m_store.legeInAusgangskorb(auftrag); };
    auto* seite = new Kontoseite(new KontoseiteModell(m_ui, m_einstellungen, std::move(a)), eltern);
    Kontoseite::Fabriken fabriken;
    // The editor stores into the account it was opened for, whatever is selected by then.
    fabriken.umsatzeditor = [this](QWidget& fenster, KontoseiteModell& m) -> QDialog* {
        // Precondition: the page's posting-window field is set whenever this factory is called,
        // because it is read here without a check.
        const KontoseiteModell::Umsatzfenster& f = *m.umsatzfenster();
        return new UmsatzBearbeiten(
            m_store, f.kontoID, f.aendern ? std::optional<QString>(f.aendern->id) : std::nullopt, &fenster);
    };
    fabriken.auftragsfenster = [this](QWidget& fenster, KontoseiteModell& m, Zahlungsauftrag::Art art) -> QDialog* {
        // Without an order factory, or while the page has no account, no dialog opens.
        if (!m_kontoauftraege || !m.hatKonto())
            return nullptr;
        return m_kontoauftraege(fenster, m.konto(), art);
    };
    seite->setzeFabriken(std::move(fabriken));
    // Ctrl+P and Ctrl++ belong to the window; the page enables them while it is shown.
    addAction(seite->druckaktion());
    addAction(seite->erfassenaktion());
    connect(&m_zustand, &Hauptzustand::umsatzErfassenGewuenscht, seite, [seite](const QString& kontoID) {
        // Only a page that is showing the named account opens the new-posting entry.
        if (seite->modell().hatKonto() && seite->modell().konto().id == kontoID)
            seite->modell().umsatzErfassen();
    });
    return seite;
}

void Hauptbereich::zeigeKonto(const BankAccount& konto)
{
    KontoseiteModell& m = m_kontoseite->modell();
    // The category, account, recipient and folder lists are refreshed from the store on every
    // call, before the account itself is set.
    m.setzeKategorien(m_store.categories());
    m.setzeAlleKonten(m_store.accounts());
    m.setzeEmpfaengerbuch(m_store.empfaenger());
    m.setzeVorlagenordner(m_store.vorlagenordner());
    m.setzeKonto(konto);
}

void Hauptbereich::zeigeKategorieumsaetze(const std::optional<Category>& kategorie)
{
    const auto id = [](const std::optional<Category>& k) { return k ? std::optional<QString>(k->id) : std::nullopt; };
    // The page is rebuilt only when the category id changes, so a renamed category keeps its page
    // and gets its new data below. The uncategorised page has no id, so switching between it and a
    // category always rebuilds.
    if (!m_kategorieumsaetze || id(m_kategorieumsaetze->modell().kategorie()) != id(kategorie)) {
        if (m_kategorieumsaetze) {
            removeAction(m_kategorieumsaetze->druckaktion());
            // Deleted at once here, unlike in `leereSeiten`, which defers the deletion.
            delete m_kategorieumsaetze;
        }
        auto* modell = new KategorieumsaetzeModell(kategorie, m_ui, m_einstellungen,
            [this](const QString& umsatz, const std::optional<QString>& ziel) { m_store.assign(ziel, umsatz); });
        modell->setzeDrucker(m_kontodrucker);
        m_kategorieumsaetze = new Kategorieumsaetze(modell, m_detail);
        // Ctrl+P belongs to the window; the page enables it while it is shown.
        addAction(m_kategorieumsaetze->druckaktion());
        m_detail->addWidget(m_kategorieumsaetze);
    }
    KategorieumsaetzeModell& m = m_kategorieumsaetze->modell();
    m.setzeKategorien(m_store.categories());
    // Gathers the postings again only when the accounts changed.
    m.setzeKonten(m_store.accounts());
    m_detail->setCurrentWidget(m_kategorieumsaetze);
}

void Hauptbereich::verwirfAuftragsliste()
{
    if (!m_auftragsliste)
        return;
    m_detail->removeWidget(m_auftragsliste);
    // The list is hidden so that it is off the screen until the deferred deletion happens; the
    // kind is reset so that the next `zeigeAuftragsliste` builds a new list.
    m_auftragsliste->hide();
    // Later: this may run inside one of the page's own dialogs.
    m_auftragsliste->deleteLater();
    m_auftragsliste = nullptr;
    m_auftragslisteFuer = Detailwahl::Seite::leer;
}

void Hauptbereich::zeigeAuftragsliste(Detailwahl::Seite seite)
{
    const bool korb = seite == Detailwahl::Seite::ausgangskorb;
    // A new list is built whenever the kind changes between outbox and planned orders.
    if (!m_auftragsliste || m_auftragslisteFuer != seite) {
        verwirfAuftragsliste();
        AuftragsListeModell::Aktionen a;
        a.loeschen = [this](const QSet<QString>& ids) { m_store.entferneAusAusgangskorb(ids); };
        a.bearbeiten = [this](const Zahlungsauftrag& z) {
            if (m_auftragsoeffner)
                m_auftragsoeffner(z);
        };
        // The bank is looked up at the time of the click: it is given after the page.
        if (korb)
            a.absenden = [this](const Zahlungsauftrag& z) {
                if (Bankaktionen* bank = m_zustand.bank())
                    bank->erteile(z);
            };
        else
            a.beiDerBankLoeschen = [this](const Zahlungsauftrag& z) {
                if (Bankaktionen* bank = m_zustand.bank())
                    bank->loescheBeiDerBank(z);
            };
        auto* modell = korb
            ? new AuftragsListeModell(QStringLiteral("Ausgangskorb"), QStringLiteral("tray.and.arrow.up"),
                  QStringLiteral("Im Überweisungsfenster über das Zahnrad „Im Ausgangskorb speichern“ wählen, dann "
                                 "landet der Auftrag hier."),
                  std::move(a))
            : new AuftragsListeModell(QStringLiteral("Geplant"), QStringLiteral("clock"),
                  QStringLiteral("Daueraufträge, die noch nicht an die Bank gegangen sind. Im Dauerauftragsfenster "
                                 "über das Zahnrad ablegen."),
                  std::move(a));
        m_auftragsliste = new AuftragsListe(modell, m_detail);
        m_auftragslisteFuer = seite;
        m_detail->addWidget(m_auftragsliste);
    }
    // The orders and accounts are set again on every call, so a list that is already built still
    // shows the store's current state.
    m_auftragsliste->modell().setzeAuftraege(korb ? m_store.ausgangskorb() : m_store.daueraufraege(), m_store.accounts());
    m_detail->setCurrentWidget(m_auftragsliste);
}

void Hauptbereich::setzeKontodrucker(Kontodrucker* drucker)
{
    // Kept so that category postings pages built later get the same printer.
    m_kontodrucker = drucker;
    m_kontoseite->modell().setzeDrucker(drucker);
    if (m_kategorieumsaetze)
        m_kategorieumsaetze->modell().setzeDrucker(drucker);
}

} // namespace pq

#include "moc_Hauptbereich.cpp"
