#include "ui/exchange/ImportBlatt.h"

#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QVariant>

namespace pq::ImportBlatt {

QLabel* titel(const QString& text, QWidget* eltern)
{
    auto* label = new QLabel(text, eltern);
    label->setObjectName(QStringLiteral("blattTitel"));
    Design::alsTitel(*label, Design::Schrift::seitenTitel);
    return label;
}

Fliesstext* hinweis(const QString& text, QWidget* eltern)
{
    auto* t = new Fliesstext(text, eltern);
    t->setWordWrap(true);
    t->setTextFormat(Qt::PlainText);
    Design::alsHinweis(*t);
    Design::alsSekundaertext(*t);
    return t;
}

QGroupBox* abschnitt(const QString& titel, QWidget* eltern)
{
    auto* box = new QGroupBox(titel, eltern);
    return box;
}

namespace {

// Measures the sheet again once a layout request has been handled, when every child's size is
// known; one measurement per turn of the event loop.
class ImportHoehenwaechter : public QObject
{
public:
    explicit ImportHoehenwaechter(QWidget& blatt)
        : QObject(&blatt)
        , m_blatt(blatt)
    {
        blatt.installEventFilter(this);
    }

    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt == &m_blatt && ereignis->type() == QEvent::LayoutRequest && !m_geplant) {
            m_geplant = true;
            QTimer::singleShot(0, this, [this] {
                m_geplant = false;
                QLayout* layout = m_blatt.layout();
                if (!layout || !layout->hasHeightForWidth())
                    return;
                const int hoehe = layout->totalHeightForWidth(m_blatt.width());
                if (hoehe != m_blatt.height())
                    m_blatt.setFixedHeight(hoehe);
            });
        }
        return false;
    }

private:
    QWidget& m_blatt;
    bool m_geplant = false;
};

} // namespace

void passeHoeheAn(QWidget& blatt)
{
    if (!blatt.property("pqHoehenwaechter").toBool()) {
        blatt.setProperty("pqHoehenwaechter", true);
        new ImportHoehenwaechter(blatt);
    }
    QLayout* layout = blatt.layout();
    if (!layout)
        return;
    // The layout would take the notes' height at their narrowest as the least height.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Children shown or hidden just now have not told their layouts yet, whose cached heights
    // would otherwise be taken.
    for (QLayout* l : blatt.findChildren<QLayout*>())
        l->invalidate();
    layout->invalidate();
    layout->activate();
    const int breite = blatt.minimumWidth() > 0 ? blatt.minimumWidth() : blatt.width();
    const int hoehe
        = layout->hasHeightForWidth() ? layout->totalHeightForWidth(breite) : layout->totalSizeHint().height();
    blatt.setFixedHeight(hoehe);
}

} // namespace pq::ImportBlatt
