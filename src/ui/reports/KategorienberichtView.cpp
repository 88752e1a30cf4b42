/*
 * Builds the category report sheet on `Berichtsblatt`. The left side holds a check-box list: row 0
 * is the uncategorised entry, then one row per category carrying its id. The right side holds the
 * period, comparison, account filter and extra-information controls. The view owns its
 * `KategorienberichtModell` as a Qt child. Each control's signal calls the matching model setter,
 * and `zeigeEinstellungen` writes the model's state back into every control. The `m_zeigt` flag
 * keeps the list's own check updates from being sent back to the model.
 */
#include "ui/reports/KategorienberichtView.h"

#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// Lays out a "von an bis" row. `einzug` indents it from the left; the comparison row uses 20 so it
// sits under its check box.
QWidget* kategorienberichtZeitraum(QDateEdit* von, QDateEdit* bis, int einzug)
{
    auto* w = new QWidget;
    auto* z = new QHBoxLayout(w);
    z->setContentsMargins(einzug, 0, 0, 0);
    z->addWidget(von);
    z->addWidget(new QLabel(QStringLiteral("an"), w));
    z->addWidget(bis);
    z->addStretch(1);
    return w;
}

} // namespace

KategorienberichtView::KategorienberichtView(const QList<Category>& kategorien, const QList<BankAccount>& konten,
    KategorienberichtModell::Sichern sichern, std::function<void()> close, KategorienberichtModell::Uhr uhr,
    QWidget* parent)
    : Berichtsblatt(QStringLiteral("Kategorienbericht"), parent)
{
    // Parented to the view, the model lives as long as the sheet does.
    m_modell
        = new KategorienberichtModell(kategorien, konten, std::move(sichern), std::move(close), std::move(uhr), this);

    QVBoxLayout* links = &auswahlspalte();
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("kategorienListe"));
    m_liste->setFixedSize(300, 360);
    m_liste->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid rgba(128, 128, 128, 64); }"));
    const QColor grau = palette().color(QPalette::PlaceholderText);
    // The uncategorised row carries no id. The list handler and `zeigeEinstellungen` recognise it
    // only by being row 0, so it must stay first.
    auto* ohne = new QListWidgetItem(QIcon(Symbolbild::pixmap(QStringLiteral("questionmark.circle"), 16, grau)),
        Kategorienbericht::unkategorisiert(), m_liste);
    ohne->setForeground(grau);
    // The rows can be checked but not selected. They get no check state here; `zeigeEinstellungen`
    // sets one on every row.
    ohne->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    for (const Category& k : kategorien) {
        // The category's colour, converted by `anzeigefarbe`, tints both its icon and its text.
        const QColor farbe = Design::anzeigefarbe(k.color());
        auto* zeile = new QListWidgetItem(
            QIcon(Symbolbild::pixmap(QStringLiteral("bookmark.fill"), 16, farbe)), k.name, m_liste);
        zeile->setForeground(farbe);
        // The id stored here is what the list handler and `zeigeEinstellungen` read to match rows
        // with the model's selection.
        zeile->setData(Qt::UserRole, k.id);
        zeile->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    links->addWidget(m_liste);
    auto* knoepfe = new QHBoxLayout;
    m_alle = new QPushButton(QStringLiteral("Alle auswählen"), this);
    m_keine = new QPushButton(QStringLiteral("Keine auswählen"), this);
    for (QPushButton* k : { m_alle, m_keine }) {
        // With auto-default off, these buttons never take Enter from the sheet's default button.
        k->setAutoDefault(false);
        knoepfe->addWidget(k);
    }
    knoepfe->addStretch(1);
    links->addLayout(knoepfe);

    QWidget* rechtsW = einstellungen();

    QVBoxLayout* zeitraum = abschnitt(QStringLiteral("Zeitraum"));
    m_von = datumsfeld(m_modell->von());
    m_von->setObjectName(QStringLiteral("von"));
    m_bis = datumsfeld(m_modell->bis());
    m_bis->setObjectName(QStringLiteral("bis"));
    zeitraum->addWidget(kategorienberichtZeitraum(m_von, m_bis, 0));
    // The warning label is parented to the settings side. `zeigeEinstellungen` shows it only while
    // the end lies before the start.
    m_warnung = new QLabel(rechtsW);
    m_warnung->setObjectName(QStringLiteral("warnung"));
    m_warnung->setStyleSheet(QStringLiteral("color: #e8890c;"));
    zeitraum->addWidget(m_warnung);
    auto* jahre = new QHBoxLayout;
    jahre->setSpacing(8);
    m_diesesJahr = new QPushButton(QStringLiteral("Dieses Jahr"), rechtsW);
    m_letztesJahr = new QPushButton(QStringLiteral("Letztes Jahr"), rechtsW);
    for (QPushButton* k : { m_diesesJahr, m_letztesJahr }) {
        k->setAutoDefault(false);
        jahre->addWidget(k);
    }
    jahre->addStretch(1);
    zeitraum->addLayout(jahre);

    auto* vergleich = new QVBoxLayout;
    vergleich->setSpacing(4);
    m_vergleich = new QCheckBox(QStringLiteral("Vergleich mit Zeitraum"), rechtsW);
    m_vergleichVon = datumsfeld(m_modell->vergleichVon());
    m_vergleichBis = datumsfeld(m_modell->vergleichBis());
    m_vergleichZeile = kategorienberichtZeitraum(m_vergleichVon, m_vergleichBis, 20);
    vergleich->addWidget(m_vergleich);
    vergleich->addWidget(m_vergleichZeile);
    // The comparison block goes straight into the settings column instead of a titled section.
    einstellungsspalte().addLayout(vergleich);

    QVBoxLayout* beschraenken = abschnitt(QStringLiteral("Beschränken auf"));
    m_konto = new QComboBox(rechtsW);
    m_konto->setObjectName(QStringLiteral("konto"));
    // "Alle Konten" has no item data, so choosing it gives an invalid variant and thus no account
    // filter. Each other item carries its account id.
    m_konto->addItem(QStringLiteral("Alle Konten"));
    for (const BankAccount& k : konten)
        m_konto->addItem(k.displayName, k.id);
    m_ohneNull = new QCheckBox(QStringLiteral("Kategorien mit Null-Summe ausblenden"), rechtsW);
    beschraenken->addWidget(m_konto);
    beschraenken->addWidget(m_ohneNull);

    QVBoxLayout* angaben = abschnitt(QStringLiteral("Zusätzliche Angaben"));
    m_gesamtsumme = new QCheckBox(QStringLiteral("Gesamtsumme"), rechtsW);
    angaben->addWidget(m_gesamtsumme);
    datumAngabe(*angaben);

    // Setting check states in `zeigeEinstellungen` emits `itemChanged` for each row. Without the
    // guard, every row would write a half-updated selection back to the model.
    connect(m_liste, &QListWidget::itemChanged, this, [this](QListWidgetItem* zeile) {
        if (m_zeigt)
            return;
        const bool an = zeile->checkState() == Qt::Checked;
        if (m_liste->row(zeile) == 0)
            m_modell->setzeMitUnkategorisiert(an);
        else
            m_modell->setzeKategorie(zeile->data(Qt::UserRole).toString(), an);
    });
    connect(m_alle, &QPushButton::clicked, m_modell, &KategorienberichtModell::alleAuswaehlen);
    connect(m_keine, &QPushButton::clicked, m_modell, &KategorienberichtModell::keineAuswaehlen);
    // When `zeigeEinstellungen` moves a date edit to the model's date, `dateChanged` feeds back
    // the value the model already holds.
    connect(m_von, &QDateEdit::dateChanged, m_modell, &KategorienberichtModell::setzeVon);
    connect(m_bis, &QDateEdit::dateChanged, m_modell, &KategorienberichtModell::setzeBis);
    connect(m_diesesJahr, &QPushButton::clicked, m_modell, [this] { m_modell->jahr(0); });
    connect(m_letztesJahr, &QPushButton::clicked, m_modell, [this] { m_modell->jahr(-1); });
    connect(m_vergleich, &QCheckBox::toggled, m_modell, &KategorienberichtModell::setzeMitVergleich);
    connect(m_vergleichVon, &QDateEdit::dateChanged, m_modell, &KategorienberichtModell::setzeVergleichVon);
    connect(m_vergleichBis, &QDateEdit::dateChanged, m_modell, &KategorienberichtModell::setzeVergleichBis);
    // Index 0 maps to no filter. Any other index maps to the account id stored with that item.
    connect(m_konto, &QComboBox::currentIndexChanged, m_modell, [this](int i) {
        const QVariant id = m_konto->itemData(i);
        m_modell->setzeKontoFilter(id.isValid() ? std::optional(id.toString()) : std::nullopt);
    });
    connect(m_ohneNull, &QCheckBox::toggled, m_modell, &KategorienberichtModell::setzeOhneNull);
    connect(m_gesamtsumme, &QCheckBox::toggled, m_modell, &KategorienberichtModell::setzeZeigeGesamtsumme);
    // This comes last, after every control the sheet draws exists.
    schliesse(m_modell);
}

void KategorienberichtView::zeigeEinstellungen()
{
    const KategorienberichtModell& m = *m_modell;
    // The flag covers only the list. The other controls echo back values equal to the model's own.
    m_zeigt = true;
    m_liste->item(0)->setCheckState(m.mitUnkategorisiert() ? Qt::Checked : Qt::Unchecked);
    for (int i = 1; i < m_liste->count(); ++i) {
        QListWidgetItem* z = m_liste->item(i);
        z->setCheckState(m.gewaehlt().contains(z->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
    m_zeigt = false;
    m_von->setDate(m.von());
    m_bis->setDate(m.bis());
    m_warnung->setText(m.warnung());
    m_warnung->setVisible(m.endeVorAnfang());
    m_vergleich->setChecked(m.mitVergleich());
    m_vergleichZeile->setVisible(m.mitVergleich());
    m_vergleichVon->setDate(m.vergleichVon());
    m_vergleichBis->setDate(m.vergleichBis());
    // If the filter id is not among the items, `findData` returns -1 and `max` turns it into 0,
    // which shows "Alle Konten".
    m_konto->setCurrentIndex(m.kontoFilter() ? std::max(0, m_konto->findData(*m.kontoFilter())) : 0);
    m_ohneNull->setChecked(m.ohneNull());
    m_gesamtsumme->setChecked(m.zeigeGesamtsumme());
}

} // namespace pq

#include "moc_KategorienberichtView.cpp"
