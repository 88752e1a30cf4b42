/*
 * Builds the prompt for one bank question, together with the widget that draws the bank's picture.
 * The constructor creates the model as a child, then lays out header, text box, optional picture,
 * a kind-specific middle part and the buttons. Typing flows into the model through setzeEingabe;
 * the model's geaendert calls zeige, which mirrors the entry and enables the confirm button. Keys
 * and buttons are routed to the model, which calls submit or cancel, so the dialog never closes
 * itself. On show, the height is fitted to the wrapped texts and focus is placed by kind.
 */
#include "ui/bank/TanPromptView.h"

#include "app/HelpText.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/HelpButton.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pq {

namespace {

using Art = TanPromptModell::Art;

// The dialog's margin on all four sides, in pixels.
constexpr int innenrand = 24;

} // namespace

Herausforderungsbild::Herausforderungsbild(QImage bild, QWidget* parent)
    : QWidget(parent)
    , m_bild(std::move(bild))
{
    setAccessibleName(TanPromptModell::bildBeschreibung());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Example: 100 × 50 scales to 240 × 120; 10000 × 10 would give 240 × 0, and expandedTo keeps at
// least 1 × 1.
QSize Herausforderungsbild::anzeigegroesse(QSize bild)
{
    if (bild.isEmpty())
        return {};
    return bild.scaled(hoechstmass, hoechstmass, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QRect Herausforderungsbild::bildRechteck() const
{
    // The picture starts `rand` pixels in from the top left, inside the white margin.
    return QRect(QPoint(rand, rand), anzeigegroesse(m_bild.size()));
}

QSize Herausforderungsbild::sizeHint() const
{
    // Example: a 240 × 120 display size plus 2 × 8 on each axis gives 256 × 136.
    return anzeigegroesse(m_bild.size()) + QSize(2 * rand, 2 * rand);
}

void Herausforderungsbild::paintEvent(QPaintEvent*)
{
    const QRect ziel = bildRechteck();
    // Scaled once per device pixel size, pixel for pixel (no smoothing): a cell of a matrix code
    // stays one colour however large it is drawn.
    const qreal dpr = devicePixelRatioF();
    // Example: 240 × 120 at a device pixel ratio of 2 gives 480 × 240 device pixels.
    const QSize geraetegroesse = (QSizeF(ziel.size()) * dpr).toSize();
    // Rescaling happens only when the target size or the pixel ratio changes, so ordinary repaints
    // reuse m_skaliert.
    if (m_skaliert.size() != geraetegroesse || m_skaliert.devicePixelRatio() != dpr) {
        // IgnoreAspectRatio is harmless because ziel already has the picture's ratio;
        // FastTransformation takes nearest pixels instead of blending them.
        m_skaliert = QPixmap::fromImage(m_bild.scaled(geraetegroesse, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        m_skaliert.setDevicePixelRatio(dpr);
    }

    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    QPainterPath form;
    // The half-pixel inset puts the 1-pixel outline on whole pixels instead of smearing it over
    // two; the corner radius equals the margin.
    form.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rand, rand);
    maler.fillPath(form, Qt::white);
    maler.save();
    // Antialiasing and smoothing are turned off only for the picture; save and restore bring them
    // back so the outline is drawn smooth.
    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.setRenderHint(QPainter::SmoothPixmapTransform, false);
    maler.drawPixmap(ziel.topLeft(), m_skaliert);
    maler.restore();
    // The outline is drawn last so it lies over the white fill.
    maler.setPen(QPen(palette().color(QPalette::Mid), 1));
    maler.drawPath(form);
}

TanPromptView::TanPromptView(
    TanRequest request, std::function<void(const QString&)> submit, std::function<void()> cancel, QWidget* parent)
    : QDialog(parent)
{
    // As a child of the dialog the model is deleted with it; the callbacks move into the model,
    // not into the view.
    m_modell = new TanPromptModell(std::move(request), std::move(submit), std::move(cancel), this);
    setWindowTitle(m_modell->titel());
    // The width may range from 460 to 560; passeHoeheAn clamps to the same range.
    setMinimumWidth(breite);
    setMaximumWidth(hoechstbreite);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(innenrand, innenrand, innenrand, innenrand);
    spalte->setSpacing(16);
    spalte->addWidget(baueKopf());

    auto* inhalt = new QWidget(this);
    auto* block = new QVBoxLayout(inhalt);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(14);
    // Without an anlass the label is never built, so anlassLabel() stays null.
    if (!m_modell->anlass().isEmpty()) {
        m_anlass = new Fliesstext(m_modell->anlass(), inhalt);
        m_anlass->setObjectName(QStringLiteral("anlass"));
        // A bank's name is shown as it came, never as markup.
        m_anlass->setTextFormat(Qt::PlainText);
        QFont schrift = m_anlass->font();
        schrift.setWeight(QFont::DemiBold);
        m_anlass->setFont(schrift);
        block->addWidget(m_anlass);
    }
    block->addWidget(baueTextbox());
    const Art art = m_modell->art();
    // A picture is shown only for the TAN and the wait kinds, and only when decoding produced an
    // image.
    if ((art == Art::eingabe || art == Art::warten) && !m_modell->bild().isNull()) {
        auto* reihe = new QHBoxLayout;
        reihe->setContentsMargins(0, 2, 0, 2);
        m_bild = new Herausforderungsbild(m_modell->bild(), inhalt);
        reihe->addStretch(1);
        reihe->addWidget(m_bild);
        reihe->addStretch(1);
        block->addLayout(reihe);
    }
    // Three layouts: the name check shows at most its note; the PIN and TAN get the field and a
    // note when there is one; the wait always gets the spinner and its note, which is never empty
    // for that kind.
    if (art == Art::empfaengerfrage) {
        if (!m_modell->hinweis().isEmpty())
            block->addWidget(baueHinweis());
    } else if (m_modell->hatFeld()) {
        block->addWidget(baueFeld(), 0, Qt::AlignLeft);
        if (!m_modell->hinweis().isEmpty())
            block->addWidget(baueHinweis());
    } else {
        block->addWidget(baueWarten());
        block->addWidget(baueHinweis());
    }
    block->addWidget(baueKnoepfe());
    spalte->addWidget(inhalt);

    connect(m_modell, &TanPromptModell::geaendert, this, &TanPromptView::zeige);
    // Run once here so the confirm button already starts disabled for an empty field.
    zeige();
}

QWidget* TanPromptView::baueKopf()
{
    auto* kopf = new QWidget(this);
    auto* reihe = new QHBoxLayout(kopf);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(8);
    m_titel = new Fliesstext(m_modell->titel(), kopf);
    m_titel->setObjectName(QStringLiteral("titel"));
    m_titel->setTextFormat(Qt::PlainText);
    Design::alsTitel(*m_titel);
    reihe->addWidget(m_titel, 1, Qt::AlignTop);
    m_hilfe = new HelpButton(HelpTexts::tanMethod, kopf);
    reihe->addWidget(m_hilfe, 0, Qt::AlignTop);
    return kopf;
}

QWidget* TanPromptView::baueTextbox()
{
    auto* karte = new Karte(Design::Radius::control, Design::cardFill, this);
    auto* innen = new QVBoxLayout(karte);
    innen->setContentsMargins(12, 12, 12, 12);
    m_text = new Fliesstext(m_modell->text(), karte);
    m_text->setObjectName(QStringLiteral("text"));
    // The bank's text is shown as it came, never as markup.
    m_text->setTextFormat(Qt::PlainText);
    // Selectable so the user can copy the bank's text, but not editable.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    innen->addWidget(m_text);
    return karte;
}

QWidget* TanPromptView::baueFeld()
{
    m_feld = new QLineEdit(this);
    m_feld->setObjectName(QStringLiteral("feld"));
    m_feld->setPlaceholderText(m_modell->feldname());
    m_feld->setAccessibleName(m_modell->feldname());
    // Asks input methods not to learn, predict or capitalise what is typed.
    m_feld->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    if (m_modell->feldVerdeckt()) {
        m_feld->setEchoMode(QLineEdit::Password);
        m_feld->setFixedWidth(220);
    } else {
        // The TAN uses a fixed-width system font at the point size Design::skaliert gives for
        // blattTitel.
        QFont fest = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fest.setPointSizeF(Design::skaliert(font(), Design::Schrift::blattTitel).pointSizeF());
        m_feld->setFont(fest);
        m_feld->setFixedWidth(180);
    }
    // textEdited fires only for user edits, not for setText in zeige, so the two never call each
    // other in a loop.
    connect(m_feld, &QLineEdit::textEdited, m_modell, &TanPromptModell::setzeEingabe);
    return m_feld;
}

QWidget* TanPromptView::baueWarten()
{
    m_warten = new QWidget(this);
    auto* reihe = new QHBoxLayout(m_warten);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(10);
    auto* kreis = new QProgressBar(m_warten);
    // A range of 0 to 0 turns QProgressBar into a busy indicator without a value.
    kreis->setRange(0, 0);
    kreis->setTextVisible(false);
    kreis->setFixedSize(48, 10);
    reihe->addWidget(kreis, 0, Qt::AlignVCenter);
    auto* text = new QLabel(TanPromptModell::wartetText(), m_warten);
    Design::alsSekundaertext(*text);
    reihe->addWidget(text, 1, Qt::AlignVCenter);
    return m_warten;
}

Fliesstext* TanPromptView::baueHinweis()
{
    m_hinweis = new Fliesstext(m_modell->hinweis(), this);
    m_hinweis->setObjectName(QStringLiteral("hinweis"));
    m_hinweis->setTextFormat(Qt::PlainText);
    Design::alsSekundaertext(*m_hinweis);
    Design::alsHinweis(*m_hinweis);
    return m_hinweis;
}

QWidget* TanPromptView::baueKnoepfe()
{
    auto* zeile = new QWidget(this);
    auto* reihe = new QHBoxLayout(zeile);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->addStretch(1);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), zeile);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    m_bestaetigen = new QPushButton(m_modell->bestaetigenText(), zeile);
    m_bestaetigen->setObjectName(QStringLiteral("bestaetigen"));
    // Return is settled in keyPressEvent; a focused button must not take it over.
    m_abbrechen->setAutoDefault(false);
    m_bestaetigen->setAutoDefault(false);
    // The default button and the order follow the kind: normally "Abbrechen" then the confirm
    // button on the right.
    if (m_modell->returnBestaetigt()) {
        m_bestaetigen->setDefault(true);
        reihe->addWidget(m_abbrechen);
        reihe->addWidget(m_bestaetigen);
    } else {
        // The name check: Return declines, so "Abbrechen" is the default and comes last.
        m_abbrechen->setDefault(true);
        reihe->addWidget(m_bestaetigen);
        reihe->addWidget(m_abbrechen);
    }
    // Both buttons reach the model only; the dialog stays open until its host closes it.
    connect(m_abbrechen, &QPushButton::clicked, m_modell, &TanPromptModell::abbrechen);
    connect(m_bestaetigen, &QPushButton::clicked, m_modell, &TanPromptModell::bestaetigen);
    return zeile;
}

void TanPromptView::zeige()
{
    // Setting the text only when it differs keeps the cursor from jumping while the user types.
    if (m_feld && m_feld->text() != m_modell->eingabe())
        m_feld->setText(m_modell->eingabe());
    m_bestaetigen->setEnabled(m_modell->bestaetigenAktiv());
}

void TanPromptView::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped so Enter on the numeric keypad counts as an unmodified key; any
    // other modifier falls through to QDialog.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            // The event is accepted first, so QDialog's default-button handling never runs as
            // well.
            m_modell->eingabetaste();
            return;
        case Qt::Key_Escape:
            // Not QDialog's reject: Escape is "Abbrechen", or nothing for the name check.
            event->accept();
            m_modell->escape();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

void TanPromptView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    passeHoeheAn();
    // Focus goes to the field when there is one, to "Abbrechen" for the name check, and otherwise
    // to the confirm button ("Weiter" while waiting).
    if (m_feld)
        m_feld->setFocus(Qt::OtherFocusReason);
    else if (!m_modell->escapeBrichtAb())
        m_abbrechen->setFocus(Qt::OtherFocusReason);
    else
        m_bestaetigen->setFocus(Qt::OtherFocusReason);
}

void TanPromptView::passeHoeheAn()
{
    // As high as the content at the prompt's width, never stretched: wrapped texts need more
    // lines when they are longer.
    ensurePolished();
    // Before the first layout the width can lie outside 460–560, so it is clamped first.
    const int w = std::clamp(width(), breite, hoechstbreite);
    // At most four rounds: resizing can change the wrapping and with it the height, and each round
    // measures again until nothing moves.
    for (int runde = 0; runde < 4; ++runde) {
        layout()->invalidate();
        layout()->activate();
        // The size hints of wrapped texts are measured at a width of their own choosing, which
        // is not the prompt's: only the height for the real width counts.
        const int hoehe
            = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : layout()->totalSizeHint().height();
        // Stops once the height, the minimum height and the width all already match the measured
        // values.
        if (hoehe == height() && minimumHeight() == hoehe && width() == w)
            break;
        // setFixedHeight sets the minimum and maximum alike, so the user cannot stretch the prompt
        // vertically.
        setFixedHeight(hoehe);
        resize(w, hoehe);
    }
}

} // namespace pq

#include "moc_TanPromptView.cpp"
