#include "ui/common/Textfenster.h"

#include <QFontDatabase>

namespace pq {

Textfenster::Textfenster(QWidget* parent)
    : Zeilenansicht(parent)
{
    QFont schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    schrift.setPointSize(11);
    setFont(schrift);
    setzeRand(8);
}

void Textfenster::setzeText(const QString& text)
{
    if (text == inhalt())
        return;
    setzeInhalt(text);
    zeigeEnde();
}

} // namespace pq

#include "moc_Textfenster.cpp"
