/*
 * Builds the bank setup dialog as a stack of framed pages over a BankWizardModell, one page per
 * step, plus an accounts page made on first arrival at that step. The view keeps the caller's
 * finish and cancel callbacks and gives the model wrappers that close the dialog at most once.
 * Widgets push user edits into the model's setters. The model's `geaendert` signal runs
 * `aktualisiere`, which copies the whole state back into every page, switches to the current
 * step's page and moves focus. Every way out (reject, done, destructor) goes through the model's
 * `abbrechen` or `stoppe`, so a running bank operation ends with the window.
 */
#include "ui/bank/BankWizardView.h"

#include "ui/bank/GemeldeteKontenView.h"
#include "ui/bank/WizardFrame.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/Symbolbild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

namespace {

using Step = BankWizardModell::Step;

// The width a text of the page content may take: the frame less its margins and the card's.
constexpr int textbreite = WizardFrame::breite - 2 * 24 - 2 * 24 - 16;

// A wrapped note in hint size and secondary colour, no wider than the page text; used for the page
// footers and the method page's bank message.
Fliesstext* notiz(const QString& text, QWidget* eltern)
{
    auto* t = new Fliesstext(text, eltern);
    Design::alsHinweis(*t);
    t->setMaximumWidth(textbreite);
    Design::alsSekundaertext(*t);
    return t;
}

// Starts empty and hidden; `aktualisiere` fills and shows only the line of the step the error
// happened on. It is selectable by mouse so the bank's message can be copied.
Fliesstext* fehlerzeile(QWidget* eltern)
{
    auto* t = new Fliesstext(QString(), eltern);
    Design::alsHinweis(*t);
    t->setMaximumWidth(textbreite);
    t->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Design::alsWarntext(*t);
    t->hide();
    return t;
}

// Aligned to the top so the symbol sits beside the first line of a wrapped text next to it.
QLabel* symbol(const QString& name, const QColor& farbe, int groesse, QWidget* eltern)
{
    auto* l = new QLabel(eltern);
    l->setPixmap(Symbolbild::pixmap(name, groesse, farbe));
    l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return l;
}

QVBoxLayout* spalteIn(QWidget* w, int abstand)
{
    auto* s = new QVBoxLayout(w);
    s->setSpacing(abstand);
    return s;
}

} // namespace

// The callbacks are moved out of `eingaben` before it goes to the model, so the model only ever
// calls the wrappers below, never the caller directly.
BankWizardView::BankWizardView(BankWizardModell::Eingaben eingaben, QWidget* parent)
    : QDialog(parent)
    , m_onFinish(std::move(eingaben.onFinish))
    , m_onCancel(std::move(eingaben.onCancel))
{
    // Named as the entries that open it; the by-hand sheet is "Konto hinzufügen".
    setWindowTitle(QStringLiteral("Bank einrichten"));
    // Once each: the caller's callback, then the window goes.
    eingaben.onFinish = [this](const BankEinrichtung& einrichtung) {
        // A second finish or cancel, or one after the dialog already went, is dropped, so the
        // caller hears at most one outcome.
        if (m_geschlossen)
            return;
        m_geschlossen = true;
        if (m_onFinish)
            m_onFinish(einrichtung);
        // The qualified call skips this class's `done` override; the model has already ended the
        // operation itself when it reports a finish.
        QDialog::done(QDialog::Accepted);
    };
    eingaben.onCancel = [this] {
        if (m_geschlossen)
            return;
        m_geschlossen = true;
        if (m_onCancel)
            m_onCancel();
        // As with a finish: the model reports the cancel after stopping, so the base `done` is
        // called directly.
        QDialog::done(QDialog::Rejected);
    };
    // The model is a child of the dialog, so Qt deletes it after the body of this class's
    // destructor has run; `m_modell` is still valid there.
    m_modell = new BankWizardModell(std::move(eingaben), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog is fixed to the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_stapel = new QStackedWidget(this);
    layout->addWidget(m_stapel);
    // The pages must exist before the connect and the first `aktualisiere`, which writes to their
    // widgets. The accounts page is not built here; `zeigeKonten` adds it later.
    m_stapel->addWidget(rahme(Step::identify, baueIdentify()));
    m_stapel->addWidget(rahme(Step::credentials, baueCredentials()));
    m_stapel->addWidget(rahme(Step::tanMethod, baueTanMethod()));
    m_stapel->addWidget(rahme(Step::tanMedium, baueTanMedium()));

    connect(m_modell, &BankWizardModell::geaendert, this, &BankWizardView::aktualisiere);
    aktualisiere();
    m_bankfeld->setFocus();
}

BankWizardView::~BankWizardView()
{
    // Ends a running operation and withdraws its questions without calling `onCancel`, also when
    // the dialog is destroyed without going through `done`.
    m_modell->stoppe();
}

WizardFrame* BankWizardView::rahmen(Step step) const
{
    return m_rahmen.value(int(step));
}

WizardFrame* BankWizardView::aktuellerRahmen() const
{
    return qobject_cast<WizardFrame*>(m_stapel->currentWidget());
}

Fliesstext* BankWizardView::fehlerzeile(Step step) const
{
    return m_fehler.value(int(step));
}

WizardFrame* BankWizardView::rahme(Step step, QWidget* inhalt)
{
    // The frame's cancel goes to the model's `abbrechen`, its continue to `weiter`; the frame is
    // recorded by step so `aktualisiere` can set busy and continue per page.
    auto* rahmen = new WizardFrame(BankWizardModell::titel(step), BankWizardModell::hilfe(step),
        [this] { m_modell->abbrechen(); }, [this] { m_modell->weiter(); }, inhalt, m_stapel);
    m_rahmen.insert(int(step), rahmen);
    return rahmen;
}

QWidget* BankWizardView::baueIdentify()
{
    auto* seite = new QWidget;
    QVBoxLayout* spalte = spalteIn(seite, 10);

    auto* kopf = new QLabel(QStringLiteral("IBAN oder Bankleitzahl"), seite);
    QFont kopfschrift = kopf->font();
    kopfschrift.setWeight(QFont::DemiBold);
    kopf->setFont(kopfschrift);
    spalte->addWidget(kopf);

    // Filled from the model; read-only when the model renews a stored access.
    m_bankfeld = new QLineEdit(m_modell->bankInput(), seite);
    m_bankfeld->setPlaceholderText(QStringLiteral("DE00 0000 0000 0000 0000 00"));
    m_bankfeld->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_bankfeld->setMaximumWidth(320);
    m_bankfeld->setAccessibleName(QStringLiteral("IBAN oder Bankleitzahl"));
    m_bankfeld->setReadOnly(m_modell->bankFest());
    kopf->setBuddy(m_bankfeld);
    // `textEdited` fires only on the user's typing, not on `setText`, so writing the formatted
    // text back in `aktualisiere` does not loop into the model.
    connect(m_bankfeld, &QLineEdit::textEdited, m_modell, &BankWizardModell::setzeBankInput);
    spalte->addWidget(m_bankfeld);

    m_status = new QWidget(seite);
    auto* statusreihe = new QHBoxLayout(m_status);
    statusreihe->setContentsMargins(0, 0, 0, 0);
    statusreihe->setSpacing(6);
    m_statusSymbol = new QLabel(m_status);
    m_statusSymbol->setAlignment(Qt::AlignTop);
    statusreihe->addWidget(m_statusSymbol);
    auto* statustexte = new QVBoxLayout;
    statustexte->setSpacing(1);
    m_statusText = new QLabel(m_status);
    m_statusText->setWordWrap(true);
    statustexte->addWidget(m_statusText);
    m_statusOrt = new QLabel(m_status);
    Design::alsBeschriftung(*m_statusOrt);
    Design::alsSekundaertext(*m_statusOrt);
    statustexte->addWidget(m_statusOrt);
    statusreihe->addLayout(statustexte, 1);
    spalte->addWidget(m_status);

    m_adresse = new QWidget(seite);
    m_adresse->setMaximumWidth(440);
    auto* adressspalte = new QVBoxLayout(m_adresse);
    adressspalte->setContentsMargins(0, 0, 0, 0);
    adressspalte->setSpacing(4);
    m_adressknopf = new QToolButton(m_adresse);
    m_adressknopf->setText(QStringLiteral("FinTS-Adresse ändern"));
    m_adressknopf->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_adressknopf->setAutoRaise(true);
    m_adressknopf->setCheckable(true);
    Design::alsHinweis(*m_adressknopf);
    // `aktualisiere` sets the checked state under a QSignalBlocker, so syncing it from the model
    // does not call this setter again.
    connect(m_adressknopf, &QToolButton::toggled, m_modell, &BankWizardModell::setzeAdresseOffen);
    adressspalte->addWidget(m_adressknopf, 0, Qt::AlignLeft);
    m_adressbereich = new QWidget(m_adresse);
    auto* bereich = new QVBoxLayout(m_adressbereich);
    bereich->setContentsMargins(0, 0, 0, 0);
    bereich->setSpacing(6);
    m_adressfeld = new QLineEdit(m_modell->eigeneAdresse(), m_adressbereich);
    QFont fest = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Fixed-width font at the hint text size, so the address lines up with the hint below it.
    fest.setPointSizeF(Design::skaliert(m_adressfeld->font(), Design::Schrift::hinweis).pointSizeF());
    m_adressfeld->setFont(fest);
    m_adressfeld->setMaximumWidth(420);
    m_adressfeld->setAccessibleName(QStringLiteral("FinTS-Adresse"));
    connect(m_adressfeld, &QLineEdit::textEdited, m_modell, &BankWizardModell::setzeEigeneAdresse);
    bereich->addWidget(m_adressfeld);
    auto* hinweisreihe = new QHBoxLayout;
    hinweisreihe->setSpacing(6);
    m_adresswarnsymbol
        = symbol(QStringLiteral("exclamationmark.triangle"), Design::achtungText(*this), fontMetrics().height(), m_adressbereich);
    hinweisreihe->addWidget(m_adresswarnsymbol);
    m_adresshinweis = new Fliesstext(QString(), m_adressbereich);
    Design::alsHinweis(*m_adresshinweis);
    m_adresshinweis->setMaximumWidth(400);
    hinweisreihe->addWidget(m_adresshinweis, 1);
    bereich->addLayout(hinweisreihe);
    adressspalte->addWidget(m_adressbereich);
    spalte->addWidget(m_adresse);

    spalte->addStretch(1);
    spalte->addWidget(notiz(BankWizardModell::identifyFuss(), seite));
    return seite;
}

QWidget* BankWizardView::baueCredentials()
{
    auto* seite = new QWidget;
    QVBoxLayout* spalte = spalteIn(seite, 14);
    auto* felder = new QHBoxLayout;
    felder->setSpacing(24);
    felder->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* links = new QVBoxLayout;
    links->setSpacing(4);
    links->setAlignment(Qt::AlignTop);
    auto* nameLabel = new QLabel(QStringLiteral("Anmeldename:"), seite);
    links->addWidget(nameLabel);
    m_anmeldename = new QLineEdit(m_modell->userId(), seite);
    m_anmeldename->setFixedWidth(200);
    m_anmeldename->setAccessibleName(QStringLiteral("Anmeldename"));
    nameLabel->setBuddy(m_anmeldename);
    connect(m_anmeldename, &QLineEdit::textEdited, m_modell, &BankWizardModell::setzeUserId);
    links->addWidget(m_anmeldename);
    felder->addLayout(links);

    auto* rechts = new QVBoxLayout;
    rechts->setSpacing(4);
    rechts->setAlignment(Qt::AlignTop);
    auto* pinLabel = new QLabel(QStringLiteral("Onlinebanking-PIN:"), seite);
    rechts->addWidget(pinLabel);
    // Unlike the login name, the PIN field is not filled from the model and starts empty.
    m_pin = new QLineEdit(seite);
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setFixedWidth(200);
    m_pin->setAccessibleName(QStringLiteral("Onlinebanking-PIN"));
    pinLabel->setBuddy(m_pin);
    connect(m_pin, &QLineEdit::textEdited, m_modell, &BankWizardModell::setzePin);
    rechts->addWidget(m_pin);
    rechts->addSpacing(2);
    m_pinSpeichern = new QCheckBox(QStringLiteral("PIN speichern"), seite);
    m_pinSpeichern->setChecked(m_modell->savePIN());
    connect(m_pinSpeichern, &QCheckBox::toggled, m_modell, &BankWizardModell::setzeSavePIN);
    rechts->addWidget(m_pinSpeichern);
    felder->addLayout(rechts);
    spalte->addLayout(felder);

    // Qualified because the member `fehlerzeile(Step)` hides the free function of the same name
    // inside this class.
    Fliesstext* fehler = ::pq::fehlerzeile(seite);
    m_fehler.insert(int(Step::credentials), fehler);
    spalte->addWidget(fehler);
    spalte->addStretch(1);
    m_credentialsFuss = notiz(QString(), seite);
    spalte->addWidget(m_credentialsFuss);
    return seite;
}

QWidget* BankWizardView::baueTanMethod()
{
    auto* seite = new QWidget;
    QVBoxLayout* spalte = spalteIn(seite, 12);
    m_tanFrage = new Fliesstext(QString(), seite);
    m_tanFrage->setMaximumWidth(textbreite);
    spalte->addWidget(m_tanFrage);
    m_verfahren = new QComboBox(seite);
    m_verfahren->setMaximumWidth(280);
    m_verfahren->setAccessibleName(QStringLiteral("TAN-Verfahren"));
    // `activated` fires only on the user's choice, not on `setCurrentIndex`, so syncing from the
    // model does not report a choice back.
    connect(m_verfahren, &QComboBox::activated, m_modell, &BankWizardModell::waehleVerfahren);
    spalte->addWidget(m_verfahren, 0, Qt::AlignLeft);

    m_entkoppelt = new QWidget(seite);
    auto* reihe = new QHBoxLayout(m_entkoppelt);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(6);
    reihe->addWidget(symbol(QStringLiteral("iphone"), Design::sekundaerText(*this), fontMetrics().height(), m_entkoppelt));
    Fliesstext* text = notiz(BankWizardModell::entkoppeltText(), m_entkoppelt);
    // The note shares the row with the symbol (one text line wide) and the row spacing of 6, so
    // both together stay within `textbreite`.
    text->setMaximumWidth(textbreite - fontMetrics().height() - 6);
    reihe->addWidget(text, 1);
    spalte->addWidget(m_entkoppelt);

    m_verfahrensmeldung = notiz(QString(), seite);
    spalte->addWidget(m_verfahrensmeldung);
    Fliesstext* fehler = ::pq::fehlerzeile(seite);
    m_fehler.insert(int(Step::tanMethod), fehler);
    spalte->addWidget(fehler);
    spalte->addStretch(1);
    m_tanFuss = notiz(QString(), seite);
    spalte->addWidget(m_tanFuss);
    return seite;
}

QWidget* BankWizardView::baueTanMedium()
{
    auto* seite = new QWidget;
    QVBoxLayout* spalte = spalteIn(seite, 12);
    m_mediumFrage = new Fliesstext(QString(), seite);
    m_mediumFrage->setMaximumWidth(textbreite);
    spalte->addWidget(m_mediumFrage);
    m_medien = new QComboBox(seite);
    m_medien->setMaximumWidth(320);
    m_medien->setAccessibleName(QStringLiteral("TAN-Medium"));
    // Each entry carries the medium's `bezeichnung` as item data, and the model is told that name
    // rather than the index.
    connect(m_medien, &QComboBox::activated, this,
        [this](int index) { m_modell->waehleMedium(m_medien->itemData(index).toString()); });
    spalte->addWidget(m_medien, 0, Qt::AlignLeft);
    Fliesstext* fehler = ::pq::fehlerzeile(seite);
    m_fehler.insert(int(Step::tanMedium), fehler);
    spalte->addWidget(fehler);
    spalte->addStretch(1);
    spalte->addWidget(notiz(BankWizardModell::mediumFuss(), seite));
    return seite;
}

void BankWizardView::aktualisiere()
{
    // Re-applies the whole model state on every change; most widgets are written only where they
    // differ, so the cursor and selection of a field being typed in are kept.
    const BankWizardModell& m = *m_modell;
    const Step step = m.step();

    // Bank page.
    if (m_bankfeld->text() != m.bankInput()) {
        // `setzeBankInput` regroups the text in fours, so its length can change. A cursor at the
        // end stays at the end, else it is clamped. Example: typing makes "DE123" with the cursor
        // at 5, the model returns "DE12 3", and the cursor goes to 6.
        const int stelle = m_bankfeld->cursorPosition();
        const bool amEnde = stelle == m_bankfeld->text().size();
        m_bankfeld->setText(m.bankInput());
        m_bankfeld->setCursorPosition(amEnde ? int(m.bankInput().size()) : std::min(stelle, int(m.bankInput().size())));
    }
    using A = BankWizardModell::Statuszeile::Art;
    const BankWizardModell::Statuszeile status = m.status();
    // Hidden for `keine`. A found bank gets the success symbol in normal text colour; the other
    // kinds get the info symbol with text in the secondary colour.
    m_status->setVisible(status.art != A::keine);
    const int zeile = fontMetrics().height();
    if (status.art == A::bank) {
        m_statusSymbol->setPixmap(
            Symbolbild::pixmap(QStringLiteral("checkmark.circle.fill"), zeile, Design::erfolgText(*this)));
        m_statusText->setStyleSheet(QString());
    } else if (status.art != A::keine) {
        m_statusSymbol->setPixmap(Symbolbild::pixmap(QStringLiteral("info.circle"), zeile, Design::sekundaerText(*this)));
        m_statusText->setStyleSheet(QStringLiteral("color: %1;").arg(Design::sekundaerText(*this).name()));
    }
    m_statusText->setText(status.titel);
    m_statusOrt->setText(status.unterzeile);
    m_statusOrt->setVisible(!status.unterzeile.isEmpty());

    const std::optional<BankInfo> bank = m.bank();
    // The address area appears only when the directory knows the bank; the field's placeholder
    // shows the directory's address.
    m_adresse->setVisible(bank.has_value());
    {
        // Blocked so that syncing the button does not call `setzeAdresseOffen` again.
        const QSignalBlocker sperre(m_adressknopf);
        m_adressknopf->setChecked(m.adresseOffen());
    }
    m_adressknopf->setIcon(QIcon(Symbolbild::pixmap(
        m.adresseOffen() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), zeile * 0.8,
        Design::sekundaerText(*this))));
    m_adressbereich->setVisible(m.adresseOffen());
    m_adressfeld->setPlaceholderText(bank ? bank->fintsURL : QString());
    if (m_adressfeld->text() != m.eigeneAdresse())
        m_adressfeld->setText(m.eigeneAdresse());
    m_adresshinweis->setText(m.adresshinweis());
    m_adresswarnsymbol->setVisible(m.adresswarnung());
    // `m_adresswarnung` holds the style last applied; empty before the first run, it compares
    // unequal to either value, so the first update always sets a style.
    if (m_adresswarnung != m.adresswarnung()) {
        m_adresswarnung = m.adresswarnung();
        if (*m_adresswarnung)
            Design::alsAchtungstext(*m_adresshinweis);
        else
            Design::alsSekundaertext(*m_adresshinweis);
    }

    // Login page.
    if (m_anmeldename->text() != m.userId())
        m_anmeldename->setText(m.userId());
    // Once the model has dropped the PIN and the login page is no longer shown, the typed PIN is
    // cleared too; while the page is shown it stays.
    if (m.pin().isEmpty() && !m_pin->text().isEmpty() && step != Step::credentials)
        m_pin->clear(); // the PIN has served
    m_credentialsFuss->setText(m.credentialsFuss());

    // Method page.
    m_tanFrage->setText(m.tanMethodFrage());
    // Rebuilt with signals blocked, so clearing and refilling does not report a choice to the
    // model.
    if (m_verfahren->count() != m.verfahren().size()) {
        const QSignalBlocker sperre(m_verfahren);
        m_verfahren->clear();
        for (const FinTS::TanVerfahren& v : m.verfahren())
            m_verfahren->addItem(v.name);
    }
    if (m.gewaehltesVerfahren() && m_verfahren->currentIndex() != *m.gewaehltesVerfahren()) {
        const QSignalBlocker sperre(m_verfahren);
        m_verfahren->setCurrentIndex(*m.gewaehltesVerfahren());
    }
    m_verfahren->setEnabled(!m.busy());
    m_entkoppelt->setVisible(m.zeigtEntkoppelt());
    m_verfahrensmeldung->setText(m.verfahrensmeldung().value_or(QString()));
    m_verfahrensmeldung->setVisible(m.verfahrensmeldung().has_value());
    m_tanFuss->setText(m.tanMethodFuss());

    // Medium page.
    m_mediumFrage->setText(m.tanMediumFrage());
    if (m_medien->count() != m.medien().size()) {
        const QSignalBlocker sperre(m_medien);
        m_medien->clear();
        for (const FinTS::TanMedium& medium : m.medien())
            m_medien->addItem(BankWizardModell::medienEintrag(medium), medium.bezeichnung);
    }
    if (m.gewaehltesMedium()) {
        // The choice is found by the medium's name; a name not in the list leaves the selection as
        // it is.
        const int index = m_medien->findData(*m.gewaehltesMedium());
        if (index >= 0 && index != m_medien->currentIndex()) {
            const QSignalBlocker sperre(m_medien);
            m_medien->setCurrentIndex(index);
        }
    }
    m_medien->setEnabled(!m.busy());

    // Errors show on the page they happened on.
    for (auto it = m_fehler.cbegin(); it != m_fehler.cend(); ++it) {
        // Only the current step's line shows the message; the lines of all other pages are emptied
        // and hidden.
        const bool hier = Step(it.key()) == step && m.errorMessage();
        it.value()->setText(hier ? *m.errorMessage() : QString());
        it.value()->setVisible(hier);
    }
    for (auto it = m_rahmen.cbegin(); it != m_rahmen.cend(); ++it) {
        // Every frame shows busy, but only the current page's frame may continue, and only when
        // the model allows it.
        it.value()->setzeBusy(m.busy());
        it.value()->setzeCanContinue(Step(it.key()) == step && m.kannWeiter());
    }
    m_anmeldename->setEnabled(!m.busy());
    m_pin->setEnabled(!m.busy());
    m_pinSpeichern->setEnabled(!m.busy());

    // The accounts page takes over; the early return keeps the stack from switching back to a step
    // page.
    if (step == Step::konten) {
        zeigeKonten();
        return;
    }
    WizardFrame* seite = m_rahmen.value(int(step));
    // Switches and moves focus only when the page changes or its button lost the default, so
    // repeated updates on one page do not pull focus away from the field being typed in.
    if (m_stapel->currentWidget() != seite || !seite->weiterKnopf()->isDefault()) {
        m_stapel->setCurrentWidget(seite);
        // One default button per dialog: the continue button of the page on show.
        seite->weiterKnopf()->setDefault(true);
        // The first field of the new page takes the keys.
        if (step == Step::credentials)
            (m_anmeldename->text().isEmpty() ? m_anmeldename : m_pin)->setFocus();
        else if (step == Step::tanMethod)
            m_verfahren->setFocus();
        else if (step == Step::tanMedium)
            m_medien->setFocus();
    }
}

// Built once, with the reported and existing accounts as they are on arrival; later model changes
// do not reach it. Its cancel goes to `abbrechen`, its accept to `abschliessen`.
void BankWizardView::zeigeKonten()
{
    if (m_konten)
        return;
    m_konten = new GemeldeteKontenView(m_modell->bankname(QStringLiteral("deiner Bank")), m_modell->gemeldeteKonten(),
        m_modell->vorhandene(), std::nullopt, [this] { m_modell->abbrechen(); },
        [this](const QString& gruppe, const QList<KontoUebernahme>& konten) { m_modell->abschliessen(gruppe, konten); },
        m_stapel);
    m_stapel->addWidget(m_konten);
    m_stapel->setCurrentWidget(m_konten);
    m_konten->uebernehmenKnopf()->setDefault(true);
    m_konten->gruppenfeld()->setFocus();
}

void BankWizardView::reject()
{
    // Already closed: the base `reject` goes on to `done`, which ends the operation again.
    if (m_geschlossen) {
        QDialog::reject();
        return;
    }
    // The window's close and a close from outside are the user's cancel.
    m_modell->abbrechen();
}

void BankWizardView::done(int ergebnis)
{
    // However the window goes, the bank operation ends with it.
    m_modell->stoppe();
    m_geschlossen = true;
    QDialog::done(ergebnis);
}

void BankWizardView::keyPressEvent(QKeyEvent* event)
{
    // No button carries Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // An unmodified Escape is swallowed, so it never reaches QDialog and does not reject the
        // dialog; other keys and Escape with modifiers go on to the base class.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace pq

#include "moc_BankWizardView.cpp"
