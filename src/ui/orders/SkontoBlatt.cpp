/*
 * Builds the cash-discount sheet: a percentage field, a preview card with the invoice amount, the
 * discount and what is left to pay, and the two buttons. Every text change reruns the static
 * vorschau, which parses the text and asks Skonto for the discount, and zeige then shows either
 * the discount rows or the message and enables "Abziehen" to match. anwenden recomputes from the
 * field and hands the percentage to the caller's callback, while Abbrechen and escape call the
 * cancel callback. The text getters return empty strings for hidden parts, so they report what the
 * user would see.
 */
#include "ui/orders/SkontoBlatt.h"

#include "model/Kassenbuch.h"
#include "model/Skonto.h"
#include "ui/common/Design.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pq {
namespace {

const QString euro = QStringLiteral(" €");

// Adds a row of name on the left and value pushed right by the stretch, and returns only the value
// label, the one part that zeige later fills; `fett` sets the value in DemiBold, as the "Zu
// zahlen" total uses.
QLabel* vorschauzeile(QVBoxLayout* spalte, QWidget* eltern, const QString& titel, bool fett)
{
    auto* reihe = new QHBoxLayout;
    auto* name = new QLabel(titel, eltern);
    Design::alsSekundaertext(*name);
    auto* wert = new QLabel(eltern);
    if (fett) {
        QFont f = wert->font();
        f.setWeight(QFont::DemiBold);
        wert->setFont(f);
    }
    reihe->addWidget(name);
    reihe->addStretch(1);
    reihe->addWidget(wert);
    spalte->addLayout(reihe);
    return wert;
}

} // namespace

std::optional<Decimal> SkontoBlatt::prozent(const QString& text)
{
    return Kassenbuch::betrag(text, Kassenbuch::BetragOptionen::prozent());
}

// An unreadable text returns the default Vorschau, not usable and with default discount and total.
// A readable one must also pass the range check: "0" fails the above-zero test, "150" fails the
// at-most-100 test, and a percentage whose discount comes out as zero is unusable too.
SkontoBlatt::Vorschau SkontoBlatt::vorschau(const Decimal& betrag, const QString& prozentText)
{
    Vorschau v;
    v.prozent = prozent(prozentText);
    if (!v.prozent)
        return v;
    v.abzug = Skonto::abzug(betrag, *v.prozent);
    v.zuZahlen = betrag - v.abzug;
    v.nutzbar = *v.prozent > Decimal(0) && *v.prozent <= Decimal(100) && v.abzug > Decimal(0);
    return v;
}

SkontoBlatt::SkontoBlatt(const Decimal& betrag, std::function<void(const Decimal& prozent)> uebernehmen,
    std::function<void()> abbrechen, QWidget* parent)
    : Auftragsdialog(parent)
    , m_betrag(betrag)
    , m_uebernehmen(std::move(uebernehmen))
    , m_abbrechen_(std::move(abbrechen))
{
    setObjectName(QStringLiteral("skontoBlatt"));
    setWindowTitle(QStringLiteral("Skonto abziehen"));
    // The fixed width together with SetFixedSize keeps the sheet from growing or shrinking when
    // zeige hides or shows rows.
    setFixedWidth(380);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 20);
    spalte->setSpacing(16);
    spalte->setSizeConstraint(QLayout::SetFixedSize);

    auto* titel = new QLabel(QStringLiteral("Skonto abziehen"), this);
    Design::alsTitel(*titel, Design::Schrift::blattTitel);
    spalte->addWidget(titel);

    auto* reihe = new QHBoxLayout;
    reihe->setSpacing(8);
    auto* vor = new QLabel(QStringLiteral("Skonto:"), this);
    Design::alsSekundaertext(*vor);
    // Starting with text in the field lets the first zeige show a full preview at once.
    m_feld = new QLineEdit(QStringLiteral("3"), this);
    m_feld->setObjectName(QStringLiteral("prozent"));
    m_feld->setPlaceholderText(QStringLiteral("3"));
    m_feld->setAlignment(Qt::AlignRight);
    m_feld->setFixedWidth(70);
    m_feld->setAccessibleName(QStringLiteral("Skonto in Prozent"));
    auto* nach = new QLabel(QStringLiteral("Prozent"), this);
    Design::alsSekundaertext(*nach);
    reihe->addWidget(vor);
    reihe->addWidget(m_feld);
    reihe->addWidget(nach);
    reihe->addStretch(1);
    spalte->addLayout(reihe);

    auto* karte = new Karte(Design::Radius::card, Design::cardFill, this);
    // The card fills the fixed width minus the 20-pixel margins on each side.
    karte->setFixedWidth(380 - 40);
    auto* innen = new QVBoxLayout(karte);
    innen->setContentsMargins(12, 12, 12, 12);
    innen->setSpacing(6);
    m_rechnung = vorschauzeile(innen, karte, QStringLiteral("Rechnungsbetrag"), false);
    // Discount row, line and total sit in one widget so zeige can hide or show them with a single
    // call.
    m_abzugsteil = new QWidget(karte);
    auto* abzug = new QVBoxLayout(m_abzugsteil);
    abzug->setContentsMargins(0, 0, 0, 0);
    abzug->setSpacing(6);
    m_skonto = vorschauzeile(abzug, m_abzugsteil, QStringLiteral("Skonto"), false);
    abzug->addWidget(Design::schlichteLinie(m_abzugsteil));
    m_zuZahlen = vorschauzeile(abzug, m_abzugsteil, QStringLiteral("Zu zahlen"), true);
    innen->addWidget(m_abzugsteil);
    m_meldung = new QLabel(QStringLiteral("Bitte einen Prozentsatz zwischen 0 und 100 eingeben."), karte);
    m_meldung->setWordWrap(true);
    Design::alsHinweis(*m_meldung);
    Design::alsSekundaertext(*m_meldung);
    innen->addWidget(m_meldung);
    spalte->addWidget(karte);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    m_abziehen = new QPushButton(QStringLiteral("Abziehen"), this);
    m_abziehen->setObjectName(QStringLiteral("abziehen"));
    m_abziehen->setDefault(true);
    knoepfe->addWidget(m_abbrechen);
    knoepfe->addWidget(m_abziehen);
    spalte->addLayout(knoepfe);
    setzeReturnKnopf(m_abziehen);

    // The preview follows every keystroke.
    connect(m_feld, &QLineEdit::textChanged, this, &SkontoBlatt::zeige);
    connect(m_abziehen, &QPushButton::clicked, this, &SkontoBlatt::anwenden);
    connect(m_abbrechen, &QPushButton::clicked, this, &SkontoBlatt::escape);
    // Fills the labels and sets the button state before any edit; without it the card would start
    // empty.
    zeige();
    // The field has the focus at once, its suggestion selected to be typed over.
    QTimer::singleShot(0, this, [this] {
        m_feld->setFocus(Qt::OtherFocusReason);
        m_feld->selectAll();
    });
}

void SkontoBlatt::zeige()
{
    // All three values are set even when unusable; the hidden rows then hold texts of default
    // values, which the getters below hide.
    const Vorschau v = vorschau(m_betrag, m_feld->text());
    m_rechnung->setText(Skonto::geldText(m_betrag) + euro);
    m_skonto->setText(QStringLiteral("\u2212 ") + Skonto::geldText(v.abzug) + euro);
    m_zuZahlen->setText(Skonto::geldText(v.zuZahlen) + euro);
    m_abzugsteil->setVisible(v.nutzbar);
    m_meldung->setVisible(!v.nutzbar);
    m_abziehen->setEnabled(v.nutzbar);
}

QString SkontoBlatt::rechnungsbetragText() const
{
    return m_rechnung->text();
}

QString SkontoBlatt::skontoText() const
{
    // isVisibleTo asks whether the row would show with the sheet shown, so the answer holds even
    // while the sheet itself is hidden.
    return m_abzugsteil->isVisibleTo(this) ? m_skonto->text() : QString();
}

QString SkontoBlatt::zuZahlenText() const
{
    return m_abzugsteil->isVisibleTo(this) ? m_zuZahlen->text() : QString();
}

QString SkontoBlatt::meldungText() const
{
    return m_meldung->isVisibleTo(this) ? m_meldung->text() : QString();
}

bool SkontoBlatt::zeigtMeldung() const
{
    return m_meldung->isVisibleTo(this);
}

void SkontoBlatt::anwenden()
{
    // The field is read afresh rather than trusting the button's state, so a call while the input
    // is unusable does nothing.
    const Vorschau v = vorschau(m_betrag, m_feld->text());
    if (!v.nutzbar || !v.prozent)
        return;
    if (m_uebernehmen)
        m_uebernehmen(*v.prozent);
}

// Only calls the cancel callback when one was given; closing is left to the caller.
void SkontoBlatt::escape()
{
    if (m_abbrechen_)
        m_abbrechen_();
}

} // namespace pq

#include "moc_SkontoBlatt.cpp"
