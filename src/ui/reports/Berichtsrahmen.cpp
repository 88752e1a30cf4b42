#include "ui/reports/Berichtsrahmen.h"

#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pq {

Berichtsrahmen::Berichtsrahmen(const QString& titel, const QString& symbol, int breite, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(titel);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(breite);

    m_spalte = new QVBoxLayout(this);
    m_spalte->setContentsMargins(0, 0, 0, 0);
    m_spalte->setSpacing(0);

    auto* kopf = new QWidget(this);
    auto* zeile = new QHBoxLayout(kopf);
    zeile->setContentsMargins(20, 20, 20, 12);
    if (!symbol.isEmpty()) {
        auto* bild = new QLabel(kopf);
        bild->setPixmap(Symbolbild::pixmap(symbol, 22, palette().color(QPalette::WindowText)));
        zeile->addWidget(bild);
    }
    auto* text = new QLabel(titel, kopf);
    text->setObjectName(QStringLiteral("blattTitel"));
    Design::alsTitel(*text, Design::Schrift::seitenTitel);
    zeile->addWidget(text);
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
        m_abgebrochen = true;
        if (m_abbrechen)
            m_abbrechen();
    }
    QDialog::reject();
}

namespace Berichtsblatt {

namespace {

QLabel* halbfett(const QString& text, QWidget* eltern)
{
    auto* label = new QLabel(text, eltern);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

} // namespace

QVBoxLayout* abschnitt(QVBoxLayout& spalte, const QString& titel)
{
    auto* teil = new QVBoxLayout;
    teil->setSpacing(4);
    teil->addWidget(halbfett(titel, nullptr));
    spalte.addLayout(teil);
    return teil;
}

QDateEdit* datumsfeld(const QDate& tag, QWidget* eltern)
{
    auto* feld = new QDateEdit(tag, eltern);
    feld->setCalendarPopup(true);
    feld->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    feld->setMinimumDate(QDate(100, 1, 1));
    feld->setMaximumDate(QDate(9999, 12, 31));
    feld->setContentsMargins(20, 0, 0, 0);
    return feld;
}

QMap<Berichtsausgabe, QRadioButton*> ausgaben(
    QVBoxLayout& spalte, QWidget* eltern, std::function<void(Berichtsausgabe)> waehle)
{
    QVBoxLayout* ausgabe = abschnitt(spalte, QStringLiteral("Ausgeben als"));
    auto* gruppe = new QButtonGroup(eltern);
    QMap<Berichtsausgabe, QRadioButton*> knoepfe;
    for (Berichtsausgabe a : Berichtsausgaben::alle) {
        auto* knopf = new QRadioButton(Berichtsausgaben::titel(a), eltern);
        knopf->setObjectName(Berichtsausgaben::id(a));
        gruppe->addButton(knopf);
        ausgabe->addWidget(knopf);
        knoepfe.insert(a, knopf);
        QObject::connect(knopf, &QRadioButton::toggled, eltern, [a, waehle](bool an) {
            if (an)
                waehle(a);
        });
    }
    return knoepfe;
}

Rumpf rumpf(QVBoxLayout& spalte, QWidget& blatt)
{
    auto* zeile = new QHBoxLayout;
    zeile->setContentsMargins(20, 0, 20, 0);
    zeile->setSpacing(20);
    Rumpf r;
    r.links = new QVBoxLayout;
    r.links->setSpacing(8);
    r.links->addWidget(halbfett(QStringLiteral("Auswahl"), &blatt));
    zeile->addLayout(r.links);

    r.rechtsW = new QWidget(&blatt);
    r.rechtsW->setFixedWidth(320);
    r.rechts = new QVBoxLayout(r.rechtsW);
    r.rechts->setContentsMargins(0, 0, 0, 0);
    r.rechts->setSpacing(14);
    zeile->addWidget(r.rechtsW, 0, Qt::AlignTop);
    spalte.addLayout(zeile);
    return r;
}

QMap<Berichtsausgabe, QRadioButton*> schliesse(const Rumpf& rumpf, std::function<void(Berichtsausgabe)> waehle)
{
    rumpf.links->addStretch(1);
    QMap<Berichtsausgabe, QRadioButton*> knoepfe = ausgaben(*rumpf.rechts, rumpf.rechtsW, std::move(waehle));
    rumpf.rechts->addStretch(1);
    return knoepfe;
}

QLabel* anzahl(QWidget& blatt)
{
    auto* label = new QLabel(&blatt);
    label->setObjectName(QStringLiteral("anzahl"));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace Berichtsblatt

} // namespace pq

#include "moc_Berichtsrahmen.cpp"
