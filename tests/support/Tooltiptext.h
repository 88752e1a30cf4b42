#pragma once

#include <QString>
#include <QTextDocument>

namespace pq::test {

// What a tooltip of this text shows: Qt renders text that looks like markup as rich text.
inline QString tooltipGezeigt(const QString& tooltip)
{
    if (!Qt::mightBeRichText(tooltip))
        return tooltip;
    QTextDocument dokument;
    dokument.setHtml(tooltip);
    return dokument.toPlainText();
}

} // namespace pq::test
