/*
 * Builds the first-run page: a 520-wide card placed through Mittelspalte. The card holds a title
 * with a help button, an intro, two masked fields, a hint line, the starter-categories checkbox
 * with its hint, a warning and the "Datenbank anlegen" button. Typing and toggling go to the
 * SetupModell setters, while the button and Return go to anlegen. The model's geaendert signal
 * runs zeige, which rewrites the hint's text and style, the categories hint and the button state.
 * The view reparents the model and moves focus to the first field each time it is shown.
 */
#include "ui/setup/SetupView.h"

#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/HelpButton.h"
#include "ui/common/Mittelspalte.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// One width serves both the hint lines and the field grid, so hints wrap at the edge of the field
// block.
constexpr int hinweisbreite = 380;

// The callout size of hints and warnings on this page, a shade above the house callout size.
constexpr double hinweisgroesse = 0.93;

// Creates wrapping hint text at this page's callout size, capped at the field block's width.
Fliesstext* hinweisZeile(const QString& text, QWidget* eltern)
{
    auto* label = new Fliesstext(text, eltern);
    Design::alsHinweis(*label, hinweisgroesse);
    label->setMaximumWidth(hinweisbreite);
    return label;
}

} // namespace

SetupView::SetupView(SetupModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    modell->setParent(this);
    auto* karte = new Karte(Design::Radius::panel, Design::cardFill);
    karte->setFixedWidth(520);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(new Mittelspalte(karte, this));

    auto* spalte = new QVBoxLayout(karte);
    spalte->setContentsMargins(28, 28, 28, 28);

    auto* titel = new QLabel(QStringLiteral("Datenbank einrichten"), karte);
    Design::alsTitel(*titel, Design::Schrift::seitenTitel);
    auto* titelzeile = new QHBoxLayout;
    // Baseline alignment lines the large title up with the help button's text.
    titelzeile->addWidget(titel, 0, Qt::AlignBaseline);
    titelzeile->addStretch();
    titelzeile->addWidget(new HelpButton(HelpTexts::databasePassword, karte));
    spalte->addLayout(titelzeile);
    spalte->addSpacing(4);
    auto* einleitung = hinweisZeile(
        QStringLiteral("Pennyquill verschlüsselt deine Kontodaten. Lege dafür ein Passwort fest."), karte);
    Design::alsSekundaertext(*einleitung);
    spalte->addWidget(einleitung, 0, Qt::AlignLeft);
    spalte->addSpacing(18);

    // The grid lives on its own widget from the start, so its fields are never reparented.
    auto* rasterHuelle = new QWidget(karte);
    // This matches hinweisbreite, so the fields end where the hint lines wrap.
    rasterHuelle->setFixedWidth(hinweisbreite);
    auto* raster = new QGridLayout(rasterHuelle);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->setHorizontalSpacing(12);
    raster->setVerticalSpacing(10);
    m_password = new QLineEdit(rasterHuelle);
    m_password->setObjectName(QStringLiteral("passwort"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(QStringLiteral("Passwort"));
    m_repeated = new QLineEdit(rasterHuelle);
    m_repeated->setObjectName(QStringLiteral("wiederholung"));
    m_repeated->setEchoMode(QLineEdit::Password);
    m_repeated->setAccessibleName(QStringLiteral("Passwort wiederholen"));
    raster->addWidget(new QLabel(QStringLiteral("Passwort:"), rasterHuelle), 0, 0);
    raster->addWidget(m_password, 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("Wiederholen:"), rasterHuelle), 1, 0);
    raster->addWidget(m_repeated, 1, 1);
    spalte->addWidget(rasterHuelle, 0, Qt::AlignLeft);

    spalte->addSpacing(8);
    m_hinweis = hinweisZeile({}, karte);
    m_hinweis->setObjectName(QStringLiteral("hinweis"));
    spalte->addWidget(m_hinweis, 0, Qt::AlignLeft);

    // No Touch ID toggle: this system has no fingerprint unlock, so the database opens with its
    // password alone and the face says nothing of it.
    spalte->addSpacing(14);
    m_kategorien = new QCheckBox(QStringLiteral("Mit zehn Starterkategorien beginnen"), karte);
    m_kategorien->setObjectName(QStringLiteral("kategorien"));
    // The checkbox is set before any connection exists, so this first setChecked does not call
    // back into the model.
    m_kategorien->setChecked(modell->mitKategorien());
    spalte->addWidget(m_kategorien);
    m_kategorienHinweis = hinweisZeile({}, karte);
    m_kategorienHinweis->setObjectName(QStringLiteral("kategorienHinweis"));
    Design::alsSekundaertext(*m_kategorienHinweis);
    spalte->addWidget(m_kategorienHinweis, 0, Qt::AlignLeft);

    spalte->addSpacing(18);
    spalte->addWidget(Design::schlichteLinie(karte));
    spalte->addSpacing(18);
    auto* warnung = new Fliesstext(modell->warnung(), karte);
    warnung->setObjectName(QStringLiteral("warnung"));
    Design::alsHinweis(*warnung, hinweisgroesse);
    Design::alsSekundaertext(*warnung);
    spalte->addWidget(warnung);

    spalte->addSpacing(18);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    m_anlegen = new QPushButton(QStringLiteral("Datenbank anlegen"), karte);
    m_anlegen->setObjectName(QStringLiteral("anlegen"));
    m_anlegen->setDefault(true);
    knoepfe->addWidget(m_anlegen);
    spalte->addLayout(knoepfe);

    // textChanged also fires on programmatic changes; the view never sets these texts, so in
    // practice only typing arrives.
    connect(m_password, &QLineEdit::textChanged, modell, &SetupModell::setzePassword);
    connect(m_repeated, &QLineEdit::textChanged, modell, &SetupModell::setzeRepeated);
    connect(m_kategorien, &QCheckBox::toggled, modell, &SetupModell::setzeMitKategorien);
    connect(m_anlegen, &QPushButton::clicked, modell, &SetupModell::anlegen);
    // Return in either field acts like the default button, which the model ignores while disabled.
    connect(m_password, &QLineEdit::returnPressed, modell, &SetupModell::anlegen);
    connect(m_repeated, &QLineEdit::returnPressed, modell, &SetupModell::anlegen);
    connect(modell, &SetupModell::geaendert, this, &SetupView::zeige);
    zeige();
}

void SetupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus is set after the base handler, on every show, so the user can type the password at
    // once.
    m_password->setFocus(Qt::OtherFocusReason);
}

void SetupView::zeige()
{
    m_hinweis->setText(m_modell->hinweis());
    // For example, a mismatched repeat switches the hint to warning style. The length hint and the
    // default tip stay secondary.
    if (m_modell->hinweisIstFehler())
        Design::alsWarntext(*m_hinweis);
    else
        Design::alsSekundaertext(*m_hinweis);
    m_kategorienHinweis->setText(m_modell->kategorienHinweis());
    // The button's state is the only gate the user sees; anlegen checks the same rule again.
    m_anlegen->setEnabled(m_modell->anlegenAktiv());
}

} // namespace pq

#include "moc_SetupView.cpp"
