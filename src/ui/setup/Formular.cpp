/*
 * Factory helpers for the settings tabs: each creates a widget as a child of the given parent and
 * applies a Design style. notiz, fehlerzeile and pfadzeile build on klein. zeigePfad fills a
 * pfadzeile label, either wrapping the full path or shortening it.
 */
#include "ui/setup/Formular.h"

#include "ui/common/Design.h"
#include "ui/common/Klartext.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace pq::Formular {

QVBoxLayout* tabspalte(QWidget& tab, bool rollend)
{
    QWidget* inhalt = &tab;
    // With rollend, the sections live in an inner widget inside a frameless scroll area that fills
    // the tab; without it, the column goes straight onto the tab.
    if (rollend) {
        auto* aussen = new QVBoxLayout(&tab);
        aussen->setContentsMargins(0, 0, 0, 0);
        auto* rolle = new QScrollArea(&tab);
        rolle->setWidgetResizable(true);
        rolle->setFrameShape(QFrame::NoFrame);
        aussen->addWidget(rolle);
        inhalt = new QWidget(rolle);
        rolle->setWidget(inhalt);
    }
    auto* spalte = new QVBoxLayout(inhalt);
    spalte->setContentsMargins(12, 12, 12, 12);
    spalte->setSpacing(12);
    return spalte;
}

QGroupBox* abschnitt(const QString& titel, QWidget* eltern)
{
    auto* box = new QGroupBox(titel, eltern);
    return box;
}

QLabel* klein(const QString& text, QWidget* eltern, const QString& name)
{
    auto* label = new QLabel(text, eltern);
    label->setWordWrap(true);
    label->setObjectName(name);
    Design::alsHinweis(*label);
    return label;
}

QLabel* notiz(const QString& text, QWidget* eltern, const QString& name)
{
    QLabel* label = klein(text, eltern, name);
    Design::alsSekundaertext(*label);
    return label;
}

QLabel* fehlerzeile(QWidget* eltern, const QString& name)
{
    QLabel* label = klein({}, eltern, name);
    Design::alsWarntext(*label);
    label->hide();
    return label;
}

QLabel* pfadzeile(QWidget* eltern, const QString& name)
{
    QLabel* label = klein({}, eltern, name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

void zeigePfad(QLabel& zeile, const QString& pfad)
{
    // Up to three lines; a longer path keeps its start and its end, the middle gives way.
    zeile.setToolTip(Klartext::tooltip(pfad));
    const QFontMetrics masse(zeile.font());
    // Before layout the label may report width 0, so 400 is assumed, and the result is never below
    // 200. For example, width 0 gives 400 and width 150 gives 200.
    const int breite = qMax(200, zeile.width() > 0 ? zeile.width() : 400);
    // The limit is three lines' width minus four average characters, which leaves slack for where
    // the lines break.
    if (masse.horizontalAdvance(pfad) <= 3 * breite - masse.averageCharWidth() * 4) {
        // Break anywhere: a path has no blanks to wrap at.
        QString mitUmbruch;
        for (const QChar c : pfad) {
            mitUmbruch.append(c);
            if (c == u'/')
                mitUmbruch.append(QChar(0x200B));
        }
        zeile.setText(mitUmbruch);
        return;
    }
    zeile.setText(masse.elidedText(pfad, Qt::ElideMiddle, 3 * breite - masse.averageCharWidth() * 4));
}

} // namespace pq::Formular
