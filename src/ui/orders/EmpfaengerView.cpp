/*
 * Builds the payee book window and its entry editor. EmpfaengerView turns clicks, searches and
 * selections into calls on its EmpfaengerModell and redraws in two places: folgeBuch after the
 * store's book changes, and folgeModell after the model's geaendert. The editor sheet is shown by
 * Blattsteuerung while the model holds a draft, and the delete confirmation opens and closes in
 * folgeModell depending on zumLoeschen. EmpfaengerBearbeiten edits a working copy, enables Sichern
 * only for a non-blank name and a valid IBAN, and hands a cleaned copy to its save callback.
 */
#include "ui/orders/EmpfaengerView.h"

#include "model/Eingabetext.h"
#include "model/Empfaengerbuch.h"
#include "model/IBAN.h"
#include "model/Suchtext.h"
#include "store/AccountStore.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/BankHinweis.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/Klartext.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Symbolbild.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace pq {

namespace empfaengeransicht {

// Gives the label the placeholder text colour so it reads as secondary text.
void sekundaer(QLabel& l)
{
    QPalette p = l.palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
    l.setPalette(p);
}

} // namespace empfaengeransicht

// The editor works on its own copy of the entry; either callback may be empty.
EmpfaengerBearbeiten::EmpfaengerBearbeiten(const Empfaenger& entwurf, std::function<void(const Empfaenger&)> sichern,
    std::function<void()> abbrechen, QWidget* parent)
    : QDialog(parent)
    , m_entwurf(entwurf)
    , m_sichernAktion(std::move(sichern))
    , m_abbrechen(std::move(abbrechen))
{
    using namespace empfaengeransicht;
    setWindowTitle(QStringLiteral("Empfänger"));
    setFixedWidth(620);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 20);
    spalte->setSpacing(16);
    auto* titel = new QLabel(QStringLiteral("Empfänger"), this);
    Design::alsTitel(*titel, Design::Schrift::blattTitel);
    spalte->addWidget(titel);
    auto* karte = new Karte(Design::Radius::card, Design::cardFill, this);
    auto* felder = new QVBoxLayout(karte);
    felder->setContentsMargins(12, 12, 12, 12);
    felder->setSpacing(8);
    // The name is prefilled already capped, so an over-long stored name starts cut.
    m_name = new QLineEdit(Empfaengerbuch::gekappterName(entwurf.name), karte);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("Name des Zahlungsempfängers"));
    felder->addWidget(new AuftragsFeld(QStringLiteral("Name"), m_name, karte));
    m_iban = new IbanFeld(karte);
    m_iban->setObjectName(QStringLiteral("iban"));
    m_iban->setFont(Design::festschrift(m_iban));
    m_iban->setPlaceholderText(QStringLiteral("DE00 0000 0000 0000 0000 00"));
    // The IBAN is shown formatted, while the draft keeps whatever the field holds until bereinigt
    // normalizes it on save.
    m_iban->setText(IBAN::formatted(entwurf.iban));
    felder->addWidget(new AuftragsFeld(QStringLiteral("IBAN"), m_iban, karte));
    auto* bicZeile = new QWidget(karte);
    auto* bz = new QHBoxLayout(bicZeile);
    bz->setContentsMargins(0, 0, 0, 0);
    m_bic = new QLineEdit(entwurf.bic.value_or(QString()), bicZeile);
    m_bic->setObjectName(QStringLiteral("bic"));
    m_bic->setFont(Design::festschrift(m_bic));
    m_bic->setPlaceholderText(QStringLiteral("freiwillig"));
    m_bic->setFixedWidth(150);
    bz->addWidget(m_bic);
    // The bank hint starts from the entry's IBAN and follows each later change of the IBAN field.
    m_hinweis = new BankHinweis(entwurf.iban, bicZeile);
    bz->addWidget(m_hinweis);
    bz->addStretch(1);
    felder->addWidget(new AuftragsFeld(QStringLiteral("BIC"), bicZeile, karte));
    m_notiz = new QLineEdit(entwurf.notiz.value_or(QString()), karte);
    m_notiz->setObjectName(QStringLiteral("notiz"));
    m_notiz->setPlaceholderText(QStringLiteral("freiwillig"));
    felder->addWidget(new AuftragsFeld(QStringLiteral("Notiz"), m_notiz, karte));
    spalte->addWidget(karte);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    auto* nein = new QPushButton(QStringLiteral("Abbrechen"), this);
    nein->setObjectName(QStringLiteral("abbrechen"));
    // Without auto-default, Enter goes to Sichern, the dialog's default button.
    nein->setAutoDefault(false);
    connect(nein, &QPushButton::clicked, this, [this] {
        // An empty cancel callback makes this button do nothing.
        if (m_abbrechen)
            m_abbrechen();
    });
    knoepfe->addWidget(nein);
    m_sichern = new QPushButton(QStringLiteral("Sichern"), this);
    m_sichern->setObjectName(QStringLiteral("sichern"));
    m_sichern->setDefault(true);
    connect(m_sichern, &QPushButton::clicked, this, [this] {
        // Readiness is checked again at the click, and the cleaned copy is passed on, not the raw
        // draft.
        if (bereit(m_entwurf) && m_sichernAktion)
            m_sichernAktion(bereinigt(m_entwurf));
    });
    knoepfe->addWidget(m_sichern);
    spalte->addLayout(knoepfe);

    // No longer than a SEPA order carries, cut at a character boundary (a length limit of the
    // line edit would count code units and split an emoji or tear an accent from its letter).
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString passend = Empfaengerbuch::gekappterName(t);
        // Only an over-long text is cut. setText then fires textChanged again with the shorter
        // text, which reaches the draft on that second pass.
        if (passend.size() < t.size()) {
            // The cursor keeps its place but moves no further than the end of the cut text.
            const int stelle = std::min(m_name->cursorPosition(), int(passend.size()));
            m_name->setText(passend); // comes back here with the cut text
            m_name->setCursorPosition(stelle);
            return;
        }
        // The draft only ever receives a name within the cap.
        m_entwurf.name = t;
        folge();
    });
    connect(m_iban, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_entwurf.iban = t;
        m_hinweis->setzeIban(t);
        folge();
    });
    // An empty BIC or note becomes "none"; neither field affects readiness, so folge is not
    // called.
    connect(m_bic, &QLineEdit::textChanged, this,
        [this](const QString& t) { m_entwurf.bic = t.isEmpty() ? std::nullopt : std::optional<QString>(t); });
    connect(m_notiz, &QLineEdit::textChanged, this,
        [this](const QString& t) { m_entwurf.notiz = t.isEmpty() ? std::nullopt : std::optional<QString>(t); });
    // Sets the state of Sichern for the prefilled entry before any typing.
    folge();
}

bool EmpfaengerBearbeiten::bereit(const Empfaenger& e)
{
    // The name needs something besides blanks and tabs: "  " with a valid IBAN is not ready.
    return !Suchtext::ohneBlanks(e.name).isEmpty() && IBAN::isValid(e.iban);
}

Empfaenger EmpfaengerBearbeiten::bereinigt(const Empfaenger& e)
{
    Empfaenger k = e;
    // The name is cleaned, capped and trimmed of blanks, in that order.
    k.name = Suchtext::ohneBlanks(Empfaengerbuch::gekappterName(Eingabetext::bereinigt(e.name, false))).toString();
    // The IBAN is stored normalized, whatever grouping the field shows.
    k.iban = IBAN::normalized(e.iban);
    // Also catches empty strings in an entry passed in from outside, not only those typed here.
    if (k.bic && k.bic->isEmpty())
        k.bic.reset();
    if (k.notiz && k.notiz->isEmpty())
        k.notiz.reset();
    return k;
}

void EmpfaengerBearbeiten::folge()
{
    const bool ja = bereit(m_entwurf);
    m_sichern->setEnabled(ja);
    m_sichern->setToolTip(
        ja ? QStringLiteral("Eintrag übernehmen") : QStringLiteral("Name und gültige IBAN werden gebraucht"));
}

// With a cancel callback the dialog does not close itself; the callback's owner decides.
void EmpfaengerBearbeiten::reject()
{
    // Escape: the caller closes the sheet.
    if (m_abbrechen)
        m_abbrechen();
    else
        QDialog::reject();
}

EmpfaengerView::EmpfaengerView(AccountStore& store, QWidget* parent)
    : QWidget(parent)
    , m_modell(new EmpfaengerModell(store, this))
{
    using namespace empfaengeransicht;
    setObjectName(QStringLiteral("empfaenger"));
    setWindowTitle(QStringLiteral("Empfänger"));
    setMinimumSize(680, 440);
    // Closing the window, including the close triggered by geschlossen on a lock, destroys the
    // view and the model it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QFrame(this);
    kopf->setObjectName(QStringLiteral("kopf"));
    kopf->setAutoFillBackground(true);
    QPalette kp = kopf->palette();
    // The header band's colour is derived from the window's palette.
    kp.setColor(QPalette::Window, Design::kopfband(palette()));
    kopf->setPalette(kp);
    auto* ks = new QVBoxLayout(kopf);
    ks->setContentsMargins(16, 16, 16, 16);
    ks->setSpacing(6);
    auto* z1 = new QHBoxLayout;
    auto* symbol = new QLabel(kopf);
    symbol->setPixmap(Symbolbild::pixmap(QStringLiteral("person.2"), 22, palette().color(QPalette::WindowText)));
    z1->addWidget(symbol);
    auto* titel = new QLabel(QStringLiteral("Empfänger"), kopf);
    Design::alsTitel(*titel, Design::Schrift::fensterTitel);
    z1->addWidget(titel);
    z1->addStretch(1);
    m_suche = new QLineEdit(kopf);
    m_suche->setObjectName(QStringLiteral("suche"));
    m_suche->setPlaceholderText(QStringLiteral("Suchen"));
    m_suche->setClearButtonEnabled(true);
    m_suche->setFixedWidth(220);
    z1->addWidget(m_suche);
    ks->addLayout(z1);
    m_zaehler = new QLabel(kopf);
    m_zaehler->setObjectName(QStringLiteral("zaehlzeile"));
    sekundaer(*m_zaehler);
    ks->addWidget(m_zaehler);
    spalte->addWidget(kopf);
    spalte->addWidget(Design::schlichteLinie(this));

    // Page 0 is the empty state and page 1 the table; folgeBuch picks one from whether the book is
    // empty.
    m_stapel = new QStackedWidget(this);
    auto* leer = new QWidget(m_stapel);
    auto* ls = new QVBoxLayout(leer);
    auto* leerzustand = new Leerzustand(QStringLiteral("person.crop.circle.badge.questionmark"), leer);
    leerzustand->setzeText(QStringLiteral("Noch keine Empfänger"),
        QStringLiteral("Das Buch füllt sich von selbst: aus jedem abgelegten Auftrag und aus den Gegenseiten "
                       "importierter Umsätze."));
    ls->addWidget(leerzustand, 1);
    auto* aufbauen = new QPushButton(QStringLiteral("Aus vorhandenen Umsätzen aufbauen"), leer);
    aufbauen->setObjectName(QStringLiteral("aufbauen"));
    // This button and "Aus Umsätzen ergänzen" both start the same rebuild from transactions.
    connect(aufbauen, &QPushButton::clicked, m_modell, &EmpfaengerModell::ausUmsaetzen);
    ls->addWidget(aufbauen, 0, Qt::AlignHCenter);
    ls->addStretch(1);
    m_stapel->addWidget(leer);
    // Source and proxy belong to the view; the table shows only the proxy.
    m_quelle = new EmpfaengerTabelle(this);
    m_filter = new EmpfaengerFilter(this);
    m_filter->setSourceModel(m_quelle);
    m_tabelle = new QTableView(m_stapel);
    m_tabelle->setObjectName(QStringLiteral("liste"));
    m_tabelle->setModel(m_filter);
    m_tabelle->setSortingEnabled(true);
    // The initial order is by name, ascending, through EmpfaengerFilter::lessThan.
    m_tabelle->sortByColumn(EmpfaengerTabelle::name, Qt::AscendingOrder);
    m_tabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single selection, so the model's selection holds at most one id.
    m_tabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabelle->verticalHeader()->hide();
    // The name takes the room left; the count needs little.
    m_tabelle->horizontalHeader()->setStretchLastSection(false);
    m_tabelle->setColumnWidth(EmpfaengerTabelle::anzahl, 70);
    m_tabelle->horizontalHeader()->setSectionResizeMode(EmpfaengerTabelle::name, QHeaderView::Stretch);
    // A German IBAN in groups on one line; measured once, not per row (the book may be long).
    m_tabelle->setWordWrap(false);
    QFont ibanSchrift;
    ibanSchrift.setFamily(QStringLiteral("monospace"));
    ibanSchrift.setStyleHint(QFont::Monospace);
    // The width is measured once on a sample IBAN in the same monospace font data() returns, plus
    // 16 pixels of padding.
    m_tabelle->setColumnWidth(EmpfaengerTabelle::iban,
        QFontMetrics(ibanSchrift).horizontalAdvance(QStringLiteral("DE00 0000 0000 0000 0000 00")) + 16);
    m_tabelle->setContextMenuPolicy(Qt::CustomContextMenu);
    m_stapel->addWidget(m_tabelle);
    spalte->addWidget(m_stapel, 1);
    spalte->addWidget(Design::schlichteLinie(this));

    auto* fuss = new QHBoxLayout;
    fuss->setContentsMargins(16, 16, 16, 16);
    fuss->setSpacing(10);
    auto* neu = new QPushButton(QStringLiteral("Neu …"), this);
    neu->setObjectName(QStringLiteral("neu"));
    connect(neu, &QPushButton::clicked, m_modell, &EmpfaengerModell::neu);
    fuss->addWidget(neu);
    m_bearbeiten = new QPushButton(QStringLiteral("Bearbeiten …"), this);
    m_bearbeiten->setObjectName(QStringLiteral("bearbeiten"));
    connect(m_bearbeiten, &QPushButton::clicked, m_modell, &EmpfaengerModell::bearbeiteAuswahl);
    fuss->addWidget(m_bearbeiten);
    m_loeschen = new QPushButton(QStringLiteral("Löschen"), this);
    m_loeschen->setObjectName(QStringLiteral("loeschen"));
    connect(m_loeschen, &QPushButton::clicked, m_modell, &EmpfaengerModell::loescheAuswahl);
    fuss->addWidget(m_loeschen);
    fuss->addStretch(1);
    m_meldung = new QLabel(this);
    m_meldung->setObjectName(QStringLiteral("meldung"));
    sekundaer(*m_meldung);
    fuss->addWidget(m_meldung);
    auto* ergaenzen = new QPushButton(QStringLiteral("Aus Umsätzen ergänzen"), this);
    ergaenzen->setObjectName(QStringLiteral("ergaenzen"));
    ergaenzen->setToolTip(QStringLiteral("Durchsucht alle Konten nach Gegenseiten mit IBAN und trägt fehlende nach"));
    connect(ergaenzen, &QPushButton::clicked, m_modell, &EmpfaengerModell::ausUmsaetzen);
    fuss->addWidget(ergaenzen);
    spalte->addLayout(fuss);

    // Fires on every keystroke; setzeSuche ignores text whose trimmed term did not change.
    connect(m_suche, &QLineEdit::textChanged, m_filter, &EmpfaengerFilter::setzeSuche);
    connect(m_tabelle->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // selectedRows returns column-0 indices; their UserRole gives the id, or none when nothing
        // is selected.
        const QModelIndexList zeilen = m_tabelle->selectionModel()->selectedRows();
        m_modell->setzeAuswahl(
            zeilen.isEmpty() ? std::nullopt : std::optional<QString>(zeilen.first().data(Qt::UserRole).toString()));
    });
    connect(m_tabelle, &QTableView::doubleClicked, this,
        [this](const QModelIndex& i) { m_modell->bearbeite(i.data(Qt::UserRole).toString()); });
    connect(m_tabelle, &QWidget::customContextMenuRequested, this, &EmpfaengerView::zeigeKontextmenue);
    // Every change to the store's book rebuilds the table.
    connect(&store, &AccountStore::empfaengerChanged, this, &EmpfaengerView::folgeBuch);
    connect(m_modell, &EmpfaengerModell::geaendert, this, &EmpfaengerView::folgeModell);
    // A lock closes the window; the model has dropped the sheet and the question already.
    connect(m_modell, &EmpfaengerModell::geschlossen, this, &QWidget::close);

    // The first lambda tells whether a draft is open, the second cancels it, and the third builds
    // the editor from the current draft, or returns null when there is none. Save and cancel both
    // go back through the model.
    m_blatt = new Blattsteuerung(
        *this, [this] { return m_modell->entwurf().has_value(); }, [this] { m_modell->abbrechen(); },
        [this](QWidget& eltern) -> QDialog* {
            if (!m_modell->entwurf())
                return nullptr;
            auto* d = new EmpfaengerBearbeiten(
                *m_modell->entwurf(), [this](const Empfaenger& e) { m_modell->sichern(e); },
                [this] { m_modell->abbrechen(); }, &eltern);
            d->setObjectName(QStringLiteral("empfaengerBearbeiten"));
            return d;
        });
    // The sheet is hooked to geaendert, so it follows the model's draft.
    m_blatt->folgt(m_modell, &EmpfaengerModell::geaendert);
    // Initial fill of table, counter, buttons and message.
    folgeBuch();
    folgeModell();
}

EmpfaengerView::~EmpfaengerView() = default;

EmpfaengerBearbeiten* EmpfaengerView::editor() const
{
    // Null when no dialog is open or the open one is not an editor.
    return qobject_cast<EmpfaengerBearbeiten*>(m_blatt->dialog());
}

void EmpfaengerView::folgeBuch()
{
    // The selection is kept by id across the rebuild.
    const std::optional<QString> gewaehlt = m_modell->auswahl();
    // Resetting the source drops the view's selection, which is why the id was taken first.
    m_quelle->setzeBuch(m_modell->store().empfaenger());
    if (gewaehlt) {
        // Only rows passing the current search are searched, so an entry hidden by the search
        // stays unselected.
        for (int r = 0; r < m_filter->rowCount(); ++r) {
            const QModelIndex i = m_filter->index(r, 0);
            if (i.data(Qt::UserRole).toString() == *gewaehlt) {
                m_tabelle->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                break;
            }
        }
    }
    m_zaehler->setText(m_modell->zaehlzeile());
    // An empty book shows the empty state, not an empty table.
    m_stapel->setCurrentIndex(m_modell->store().empfaenger().isEmpty() ? 0 : 1);
}

void EmpfaengerView::folgeModell()
{
    const bool gewaehlt = m_modell->auswahl().has_value();
    m_bearbeiten->setEnabled(gewaehlt);
    m_loeschen->setEnabled(gewaehlt);
    m_meldung->setText(m_modell->meldung().value_or(QString()));
    m_meldung->setVisible(m_modell->meldung().has_value());
    // A box opens only when a deletion is pending and none is showing, so repeated geaendert
    // signals never stack boxes.
    if (m_modell->zumLoeschen() && !m_abfrage) {
        auto* box = new QMessageBox(this);
        box->setObjectName(QStringLiteral("loeschAbfrage"));
        // Window-modal and opened with open(), so nothing blocks here; the answer arrives through
        // finished.
        box->setWindowModality(Qt::WindowModal);
        box->setIcon(QMessageBox::Warning);
        box->setWindowTitle(QStringLiteral("Löschen"));
        box->setText(QStringLiteral("Löschen"));
        box->setInformativeText(EmpfaengerModell::loeschText(*m_modell->zumLoeschen()));
        QPushButton* ja = box->addButton(QStringLiteral("Löschen"), QMessageBox::DestructiveRole);
        ja->setObjectName(QStringLiteral("bestaetigen"));
        QPushButton* nein = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        nein->setObjectName(QStringLiteral("abbrechen"));
        box->setEscapeButton(nein);
        // Escape and Enter both mean Abbrechen; only the explicit Löschen button deletes.
        box->setDefaultButton(nein);
        connect(box, &QMessageBox::finished, this, [this, box, ja] {
            // Cleared before calling the model, whose geaendert re-enters folgeModell; with no
            // open box and no pending deletion, neither branch fires there.
            m_abfrage = nullptr;
            box->deleteLater();
            // Any way of closing the box other than the Löschen button counts as cancelling.
            if (box->clickedButton() == ja)
                m_modell->loeschenBestaetigt();
            else
                m_modell->loeschenAbgebrochen();
        });
        Klartext::setze(*box);
        m_abfrage = box;
        box->open();
    } else if (!m_modell->zumLoeschen() && m_abfrage) {
        QMessageBox* box = m_abfrage;
        m_abfrage = nullptr;
        // Disconnected first, so closing the box reports nothing back to the model.
        box->disconnect(this);
        box->hide();
        box->deleteLater();
    }
}

void EmpfaengerView::zeigeKontextmenue(const QPoint& punkt)
{
    const QModelIndex i = m_tabelle->indexAt(punkt);
    // A right-click outside any row shows no menu.
    if (!i.isValid())
        return;
    const QString id = i.data(Qt::UserRole).toString();
    QMenu menue(this);
    // The actions use the id of the row under the pointer, not the current selection.
    menue.addAction(QStringLiteral("Bearbeiten"), this, [this, id] { m_modell->bearbeite(id); });
    menue.addSeparator();
    menue.addAction(QStringLiteral("Löschen"), this, [this, id] { m_modell->frageLoeschen(id); });
    // exec blocks until an action is chosen or the menu is dismissed.
    menue.exec(m_tabelle->viewport()->mapToGlobal(punkt));
}

} // namespace pq

#include "moc_EmpfaengerView.cpp"
