#include "ui/common/Klartext.h"

#include <QLabel>
#include <QMessageBox>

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

} // namespace pq::Klartext
