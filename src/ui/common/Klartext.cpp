#include "ui/common/Klartext.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace pq::Klartext {

void setze(QLabel& label)
{
    label.setTextFormat(Qt::PlainText);
    label.setOpenExternalLinks(false);
    label.setTextInteractionFlags(label.textInteractionFlags() & ~Qt::LinksAccessibleByMouse
        & ~Qt::LinksAccessibleByKeyboard);
}

void setze(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>())
        setze(*label);
}

QString tooltip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Blanks as they are; a long line may still wrap, as the tooltip of rich text wraps.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + escaped + QStringLiteral("</p>");
}

} // namespace pq::Klartext
