/*
 * Builds the creditor-identifier input row and derives its check state from the text alone. The
 * static helpers map a text to a Stand, a Stand to its label and tooltip, and a Return press to
 * the formatted form. The widget connects the line edit's signals to zeigeStand, which redraws the
 * state label and symbol from the current text. User edits, and a Return that changes the text,
 * emit kennungGeaendert; setzeKennung updates the field without emitting it.
 */
#include "ui/common/GlaeubigerFeld.h"

#include "model/GlaeubigerID.h"
#include "model/Suchtext.h"
#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {

bool GlaeubigerFeld::leer(const QString& kennung)
{
    return Suchtext::ohneLeerzeichen(kennung).isEmpty();
}

GlaeubigerFeld::Stand GlaeubigerFeld::stand(const QString& kennung)
{
    // Blank text gets no state, so the check is not run and zeigeStand hides the label and symbol.
    if (leer(kennung))
        return Stand::keiner;
    return GlaeubigerID::istGueltig(kennung) ? Stand::geprueft : Stand::stimmtNicht;
}

QString GlaeubigerFeld::standText(Stand stand)
{
    switch (stand) {
    case Stand::keiner:
        return {};
    case Stand::geprueft:
        return QStringLiteral("geprüft");
    case Stand::stimmtNicht:
        return QStringLiteral("stimmt nicht");
    }
    // Reached only for a value outside the three named enumerators, which the switch returns for.
    return {};
}

QString GlaeubigerFeld::standHilfe(Stand stand)
{
    switch (stand) {
    case Stand::keiner:
        return {};
    case Stand::geprueft:
        return QStringLiteral("Die Prüfziffer stimmt.");
    case Stand::stimmtNicht:
        return QStringLiteral("Die Prüfziffer passt nicht zur Nummer. Meist ist eine Ziffer vertauscht.");
    }
    // Reached only for a value outside the three named enumerators.
    return {};
}

QString GlaeubigerFeld::nachReturn(const QString& kennung)
{
    return GlaeubigerID::istGueltig(kennung) ? GlaeubigerID::formatiert(kennung) : kennung;
}

QString GlaeubigerFeld::erklaerung()
{
    return QStringLiteral("Beantragt wird sie einmal bei der Deutschen Bundesbank. Danach steht sie in jeder "
                          "Lastschrift – ohne sie nimmt keine Bank einen Einzug an.");
}

GlaeubigerFeld::GlaeubigerFeld(const QString& kennung, bool mitErklaerung, QWidget* parent)
    : QWidget(parent)
{
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(10);
    m_feld = new QLineEdit(kennung, this);
    m_feld->setObjectName(QStringLiteral("glaeubigerID"));
    m_feld->setPlaceholderText(QStringLiteral("DE98 ZZZ0 9999 9999 99"));
    m_feld->setAccessibleName(QStringLiteral("Gläubiger-ID"));
    m_feld->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_feld->setFixedWidth(240);
    zeile->addWidget(m_feld);
    m_symbol = new QLabel(this);
    m_stand = new QLabel(this);
    m_stand->setObjectName(QStringLiteral("glaeubigerStand"));
    zeile->addWidget(m_symbol);
    zeile->addWidget(m_stand);
    zeile->addStretch();
    form->addRow(QStringLiteral("Gläubiger-ID"), zeile);
    spalte->addLayout(form);
    if (mitErklaerung) {
        auto* text = new QLabel(erklaerung(), this);
        text->setObjectName(QStringLiteral("glaeubigerErklaerung"));
        text->setWordWrap(true);
        Design::alsHinweis(*text);
        Design::alsSekundaertext(*text);
        spalte->addWidget(text);
    }

    // textEdited comes only from typing, not from setText, so texts set by code do not pass
    // through here.
    connect(m_feld, &QLineEdit::textEdited, this, [this](const QString& text) {
        zeigeStand();
        Q_EMIT kennungGeaendert(text);
    });
    connect(m_feld, &QLineEdit::returnPressed, this, [this] {
        const QString neu = nachReturn(m_feld->text());
        // An invalid text, or one already in its formatted form, stays as it is, and Return then
        // emits nothing.
        if (neu == m_feld->text())
            return;
        // setText raises no textEdited, so the state and the signal are updated by hand after it.
        m_feld->setText(neu);
        zeigeStand();
        Q_EMIT kennungGeaendert(neu);
    });
    // Shows the state of the text passed in before any edit happens.
    zeigeStand();
}

QString GlaeubigerFeld::kennung() const
{
    return m_feld->text();
}

void GlaeubigerFeld::setzeKennung(const QString& kennung)
{
    if (kennung == m_feld->text())
        return;
    // Keeps the line edit's own signals from reaching listeners while the caller's text goes in.
    const QSignalBlocker stumm(m_feld);
    m_feld->setText(kennung);
    zeigeStand();
}

void GlaeubigerFeld::zeigeStand()
{
    const Stand s = stand(m_feld->text());
    m_stand->setText(standText(s));
    m_stand->setToolTip(standHilfe(s));
    m_symbol->setToolTip(standHilfe(s));
    // A blank field shows neither the word nor the symbol, and the styling below is skipped.
    m_stand->setVisible(s != Stand::keiner);
    m_symbol->setVisible(s != Stand::keiner);
    if (s == Stand::keiner)
        return;
    if (s == Stand::geprueft)
        Design::alsErfolgstext(*m_stand);
    else
        Design::alsAchtungstext(*m_stand);
    // The symbol is drawn at size 14 in the same success or warning colour as the state word
    // beside it.
    const QColor farbe = s == Stand::geprueft ? Design::erfolgText(*m_stand) : Design::achtungText(*m_stand);
    const QString symbol = s == Stand::geprueft ? QStringLiteral("checkmark.circle.fill")
                                                : QStringLiteral("exclamationmark.triangle.fill");
    m_symbol->setPixmap(Symbolbild::pixmap(symbol, 14, farbe));
}

} // namespace pq

#include "moc_GlaeubigerFeld.cpp"
