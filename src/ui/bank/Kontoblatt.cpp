/*
 * Builds the frame shared by the account and group sheets and keeps its height matched to its
 * content. The constructor stacks the header, a top column for extras such as the preview card, a
 * scroll area holding the form's sections, a divider and the footer buttons. Subclasses then fill
 * it through the protected builders; notiz and symbolzeile record each wrapped text in m_notizen.
 * passeHoeheAn reads that list to give each note the width of its row, then fixes the heights of
 * the scroll area and the dialog; it runs on each show and whenever a subclass calls it. Every
 * cancel path goes through reject, to the subclass's cancel or to schliesser's closure, which
 * finishes the dialog at most once.
 */
#include "ui/bank/Kontoblatt.h"

#include "model/Category.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/HelpButton.h"
#include "ui/common/Symbolbild.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace pq {

Kontoblatt::Kontoblatt(int breite, const QString& knopf, const std::optional<HelpText>& hilfe,
    std::function<void()> close, QWidget* parent)
    : QDialog(parent)
    , m_breite(breite)
    , m_close(std::move(close))
{
    setFixedWidth(breite);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QHBoxLayout;
    // With a help button in the header, the header's bottom margin shrinks from 8 to 4.
    kopf->setContentsMargins(20, 20, 20, hilfe ? 4 : 8);
    m_titel = new QLabel(this);
    m_titel->setObjectName(QStringLiteral("blatttitel"));
    Design::alsTitel(*m_titel, 1.3);
    kopf->addWidget(m_titel, 0, Qt::AlignBottom);
    kopf->addStretch(1);
    if (hilfe)
        kopf->addWidget(new HelpButton(*hilfe, this), 0, Qt::AlignBottom);
    spalte->addLayout(kopf);

    m_oben = new QVBoxLayout;
    m_oben->setContentsMargins(20, 0, 20, 0);
    m_oben->setSpacing(0);
    spalte->addLayout(m_oben);

    m_rolle = new QScrollArea(this);
    m_rolle->setFrameShape(QFrame::NoFrame);
    m_rolle->setWidgetResizable(true);
    // No horizontal scrolling: passeHoeheAn sizes the form to the sheet's width.
    m_rolle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_formular = new QWidget(m_rolle);
    m_formular->setObjectName(QStringLiteral("formular"));
    m_abschnitte = new QVBoxLayout(m_formular);
    m_abschnitte->setContentsMargins(20, 8, 20, 12);
    m_abschnitte->setSpacing(4);
    m_rolle->setWidget(m_formular);
    // Stretch factor 1: the scroll area gets whatever height the header, top column, divider and
    // footer leave.
    spalte->addWidget(m_rolle, 1);

    spalte->addWidget(Design::trennlinie(this));

    auto* unten = new QHBoxLayout;
    unten->setContentsMargins(16, 16, 16, 16);
    unten->addStretch(1);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    // With autoDefault off, Return goes to the default button m_bestaetigen even while Abbrechen
    // has the focus.
    m_abbrechen->setAutoDefault(false);
    unten->addWidget(m_abbrechen);
    m_bestaetigen = new QPushButton(knopf, this);
    m_bestaetigen->setObjectName(QStringLiteral("bestaetigen"));
    m_bestaetigen->setDefault(true);
    unten->addWidget(m_bestaetigen);
    spalte->addLayout(unten);

    // Only Abbrechen is wired here; what the confirming button does is up to the subclass.
    connect(m_abbrechen, &QPushButton::clicked, this, &Kontoblatt::reject);
}

void Kontoblatt::reject()
{
    // Escape, the window's close button, "Abbrechen" and a field cleared from outside alike.
    if (m_abbruch)
        m_abbruch();
    else
        schliesser()();
}

std::function<void()> Kontoblatt::schliesser()
{
    // The closure captures this, so it must not be called after the sheet is gone. Thanks to
    // m_geschlossen, a second call does nothing, for instance when the cancel runs it and the
    // caller's close then leads back into reject. The caller's close runs before done(Rejected).
    return [this] {
        if (m_geschlossen)
            return;
        m_geschlossen = true;
        if (m_close)
            m_close();
        QDialog::done(QDialog::Rejected);
    };
}

Kontoblatt::Vorschau Kontoblatt::baueVorschau()
{
    // Each call adds one more card and 8 pixels of spacing to the top column. That column sits
    // above the scroll area, so the card stays in view while the form scrolls. The labels come
    // back empty for the subclass to fill, the symbol through zeigeSymbol.
    Vorschau v;
    auto* karte = new Karte(Design::Radius::control, Design::cardFill, this);
    karte->setObjectName(QStringLiteral("vorschau"));
    auto* reihe = new QHBoxLayout(karte);
    reihe->setContentsMargins(10, 10, 10, 10);
    reihe->setSpacing(8);
    v.symbol = new QLabel(karte);
    v.symbol->setObjectName(QStringLiteral("vorschauSymbol"));
    reihe->addWidget(v.symbol, 0, Qt::AlignVCenter);
    auto* texte = new QVBoxLayout;
    texte->setSpacing(1);
    v.name = new QLabel(karte);
    v.name->setObjectName(QStringLiteral("vorschauName"));
    // Plain text, so a name containing markup characters shows exactly as typed.
    v.name->setTextFormat(Qt::PlainText);
    texte->addWidget(v.name);
    v.unterzeile = new QLabel(karte);
    v.unterzeile->setObjectName(QStringLiteral("vorschauUnterzeile"));
    v.unterzeile->setTextFormat(Qt::PlainText);
    Design::alsHinweis(*v.unterzeile);
    Design::alsSekundaertext(*v.unterzeile);
    texte->addWidget(v.unterzeile);
    reihe->addLayout(texte, 1);
    v.betrag = new QLabel(karte);
    v.betrag->setObjectName(QStringLiteral("vorschauBetrag"));
    Design::alsSekundaertext(*v.betrag);
    reihe->addWidget(v.betrag, 0, Qt::AlignVCenter);
    m_oben->addWidget(karte);
    m_oben->addSpacing(8);
    return v;
}

void Kontoblatt::zeigeSymbol(QLabel& bild, const QString& symbol, const QString& farbe)
{
    // The symbol is drawn at 18 pixels, in the category colour as adjusted by
    // Design::anzeigefarbe.
    bild.setPixmap(Symbolbild::pixmap(symbol, 18, Design::anzeigefarbe(Category::color(farbe))));
}

QFormLayout* Kontoblatt::abschnitt(const QString& titel)
{
    // Sections appear in the order of the calls, each in its own group box on the form widget.
    auto* box = new QGroupBox(titel, m_formular);
    auto* form = new QFormLayout(box);
    // Fields grow to the section's width and rows never wrap, so a label always stays beside its
    // field.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(4);
    m_abschnitte->addWidget(box);
    return form;
}

Fliesstext* Kontoblatt::notiz(QFormLayout& abschnitt, const QString& name)
{
    auto* text = new Fliesstext(QString(), abschnitt.parentWidget());
    text->setObjectName(name);
    Design::alsHinweis(*text);
    Design::alsSekundaertext(*text);
    abschnitt.addRow(text);
    // daneben is 0 because nothing stands beside the note in its row.
    m_notizen.append({ text, &abschnitt, 0 });
    return text;
}

QWidget* Kontoblatt::symbolzeile(QFormLayout& abschnitt, const QString& symbol, const QColor& farbe, Fliesstext*& text)
{
    auto* zeile = new QWidget(abschnitt.parentWidget());
    auto* layout = new QHBoxLayout(zeile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* bild = new QLabel(zeile);
    bild->setObjectName(QStringLiteral("symbol"));
    // The symbol is 90% of the line height in integer arithmetic: a 16-pixel line gives 14.
    const int groesse = QFontMetrics(zeile->font()).height() * 9 / 10;
    bild->setPixmap(Symbolbild::pixmap(symbol, groesse, farbe));
    layout->addWidget(bild, 0, Qt::AlignTop);
    text = new Fliesstext(QString(), zeile);
    Design::alsHinweis(*text);
    layout->addWidget(text, 1);
    abschnitt.addRow(zeile);
    // Space taken beside the text is the symbol plus the spacing of 6. For a section 400 wide with
    // a 14-pixel symbol, the text gets a maximum width of 380.
    m_notizen.append({ text, &abschnitt, groesse + layout->spacing() });
    zeile->hide();
    return zeile;
}

void Kontoblatt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Measuring happens after QDialog's own showEvent, once the dialog is shown and screen()
    // refers to the screen it is on.
    passeHoeheAn();
}

void Kontoblatt::passeHoeheAn()
{
    // Fonts and styles first: a text measured before them wraps differently on the screen.
    ensurePolished();
    // A wrapped note asks for the height its text needs at the width it gets; a note without
    // a maximum width guesses a narrower one and asks for too much. Lay the form out at the
    // sheet's width and give each note exactly the width of its row.
    const QScrollBar* leiste = m_rolle->verticalScrollBar();
    // The form takes the sheet's width, less the scroll bar's width when the bar is visible. Its
    // height is kept at 1 or more.
    m_formular->resize(
        m_breite - (leiste->isVisibleTo(m_rolle) ? leiste->sizeHint().width() : 0), std::max(1, m_formular->height()));
    // Activating the form's layout gives each section its width before contentsRect is read below.
    m_formular->layout()->activate();
    for (const Notiz& n : std::as_const(m_notizen)) {
        n.form->parentWidget()->ensurePolished();
        n.form->activate();
        const int breite = n.form->contentsRect().width() - n.daneben;
        // Widths of 50 or less are skipped as not yet laid out. The width is only set when it
        // changes, which spares a needless new layout.
        if (breite > 50 && n.text->maximumWidth() != breite) {
            n.text->setMaximumWidth(breite);
            n.text->updateGeometry();
        }
    }
    QLayout* innen = m_formular->layout();
    // Up to three rounds, because a new height can show or hide the vertical scroll bar, and that
    // changes the width the notes wrap at.
    for (int runde = 0; runde < 3; ++runde) {
        innen->invalidate();
        innen->activate();
        const int formular = innen->totalSizeHint().height();
        // The scroll area is first made as high as the whole form, so the outer hint less the
        // form's height gives rest: the header, the top column, the divider and the footer.
        m_rolle->setFixedHeight(formular);
        layout()->invalidate();
        layout()->activate();
        const int rest = layout()->totalSizeHint().height() - formular;
        // As high as the content, but never past the screen: the form scrolls then.
        const QScreen* bildschirm = screen();
        // 48 pixels of the available height stay free. Without a screen, 100000 leaves the height
        // unbounded.
        const int platz = bildschirm ? bildschirm->availableGeometry().height() - 48 : 100000;
        // Example: a form of 900 with 800 available and a rest of 200 gives min(900, 600) = 600,
        // so the dialog is 800 high and the form scrolls. The visible part never drops below 120.
        const int sichtbar = std::max(120, std::min(formular, platz - rest));
        m_rolle->setFixedHeight(sichtbar);
        const int hoehe = rest + sichtbar;
        // Stop once the dialog already has exactly this height as its fixed height.
        if (hoehe == height() && minimumHeight() == hoehe)
            break;
        setFixedHeight(hoehe);
    }
}

} // namespace pq

#include "moc_Kontoblatt.cpp"
