/*
 * Sets Zeilenansicht up as a log pane: a fixed-pitch font at 11 points, an 8-pixel margin, and
 * text replacement that jumps to the end.
 */
#include "ui/common/Textfenster.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace pq {

Textfenster::Textfenster(QWidget* parent)
    : Zeilenansicht(parent)
{
    setFont(schrift(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    setzeRand(8);
}

QFont Textfenster::schrift(const QFont& vorschlag)
{
    QFont f = vorschlag;
    f.setPointSize(11);
    // QFontInfo reports the font actually resolved, not the one requested, so a proportional
    // substitute falls through to DejaVu Sans Mono.
    if (QFontInfo(f).fixedPitch())
        return f;
    QFont ersatz(QStringLiteral("DejaVu Sans Mono"));
    ersatz.setStyleHint(QFont::TypeWriter);
    ersatz.setFixedPitch(true);
    ersatz.setPointSize(11);
    return ersatz;
}

void Textfenster::setzeText(const QString& text)
{
    if (text == inhalt())
        return;
    // setzeInhalt resets scrolling and selection; zeigeEnde then puts the caret at the end and
    // keeps the view pinned there.
    setzeInhalt(text);
    zeigeEnde();
}

} // namespace pq

#include "moc_Textfenster.cpp"
