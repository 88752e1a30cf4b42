/*
 * Builds the PayPal access sheet as a 560-pixel-wide dialog around a PayPalZugangModell that it
 * creates as its child. User input flows into the model through textEdited, activated, toggled and
 * the buttons. Each geaendert from the model runs zeige, which copies the model's whole state back
 * into the widgets and fixes the height again. The model's close callback, built here, runs the
 * caller's close once and then finishes the dialog. reject only asks the model to cancel, so every
 * way of closing goes through the model.
 */
#include "ui/bank/PayPalZugangView.h"

#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/Symbolbild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

namespace {

using Feld = PayPalZugangModell::Feld;

QWidget* symbolZeile(const QString& symbol, const QColor& farbe, QWidget* text, QWidget* eltern)
{
    // Builds a row with a symbol one font line high and reparents the given text into it.
    auto* zeile = new QWidget(eltern);
    auto* layout = new QHBoxLayout(zeile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* bild = new QLabel(zeile);
    const int groesse = zeile->fontMetrics().height();
    bild->setPixmap(Symbolbild::pixmap(symbol, groesse, farbe));
    layout->addWidget(bild, 0, Qt::AlignTop);
    text->setParent(zeile);
    // The sheet's fixed width less its margins, the symbol and the gap: the text is measured there.
    text->setMaximumWidth(560 - 2 * 20 - groesse - 8);
    layout->addWidget(text, 1);
    return zeile;
}

} // namespace

PayPalZugangView::PayPalZugangView(const QString& kontoname, const std::optional<PayPal::Zugang>& vorhanden,
    std::function<void(const PayPal::Zugang&)> sichern, std::function<void()> close,
    PayPalZugangModell::Pruefer pruefer, QWidget* parent)
    : QDialog(parent)
    , m_close(std::move(close))
{
    setWindowTitle(titel());
    setFixedWidth(560);
    // With this as parent, the model is destroyed with the view, and its destructor drops a
    // running test.
    m_modell = new PayPalZugangModell(
        kontoname, vorhanden, std::move(sichern),
        [this] {
            // Once: the user's close, then the sheet goes.
            if (m_geschlossen)
                return;
            m_geschlossen = true;
            if (m_close)
                m_close();
            QDialog::done(QDialog::Rejected);
        },
        std::move(pruefer), this);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QLabel(titel(), this);
    Design::alsTitel(*kopf, 1.3);
    kopf->setContentsMargins(20, 20, 20, 0);
    spalte->addWidget(kopf);

    auto* name = new Fliesstext(kontoname, this);
    Design::alsSekundaertext(*name);
    name->setContentsMargins(20, 0, 20, 8);
    spalte->addWidget(name);

    auto* formular = new QWidget(this);
    auto* form = new QFormLayout(formular);
    form->setContentsMargins(20, 8, 20, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);

    m_art = new QComboBox(formular);
    for (const PayPal::Zugangsart art : PayPal::alleZugangsarten)
        m_art->addItem(PayPal::name(art), QVariant::fromValue(int(art)));
    form->addRow(QStringLiteral("Zugang mit:"), m_art);

    const QFont fest = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const struct
    {
        Feld feld;
        const char16_t* beschriftung;
        bool festbreit;
    } felder[] = {
        { Feld::benutzer, u"API-Benutzername:", false },
        { Feld::passwort, u"API-Passwort:", false },
        { Feld::signatur, u"API-Signatur:", true },
        { Feld::clientID, u"Client-ID:", true },
        { Feld::geheimnis, u"Geheimnis:", true },
    };
    for (const auto& f : felder) {
        auto* eingabe = new QLineEdit(formular);
        // Credentials: no input-method memory, no suggestions.
        eingabe->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        // Signature, client ID and secret are shown in the fixed-width system font.
        if (f.festbreit)
            eingabe->setFont(fest);
        auto* beschriftung = new QLabel(QString::fromUtf16(f.beschriftung), formular);
        beschriftung->setBuddy(eingabe);
        form->addRow(beschriftung, eingabe);
        m_felder.insert(f.feld, eingabe);
        // The label is kept with its field so zeige can hide both together.
        m_zeilen.insert(f.feld, beschriftung);
        const Feld feld = f.feld;
        // textEdited fires only on the user's edits, not on the setText in zeige, so the redraw
        // does not feed back into the model.
        connect(eingabe, &QLineEdit::textEdited, this,
            [this, feld](const QString& text) { m_modell->setzeText(feld, text); });
    }

    m_sandbox = new QCheckBox(QStringLiteral("Sandbox (Übungskonto von PayPal)"), formular);
    // An empty label puts the checkbox in the field column.
    form->addRow(QString(), m_sandbox);

    spalte->addWidget(formular);

    // Below the fields, in the sheet's column, where wrapped text gets the height it needs.
    auto* notizen = new QWidget(this);
    auto* notizspalte = new QVBoxLayout(notizen);
    notizspalte->setContentsMargins(20, 0, 20, 12);
    notizspalte->setSpacing(0);
    m_hinweis = new Fliesstext(QString(), notizen);
    Design::alsSekundaertext(*m_hinweis);
    m_hinweis->setContentsMargins(0, 4, 0, 0);
    // 560 less both margins: the note wraps at the column's width.
    m_hinweis->setMaximumWidth(560 - 2 * 20);
    notizspalte->addWidget(m_hinweis);

    // The test's outcome.
    m_stand = new QWidget(notizen);
    auto* stand = new QVBoxLayout(m_stand);
    stand->setContentsMargins(0, 8, 0, 0);
    m_laeuft = new QWidget(m_stand);
    auto* laeuft = new QHBoxLayout(m_laeuft);
    laeuft->setContentsMargins(0, 0, 0, 0);
    laeuft->setSpacing(8);
    auto* kreis = Design::beschaeftigt(m_laeuft);
    kreis->setFixedSize(48, 10);
    laeuft->addWidget(kreis, 0, Qt::AlignVCenter);
    laeuft->addWidget(new QLabel(PayPalZugangModell::laeuftText(), m_laeuft), 1, Qt::AlignVCenter);
    stand->addWidget(m_laeuft);
    const QColor gruen(QStringLiteral("#1f7a34"));
    auto* gutText = new QLabel(PayPalZugangModell::gutText());
    QPalette gutPalette = gutText->palette();
    gutPalette.setColor(QPalette::WindowText, gruen);
    gutText->setPalette(gutPalette);
    m_gut = symbolZeile(QStringLiteral("checkmark.circle"), gruen, gutText, m_stand);
    stand->addWidget(m_gut);
    // Created without a parent; symbolZeile reparents it into its row.
    m_schlechtText = new Fliesstext();
    Design::alsWarntext(*m_schlechtText);
    // The error text can be selected with the mouse and copied.
    m_schlechtText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_schlecht
        = symbolZeile(QStringLiteral("exclamationmark.triangle"), Design::warnText(*this), m_schlechtText, m_stand);
    stand->addWidget(m_schlecht);
    notizspalte->addWidget(m_stand);
    spalte->addWidget(notizen);

    spalte->addWidget(Design::trennlinie(this));

    auto* unten = new QWidget(this);
    auto* reihe = new QHBoxLayout(unten);
    reihe->setContentsMargins(16, 16, 16, 16);
    m_anleitung = new QLabel(unten);
    // The link opens in the system's browser; its text is set in zeige.
    m_anleitung->setOpenExternalLinks(true);
    m_anleitung->setTextInteractionFlags(Qt::TextBrowserInteraction);
    reihe->addWidget(m_anleitung, 0, Qt::AlignVCenter);
    reihe->addStretch(1);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), unten);
    m_abbrechen->setAutoDefault(false);
    reihe->addWidget(m_abbrechen, 0, Qt::AlignVCenter);
    m_pruefen = new QPushButton(QStringLiteral("Prüfen und sichern"), unten);
    m_pruefen->setDefault(true);
    reihe->addWidget(m_pruefen, 0, Qt::AlignVCenter);
    spalte->addWidget(unten);

    connect(m_art, &QComboBox::activated, this,
        [this](int index) { m_modell->setzeArt(PayPal::Zugangsart(m_art->itemData(index).toInt())); });
    // toggled also fires when zeige calls setChecked, but then with the value the model already
    // holds.
    connect(m_sandbox, &QCheckBox::toggled, m_modell, &PayPalZugangModell::setzeSandbox);
    connect(m_abbrechen, &QPushButton::clicked, this, &PayPalZugangView::reject);
    connect(m_pruefen, &QPushButton::clicked, m_modell, &PayPalZugangModell::pruefenUndSichern);
    connect(m_modell, &PayPalZugangModell::geaendert, this, &PayPalZugangView::zeige);
    // The first redraw fills the widgets from the given credentials before the sheet is shown.
    zeige();
}

void PayPalZugangView::reject()
{
    // Escape, the window's close button and "Abbrechen" alike.
    m_modell->abbrechen();
}

void PayPalZugangView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    passeHoeheAn();
    // The focus is set after the height fits. value returns null for a field that has no edit.
    if (QLineEdit* erstes = m_felder.value(m_modell->ersterFokus()))
        erstes->setFocus(Qt::OtherFocusReason);
}

void PayPalZugangView::zeige()
{
    const PayPal::Zugang& z = m_modell->zugang();
    const bool rest = z.art == PayPal::Zugangsart::restAPI;
    m_art->setCurrentIndex(m_art->findData(int(z.art)));
    for (auto it = m_felder.cbegin(); it != m_felder.cend(); ++it) {
        const bool restFeld = it.key() == Feld::clientID || it.key() == Feld::geheimnis;
        const QString text = m_modell->text(it.key());
        // setText only when the text differs, so the cursor does not jump while the user types.
        if (it.value()->text() != text)
            it.value()->setText(text);
        // REST access shows only the client ID and the secret; every other kind shows the other
        // three fields.
        it.value()->setVisible(restFeld == rest);
        m_zeilen.value(it.key())->setVisible(restFeld == rest);
    }
    m_sandbox->setChecked(z.sandbox);
    m_hinweis->setText(m_modell->hinweis());
    const auto art = m_modell->pruefung().art;
    using Art = PayPalZugangModell::Pruefstand::Art;
    m_stand->setVisible(art != Art::ruht);
    m_laeuft->setVisible(art == Art::laeuft);
    m_gut->setVisible(art == Art::gut);
    m_schlecht->setVisible(art == Art::schlecht);
    // Set in every state; for states other than a failure the model's text is not shown.
    m_schlechtText->setText(m_modell->pruefung().text);
    m_anleitung->setText(
        QStringLiteral("<a href=\"%1\">Anleitung bei PayPal</a>").arg(m_modell->anleitung().toString()));
    m_pruefen->setEnabled(m_modell->pruefenAktiv());
    passeHoeheAn();
    // Once the shown and hidden parts have settled, measure again.
    QMetaObject::invokeMethod(this, &PayPalZugangView::passeHoeheAn, Qt::QueuedConnection);
}

void PayPalZugangView::passeHoeheAn()
{
    // The sheet is 560 wide and exactly as high as its content at that width: the wrapped notes
    // need more lines when they are longer.
    // Fonts and styles first: a text measured before them wraps differently on the screen.
    ensurePolished();
    // Wrapped texts measure themselves at the width they were last given, so measure again
    // until the height holds.
    for (int runde = 0; runde < 4; ++runde) {
        layout()->invalidate();
        layout()->activate();
        int hoehe = layout()->totalSizeHint().height();
        if (layout()->hasHeightForWidth())
            hoehe = std::max(hoehe, layout()->totalHeightForWidth(560));
        if (hoehe == height() && minimumHeight() == hoehe)
            break;
        setFixedHeight(hoehe);
        // After the height is fixed, the geometry is set to 560 by that height straight away.
        resize(560, hoehe);
    }
}

} // namespace pq

#include "moc_PayPalZugangView.cpp"
