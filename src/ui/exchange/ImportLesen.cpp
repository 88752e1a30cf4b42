/*
 * Builds the modal "Datei wird gelesen" sheet, 420 pixels wide, as one column: the title, the file
 * name in quotes in a wrapping label, a bar that moves without a percentage, and a single
 * "Abbrechen" button pushed to the right. The widgets carry object names so they can be found by
 * name.
 */
#include "ui/exchange/ImportLesen.h"

#include "ui/common/Klartext.h"
#include "ui/exchange/ImportBlatt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

ImportLesen::ImportLesen(const QString& dateiname, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Datei wird gelesen"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 16);
    spalte->setSpacing(12);
    spalte->addWidget(ImportBlatt::titel(QStringLiteral("Datei wird gelesen"), this));
    m_text = new QLabel(QStringLiteral("„") + dateiname + QStringLiteral("“ wird gelesen …"), this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setWordWrap(true);
    Klartext::setze(*m_text);
    spalte->addWidget(m_text);
    m_balken = new QProgressBar(this);
    m_balken->setObjectName(QStringLiteral("balken"));
    // A range of 0 to 0 puts QProgressBar into its busy mode, which shows movement without needing
    // any progress value.
    m_balken->setRange(0, 0);
    m_balken->setTextVisible(false);
    m_balken->setAccessibleName(QStringLiteral("Datei wird gelesen"));
    spalte->addWidget(m_balken);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    m_abbrechenKnopf = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechenKnopf->setObjectName(QStringLiteral("abbrechen"));
    // As the only button it is the default, so Return cancels as well as Escape and a click; each
    // path runs reject.
    m_abbrechenKnopf->setDefault(true);
    connect(m_abbrechenKnopf, &QPushButton::clicked, this, &ImportLesen::reject);
    knoepfe->addWidget(m_abbrechenKnopf);
    spalte->addLayout(knoepfe);
}

} // namespace pq

#include "moc_ImportLesen.cpp"
