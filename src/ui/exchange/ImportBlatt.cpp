#include "ui/exchange/ImportBlatt.h"

#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace pq::ImportBlatt {

QLabel* titel(const QString& text, QWidget* eltern)
{
    auto* label = new QLabel(text, eltern);
    label->setObjectName(QStringLiteral("blattTitel"));
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

void klein(QWidget& widget, double faktor)
{
    QFont f = widget.font();
    f.setPointSizeF(f.pointSizeF() * faktor);
    widget.setFont(f);
}

Fliesstext* hinweis(const QString& text, QWidget* eltern)
{
    auto* t = new Fliesstext(text, eltern);
    t->setWordWrap(true);
    t->setTextFormat(Qt::PlainText);
    klein(*t);
    Design::alsSekundaertext(*t);
    return t;
}

QGroupBox* abschnitt(const QString& titel, QWidget* eltern)
{
    auto* box = new QGroupBox(titel, eltern);
    return box;
}

QFrame* trennlinie(QWidget* eltern)
{
    auto* linie = new QFrame(eltern);
    linie->setFrameShape(QFrame::HLine);
    linie->setFrameShadow(QFrame::Sunken);
    return linie;
}

} // namespace pq::ImportBlatt
