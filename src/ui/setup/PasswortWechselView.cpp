/*
 * Builds the fixed-width dialog for changing the database password and binds it to a
 * PasswortWechselModell, which it reparents to itself. Data flows one way. Each masked field sends
 * its edits to a model setter, and "Ändern" calls wechseln. The model's geaendert signal makes
 * zeige read back the button state and the optional error text. The view keeps only widget
 * pointers, so all state lives in the model, and zeige runs once at the end of construction so the
 * first look already matches it.
 */
#include "ui/setup/PasswortWechselView.h"

#include "ui/common/Design.h"
#include "ui/setup/Formular.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// Makes a masked line edit parented to `eltern`. The object name makes the field findable by name.
// The accessible name gives it a spoken label, because the visible caption is a separate QLabel in
// the grid.
QLineEdit* passwortfeld(QWidget* eltern, const QString& name, const QString& beschriftung)
{
    auto* feld = new QLineEdit(eltern);
    feld->setObjectName(name);
    feld->setEchoMode(QLineEdit::Password);
    feld->setAccessibleName(beschriftung);
    return feld;
}

} // namespace

PasswortWechselView::PasswortWechselView(PasswortWechselModell* modell, QWidget* parent)
    : QDialog(parent)
    , m_modell(modell)
{
    // Qt's parent-child ownership now deletes the model together with the dialog.
    modell->setParent(this);
    setWindowTitle(QStringLiteral("Datenbank-Passwort ändern"));
    setFixedWidth(440);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 20);
    spalte->setSpacing(14);
    auto* titel = new QLabel(QStringLiteral("Datenbank-Passwort ändern"), this);
    Design::alsTitel(*titel);
    spalte->addWidget(titel);

    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(10);
    raster->setVerticalSpacing(8);
    m_altes = passwortfeld(this, QStringLiteral("altes"), QStringLiteral("Bisher"));
    m_neues = passwortfeld(this, QStringLiteral("neues"), QStringLiteral("Neu"));
    m_wiederholt = passwortfeld(this, QStringLiteral("wiederholt"), QStringLiteral("Wiederholen"));
    int zeile = 0;
    // Fills rows 0 to 2 from the caption/field pairs: the caption goes in column 0 and the field
    // in column 1, in the order old, new, repeated.
    for (auto [text, feld] :
        { std::pair { QStringLiteral("Bisher:"), m_altes }, std::pair { QStringLiteral("Neu:"), m_neues },
            std::pair { QStringLiteral("Wiederholen:"), m_wiederholt } }) {
        raster->addWidget(new QLabel(text, this), zeile, 0);
        raster->addWidget(feld, zeile, 1);
        ++zeile;
    }
    // Only the field column stretches, so the captions keep their size hint and the fields take
    // the spare width.
    raster->setColumnStretch(1, 1);
    spalte->addLayout(raster);

    m_fehler = Formular::fehlerzeile(this, QStringLiteral("fehler"));
    spalte->addWidget(m_fehler);
    m_notiz = Formular::notiz(PasswortWechselModell::notiz(), this, QStringLiteral("notiz"));
    spalte->addWidget(m_notiz);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    // Without this, Abbrechen would become the default button while it has focus, and Return would
    // cancel instead of reaching "Ändern".
    abbrechen->setAutoDefault(false);
    m_aendern = new QPushButton(QStringLiteral("Ändern"), this);
    m_aendern->setObjectName(QStringLiteral("aendern"));
    m_aendern->setDefault(true);
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(m_aendern);
    spalte->addLayout(knoepfe);

    // textEdited fires only for user edits, not for programmatic setText, so only typing reaches
    // the model.
    connect(m_altes, &QLineEdit::textEdited, modell, &PasswortWechselModell::setzeAltes);
    connect(m_neues, &QLineEdit::textEdited, modell, &PasswortWechselModell::setzeNeues);
    connect(m_wiederholt, &QLineEdit::textEdited, modell, &PasswortWechselModell::setzeWiederholt);
    // Return in a field reaches the dialog, which presses "Ändern" only while it is enabled.
    connect(m_aendern, &QPushButton::clicked, modell, &PasswortWechselModell::wechseln);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(modell, &PasswortWechselModell::geaendert, this, &PasswortWechselView::zeige);
    // Brings the button and the error/note pair in line with the model before the first show.
    zeige();
}

void PasswortWechselView::zeige()
{
    m_aendern->setEnabled(m_modell->aendernAktiv());
    // The error line and the note exclude each other. With an error, the error shows its text and
    // the note hides. Without one, the error hides with empty text and the note shows.
    m_fehler->setVisible(m_modell->fehler().has_value());
    m_fehler->setText(m_modell->fehler().value_or(QString()));
    m_notiz->setVisible(!m_modell->fehler().has_value());
}

} // namespace pq

#include "moc_PasswortWechselView.cpp"
