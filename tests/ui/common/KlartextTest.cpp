#include "ui/common/Klartext.h"

#include "support/Tooltiptext.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

// A tooltip shows outside text as it is: markup, entities and line breaks stay what they are;
// a text Qt would show as it is anyway is left unchanged.
TEST(Klartext, TooltipsZeigenDenTextWieErIst)
{
    const QStringList faelle {
        u"<b>Giro</b>"_s,
        u"<a href=\"https://example.invalid/\">Stadtwerke</a>"_s,
        u"Kategorie „<i>Miete</i>“ – Rechtsklick zum Ändern"_s,
        u"&lt;b&gt; Zins &amp; Tilgung"_s,
        u"<b>Giro</b>\nDE02 1203 0000 0000 2020 51\nRechtsklick zum Bearbeiten"_s,
        u"  <u>zwei  Blanks</u>  "_s,
        u"<img src=\"x\">"_s,
        u"<!DOCTYPE html><p>x</p>"_s,
        u"a < b und c > d"_s, // Qt takes "< b und c >" for a tag
    };
    for (const QString& text : faelle) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(test::tooltipGezeigt(Klartext::tooltip(text)), text);
    }
    // Nothing that looks like markup: the text itself.
    for (const QString& text : { u"Girokonto"_s, u"a < b"_s, u"Zeile\n<b>zweite</b>"_s, QString() })
        EXPECT_EQ(Klartext::tooltip(text), text) << text.toStdString();
}

// The tooltip Qt raises with it shows the text, not its markup drawn.
TEST(Klartext, DerGezeigteTooltipIstDerText)
{
    QWidget w;
    w.resize(200, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString name = u"<b>Giro</b> & <i>Co</i>"_s;
    w.setToolTip(Klartext::tooltip(name));
    QHelpEvent hilfe(QEvent::ToolTip, QPoint(10, 10), w.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&w, &hilfe);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(test::tooltipGezeigt(QToolTip::text()), name);
    QToolTip::hideText();
}
