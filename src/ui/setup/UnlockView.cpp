#include "ui/setup/UnlockView.h"

#include "platform/Systemdienste.h"
#include "ui/common/HelpButton.h"
#include "ui/common/Symbolbild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

UnlockView::UnlockView(UnlockModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    modell->setParent(this);
    auto* aussen = new QVBoxLayout(this);
    auto* saeule = new QWidget(this);
    saeule->setMaximumWidth(440);
    aussen->addStretch();
    aussen->addWidget(saeule, 0, Qt::AlignHCenter);
    aussen->addStretch();

    auto* spalte = new QVBoxLayout(saeule);
    spalte->setContentsMargins(32, 32, 32, 32);
    spalte->setSpacing(14);

    auto* hilfezeile = new QHBoxLayout;
    hilfezeile->addStretch();
    hilfezeile->addWidget(new HelpButton(HelpTexts::unlock, saeule));
    spalte->addLayout(hilfezeile);

    auto* symbol = new QLabel(saeule);
    symbol->setPixmap(Symbolbild::pixmap(QStringLiteral("lock.shield"), 48, palette().color(QPalette::Mid)));
    spalte->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* name = new QLabel(QStringLiteral("Pennyquill"), saeule);
    QFont schrift = name->font();
    schrift.setPointSizeF(schrift.pointSizeF() * 1.6);
    schrift.setWeight(QFont::DemiBold);
    name->setFont(schrift);
    spalte->addWidget(name, 0, Qt::AlignHCenter);

    m_fortschritt = new QLabel(QStringLiteral("Datenbank wird geöffnet …"), saeule);
    m_fortschritt->setObjectName(QStringLiteral("fortschritt"));
    spalte->addWidget(m_fortschritt, 0, Qt::AlignHCenter);

    m_anmeldung = new QWidget(saeule);
    auto* anmeldung = new QVBoxLayout(m_anmeldung);
    anmeldung->setContentsMargins(0, 0, 0, 0);
    anmeldung->setSpacing(14);
    auto* schluessel = new QPushButton(UnlockModell::schluesselTitel(), m_anmeldung);
    schluessel->setObjectName(QStringLiteral("schluessel"));
    anmeldung->addWidget(schluessel, 0, Qt::AlignHCenter);
    auto* oder = new QLabel(QStringLiteral("oder"), m_anmeldung);
    anmeldung->addWidget(oder, 0, Qt::AlignHCenter);
    m_password = new QLineEdit(m_anmeldung);
    m_password->setObjectName(QStringLiteral("passwort"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Datenbank-Passwort"));
    m_password->setAccessibleName(QStringLiteral("Datenbank-Passwort"));
    // As wide as the column allows, up to 280 pixels; a centred field would otherwise shrink to
    // its small size hint and cut off its label.
    m_password->setMaximumWidth(280);
    m_password->setMinimumWidth(qMin(280, 440 - 2 * 32));
    anmeldung->addWidget(m_password, 0, Qt::AlignHCenter);
    m_oeffnen = new QPushButton(QStringLiteral("Öffnen"), m_anmeldung);
    m_oeffnen->setObjectName(QStringLiteral("oeffnen"));
    anmeldung->addWidget(m_oeffnen, 0, Qt::AlignHCenter);
    spalte->addWidget(m_anmeldung);

    m_fehler = new QLabel(saeule);
    m_fehler->setObjectName(QStringLiteral("fehler"));
    m_fehler->setWordWrap(true);
    m_fehler->setAlignment(Qt::AlignHCenter);
    m_fehler->setMaximumWidth(360);
    m_fehler->setStyleSheet(QStringLiteral("color: #c62828;"));
    spalte->addWidget(m_fehler, 0, Qt::AlignHCenter);

    m_vergessen = new QPushButton(QStringLiteral("Passwort vergessen?"), saeule);
    m_vergessen->setObjectName(QStringLiteral("vergessen"));
    m_vergessen->setFlat(true);
    spalte->addWidget(m_vergessen, 0, Qt::AlignHCenter);

    m_ausweg = new QWidget(saeule);
    m_ausweg->setObjectName(QStringLiteral("ausweg"));
    m_ausweg->setMaximumWidth(360);
    auto* ausweg = new QVBoxLayout(m_ausweg);
    ausweg->setContentsMargins(0, 0, 0, 0);
    ausweg->setSpacing(8);
    auto* erklaerung = new QLabel(UnlockModell::auswegText(), m_ausweg);
    erklaerung->setWordWrap(true);
    ausweg->addWidget(erklaerung);
    m_pfad = new QLabel(m_ausweg);
    m_pfad->setObjectName(QStringLiteral("pfad"));
    m_pfad->setWordWrap(true);
    m_pfad->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pfad->setFont(QFont(QStringLiteral("monospace")));
    ausweg->addWidget(m_pfad);
    auto* knoepfe = new QHBoxLayout;
    auto* zeigen = new QPushButton(QStringLiteral("Im Dateimanager zeigen"), m_ausweg);
    auto* neu = new QPushButton(QStringLiteral("Von vorn anfangen …"), m_ausweg);
    neu->setObjectName(QStringLiteral("vonVorn"));
    knoepfe->addWidget(zeigen);
    knoepfe->addWidget(neu);
    knoepfe->addStretch();
    ausweg->addLayout(knoepfe);
    spalte->addWidget(m_ausweg);

    connect(schluessel, &QPushButton::clicked, modell, &UnlockModell::mitSchluesselEntsperren);
    connect(m_password, &QLineEdit::textChanged, modell, &UnlockModell::setzePassword);
    connect(m_password, &QLineEdit::returnPressed, modell, &UnlockModell::absenden);
    connect(m_oeffnen, &QPushButton::clicked, modell, &UnlockModell::oeffnen);
    connect(m_vergessen, &QPushButton::clicked, modell, &UnlockModell::auswegUmschalten);
    connect(zeigen, &QPushButton::clicked, this, &UnlockView::zeigeImDateimanager);
    connect(neu, &QPushButton::clicked, this, &UnlockView::frageNeuanfang);
    connect(modell, &UnlockModell::geaendert, this, &UnlockView::zeige);
    zeige();
}

void UnlockView::zeige()
{
    const bool busy = m_modell->busy();
    m_fortschritt->setVisible(busy);
    m_anmeldung->setVisible(!busy);
    m_vergessen->setVisible(!busy);
    m_oeffnen->setEnabled(m_modell->oeffnenAktiv());
    m_fehler->setVisible(m_modell->errorMessage().has_value());
    m_fehler->setText(m_modell->errorMessage().value_or(QString()));
    m_ausweg->setVisible(m_modell->auswegSichtbar());
    m_pfad->setText(m_modell->datenbank());
    if (!busy && !m_password->hasFocus() && isVisible())
        m_password->setFocus();
}

void UnlockView::frageNeuanfang()
{
    auto* frage = new QMessageBox(QMessageBox::Warning, UnlockModell::neuanfangTitel(), UnlockModell::neuanfangText(),
        QMessageBox::NoButton, this);
    frage->setAttribute(Qt::WA_DeleteOnClose);
    frage->setWindowModality(Qt::WindowModal);
    QPushButton* ja = frage->addButton(QStringLiteral("Von vorn anfangen"), QMessageBox::DestructiveRole);
    ja->setObjectName(QStringLiteral("bestaetigen"));
    QPushButton* nein = frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    nein->setObjectName(QStringLiteral("abbrechen"));
    frage->setDefaultButton(nein);
    connect(ja, &QPushButton::clicked, m_modell, &UnlockModell::neuAnfangen);
    m_bestaetigung = frage;
    frage->open();
}

void UnlockView::zeigeImDateimanager()
{
    Systemdienste::zeigeImDateimanager(m_modell->datenbank());
}

} // namespace pq
