/*
 * Builds the common frame of a report sheet in two steps. The constructor lays out the left choice
 * column and the fixed-width right settings widget. `baueSchluss` runs once the subclass has added
 * its own controls; it appends the title and output sections and the footer, and connects the
 * controls to the model. The controls only write into the model, and `zeige` draws the model's
 * state back into them after letting the subclass draw its own settings.
 */
#include "ui/reports/Berichtsblatt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// Raises the label's current font to demi-bold, so its family and size stay.
QLabel* halbfett(const QString& text, QWidget* eltern)
{
    auto* label = new QLabel(text, eltern);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

} // namespace

Berichtsblatt::Berichtsblatt(const QString& titel, QWidget* parent)
    : Berichtsrahmen(titel, QStringLiteral("doc.text"), 700, parent)
{
    auto* rumpf = new QHBoxLayout;
    rumpf->setContentsMargins(20, 0, 20, 0);
    rumpf->setSpacing(20);
    m_links = new QVBoxLayout;
    m_links->setSpacing(8);
    m_links->addWidget(halbfett(QStringLiteral("Auswahl"), this));
    rumpf->addLayout(m_links);

    m_einstellungen = new QWidget(this);
    m_einstellungen->setFixedWidth(320);
    m_rechts = new QVBoxLayout(m_einstellungen);
    m_rechts->setContentsMargins(0, 0, 0, 0);
    m_rechts->setSpacing(14);
    rumpf->addWidget(m_einstellungen, 0, Qt::AlignTop);
    spalte().addLayout(rumpf);
}

QVBoxLayout* Berichtsblatt::abschnitt(const QString& titel)
{
    auto* teil = new QVBoxLayout;
    teil->setSpacing(4);
    // The title label starts without a parent; the settings widget takes it over once `teil` joins
    // the column's layout.
    teil->addWidget(halbfett(titel, nullptr));
    m_rechts->addLayout(teil);
    return teil;
}

QDateEdit* Berichtsblatt::datumsfeld(const QDate& tag)
{
    auto* feld = new QDateEdit(tag, m_einstellungen);
    feld->setCalendarPopup(true);
    feld->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // This range keeps dates to four-digit years, matching the `yyyy` display format.
    feld->setMinimumDate(QDate(100, 1, 1));
    feld->setMaximumDate(QDate(9999, 12, 31));
    // The left margin of 20 pixels indents the field under its section title.
    feld->setContentsMargins(20, 0, 0, 0);
    return feld;
}

void Berichtsblatt::datumAngabe(QVBoxLayout& teil)
{
    m_datum = new QCheckBox(QStringLiteral("Heutiges Datum"), m_einstellungen);
    teil.addWidget(m_datum);
}

void Berichtsblatt::baueSchluss(Berichtsmodell& modell)
{
    m_modell = &modell;
    // The stretch is added only now, after the sheet's own choice widgets, so those stay packed at
    // the top.
    m_links->addStretch(1);

    QVBoxLayout* titel = abschnitt(QStringLiteral("Titel"));
    m_titel = new QLineEdit(modell.titel(), m_einstellungen);
    m_titel->setObjectName(QStringLiteral("titel"));
    titel->addWidget(m_titel);

    QVBoxLayout* ausgabe = abschnitt(QStringLiteral("Ausgeben als"));
    auto* gruppe = new QButtonGroup(m_einstellungen);
    // There is one radio button per output, kept in `m_ausgaben` so that `zeige` can check the
    // model's output. The exclusive group turns the previous button off, and only the button
    // turning on reports to the model, so a switch sends one change rather than two.
    for (Berichtsausgabe a : Berichtsausgaben::alle) {
        auto* knopf = new QRadioButton(Berichtsausgaben::titel(a), m_einstellungen);
        knopf->setObjectName(Berichtsausgaben::id(a));
        gruppe->addButton(knopf);
        ausgabe->addWidget(knopf);
        m_ausgaben.insert(a, knopf);
        connect(knopf, &QRadioButton::toggled, m_einstellungen, [&modell, a](bool an) {
            if (an)
                modell.setzeAusgabe(a);
        });
    }
    // This stretch keeps the sections at the top of the settings column.
    m_rechts->addStretch(1);

    m_anzahl = new QLabel(this);
    m_anzahl->setObjectName(QStringLiteral("anzahl"));
    m_anzahl->setForegroundRole(QPalette::PlaceholderText);
    m_ausgeben = fuss(QStringLiteral("ausgeben"), m_anzahl);

    // `m_datum` comes from `datumAngabe`, which the sheet must have called before this. The
    // model's starting values reach the controls only through `zeige`.
    connect(m_datum, &QCheckBox::toggled, &modell, &Berichtsmodell::setzeZeigeDatum);
    connect(m_titel, &QLineEdit::textEdited, &modell, &Berichtsmodell::setzeTitel);
    connect(m_ausgeben, &QPushButton::clicked, &modell, &Berichtsmodell::ausloesen);
    connect(abbrechenKnopf(), &QPushButton::clicked, &modell, &Berichtsmodell::abbrechen);
}

void Berichtsblatt::zeige()
{
    zeigeEinstellungen();
    const Berichtsmodell& m = *m_modell;
    m_datum->setChecked(m.zeigeDatum());
    // The text is set only when it differs, so a redraw during typing does not move the cursor in
    // the field.
    if (m_titel->text() != m.titel())
        m_titel->setText(m.titel());
    // This relies on `baueSchluss` having made a button for the model's output.
    m_ausgaben.value(m.ausgabe())->setChecked(true);
    m_anzahl->setText(m.anzahlText());
    m_ausgeben->setText(m.knopfText());
    m_ausgeben->setEnabled(m.ausgebenAktiv());
    // The sheet resizes to fit, for example after the button text changes length.
    adjustSize();
}

} // namespace pq

#include "moc_Berichtsblatt.cpp"
