/*
 * Builds the account page widget around a KontoseiteModell and keeps it in step with the model's
 * signals. The page stacks a toolbar row, a header card, and a body that switches between the
 * posting pane (filter bar, list or empty view, footer) and a depot pane. Model signals for the
 * account, list and categories drive aktualisiere, which picks the body page and empty text from
 * the model's derived values. Dialogs are run by Blattsteuerung objects stored by name, each
 * following one model signal and opening or closing as the model's optional field is set or
 * cleared. Show and hide events tell the model when it appears or vanishes, and the two window
 * actions follow that state.
 */
#include "ui/account/Kontoseite.h"
#include "ui/common/Menueknopf.h"

#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "ui/account/AusgabeMenue.h"
#include "ui/account/DepotListe.h"
#include "ui/account/Filterleiste.h"
#include "ui/account/Kontokopf.h"
#include "ui/account/UmsatzFusszeile.h"
#include "ui/account/Umsatzliste.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Symbolbild.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

Kontoseite::Kontoseite(KontoseiteModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    setObjectName(QStringLiteral("kontoseite"));
    // The model becomes a Qt child of the page, so it is deleted with the widget. baueAktionen
    // must run before baueWerkzeuge, which copies the entry action's text and tooltip and hands
    // the print action to the output menu.
    m_modell->setParent(this);
    baueAktionen();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(baueWerkzeuge());

    // Header card with 16 px inner padding, set inside a 12 px outer margin by kartenRand below.
    auto* karte = new Karte(Design::Radius::panel, Design::headerFill, this);
    karte->setObjectName(QStringLiteral("kopfkarte"));
    auto* kartenLayout = new QVBoxLayout(karte);
    kartenLayout->setContentsMargins(16, 16, 16, 16);
    m_kopf = new Kontokopf(*m_modell, karte);
    kartenLayout->addWidget(m_kopf);
    auto* kartenRand = new QVBoxLayout;
    kartenRand->setContentsMargins(12, 12, 12, 12);
    kartenRand->addWidget(karte);
    layout->addLayout(kartenRand);

    m_koerper = new QStackedWidget(this);
    m_postings = new QWidget(m_koerper);
    auto* postings = new QVBoxLayout(m_postings);
    postings->setContentsMargins(0, 0, 0, 0);
    postings->setSpacing(0);
    // The filter bar keeps no filter of its own: it reads and writes through these lambdas, so the
    // model stays the single holder of the filter and the daily-balance setting.
    Filterleiste::Bindung bindung;
    bindung.filter = [this] { return m_modell->filter(); };
    bindung.filterSetzen = [this](const PostingFilter& f) { m_modell->setzeFilter(f); };
    bindung.tagessaldo = [this] { return m_modell->showDailyBalance(); };
    bindung.tagessaldoSetzen = [this](bool an) { m_modell->setzeShowDailyBalance(an); };
    bindung.jetzt = [this] { return m_modell->jetzt(); };
    m_filter = new Filterleiste(std::move(bindung), m_modell->zone(), m_postings);
    // The bar follows the categories through kategorienChanged below, not on every keystroke.
    m_filter->setzeKategorien(m_modell->kategorien());
    postings->addWidget(m_filter);
    postings->addWidget(Design::trennlinie(m_postings));
    // Index 0 is the posting list and index 1 the empty page; aktualisiere selects them with
    // setCurrentIndex(leer ? 1 : 0), so this insertion order must stay.
    m_listeOderLeer = new QStackedWidget(m_postings);
    m_liste = new Umsatzliste(*m_modell, m_listeOderLeer);
    m_listeOderLeer->addWidget(m_liste);
    auto* leerSeite = new QWidget(m_listeOderLeer);
    auto* leerLayout = new QVBoxLayout(leerSeite);
    leerLayout->addStretch();
    m_leer = new Leerzustand(QStringLiteral("line.3.horizontal.decrease.circle"), leerSeite);
    m_leer->setObjectName(QStringLiteral("leereListe"));
    leerLayout->addWidget(m_leer);
    m_filterZuruecksetzen = new QPushButton(QStringLiteral("Filter zurücksetzen"), leerSeite);
    m_filterZuruecksetzen->setObjectName(QStringLiteral("filterZuruecksetzen"));
    // A default PostingFilter replaces the current one; the model emits filterChanged and
    // listeChanged only if it differed, which refreshes both the bar and this page.
    connect(m_filterZuruecksetzen, &QPushButton::clicked, this, [this] { m_modell->setzeFilter(PostingFilter()); });
    leerLayout->addWidget(m_filterZuruecksetzen, 0, Qt::AlignHCenter);
    leerLayout->addStretch();
    m_listeOderLeer->addWidget(leerSeite);
    postings->addWidget(m_listeOderLeer, 1);
    m_fusszeile = new UmsatzFusszeile(m_postings);
    m_fusszeile->setObjectName(QStringLiteral("fusszeile"));
    postings->addWidget(m_fusszeile);
    // The body holds the posting pane and the depot pane; aktualisiere chooses between them with
    // setCurrentWidget.
    m_koerper->addWidget(m_postings);

    m_depot = new QWidget(m_koerper);
    m_depot->setObjectName(QStringLiteral("depot"));
    auto* depot = new QVBoxLayout(m_depot);
    depot->setContentsMargins(0, 0, 0, 0);
    depot->addWidget(Design::trennlinie(m_depot));
    m_depotliste = new DepotListe(m_depot);
    depot->addWidget(m_depotliste, 1);
    m_koerper->addWidget(m_depot);
    layout->addWidget(m_koerper, 1);

    baueBlaetter();
    // Account, list and category changes all re-run aktualisiere, which re-reads every derived
    // value from the model rather than tracking which one changed.
    for (auto signal :
        { &KontoseiteModell::kontoChanged, &KontoseiteModell::listeChanged, &KontoseiteModell::kategorienChanged })
        connect(m_modell, signal, this, &Kontoseite::aktualisiere);
    // The filter bar redraws when the filter changes and when the model relays a change to the
    // daily-balance or balance-history setting.
    connect(m_modell, &KontoseiteModell::filterChanged, m_filter, &Filterleiste::aktualisiere);
    connect(m_modell, &KontoseiteModell::einstellungenChanged, m_filter, &Filterleiste::aktualisiere);
    connect(m_modell, &KontoseiteModell::kategorienChanged, this,
        [this] { m_filter->setzeKategorien(m_modell->kategorien()); });
    // Brings the page in line with the model's current state before any signal has arrived.
    aktualisiere();
}

Kontoseite::~Kontoseite() = default;

void Kontoseite::baueAktionen()
{
    // Both actions start disabled; aktualisiereAktionen enables them once the model reports the
    // page visible. With a window shortcut context the keys work anywhere in the window that adds
    // them.
    m_drucken = new QAction(QStringLiteral("Umsätze drucken …"), this);
    m_drucken->setObjectName(QStringLiteral("umsaetzeDrucken"));
    m_drucken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_drucken->setShortcutContext(Qt::WindowShortcut);
    m_drucken->setEnabled(false);
    // druckeAuswahl prints the marked postings, or the whole filtered list when nothing is marked.
    connect(m_drucken, &QAction::triggered, m_modell, &KontoseiteModell::druckeAuswahl);
    m_erfassen = new QAction(QStringLiteral("Umsatz erfassen …"), this);
    m_erfassen->setObjectName(QStringLiteral("umsatzErfassen"));
    m_erfassen->setToolTip(QStringLiteral("Umsatz von Hand erfassen"));
    // Either key sequence triggers the entry action.
    m_erfassen->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    m_erfassen->setShortcutContext(Qt::WindowShortcut);
    m_erfassen->setEnabled(false);
    connect(m_erfassen, &QAction::triggered, m_modell, &KontoseiteModell::umsatzErfassen);
}

QWidget* Kontoseite::baueWerkzeuge()
{
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("seitenwerkzeuge"));
    auto* reihe = new QHBoxLayout(leiste);
    reihe->setContentsMargins(12, 8, 12, 0);
    reihe->addStretch();
    // The button calls umsatzErfassen directly rather than triggering the action; the model still
    // refuses for accounts that are not offline, and aktualisiereAktionen hides the button for
    // them.
    m_erfassenKnopf = new QPushButton(m_erfassen->text(), leiste);
    m_erfassenKnopf->setObjectName(QStringLiteral("erfassenKnopf"));
    m_erfassenKnopf->setToolTip(m_erfassen->toolTip());
    // A 14 px "plus" symbol tinted with the palette's text colour.
    m_erfassenKnopf->setIcon(QIcon(Symbolbild::pixmap(QStringLiteral("plus"), 14, palette().color(QPalette::Text))));
    connect(m_erfassenKnopf, &QPushButton::clicked, m_modell, &KontoseiteModell::umsatzErfassen);
    reihe->addWidget(m_erfassenKnopf);

    // The output menu: reports, printing with its options, import and export.
    m_ausgabe = new AusgabeMenue(m_modell->ui(), m_drucken, &m_modell->einstellungen(), leiste);
    reihe->addWidget(m_ausgabe);
    return leiste;
}

void Kontoseite::baueBlaetter()
{
    KontoseiteModell* m = m_modell;
    // Each sheet gets a predicate saying whether the model wants it open, a callback that clears
    // the model's field, and a factory that builds the dialog. It is parented to the page, follows
    // the given model signal, and is registered by name for dialog().
    auto blatt = [this](const QString& name, auto signal, std::function<bool()> gesetzt, std::function<void()> leeren,
                     Blattsteuerung::Fabrik fabrik) {
        auto* b = new Blattsteuerung(*this, std::move(gesetzt), std::move(leeren), std::move(fabrik));
        b->setParent(this);
        b->folgt(m_modell, signal);
        m_blaetter.insert(name, b);
    };
    // Open while the model holds a Hinweis; its title serves as both the window title and the main
    // text.
    blatt(
        QStringLiteral("hinweis"), &KontoseiteModell::hinweisChanged, [m] { return m->hinweis().has_value(); },
        [m] { m->setzeHinweis(std::nullopt); },
        [m](QWidget& eltern) -> QDialog* {
            auto* box = new QMessageBox(
                QMessageBox::Information, m->hinweis()->titel, m->hinweis()->titel, QMessageBox::Ok, &eltern);
            box->setInformativeText(m->hinweis()->text);
            Klartext::setze(*box);
            box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
            box->button(QMessageBox::Ok)->setObjectName(QStringLiteral("ok"));
            return box;
        });
    // The delete question uses Abbrechen as both default and escape button, so Enter or Escape
    // cancels. Only a click on the destructive button reaches bestaetigeLoeschen. The connection's
    // context is the model, so it ends with the model.
    blatt(
        QStringLiteral("loeschen"), &KontoseiteModell::umsatzZumLoeschenChanged,
        [m] { return m->umsatzZumLoeschen().has_value(); }, [m] { m->setzeUmsatzZumLoeschen(std::nullopt); },
        [m](QWidget& eltern) -> QDialog* {
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Löschen"), QStringLiteral("Löschen"),
                QMessageBox::NoButton, &eltern);
            box->setInformativeText(m->loeschfrage());
            Klartext::setze(*box);
            QPushButton* ja = box->addButton(QStringLiteral("Löschen"), QMessageBox::DestructiveRole);
            ja->setObjectName(QStringLiteral("bestaetigen"));
            QPushButton* nein = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
            nein->setObjectName(QStringLiteral("abbrechen"));
            box->setDefaultButton(nein);
            box->setEscapeButton(nein);
            QObject::connect(box, &QMessageBox::buttonClicked, m, [m, ja](QAbstractButton* k) {
                if (k == ja)
                    m->bestaetigeLoeschen();
            });
            return box;
        });
    blatt(
        QStringLiteral("umsatz"), &KontoseiteModell::umsatzfensterChanged,
        [m] { return m->umsatzfenster().has_value(); }, [m] { m->setzeUmsatzfenster(std::nullopt); },
        [this, m](QWidget& eltern) -> QDialog* {
            // With no editor factory set, the factory yields null and no editor opens.
            return m_fabriken.umsatzeditor ? m_fabriken.umsatzeditor(eltern, *m) : nullptr;
        });
    blatt(
        QStringLiteral("auftrag"), &KontoseiteModell::auftragsfensterChanged,
        [m] { return m->auftragsfenster().has_value(); }, [m] { m->setzeAuftragsfenster(std::nullopt); },
        [this, m](QWidget& eltern) -> QDialog* {
            // The order window receives the order kind the model currently holds.
            return m_fabriken.auftragsfenster ? m_fabriken.auftragsfenster(eltern, *m, *m->auftragsfenster()) : nullptr;
        });
}

QDialog* Kontoseite::dialog(const QString& name) const
{
    // Unknown names and sheets that are not open both give null.
    const Blattsteuerung* b = m_blaetter.value(name);
    return b ? b->dialog() : nullptr;
}

void Kontoseite::aktualisiere()
{
    // Without an account, the depot list is emptied and the actions are updated, but the body is
    // left on whichever pane it showed.
    if (!m_modell->hatKonto()) {
        m_depotliste->setze({}, QString());
        aktualisiereAktionen();
        return;
    }
    // zeigtDepot holds only for an account with securities and no postings. Such an account shows
    // its holdings instead of an empty posting list.
    if (m_modell->zeigtDepot()) {
        m_depotliste->setzeKonto(m_modell->konto());
        m_koerper->setCurrentWidget(m_depot);
    } else {
        m_koerper->setCurrentWidget(m_postings);
        const bool leer = m_modell->nothingVisible();
        // The empty text and the reset button are updated only when the empty page is about to
        // show.
        if (leer) {
            m_leer->setzeText(QStringLiteral("Keine Umsätze"), m_modell->leertext());
            m_filterZuruecksetzen->setVisible(m_modell->zeigtFilterZuruecksetzen());
        }
        m_listeOderLeer->setCurrentIndex(leer ? 1 : 0);
        // Footer gets the visible count against all postings of the account, for example 7 of 120
        // under an active filter.
        m_fusszeile->setzeAnzahl(m_modell->sichtbareAnzahl(), m_modell->konto().postings.size());
    }
    aktualisiereAktionen();
}

void Kontoseite::aktualisiereAktionen()
{
    // Manual entry applies only to offline accounts. Both actions also need the model to report
    // the page visible, so a hidden page's shortcuts do nothing.
    const bool offline = m_modell->hatKonto() && m_modell->konto().istOffline();
    m_erfassenKnopf->setVisible(offline);
    m_drucken->setEnabled(m_modell->sichtbar() && m_modell->hatKonto());
    m_erfassen->setEnabled(m_modell->sichtbar() && offline);
}

void Kontoseite::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // erscheint must run before aktualisiereAktionen, because the actions read the visibility flag
    // it sets.
    m_modell->erscheint();
    aktualisiereAktionen();
}

void Kontoseite::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hidden with its window (minimised) it is still the page on show; hidden by the detail area
    // it is not.
    if (!isVisibleTo(window())) {
        // Releases the shortcuts and mark count while another page is shown.
        m_modell->verschwindet();
        aktualisiereAktionen();
    }
}

} // namespace pq

#include "moc_Kontoseite.cpp"
