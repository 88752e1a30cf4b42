/*
 * Builds the frame that the report sheets share. The constructor lays out the heading in one
 * margin-free column. Subclasses then fill `spalte()` and call `fuss` to append the line and the
 * button row. `showEvent` runs the model's `erscheint` and sets the focus only on the first
 * showing. `reject` runs the model's `abbrechen` only once, before closing. Both callbacks and the
 * focus widget come from `folge`.
 */
#include "ui/reports/Berichtsrahmen.h"

#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

Berichtsrahmen::Berichtsrahmen(const QString& titel, const QString& symbol, int breite, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(titel);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(breite);

    m_spalte = new QVBoxLayout(this);
    // With zero margins and spacing on the column, the heading, the content and the footer each
    // set their own padding.
    m_spalte->setContentsMargins(0, 0, 0, 0);
    m_spalte->setSpacing(0);

    auto* kopf = new QWidget(this);
    auto* zeile = new QHBoxLayout(kopf);
    zeile->setContentsMargins(20, 20, 20, 12);
    if (!symbol.isEmpty()) {
        auto* bild = new QLabel(kopf);
        // The symbol is drawn at size 22 in the dialog palette's window-text colour, so it matches
        // the heading text.
        bild->setPixmap(Symbolbild::pixmap(symbol, 22, palette().color(QPalette::WindowText)));
        zeile->addWidget(bild);
    }
    auto* text = new QLabel(titel, kopf);
    text->setObjectName(QStringLiteral("blattTitel"));
    Design::alsTitel(*text, Design::Schrift::seitenTitel);
    zeile->addWidget(text);
    // The stretch keeps the symbol and the title on the left.
    zeile->addStretch(1);
    m_spalte->addWidget(kopf);
}

QPushButton* Berichtsrahmen::fuss(const QString& name, QWidget* links)
{
    m_spalte->addSpacing(16);
    m_spalte->addWidget(Design::trennlinie(this));

    auto* zeile = new QHBoxLayout;
    zeile->setContentsMargins(16, 16, 16, 16);
    m_abbrechenKnopf = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechenKnopf->setObjectName(QStringLiteral("abbrechen"));
    // With auto-default off, focusing "Abbrechen" does not take over Enter from the sheet's
    // default button.
    m_abbrechenKnopf->setAutoDefault(false);
    auto* knopf = new QPushButton(this);
    knopf->setObjectName(name);
    knopf->setDefault(true);
    if (links)
        zeile->addWidget(links);
    zeile->addStretch(1);
    zeile->addWidget(m_abbrechenKnopf);
    zeile->addWidget(knopf);
    m_spalte->addLayout(zeile);
    return knopf;
}

void Berichtsrahmen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // `showEvent` fires on every re-showing, so the flag limits the callback and the focus to the
    // first one.
    if (!m_erschienen) {
        m_erschienen = true;
        if (m_erscheint)
            m_erscheint();
        if (m_fokus)
            m_fokus->setFocus();
    }
}

void Berichtsrahmen::reject()
{
    // Escape cancels like "Abbrechen"; a sheet closed by its owner closes here too.
    if (!m_abgebrochen) {
        // The flag is set before the callback, so a callback that rejects again does not run
        // `abbrechen` a second time.
        m_abgebrochen = true;
        if (m_abbrechen)
            m_abbrechen();
    }
    QDialog::reject();
}

} // namespace pq

#include "moc_Berichtsrahmen.cpp"
