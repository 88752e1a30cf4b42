/*
 * Builds the "Kategorien" sheet and mirrors KategorienVerwaltungModell into its widgets. The
 * constructor lays out the widgets, connects user edits to the model's setters and connects the
 * model's three signals to three refresh methods. zeigeListe rebuilds the list on listeGeaendert,
 * zeigeEditor loads name and rule text on auswahlGeaendert, and zeige refreshes everything else on
 * geaendert. While these methods write into widgets, m_zeigt is set, so the widgets' own change
 * signals are not fed back into the model as a new selection or edit. Deleting goes through a
 * question box that is opened without blocking.
 */
#include "ui/categories/KategorienVerwaltung.h"

#include "ui/common/Design.h"

#include "app/HelpText.h"
#include "ui/common/HelpButton.h"
#include "ui/common/Klartext.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Symbolbild.h"

#include <QEvent>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// Draws an 18×18 rounded swatch filled with the category colour; the frame in `rand` is thicker
// and nearly opaque when the colour is chosen, faint otherwise. The rectangle is inset by half the
// pen width so the stroke stays inside the pixmap: a width of 2 gives the rectangle (1, 1, 16,
// 16).
QPixmap verwaltungFeld(const QString& farbe, bool gewaehlt, const QColor& rand)
{
    QPixmap bild(18, 18);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QColor r = rand;
    r.setAlphaF(gewaehlt ? 0.85 : 0.15);
    const double breite = gewaehlt ? 2 : 1;
    p.setPen(QPen(r, breite));
    p.setBrush(Design::anzeigefarbe(Category::color(farbe)));
    p.drawRoundedRect(QRectF(breite / 2, breite / 2, 18 - breite, 18 - breite), 4, 4);
    return bild;
}

} // namespace

KategorienVerwaltung::KategorienVerwaltung(
    const QList<Category>& kategorien, KategorienVerwaltungModell::Aktionen aktionen, QWidget* parent)
    : QDialog(parent)
{
    // The model is a child of the dialog, so it lives exactly as long as the sheet; it must exist
    // before the colour buttons and connects below, which call it.
    m_modell = new KategorienVerwaltungModell(kategorien, std::move(aktionen), this);
    setWindowTitle(QStringLiteral("Kategorien"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(720);

    auto* spalte = new QVBoxLayout(this);
    // As high as its content: a taller sheet would only spread its rows apart.
    spalte->setSizeConstraint(QLayout::SetFixedSize);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QHBoxLayout;
    kopf->setContentsMargins(20, 20, 20, 12);
    auto* titel = new QLabel(QStringLiteral("Kategorien"), this);
    Design::alsTitel(*titel, Design::Schrift::seitenTitel);
    kopf->addWidget(titel);
    kopf->addStretch(1);
    kopf->addWidget(new HelpButton(HelpTexts::categories, this));
    spalte->addLayout(kopf);

    auto* haupt = new QWidget(this);
    // The middle part has a fixed height, so under the fixed-size layout the sheet's height does
    // not follow the list length or the editor page.
    haupt->setFixedHeight(320);
    auto* reihe = new QHBoxLayout(haupt);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(0);

    auto* links = new QWidget(haupt);
    links->setFixedWidth(260);
    auto* linksSpalte = new QVBoxLayout(links);
    linksSpalte->setContentsMargins(0, 0, 0, 0);
    linksSpalte->setSpacing(0);
    m_liste = new QListWidget(links);
    m_liste->setObjectName(QStringLiteral("kategorienListe"));
    m_liste->setFrameShape(QFrame::NoFrame);
    linksSpalte->addWidget(m_liste, 1);
    auto* neuReihe = new QHBoxLayout;
    neuReihe->setContentsMargins(8, 8, 8, 8);
    neuReihe->setSpacing(6);
    m_neu = new QLineEdit(links);
    m_neu->setObjectName(QStringLiteral("neueKategorie"));
    m_neu->setPlaceholderText(QStringLiteral("Neue Kategorie"));
    m_anlegen = new QPushButton(QStringLiteral("Anlegen"), links);
    // Not auto-default, so focusing this button does not make Return press it instead of "Fertig",
    // the dialog's default button.
    m_anlegen->setAutoDefault(false);
    neuReihe->addWidget(m_neu, 1);
    neuReihe->addWidget(m_anlegen);
    linksSpalte->addLayout(neuReihe);
    reihe->addWidget(links);
    auto* senkrecht = new QFrame(haupt);
    senkrecht->setFrameShape(QFrame::VLine);
    senkrecht->setFrameShadow(QFrame::Sunken);
    reihe->addWidget(senkrecht);

    // Two pages, the empty state and the editor; zeige switches between them by whether the model
    // has a stored selected category.
    m_editor = new QStackedWidget(haupt);
    auto* leer = new Leerzustand(QStringLiteral("tag"), m_editor);
    leer->setzeText(QStringLiteral("Keine Kategorie gewählt"));
    m_leer = leer;
    m_editor->addWidget(m_leer);
    m_bearbeitung = new QWidget(m_editor);
    auto* feld = new QVBoxLayout(m_bearbeitung);
    feld->setContentsMargins(16, 16, 16, 16);
    feld->setSpacing(14);
    auto* nameReihe = new QHBoxLayout;
    nameReihe->addWidget(new QLabel(QStringLiteral("Name:"), m_bearbeitung));
    m_name = new QLineEdit(m_bearbeitung);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setFixedWidth(220);
    nameReihe->addWidget(m_name);
    nameReihe->addStretch(1);
    feld->addLayout(nameReihe);
    auto* farbReihe = new QHBoxLayout;
    farbReihe->setSpacing(6);
    farbReihe->addWidget(new QLabel(QStringLiteral("Farbe:"), m_bearbeitung));
    // One tool button per colour name, kept in m_farben by that name; a click only sets the
    // model's colour, and zeige then redraws every icon so the chosen one gets the strong frame.
    for (const QString& farbe : Category::colorNames()) {
        auto* knopf = new QToolButton(m_bearbeitung);
        knopf->setObjectName(QStringLiteral("farbe_") + farbe);
        knopf->setAutoRaise(true);
        knopf->setIconSize(QSize(18, 18));
        knopf->setToolTip(Category::colorLabel(farbe));
        connect(knopf, &QToolButton::clicked, m_modell, [this, farbe] { m_modell->setzeFarbe(farbe); });
        m_farben.insert(farbe, knopf);
        farbReihe->addWidget(knopf);
    }
    farbReihe->addStretch(1);
    feld->addLayout(farbReihe);
    auto* regelBlock = new QVBoxLayout;
    regelBlock->setSpacing(4);
    auto* regelKopf = new QHBoxLayout;
    regelKopf->addWidget(new QLabel(QStringLiteral("Regeln für automatische Kategorisierung:"), m_bearbeitung));
    regelKopf->addStretch(1);
    regelKopf->addWidget(new HelpButton(HelpTexts::categories, m_bearbeitung));
    regelBlock->addLayout(regelKopf);
    m_regeln = new QPlainTextEdit(m_bearbeitung);
    m_regeln->setObjectName(QStringLiteral("regeln"));
    m_regeln->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_regeln->setFixedHeight(110);
    // The filter watches focus changes of the rule editor to show or hide the example label below.
    m_regeln->installEventFilter(this);
    // A child label over the edit serves as a multi-line example; it ignores the mouse so clicks
    // still reach the editor, and it is shown only while the rule text is empty and the edit has
    // no focus.
    m_platzhalter = new QLabel(QStringLiteral("edeka\nstadtwerke augsburg\nlastschrift versicherung"), m_regeln);
    m_platzhalter->setFont(m_regeln->font());
    m_platzhalter->setForegroundRole(QPalette::PlaceholderText);
    m_platzhalter->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_platzhalter->move(5 + m_regeln->frameWidth(), 8);
    m_platzhalter->adjustSize();
    regelBlock->addWidget(m_regeln);
    auto* erklaerung = new QLabel(QStringLiteral(
        "Ein Textstück je Zeile. Kommt es im Empfängernamen, im Verwendungszweck oder im Buchungstext vor, wird die "
        "Kategorie vergeben. Groß- und Kleinschreibung und Umlaute spielen keine Rolle."), m_bearbeitung);
    erklaerung->setWordWrap(true);
    erklaerung->setForegroundRole(QPalette::PlaceholderText);
    Design::alsBeschriftung(*erklaerung);
    regelBlock->addWidget(erklaerung);
    feld->addLayout(regelBlock);
    auto* knopfReihe = new QHBoxLayout;
    m_loeschen = new QPushButton(QStringLiteral("Löschen …"), m_bearbeitung);
    m_loeschen->setAutoDefault(false);
    m_uebernehmen = new QPushButton(QStringLiteral("Übernehmen"), m_bearbeitung);
    m_uebernehmen->setAutoDefault(false);
    knopfReihe->addWidget(m_loeschen);
    knopfReihe->addStretch(1);
    knopfReihe->addWidget(m_uebernehmen);
    feld->addLayout(knopfReihe);
    feld->addStretch(1);
    m_editor->addWidget(m_bearbeitung);
    reihe->addWidget(m_editor, 1);
    spalte->addWidget(haupt);

    spalte->addWidget(Design::trennlinie(this));
    auto* fuss = new QHBoxLayout;
    fuss->setContentsMargins(16, 16, 16, 16);
    m_anwenden = new QPushButton(QStringLiteral("Regeln auf alle Umsätze anwenden"), this);
    m_anwenden->setAutoDefault(false);
    m_meldung = new QLabel(this);
    m_meldung->setObjectName(QStringLiteral("meldung"));
    // Plain text, so a message is never interpreted as rich text.
    m_meldung->setTextFormat(Qt::PlainText);
    m_meldung->setForegroundRole(QPalette::PlaceholderText);
    m_fertig = new QPushButton(QStringLiteral("Fertig"), this);
    // As default button, "Fertig" takes Return from the other fields; the new-category field
    // intercepts Return itself.
    m_fertig->setDefault(true);
    fuss->addWidget(m_anwenden);
    fuss->addWidget(m_meldung);
    fuss->addStretch(1);
    fuss->addWidget(m_fertig);
    spalte->addLayout(fuss);

    // Each row carries its category id under Qt::UserRole; a null item means no selection. While
    // m_zeigt is set the change is ignored: without that, clear() in zeigeListe would report a
    // null item and drop the model's selection.
    connect(m_liste, &QListWidget::currentItemChanged, m_modell, [this](QListWidgetItem* zeile) {
        if (!m_zeigt)
            m_modell->waehle(zeile ? std::optional(zeile->data(Qt::UserRole).toString()) : std::nullopt);
    });
    // textEdited fires only for user input, not for setText in zeige or zeigeEditor, so this
    // connection and the one for the name field need no m_zeigt guard.
    connect(m_neu, &QLineEdit::textEdited, m_modell, &KategorienVerwaltungModell::setzeNeuerName);
    // Return in the field creates and goes no further: it does not press "Fertig".
    m_neu->installEventFilter(this);
    connect(m_anlegen, &QPushButton::clicked, m_modell, &KategorienVerwaltungModell::anlegen);
    connect(m_name, &QLineEdit::textEdited, m_modell, &KategorienVerwaltungModell::setzeName);
    // textChanged also fires for setPlainText in zeigeEditor, hence the guard here.
    connect(m_regeln, &QPlainTextEdit::textChanged, m_modell, [this] {
        if (!m_zeigt)
            m_modell->setzeRegelText(m_regeln->toPlainText());
    });
    connect(m_uebernehmen, &QPushButton::clicked, m_modell, &KategorienVerwaltungModell::speichern);
    // Deleting asks first; the other buttons call the model directly.
    connect(m_loeschen, &QPushButton::clicked, this, &KategorienVerwaltung::frageNachLoeschen);
    connect(m_anwenden, &QPushButton::clicked, m_modell, &KategorienVerwaltungModell::regelnAnwenden);
    // "Fertig" only runs the model's close action; the dialog does not call accept() here.
    connect(m_fertig, &QPushButton::clicked, m_modell, &KategorienVerwaltungModell::fertig);
    connect(m_modell, &KategorienVerwaltungModell::listeGeaendert, this, &KategorienVerwaltung::zeigeListe);
    connect(m_modell, &KategorienVerwaltungModell::auswahlGeaendert, this, &KategorienVerwaltung::zeigeEditor);
    connect(m_modell, &KategorienVerwaltungModell::geaendert, this, &KategorienVerwaltung::zeige);
    // The first fill runs in the same order the signals imply: rows first, then the editor fields,
    // then all remaining state.
    zeigeListe();
    zeigeEditor();
    zeige();
}

// Escape and closing the window run the model's close action before the dialog is rejected, the
// same as "Fertig".
void KategorienVerwaltung::reject()
{
    m_modell->fertig();
    QDialog::reject();
}

bool KategorienVerwaltung::eventFilter(QObject* objekt, QEvent* event)
{
    if (objekt == m_neu && event->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(event)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            m_modell->anlegen();
            return true;
        }
    }
    // Focus in always hides the example; focus out shows it only when the rule text is empty.
    // These events still pass on to the base filter.
    if (objekt == m_regeln && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_platzhalter->setVisible(event->type() == QEvent::FocusOut && m_regeln->toPlainText().isEmpty());
    return QDialog::eventFilter(objekt, event);
}

// Rebuilds every row from the model's list: a tag icon in the category colour, the id under
// Qt::UserRole and a tooltip built from hilfe. The row matching the model's selection becomes
// current, or none if no id matches; m_zeigt covers clear() and setCurrentItem so neither reaches
// waehle.
void KategorienVerwaltung::zeigeListe()
{
    m_zeigt = true;
    m_liste->clear();
    QListWidgetItem* aktuell = nullptr;
    for (const Category& k : m_modell->kategorien()) {
        auto* zeile = new QListWidgetItem(
            QIcon(Symbolbild::pixmap(QStringLiteral("tag.fill"), 16, Design::anzeigefarbe(k.color()))), k.name,
            m_liste);
        zeile->setData(Qt::UserRole, k.id);
        zeile->setToolTip(Klartext::tooltip(KategorienVerwaltungModell::hilfe(k)));
        if (m_modell->auswahl() == k.id)
            aktuell = zeile;
    }
    m_liste->setCurrentItem(aktuell);
    m_zeigt = false;
}

// Called after a new selection: overwrites the name and rule fields with the model's freshly
// loaded values, discarding whatever the fields showed before.
void KategorienVerwaltung::zeigeEditor()
{
    m_zeigt = true;
    m_name->setText(m_modell->name());
    m_regeln->setPlainText(m_modell->regelText());
    m_zeigt = false;
    // Set after the guard is lowered; while the edit has focus the example stays hidden even for
    // empty text.
    m_platzhalter->setVisible(m_modell->regelText().isEmpty() && !m_regeln->hasFocus());
}

void KategorienVerwaltung::zeige()
{
    const KategorienVerwaltungModell& m = *m_modell;
    // Compared first because the field and the model normally agree while typing, and setText
    // would move the cursor; it only writes when the model changed the name, as anlegen does by
    // clearing it.
    if (m_neu->text() != m.neuerName())
        m_neu->setText(m.neuerName());
    m_anlegen->setEnabled(m.anlegenAktiv());
    const bool mitAuswahl = m.gewaehlte().has_value();
    m_editor->setCurrentWidget(mitAuswahl ? m_bearbeitung : m_leer);
    // When the selection no longer names a stored category, for example after it was deleted, the
    // current row is cleared under the guard, so the model keeps its selection id instead of
    // receiving waehle(nullopt).
    if (!mitAuswahl && m_liste->currentItem()) {
        m_zeigt = true;
        m_liste->setCurrentItem(nullptr);
        m_zeigt = false;
    }
    const QColor rand = palette().color(QPalette::WindowText);
    // All colour icons are redrawn on each refresh; only the one equal to the model's colour gets
    // the selected frame, drawn in the palette's text colour.
    for (auto it = m_farben.begin(); it != m_farben.end(); ++it)
        it.value()->setIcon(QIcon(verwaltungFeld(it.key(), it.key() == m.farbe(), rand)));
    m_uebernehmen->setEnabled(m.uebernehmenAktiv());
    // The label is hidden while the model has no message from a rules run.
    m_meldung->setText(m.meldung().value_or(QString()));
    m_meldung->setVisible(m.meldung().has_value());
    if (!m_regeln->hasFocus())
        m_platzhalter->setVisible(m.regelText().isEmpty());
}

// Does nothing without a stored selected category. The model's title serves as both window title
// and main text, with the usage-counted text below. "Abbrechen" is default and escape button, so
// Return and Escape both cancel, and only "Löschen" calls the model. The box deletes itself when
// closed, which empties the QPointer m_frage.
void KategorienVerwaltung::frageNachLoeschen()
{
    if (!m_modell->gewaehlte())
        return;
    m_frage = new QMessageBox(QMessageBox::Warning, m_modell->loeschTitel(), m_modell->loeschTitel(),
        QMessageBox::NoButton, this);
    m_frage->setObjectName(QStringLiteral("loeschFrage"));
    m_frage->setInformativeText(m_modell->loeschText());
    Klartext::setze(*m_frage);
    QPushButton* ja = m_frage->addButton(QStringLiteral("Löschen"), QMessageBox::DestructiveRole);
    QPushButton* nein = m_frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    m_frage->setDefaultButton(nein);
    m_frage->setEscapeButton(nein);
    m_frage->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_frage, &QMessageBox::buttonClicked, this, [this, ja](QAbstractButton* knopf) {
        if (knopf == ja)
            m_modell->loeschen();
    });
    m_frage->open();
}

} // namespace pq

#include "moc_KategorienVerwaltung.cpp"
