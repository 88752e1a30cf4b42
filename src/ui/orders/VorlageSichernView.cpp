/*
 * Shows the sheet for saving an order as a template and hands the result to callbacks. The
 * constructor fills the name field and the folder picker from eintraege, and it keeps Sichern
 * enabled only while bereit accepts the name. sichere reads the name and the chosen folder id,
 * with the top level as none, and passes them to the save callback. escape and the Abbrechen
 * button call the cancel callback, and closing the sheet or storing the template is left to those
 * callbacks.
 */
#include "ui/orders/VorlageSichernView.h"

#include "model/Suchtext.h"
#include "model/Vorlagenbaum.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/Design.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

bool VorlageSichernView::bereit(const QString& name)
{
    return !Suchtext::ohneLeerzeichen(name).isEmpty();
}

QList<VorlageSichernView::Eintrag> VorlageSichernView::eintraege(const QList<Vorlagenordner>& ordner)
{
    // The top level comes first with no id, so an empty folder list still gives one entry.
    QList<Eintrag> liste { { QStringLiteral("Vorlagen (oberste Ebene)"), std::nullopt } };
    for (const Vorlagenordner& o : ordner)
        liste.append({ Vorlagenbaum::pfadText(o.id, ordner), o.id });
    return liste;
}

VorlageSichernView::VorlageSichernView(const QString& vorschlag, const QList<Vorlagenordner>& ordner, Sichern sichern,
    std::function<void()> abbrechen, QWidget* parent)
    : Auftragsdialog(parent)
    , m_sichernAktion(std::move(sichern))
    , m_abbrechenAktion(std::move(abbrechen))
{
    setObjectName(QStringLiteral("vorlageSichern"));
    setWindowTitle(QStringLiteral("Als Vorlage speichern"));
    setFixedWidth(560);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 20);
    spalte->setSpacing(14);

    auto* titel = new QLabel(QStringLiteral("Als Vorlage speichern"), this);
    Design::alsTitel(*titel, Design::Schrift::blattTitel);
    spalte->addWidget(titel);

    auto* karte = new Karte(Design::Radius::panel, Design::cardFill, this);
    auto* innen = new QVBoxLayout(karte);
    innen->setContentsMargins(16, 16, 16, 16);
    innen->setSpacing(10);
    m_name = new QLineEdit(karte);
    m_name->setObjectName(QStringLiteral("vorlagenname"));
    m_name->setPlaceholderText(QStringLiteral("zum Beispiel Hausgeld W18"));
    // The suggestion goes into the field as it comes on screen, when that is still empty.
    m_name->setText(vorschlag);
    innen->addWidget(new AuftragsFeld(QStringLiteral("Name"), m_name, karte));
    auto* ordnerzeile = new QWidget(karte);
    auto* ordnerreihe = new QHBoxLayout(ordnerzeile);
    ordnerreihe->setContentsMargins(0, 0, 0, 0);
    m_ordner = new QComboBox(ordnerzeile);
    m_ordner->setObjectName(QStringLiteral("vorlagenordner"));
    m_ordner->setAccessibleName(QStringLiteral("Ordner"));
    m_ordner->setMaximumWidth(320);
    for (const Eintrag& e : eintraege(ordner))
        m_ordner->addItem(e.text, e.ordnerID ? QVariant(*e.ordnerID) : QVariant());
    m_ordner->setCurrentIndex(0);
    // The picker takes the row's width up to its 320 maximum, and the stretch after it fills the
    // rest.
    ordnerreihe->addWidget(m_ordner, 1);
    ordnerreihe->addStretch(0);
    innen->addWidget(new AuftragsFeld(QStringLiteral("Ordner"), ordnerzeile, karte));
    spalte->addWidget(karte);

    auto* hinweis = new QLabel(
        QStringLiteral("Ordner legst Du in der Seitenleiste an \u2013 Rechtsklick auf \u201EVorlagen\u201C oder auf "
                       "einen Ordner."),
        this);
    hinweis->setWordWrap(true);
    Design::alsHinweis(*hinweis);
    Design::alsSekundaertext(*hinweis);
    spalte->addWidget(hinweis);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    m_sichern = new QPushButton(QStringLiteral("Sichern"), this);
    m_sichern->setObjectName(QStringLiteral("sichern"));
    m_sichern->setDefault(true);
    knoepfe->addWidget(m_abbrechen);
    knoepfe->addWidget(m_sichern);
    spalte->addLayout(knoepfe);
    setzeReturnKnopf(m_sichern);

    auto pruefe = [this] { m_sichern->setEnabled(bereit(m_name->text())); };
    connect(m_name, &QLineEdit::textChanged, this, pruefe);
    // Runs once at start, so an empty suggestion leaves Sichern disabled from the first frame.
    pruefe();
    connect(m_sichern, &QPushButton::clicked, this, &VorlageSichernView::sichere);
    // Abbrechen shares escape's path, so both run the cancel callback.
    connect(m_abbrechen, &QPushButton::clicked, this, &VorlageSichernView::escape);
    m_name->setFocus();
}

void VorlageSichernView::sichere()
{
    // Checked again because sichere is public and can be called whatever the button's state.
    if (!bereit(m_name->text()))
        return;
    const QVariant ziel = m_ordner->currentData();
    const std::optional<QString> ordnerID = ziel.isValid() ? std::optional<QString>(ziel.toString()) : std::nullopt;
    if (m_sichernAktion)
        m_sichernAktion(Suchtext::ohneBlanks(m_name->text()).toString(), ordnerID);
}

void VorlageSichernView::escape()
{
    // The sheet does not close itself here, and a missing callback makes cancelling do nothing.
    if (m_abbrechenAktion)
        m_abbrechenAktion();
}

} // namespace pq

#include "moc_VorlageSichernView.cpp"
