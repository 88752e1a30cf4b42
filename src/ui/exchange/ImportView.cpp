/*
 * Builds the import sheet over an ImportModell it owns: a summary box filled from the model's
 * texts, the "Wohin?" section with the account picker and two alternative panels, and a footer
 * with message, spinner and buttons. Widgets only pass the user's edits to the model's setters;
 * each geaendert runs zeige, which copies the model's state back into the widgets, shows the panel
 * for the current target and sets the sheet's height again. showEvent fills the model from the
 * file's suggestion each time the sheet appears, and reject ends it through the model.
 */
#include "ui/exchange/ImportView.h"

#include "app/HelpText.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/HelpButton.h"
#include "ui/exchange/ImportBlatt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// Picker rows carry "neu" for the new account, "k:" plus the id for existing ones and an empty
// string for "Bitte wählen …"; the prefix keeps an account whose id is "neu" apart from the new
// entry.
const QString importNeuKennung = QStringLiteral("neu");

QLineEdit* importFeld(const QString& name, const QString& platzhalter, QWidget* eltern)
{
    auto* feld = new QLineEdit(eltern);
    feld->setObjectName(name);
    feld->setPlaceholderText(platzhalter);
    return feld;
}

} // namespace

ImportView::ImportView(MoneyMoneyImport::Ergebnis ergebnis, QList<BankAccount> konten, QString waehrung,
    std::optional<Vorschlag> vorschlag, ImportModell::Uebernehmen uebernehmen, std::function<void()> close,
    QWidget* parent)
    : QDialog(parent)
{
    // Parented to the dialog, the model goes with it, and so does the watcher that starten parents
    // to the model.
    m_modell = new ImportModell(std::move(ergebnis), std::move(konten), std::move(waehrung), std::move(vorschlag),
        std::move(uebernehmen), std::move(close), this);
    setWindowTitle(QStringLiteral("Umsätze importieren"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(560);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QHBoxLayout;
    kopf->setContentsMargins(20, 20, 20, 12);
    kopf->addWidget(ImportBlatt::titel(QStringLiteral("Umsätze importieren"), this), 0, Qt::AlignBaseline);
    kopf->addStretch(1);
    kopf->addWidget(new HelpButton(HelpTexts::importieren, this));
    spalte->addLayout(kopf);

    auto* rumpf = new QVBoxLayout;
    rumpf->setContentsMargins(20, 0, 20, 0);
    rumpf->setSpacing(12);

    // The summary.
    QGroupBox* summe = ImportBlatt::abschnitt({}, this);
    auto* summeForm = new QFormLayout(summe);
    const ImportModell& m = *m_modell;
    // Absent values get no row; each row's label is kept in m_zeilen so zusammenfassung can find
    // its value label.
    auto zeile = [&](const QString& label, const std::optional<QString>& wert) {
        if (!wert)
            return;
        auto* w = new QLabel(*wert, summe);
        w->setTextInteractionFlags(Qt::TextSelectableByMouse);
        summeForm->addRow(label, w);
        m_zeilen.append({ label, w });
    };
    zeile(QStringLiteral("Gefunden:"), m.gefundenText());
    zeile(QStringLiteral("Zeitraum:"), m.zeitraumText());
    zeile(QStringLiteral("Summe:"), m.summeText());
    zeile(QStringLiteral("Neue Kategorien:"), m.neueKategorienText());
    zeile(QStringLiteral("Übersprungen:"), m.uebersprungenText());
    // Without a note from the file m_dateiHinweis stays null.
    if (const std::optional<QString>& hinweis = m.ergebnis().hinweis) {
        m_dateiHinweis = ImportBlatt::hinweis(*hinweis, summe);
        m_dateiHinweis->setObjectName(QStringLiteral("dateiHinweis"));
        Design::alsAchtungstext(*m_dateiHinweis);
        summeForm->addRow(m_dateiHinweis);
    }
    rumpf->addWidget(summe);

    // The target.
    QGroupBox* wohin = ImportBlatt::abschnitt(QStringLiteral("Wohin?"), this);
    auto* wohinSpalte = new QVBoxLayout(wohin);
    wohinSpalte->setSpacing(8);
    auto* wahlForm = new QFormLayout;
    m_konto = new QComboBox(wohin);
    m_konto->setObjectName(QStringLiteral("konto"));
    // Row 0 maps to Ziel::keines, the separator takes row 1, so "Neues Konto anlegen" is row 2 and
    // accounts follow in the order of konten().
    m_konto->addItem(QStringLiteral("Bitte wählen …"), QString());
    m_konto->insertSeparator(1);
    m_konto->addItem(QStringLiteral("Neues Konto anlegen"), importNeuKennung);
    for (const BankAccount& k : m.konten())
        m_konto->addItem(k.displayName, QString(QStringLiteral("k:") + k.id));
    wahlForm->addRow(QStringLiteral("Konto:"), m_konto);
    wohinSpalte->addLayout(wahlForm);

    m_hinweisKeines = ImportBlatt::hinweis(QStringLiteral("Die Umsätze müssen einem Konto zugeordnet werden – in der "
                                                          "Datei steht nicht, zu welchem sie gehören."),
        wohin);
    wohinSpalte->addWidget(m_hinweisKeines);

    m_neu = new QWidget(wohin);
    auto* neuSpalte = new QVBoxLayout(m_neu);
    neuSpalte->setContentsMargins(0, 0, 0, 0);
    auto* neuForm = new QFormLayout;
    m_name = importFeld(QStringLiteral("name"), QStringLiteral("zum Beispiel Giro Direkt"), m_neu);
    m_iban = importFeld(QStringLiteral("iban"), QStringLiteral("freiwillig, aber empfohlen"), m_neu);
    m_neuerStand
        = importFeld(QStringLiteral("neuerStand"), QStringLiteral("heutiger Stand, zum Beispiel 1.234,56"), m_neu);
    neuForm->addRow(QStringLiteral("Name:"), m_name);
    neuForm->addRow(QStringLiteral("IBAN:"), m_iban);
    neuForm->addRow(QStringLiteral("Kontostand:"), m_neuerStand);
    neuSpalte->addLayout(neuForm);
    m_offline = new QCheckBox(QStringLiteral("Offline-Konto (wird nie abgerufen)"), m_neu);
    m_offline->setObjectName(QStringLiteral("offline"));
    neuSpalte->addWidget(m_offline);
    // Left empty here; zeige puts in the text hinweisNeu builds.
    m_hinweisNeu = ImportBlatt::hinweis({}, m_neu);
    m_hinweisNeu->setObjectName(QStringLiteral("hinweisNeu"));
    neuSpalte->addWidget(m_hinweisNeu);
    wohinSpalte->addWidget(m_neu);

    m_vorhanden = new QWidget(wohin);
    auto* vorhandenSpalte = new QVBoxLayout(m_vorhanden);
    vorhandenSpalte->setContentsMargins(0, 0, 0, 0);
    m_standSetzen = new QCheckBox(QStringLiteral("Kontostand setzen"), m_vorhanden);
    m_standSetzen->setObjectName(QStringLiteral("standSetzen"));
    vorhandenSpalte->addWidget(m_standSetzen);
    // A widget of its own so zeige can hide the balance field alone while the switch is off.
    m_standZeile = new QWidget(m_vorhanden);
    auto* standForm = new QFormLayout(m_standZeile);
    standForm->setContentsMargins(0, 0, 0, 0);
    m_stand = importFeld(QStringLiteral("stand"), QStringLiteral("heutiger Stand"), m_standZeile);
    standForm->addRow(QStringLiteral("Kontostand:"), m_stand);
    vorhandenSpalte->addWidget(m_standZeile);
    vorhandenSpalte->addWidget(ImportBlatt::hinweis(
        QStringLiteral("Bereits vorhandene Umsätze werden übersprungen. Den Kontostand lässt der Import sonst "
                       "unangetastet – beim nächsten Bankabruf kommt er ohnehin von der Bank."),
        m_vorhanden));
    wohinSpalte->addWidget(m_vorhanden);
    rumpf->addWidget(wohin);
    spalte->addLayout(rumpf);

    spalte->addSpacing(16);
    spalte->addWidget(Design::trennlinie(this));
    auto* fuss = new QHBoxLayout;
    fuss->setContentsMargins(16, 16, 16, 16);
    m_meldung = new QLabel(this);
    m_meldung->setObjectName(QStringLiteral("meldung"));
    Design::alsHinweis(*m_meldung);
    Design::alsSekundaertext(*m_meldung);
    m_kreisel = new QProgressBar(this);
    m_kreisel->setRange(0, 0);
    m_kreisel->setTextVisible(false);
    m_kreisel->setFixedSize(60, 12);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    // Without auto-default, focus on "Abbrechen" does not take Return away from "Importieren".
    m_abbrechen->setAutoDefault(false);
    m_importieren = new QPushButton(QStringLiteral("Importieren"), this);
    m_importieren->setObjectName(QStringLiteral("importieren"));
    m_importieren->setDefault(true);
    fuss->addWidget(m_meldung);
    fuss->addStretch(1);
    fuss->addWidget(m_kreisel);
    fuss->addWidget(m_abbrechen);
    fuss->addWidget(m_importieren);
    spalte->addLayout(fuss);

    // activated fires only on a user's choice, not on setCurrentIndex in zeige, so syncing the
    // picker sends nothing back. The separator row has no data and falls to keines.
    connect(m_konto, &QComboBox::activated, m_modell, [this](int zeile) {
        const QString k = m_konto->itemData(zeile).toString();
        if (k == importNeuKennung)
            m_modell->setzeZiel(Ziel::neues());
        else if (k.startsWith(QStringLiteral("k:")))
            m_modell->setzeZiel(Ziel::vorhandenes(k.mid(2)));
        else
            m_modell->setzeZiel(Ziel::keines());
    });
    // textEdited, not textChanged, so setText in zeige does not call back into the model.
    connect(m_name, &QLineEdit::textEdited, m_modell, &ImportModell::setzeNeuerName);
    connect(m_iban, &QLineEdit::textEdited, m_modell, &ImportModell::setzeNeueIBAN);
    // Both balance fields feed the same model text, and zeige writes it into both, so a value
    // typed in one panel shows in the other.
    connect(m_neuerStand, &QLineEdit::textEdited, m_modell, &ImportModell::setzeKontostand);
    connect(m_stand, &QLineEdit::textEdited, m_modell, &ImportModell::setzeKontostand);
    connect(m_offline, &QCheckBox::toggled, m_modell, &ImportModell::setzeOffline);
    connect(m_standSetzen, &QCheckBox::toggled, m_modell, &ImportModell::setzeStandSetzen);
    // Clicks while not ready are ignored by starten itself; the button is also disabled then.
    connect(m_importieren, &QPushButton::clicked, m_modell, &ImportModell::starten);
    connect(m_abbrechen, &QPushButton::clicked, this, &ImportView::reject);
    connect(m_modell, &ImportModell::geaendert, this, &ImportView::zeige);
    // Run once before showing so visibility and height already match the initial target.
    zeige();
}

QLabel* ImportView::zusammenfassung(const QString& label) const
{
    // The first row whose label equals the one passed to zeile wins; "Gefunden" without the colon
    // finds nothing.
    for (const auto& [l, w] : m_zeilen) {
        if (l == label)
            return w;
    }
    return nullptr;
}

int ImportView::zeileVon(const Ziel& ziel) const
{
    switch (ziel.art) {
    case Ziel::Art::keines:
        return 0;
    case Ziel::Art::neues:
        // findData gives -1 for a missing entry, which zeige turns into row 0.
        return m_konto->findData(importNeuKennung);
    case Ziel::Art::vorhandenes:
        return m_konto->findData(QString(QStringLiteral("k:") + ziel.konto));
    }
    return 0;
}

void ImportView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // vorbelegen emits geaendert, so zeige has already shown the suggested target and fields
    // before focus is chosen.
    m_modell->vorbelegen();
    // A new account starts with its name; otherwise the account picker.
    if (m_modell->ziel().art == Ziel::Art::neues)
        m_name->setFocus();
    else
        m_konto->setFocus();
}

void ImportView::reject()
{
    // "Abbrechen", Escape and a close by the owner alike; a running import goes on.
    m_modell->abbrechen();
    // The model closes first, calling the owner's close once; QDialog::reject then hides the
    // sheet.
    QDialog::reject();
}

void ImportView::zeige()
{
    const ImportModell& m = *m_modell;
    const int zeile = zeileVon(m.ziel());
    // Comparing first leaves an unchanged index alone; std::max maps -1, an account id not in the
    // picker, to "Bitte wählen …".
    if (m_konto->currentIndex() != zeile)
        m_konto->setCurrentIndex(std::max(zeile, 0));
    const Ziel::Art art = m.ziel().art;
    m_hinweisKeines->setVisible(art == Ziel::Art::keines);
    m_neu->setVisible(art == Ziel::Art::neues);
    m_vorhanden->setVisible(art == Ziel::Art::vorhandenes);
    // Skipping equal text matters because setText moves the cursor to the end, which would happen
    // on every keystroke as edits come back through geaendert.
    auto setze = [](QLineEdit* feld, const QString& text) {
        if (feld->text() != text)
            feld->setText(text);
    };
    setze(m_name, m.neuerName());
    setze(m_iban, m.neueIBAN());
    setze(m_neuerStand, m.kontostand());
    setze(m_stand, m.kontostand());
    // setChecked emits toggled only on a real change, and the model's setters ignore equal values.
    m_offline->setChecked(m.offline());
    m_standSetzen->setChecked(m.standSetzen());
    m_standZeile->setVisible(m.standSetzen());
    m_hinweisNeu->setText(m.hinweisNeu());
    m_meldung->setText(m.meldung().value_or(QString()));
    m_meldung->setVisible(m.meldung().has_value());
    m_kreisel->setVisible(m.laeuft());
    m_importieren->setEnabled(m.importierenAktiv());
    // The height follows every change, since panels, the balance row and wrapping notes come and
    // go.
    ImportBlatt::passeHoeheAn(*this);
}

} // namespace pq

#include "moc_ImportView.cpp"
