/*
 * Shows and edits a statement's print options. The constructor builds one check box per boolean
 * option from a table of label, object name and pointer-to-member, then adds the order combo box
 * and a form of summary labels taken from `zusammenfassung`. User changes write straight into
 * `m_optionen` and pass through `uebernimm`, which saves, refreshes the summary texts by position
 * and calls the change callback. The constructor and `setzeOptionen` push options into the
 * controls through `zeigeOptionen` with signals blocked, so filling the controls does not loop
 * back into `uebernimm`.
 */
#include "ui/reports/DruckZubehoer.h"

#include "ui/reports/Auszugsbau.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {
namespace {

QString jaNein(bool wert)
{
    // Gives the yes/no wording for the summary lines.
    return wert ? QStringLiteral("ja") : QStringLiteral("nein");
}

} // namespace

DruckZubehoer::DruckZubehoer(Einstellungen& einstellungen, const KontoDruck::Optionen& optionen, QWidget* parent)
    : QWidget(parent)
    , m_einstellungen(einstellungen)
    , m_optionen(optionen)
{
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(14, 14, 14, 14);
    spalte->setSpacing(8);
    // Each row ties a label (UTF-8, since it has umlauts), an object name and the option field it
    // edits. Adding a row adds a working box, but its summary line must be added separately in
    // `zusammenfassung`.
    const struct
    {
        const char* titel;
        const char* kennung;
        bool KontoDruck::Optionen::*feld;
    } haken[] = {
        { "Kategorienamen drucken", "kategorien", &KontoDruck::Optionen::kategorien },
        { "Summe der Ein- und Ausgänge drucken", "summen", &KontoDruck::Optionen::summen },
        { "Aktuellen Kontostand drucken", "kontostand", &KontoDruck::Optionen::kontostand },
        { "Tagessaldo drucken", "tagessaldo", &KontoDruck::Optionen::tagessaldo },
        { "Umsätze nach Konto gruppieren", "nachKonto", &KontoDruck::Optionen::nachKontoGruppieren },
        { "Nur erste Zeile des Verwendungszwecks drucken", "zweckKurz", &KontoDruck::Optionen::zweckKurz },
    };
    for (const auto& h : haken) {
        auto* kasten = new QCheckBox(QString::fromUtf8(h.titel), this);
        kasten->setObjectName(QString::fromLatin1(h.kennung));
        spalte->addWidget(kasten);
        m_haken.append({ kasten, h.feld });
        // The member pointer is captured by value, so each box writes only its own field before
        // the shared save and report.
        connect(kasten, &QCheckBox::toggled, this, [this, feld = h.feld](bool an) {
            m_optionen.*feld = an;
            uebernimm();
        });
    }
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("Reihenfolge:"), this);
    m_reihenfolge = new QComboBox(this);
    m_reihenfolge->setObjectName(QStringLiteral("reihenfolge"));
    m_reihenfolge->addItem(QStringLiteral("Neueste Umsätze zuerst drucken"));
    m_reihenfolge->addItem(QStringLiteral("Älteste Umsätze zuerst drucken"));
    label->setBuddy(m_reihenfolge);
    zeile->addWidget(label);
    zeile->addWidget(m_reihenfolge, 1);
    spalte->addLayout(zeile);
    // Index 0 means newest first and index 1 means oldest first. This must match the `addItem`
    // order above and the index that `zeigeOptionen` sets.
    connect(m_reihenfolge, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_optionen.neuesteZuerst = index == 0;
        uebernimm();
    });

    spalte->addSpacing(10);
    auto* uebersicht = new QFormLayout;
    uebersicht->setHorizontalSpacing(12);
    uebersicht->setVerticalSpacing(4);
    // The labels are created once, in the order `zusammenfassung` returns. `uebernimm` later
    // updates them by index, so that list must keep the same count and order. The row names are
    // never refreshed.
    for (const auto& [name, beschreibung] : zusammenfassung()) {
        auto* wert = new QLabel(beschreibung, this);
        wert->setObjectName(QStringLiteral("zusammenfassung"));
        auto* titel = new QLabel(name + u':', this);
        titel->setForegroundRole(QPalette::PlaceholderText);
        uebersicht->addRow(titel, wert);
        m_beschreibungen.append(wert);
    }
    spalte->addLayout(uebersicht);
    spalte->addStretch(1);
    // The constructor only fills the controls. It neither saves nor reports, because it never
    // reaches `uebernimm`.
    zeigeOptionen();
}

void DruckZubehoer::setzeOptionen(const KontoDruck::Optionen& optionen)
{
    m_optionen = optionen;
    zeigeOptionen();
    uebernimm();
}

QList<std::pair<QString, QString>> DruckZubehoer::zusammenfassung() const
{
    const KontoDruck::Optionen& o = m_optionen;
    return {
        { QStringLiteral("Kategorienamen"), jaNein(o.kategorien) },
        { QStringLiteral("Summe"), jaNein(o.summen) },
        { QStringLiteral("Verwendungszweck"),
            o.zweckKurz ? QStringLiteral("nur erste Zeile") : QStringLiteral("vollständig") },
        { QStringLiteral("Kontostand"), jaNein(o.kontostand) },
        { QStringLiteral("Tagessaldo"), jaNein(o.tagessaldo) },
        { QStringLiteral("Nach Konto gruppieren"), jaNein(o.nachKontoGruppieren) },
        { QStringLiteral("Reihenfolge"),
            o.neuesteZuerst ? QStringLiteral("neueste zuerst") : QStringLiteral("älteste zuerst") },
    };
}

void DruckZubehoer::zeigeOptionen()
{
    for (const auto& [kasten, feld] : std::as_const(m_haken)) {
        // Without the blocker, each `setChecked` that changes a box would fire `toggled` and save
        // and report once per box.
        const QSignalBlocker still(kasten);
        kasten->setChecked(m_optionen.*feld);
    }
    const QSignalBlocker still(m_reihenfolge);
    m_reihenfolge->setCurrentIndex(m_optionen.neuesteZuerst ? 0 : 1);
}

void DruckZubehoer::uebernimm()
{
    // The options are saved before the summary and the callback are updated, so the callback sees
    // options already written.
    Auszugsbau::speichere(m_optionen, m_einstellungen);
    const auto texte = zusammenfassung();
    // Label `i` gets line `i` of the fresh summary; only the description changes.
    for (qsizetype i = 0; i < m_beschreibungen.size(); ++i)
        m_beschreibungen[i]->setText(texte[i].second);
    if (m_geaendert)
        m_geaendert(m_optionen);
}

} // namespace pq

#include "moc_DruckZubehoer.cpp"
