/*
 * Edits a copy of a template folder in a modal sheet. The name field, the colour row and the
 * symbol grid each write into the working copy m_entwurf and then call zeige. zeige redraws the
 * preview card, mirrors the copy back into both pickers, and enables Sichern only for a name that
 * is not blank after trimming. Sichern hands a trimmed copy to the sichern callback. The Abbrechen
 * button and Escape both run the abbrechen callback, and neither path closes the dialog itself.
 */
#include "ui/sidebar/VorlagenordnerView.h"

#include "model/Category.h"
#include "ui/common/Auswahlfelder.h"
#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {
namespace {

// Wraps one picker in a titled group box with a vertical layout; the box is parented to `eltern`
// and holds `inhalt` as its only widget.
QGroupBox* vorlagenordnerAbschnitt(const QString& titel, QWidget* inhalt, QWidget* eltern)
{
    auto* box = new QGroupBox(titel, eltern);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(inhalt);
    return box;
}

} // namespace

VorlagenordnerView::VorlagenordnerView(const Vorlagenordner& entwurf,
    std::function<void(const Vorlagenordner&)> sichern, std::function<void()> abbrechen, QWidget* parent)
    : QDialog(parent)
    , m_entwurf(entwurf)
    , m_sichernAktion(std::move(sichern))
    , m_abbrechenAktion(std::move(abbrechen))
{
    setWindowTitle(QStringLiteral("Ordner bearbeiten"));
    setFixedWidth(520);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->setSpacing(0);

    auto* titel = new QLabel(QStringLiteral("Ordner bearbeiten"), this);
    titel->setObjectName(QStringLiteral("titel"));
    Design::alsTitel(*titel, 1.35);
    titel->setContentsMargins(20, 20, 20, 4);
    titel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    aussen->addWidget(titel);

    auto* karte = new Karte(Design::Radius::card, Design::cardFill, this);
    karte->setObjectName(QStringLiteral("vorschau"));
    karte->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* zeile = new QHBoxLayout(karte);
    zeile->setContentsMargins(12, 12, 12, 12);
    zeile->setSpacing(10);
    m_vorschauSymbol = new QLabel(karte);
    m_vorschauSymbol->setObjectName(QStringLiteral("vorschauSymbol"));
    zeile->addWidget(m_vorschauSymbol);
    m_vorschauName = new QLabel(karte);
    m_vorschauName->setObjectName(QStringLiteral("vorschauName"));
    // Plain text, so a name containing markup characters is shown exactly as typed instead of
    // being read as rich text.
    m_vorschauName->setTextFormat(Qt::PlainText);
    zeile->addWidget(m_vorschauName, 1);
    auto* kartenrand = new QHBoxLayout;
    kartenrand->setContentsMargins(20, 0, 20, 8);
    kartenrand->addWidget(karte);
    aussen->addLayout(kartenrand);

    auto* formular = new QVBoxLayout;
    formular->setContentsMargins(20, 0, 20, 12);
    auto* namensbox = new QGroupBox(this);
    auto* namensform = new QFormLayout(namensbox);
    // The field starts with the draft's name; the textChanged handler below copies every
    // keystroke, untrimmed, into m_entwurf.name.
    m_name = new QLineEdit(m_entwurf.name, namensbox);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("zum Beispiel Miete"));
    namensform->addRow(QStringLiteral("Name:"), m_name);
    formular->addWidget(namensbox);
    m_farbe = new ColorChoiceRow(this);
    m_farbe->setObjectName(QStringLiteral("farbe"));
    formular->addWidget(vorlagenordnerAbschnitt(QStringLiteral("Farbe"), m_farbe, this));
    m_symbol = new SymbolChoiceGrid(Vorlagenordner::symbolChoices(), this);
    m_symbol->setObjectName(QStringLiteral("symbol"));
    formular->addWidget(vorlagenordnerAbschnitt(QStringLiteral("Symbol"), m_symbol, this));
    aussen->addLayout(formular);
    // Extra height goes below the form, not into the title and the preview.
    aussen->addStretch(1);

    aussen->addWidget(Design::trennlinie(this));

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setContentsMargins(16, 16, 16, 16);
    knoepfe->addStretch();
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    // Only Sichern is the default button, so Enter goes to Sichern even while Abbrechen has focus.
    m_abbrechen->setAutoDefault(false);
    knoepfe->addWidget(m_abbrechen);
    m_sichern = new QPushButton(QStringLiteral("Sichern"), this);
    m_sichern->setObjectName(QStringLiteral("sichern"));
    m_sichern->setDefault(true);
    knoepfe->addWidget(m_sichern);
    aussen->addLayout(knoepfe);

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_entwurf.name = text;
        zeige();
    });
    // The pickers write only what the user picks: an untouched folder keeps colour and symbol unset.
    // Grey picked explicitly is stored, although it is what an unset colour shows.
    connect(m_farbe, &ColorChoiceRow::angeklickt, this, [this](const QString& name) {
        m_entwurf.colorName = name;
        zeige();
    });
    connect(m_symbol, &SymbolChoiceGrid::auswahlGeaendert, this, [this](const QString& name) {
        // zeige sets the grid's selection itself. While m_zeigt is set, any change signal this
        // causes is ignored, so the mirrored value is not written back into the draft as if the
        // user had picked it.
        if (m_zeigt)
            return;
        m_entwurf.symbolName = name;
        zeige();
    });
    connect(m_abbrechen, &QPushButton::clicked, this, [this] { m_abbrechenAktion(); });
    connect(m_sichern, &QPushButton::clicked, this, &VorlagenordnerView::sichere);
    // Draws the starting state, so a folder with an empty name opens with Sichern disabled and the
    // preview reading "Ordner".
    zeige();
}

// Walks inward from both ends past spaces and tabs only, so other whitespace stays. Example: "\t
// Miete  " gives "Miete", and a name of only blanks gives an empty string, which keeps Sichern
// disabled.
QString VorlagenordnerView::getrimmt(const QString& name)
{
    qsizetype anfang = 0;
    qsizetype ende = name.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (anfang < ende && blank(name[anfang]))
        ++anfang;
    while (ende > anfang && blank(name[ende - 1]))
        --ende;
    return name.mid(anfang, ende - anfang);
}

QString VorlagenordnerView::vorschauName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Ordner") : name;
}

void VorlagenordnerView::zeige()
{
    // An unset colour is previewed and preselected as "grau" without being written into the draft.
    const QString farbname = m_entwurf.colorName.value_or(QStringLiteral("grau"));
    m_vorschauSymbol->setPixmap(
        Symbolbild::pixmap(m_entwurf.symbol(), 22, Design::anzeigefarbe(Category::color(farbname))));
    m_vorschauName->setText(vorschauName(m_entwurf.name));
    m_zeigt = true;
    m_farbe->setzeAuswahl(farbname);
    m_symbol->setzeFarbname(farbname);
    m_symbol->setzeAuswahl(m_entwurf.symbol());
    m_zeigt = false;
    m_sichern->setEnabled(!getrimmt(m_entwurf.name).isEmpty());
}

void VorlagenordnerView::sichere()
{
    // Repeats the button's state as a guard, so saving refuses an empty trimmed name whatever
    // triggered sichere.
    if (!m_sichern->isEnabled())
        return;
    // The draft keeps the untrimmed text the field shows; only the copy handed on is trimmed.
    Vorlagenordner kopie = m_entwurf;
    kopie.name = getrimmt(kopie.name);
    m_sichernAktion(kopie);
}

// QDialog::reject is not called, so Escape leaves the dialog open until the caller closes it.
void VorlagenordnerView::reject()
{
    // Escape: leaves without change; the caller closes the sheet.
    m_abbrechenAktion();
}

void VorlagenordnerView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus moves after the base show, so the name field takes keyboard input as soon as the sheet
    // opens.
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace pq

#include "moc_VorlagenordnerView.cpp"
