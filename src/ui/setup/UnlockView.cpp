/*
 * Builds the unlock face's widgets once and keeps them in step with UnlockModell. Input goes to
 * the model's setters and actions, and every geaendert from the model runs zeige, which derives
 * visibility, enabled state and texts from the model alone. The column sits inside a Mittelspalte,
 * which zeige asks to scroll the start-over block into view when it opens. Focus handling follows
 * the busy-to-idle edge so the password field gets the keyboard back after an attempt. Starting
 * over is confirmed through a window-modal question whose confirm button alone reaches the model.
 */
#include "ui/setup/UnlockView.h"

#include "platform/Systemdienste.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/HelpButton.h"
#include "ui/common/Mittelspalte.h"
#include "ui/common/Symbolbild.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pq {

namespace {

constexpr int spaltenbreite = 440;
constexpr int rand = 32;
constexpr int textbreite = 360;

} // namespace

UnlockView::UnlockView(UnlockModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    // From here the view owns the model as a Qt child, so both are destroyed together.
    modell->setParent(this);
    auto* saeule = new QWidget;
    saeule->setObjectName(QStringLiteral("spalte"));
    // With rand (32) on each side, 440 leaves 376 px for content, a little more than textbreite
    // (360) for the texts.
    saeule->setFixedWidth(spaltenbreite);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    m_rahmen = new Mittelspalte(saeule, this);
    aussen->addWidget(m_rahmen);

    auto* spalte = new QVBoxLayout(saeule);
    spalte->setContentsMargins(rand, rand, rand, rand);
    spalte->setSpacing(14);

    auto* hilfezeile = new QHBoxLayout;
    hilfezeile->addStretch();
    hilfezeile->addWidget(new HelpButton(HelpTexts::unlock, saeule));
    spalte->addLayout(hilfezeile);

    m_symbol = new QLabel(saeule);
    m_symbol->setObjectName(QStringLiteral("symbol"));
    spalte->addWidget(m_symbol, 0, Qt::AlignHCenter);
    auto* name = new QLabel(QStringLiteral("Pennyquill"), saeule);
    Design::alsTitel(*name, 1.6);
    spalte->addWidget(name, 0, Qt::AlignHCenter);

    m_fortschritt = new QLabel(QStringLiteral("Datenbank wird geöffnet …"), saeule);
    m_fortschritt->setObjectName(QStringLiteral("fortschritt"));
    spalte->addWidget(m_fortschritt, 0, Qt::AlignHCenter);

    // Added before the error text, so the store's message appears below the field and the Öffnen
    // button.
    spalte->addWidget(baueAnmeldung(saeule));

    // Without a layout alignment a narrower widget is centred and measured at its own width.
    m_fehler = new Fliesstext({}, saeule);
    m_fehler->setObjectName(QStringLiteral("fehler"));
    m_fehler->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_fehler->setMaximumWidth(textbreite);
    Design::alsWarntext(*m_fehler);
    spalte->addWidget(m_fehler);

    m_vergessen = new QPushButton(QStringLiteral("Passwort vergessen?"), saeule);
    m_vergessen->setObjectName(QStringLiteral("vergessen"));
    m_vergessen->setFlat(true);
    spalte->addWidget(m_vergessen, 0, Qt::AlignHCenter);

    spalte->addWidget(baueAusweg(saeule));

    // The model toggles its flag; the visible change comes back through geaendert and zeige.
    connect(m_vergessen, &QPushButton::clicked, modell, &UnlockModell::auswegUmschalten);
    connect(modell, &UnlockModell::geaendert, this, &UnlockView::zeige);
    // zeige runs once here so the starting state (not busy, no message, block closed unless
    // auswegOffen) shows before any signal arrives.
    zeichneSymbol();
    zeige();
}

QWidget* UnlockView::baueAnmeldung(QWidget* eltern)
{
    m_anmeldung = new QWidget(eltern);
    auto* anmeldung = new QVBoxLayout(m_anmeldung);
    anmeldung->setContentsMargins(0, 0, 0, 0);
    anmeldung->setSpacing(14);
    // Where no key can be stored the button could only ever report that none is there.
    if (UnlockModell::schluesselMoeglich()) {
        auto* schluessel = new QPushButton(UnlockModell::schluesselTitel(), m_anmeldung);
        schluessel->setObjectName(QStringLiteral("schluessel"));
        anmeldung->addWidget(schluessel, 0, Qt::AlignHCenter);
        auto* oder = new QLabel(QStringLiteral("oder"), m_anmeldung);
        Design::alsBeschriftung(*oder);
        Design::alsSekundaertext(*oder);
        anmeldung->addWidget(oder, 0, Qt::AlignHCenter);
        connect(schluessel, &QPushButton::clicked, m_modell, &UnlockModell::mitSchluesselEntsperren);
    }
    m_password = new QLineEdit(m_anmeldung);
    m_password->setObjectName(QStringLiteral("passwort"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Datenbank-Passwort"));
    m_password->setAccessibleName(QStringLiteral("Datenbank-Passwort"));
    m_password->setMaximumWidth(280);
    anmeldung->addWidget(m_password);
    m_oeffnen = new QPushButton(QStringLiteral("Öffnen"), m_anmeldung);
    m_oeffnen->setObjectName(QStringLiteral("oeffnen"));
    anmeldung->addWidget(m_oeffnen, 0, Qt::AlignHCenter);

    // Each keystroke updates the model, which emits geaendert, so zeige re-evaluates the Öffnen
    // button's enabled state while typing.
    connect(m_password, &QLineEdit::textChanged, m_modell, &UnlockModell::setzePassword);
    // Return skips oeffnenAktiv and submits even an empty field.
    connect(m_password, &QLineEdit::returnPressed, m_modell, &UnlockModell::absenden);
    connect(m_oeffnen, &QPushButton::clicked, m_modell, &UnlockModell::oeffnen);
    return m_anmeldung;
}

QWidget* UnlockView::baueAusweg(QWidget* eltern)
{
    m_ausweg = new QWidget(eltern);
    m_ausweg->setObjectName(QStringLiteral("ausweg"));
    auto* ausweg = new QVBoxLayout(m_ausweg);
    ausweg->setContentsMargins(0, 0, 0, 0);
    ausweg->setSpacing(8);
    auto* erklaerung = new Fliesstext(UnlockModell::auswegText(), m_ausweg);
    erklaerung->setObjectName(QStringLiteral("erklaerung"));
    erklaerung->setMaximumWidth(textbreite);
    ausweg->addWidget(erklaerung, 0, Qt::AlignLeft);
    m_pfad = new Pfadtext(m_ausweg);
    m_pfad->setObjectName(QStringLiteral("pfad"));
    m_pfad->setMaximumWidth(textbreite);
    m_pfad->setFont(Design::skaliert(QFont(QStringLiteral("monospace")), 0.9));
    Design::alsSekundaertext(*m_pfad);
    ausweg->addWidget(m_pfad, 0, Qt::AlignLeft);
    auto* knoepfe = new QHBoxLayout;
    auto* zeigen = new QPushButton(QStringLiteral("Im Dateimanager zeigen"), m_ausweg);
    auto* neu = new QPushButton(QStringLiteral("Von vorn anfangen …"), m_ausweg);
    neu->setObjectName(QStringLiteral("vonVorn"));
    knoepfe->addWidget(zeigen);
    knoepfe->addWidget(neu);
    knoepfe->addStretch();
    ausweg->addSpacing(2);
    ausweg->addLayout(knoepfe);

    connect(zeigen, &QPushButton::clicked, this, &UnlockView::zeigeImDateimanager);
    connect(neu, &QPushButton::clicked, this, &UnlockView::frageNeuanfang);
    return m_ausweg;
}

void UnlockView::zeige()
{
    // Busy swaps the login block and the forgot link for the progress line.
    const bool busy = m_modell->busy();
    m_fortschritt->setVisible(busy);
    m_anmeldung->setVisible(!busy);
    m_vergessen->setVisible(!busy);
    // Disabled for an empty field and enabled from the first character on.
    m_oeffnen->setEnabled(m_modell->oeffnenAktiv());
    // A present message, even an empty string, shows the warning line; nullopt hides it.
    m_fehler->setVisible(m_modell->errorMessage().has_value());
    m_fehler->setText(m_modell->errorMessage().value_or(QString()));
    // Read before setVisible changes it: true only on the step from hidden to shown, so the scroll
    // happens once per opening and not on every redraw.
    const bool auswegNeu = m_modell->auswegSichtbar() && m_ausweg->isHidden();
    m_ausweg->setVisible(m_modell->auswegSichtbar());
    // In a low window the block opens below the fold; bring it into view once it is laid out.
    if (auswegNeu && isVisible())
        QTimer::singleShot(0, this, [this] { m_rahmen->ensureWidgetVisible(m_ausweg, 0, 0); });
    // Refreshed on every change, so a path set through setzeDatenbank shows at once.
    m_pfad->setzePfad(m_modell->datenbank());
    // The field was hidden while busy and lost the focus with it; other changes leave the focus
    // where the user put it.
    if (m_warBusy && !busy && isVisible())
        fokussiere();
    // Remembered for the next call, so only the busy-to-idle edge moves the focus.
    m_warBusy = busy;
}

void UnlockView::fokussiere()
{
    // No focus while busy (the field is hidden), when the field already has it, or while the
    // start-over question is open, so that dialog keeps the keyboard; m_bestaetigung is a QPointer
    // and reads null again once the dialog is gone.
    if (!m_modell->busy() && !m_password->hasFocus() && !m_bestaetigung)
        m_password->setFocus(Qt::OtherFocusReason);
}

void UnlockView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the face becomes current (first start, menu lock, key, automatic lock), so typing
    // lands in the field without a click.
    fokussiere();
}

void UnlockView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A palette change, such as switching between light and dark, redraws the lock in the new
    // secondary colour; the check covers events delivered before the constructor has created the
    // label.
    if (event->type() == QEvent::PaletteChange && m_symbol)
        zeichneSymbol();
}

void UnlockView::zeichneSymbol()
{
    // The pixmap is rendered in the colour passed here, so it does not follow the palette by
    // itself and must be drawn again when the palette changes.
    m_symbol->setPixmap(Symbolbild::pixmap(QStringLiteral("lock.shield"), 48, Design::sekundaerText(*m_symbol)));
}

void UnlockView::frageNeuanfang()
{
    // The question is the dialog's own text: without a window manager there is no title bar.
    auto* frage = new QMessageBox(QMessageBox::Warning, UnlockModell::neuanfangTitel(), UnlockModell::neuanfangTitel(),
        QMessageBox::NoButton, this);
    frage->setObjectName(QStringLiteral("neuanfang"));
    frage->setInformativeText(UnlockModell::neuanfangText());
    // Deletes itself on close; the QPointer in m_bestaetigung then turns null, which lets
    // fokussiere act again.
    frage->setAttribute(Qt::WA_DeleteOnClose);
    // open() with window modality returns at once; the answer arrives only through the button's
    // clicked connection below.
    frage->setWindowModality(Qt::WindowModal);
    QPushButton* ja = frage->addButton(QStringLiteral("Von vorn anfangen"), QMessageBox::DestructiveRole);
    ja->setObjectName(QStringLiteral("bestaetigen"));
    QPushButton* nein = frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    nein->setObjectName(QStringLiteral("abbrechen"));
    // Abbrechen is the default button, so pressing Return does not start over.
    frage->setDefaultButton(nein);
    // Only the destructive button reaches the model; Abbrechen just closes the dialog.
    connect(ja, &QPushButton::clicked, m_modell, &UnlockModell::neuAnfangen);
    m_bestaetigung = frage;
    frage->open();
}

void UnlockView::zeigeImDateimanager()
{
    // Uses the model's current path, so a path changed through setzeDatenbank is the one the file
    // manager shows.
    Systemdienste::zeigeImDateimanager(m_modell->datenbank());
}

} // namespace pq

#include "moc_UnlockView.cpp"
