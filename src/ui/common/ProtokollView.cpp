/*
 * Shows the log files of a ProtokollModell. A header holds the recording switch, day picker and
 * reload button; a stacked centre shows either the text view or an empty state; a footer holds the
 * actions. User actions go straight to the model, and every change the model reports runs zeige,
 * which rebuilds the picker and sets the buttons from the model's state. Dialogs open window-modal
 * without blocking, and m_frage and m_dialog are checked before a second one opens.
 */
#include "ui/common/ProtokollView.h"

#include "platform/Dateien.h"
#include "platform/Protokoll.h"
#include "platform/Systemdienste.h"
#include "ui/common/Dateidialog.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Textfenster.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pq {

namespace {

QPushButton* knopf(const QString& text, const QString& name, QWidget* eltern)
{
    auto* k = new QPushButton(text, eltern);
    k->setObjectName(name);
    return k;
}

} // namespace

ProtokollView::ProtokollView(Protokoll& protokoll, QWidget* parent)
    : QWidget(parent)
    , m_modell(protokoll)
{
    setMinimumSize(680, 420);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    spalte->addWidget(baueKopf());
    spalte->addWidget(Design::trennlinie(this));
    m_mitte = new QStackedWidget(this);
    m_text = new Textfenster(m_mitte);
    m_text->setObjectName(QStringLiteral("text"));
    m_leer = new Leerzustand(QStringLiteral("doc.text"), m_mitte);
    m_leer->setObjectName(QStringLiteral("leer"));
    m_mitte->addWidget(m_text);
    m_mitte->addWidget(m_leer);
    // Stretch 1 gives the centre all the height left over by header and footer.
    spalte->addWidget(m_mitte, 1);
    spalte->addWidget(Design::trennlinie(this));
    spalte->addWidget(baueFuss());

    connect(&m_modell, &ProtokollModell::geaendert, this, &ProtokollView::zeige);
    // Runs once now, so the view shows the model's state before the first geaendert signal.
    zeige();
}

QWidget* ProtokollView::baueKopf()
{
    auto* kopf = new QWidget(this);
    auto* zeile = new QHBoxLayout(kopf);
    zeile->setContentsMargins(16, 10, 16, 10);
    zeile->setSpacing(12);
    m_schalter = new QCheckBox(QStringLiteral("Mitschreiben"), kopf);
    m_schalter->setObjectName(QStringLiteral("mitschreiben"));
    m_schalter->setToolTip(QStringLiteral("Ohne diesen Schalter wird nichts mitgeschrieben – und ohne Mitschrift lässt "
                                          "sich hinterher nichts nachsehen."));
    // The switch starts from the model's state, and zeige keeps it in step afterwards.
    m_schalter->setChecked(m_modell.aktiv());
    zeile->addWidget(m_schalter);
    m_tagLabel = new QLabel(QStringLiteral("Tag:"), kopf);
    m_tag = new QComboBox(kopf);
    m_tag->setObjectName(QStringLiteral("tag"));
    m_tag->setMaximumWidth(260);
    m_tagLabel->setBuddy(m_tag);
    zeile->addWidget(m_tagLabel);
    zeile->addWidget(m_tag);
    zeile->addStretch(1);
    m_neuLaden = knopf(QStringLiteral("Neu laden"), QStringLiteral("neuLaden"), kopf);
    m_neuLaden->setToolTip(QStringLiteral("Während eines Abrufs wächst die Datei weiter."));
    zeile->addWidget(m_neuLaden);

    connect(m_schalter, &QCheckBox::toggled, &m_modell, &ProtokollModell::setzeAktiv);
    connect(
        m_tag, &QComboBox::activated, this, [this](int index) { m_modell.waehle(m_tag->itemData(index).toString()); });
    connect(m_neuLaden, &QPushButton::clicked, &m_modell, &ProtokollModell::lade);
    return kopf;
}

QWidget* ProtokollView::baueFuss()
{
    auto* fuss = new QWidget(this);
    auto* zeile = new QHBoxLayout(fuss);
    zeile->setContentsMargins(16, 10, 16, 10);
    zeile->setSpacing(10);
    m_loeschen = knopf(QStringLiteral("Löschen …"), QStringLiteral("loeschen"), fuss);
    m_kopieren = knopf(QStringLiteral("Kopieren"), QStringLiteral("kopieren"), fuss);
    m_sichern = knopf(QStringLiteral("Sichern …"), QStringLiteral("sichern"), fuss);
    m_zeigen = knopf(QStringLiteral("Im Dateimanager zeigen"), QStringLiteral("zeigen"), fuss);
    m_zeigen->setToolTip(QStringLiteral("Zeigt die Protokolldatei dieses Tages im Dateimanager."));
    for (QPushButton* k : { m_loeschen, m_kopieren, m_sichern, m_zeigen })
        zeile->addWidget(k);
    auto* hinweis
        = new QLabel(QStringLiteral("Enthält Kontonummern, Namen und Beträge – aber niemals PIN oder TAN."), fuss);
    Design::alsBeschriftung(*hinweis);
    hinweis->setWordWrap(true);
    // The minimum width stops the hint from collapsing when the buttons take most of the row, and
    // stretch 1 gives it the rest.
    hinweis->setMinimumWidth(160);
    hinweis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Design::alsSekundaertext(*hinweis);
    zeile->addWidget(hinweis, 1);

    connect(m_loeschen, &QPushButton::clicked, this, &ProtokollView::fragLoeschen);
    connect(m_kopieren, &QPushButton::clicked, this,
        [this] { QGuiApplication::clipboard()->setText(m_modell.inhalt(), QClipboard::Clipboard); });
    connect(m_sichern, &QPushButton::clicked, this, &ProtokollView::sichern);
    connect(m_zeigen, &QPushButton::clicked, this, &ProtokollView::imDateimanagerZeigen);
    return fuss;
}

void ProtokollView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only non-spontaneous shows reload the model, meaning those caused by the application. Shows
    // sent by the window system, such as restoring a minimised window, keep what is loaded.
    if (!event->spontaneous())
        m_modell.lade();
}

void ProtokollView::zeige()
{
    const QStringList& dateien = m_modell.dateien();
    const bool leer = dateien.isEmpty();
    // The combo's signals stay blocked for the rest of zeige while it is cleared and refilled.
    const QSignalBlocker ruhig(m_tag);
    m_tag->clear();
    for (const QString& datei : dateien)
        m_tag->addItem(ProtokollModell::tagestitel(datei), datei);
    // indexOf gives −1 for a chosen file that is no longer listed, and nothing chosen gives −1
    // too; either way the combo is left blank.
    m_tag->setCurrentIndex(m_modell.gewaehlt() ? int(dateien.indexOf(*m_modell.gewaehlt())) : -1);
    m_tag->setVisible(!leer);
    m_tagLabel->setVisible(!leer);
    {
        // Blocked so that setting the switch from the model does not emit toggled back into
        // setzeAktiv.
        const QSignalBlocker still(m_schalter);
        m_schalter->setChecked(m_modell.aktiv());
    }

    // The empty state's texts depend on whether recording is on, so they are set on every call,
    // even when the text view is the one shown.
    m_leer->setzeText(ProtokollModell::leerTitel(m_modell.aktiv()), ProtokollModell::leerText(m_modell.aktiv()));
    m_mitte->setCurrentWidget(leer ? static_cast<QWidget*>(m_leer) : m_text);
    if (!leer)
        m_text->setzeText(m_modell.inhalt());

    // Delete needs files, copy and save need content, and reveal needs a chosen file. A chosen but
    // empty file therefore allows delete and reveal but not copy or save.
    m_loeschen->setEnabled(!leer);
    m_kopieren->setEnabled(!m_modell.inhalt().isEmpty());
    m_sichern->setEnabled(!m_modell.inhalt().isEmpty());
    m_zeigen->setEnabled(m_modell.gewaehlt().has_value());
}

void ProtokollView::fragLoeschen()
{
    // While m_frage still holds a box, a second click does nothing.
    if (m_frage)
        return;
    auto* frage = new QMessageBox(QMessageBox::Warning, QStringLiteral("Alle Protokolle löschen?"),
        QStringLiteral("Alle Protokolle löschen?"), QMessageBox::NoButton, this);
    frage->setObjectName(QStringLiteral("loeschfrage"));
    frage->setInformativeText(QStringLiteral("Gelöscht werden die Dateien aller Tage. Rückgängig geht das nicht."));
    QPushButton* ja = frage->addButton(QStringLiteral("Löschen"), QMessageBox::DestructiveRole);
    ja->setObjectName(QStringLiteral("loeschenBestaetigen"));
    QPushButton* nein = frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    nein->setObjectName(QStringLiteral("abbrechen"));
    // Abbrechen is both the default and the escape button, so Return and Escape cancel; only a
    // click on Löschen deletes.
    frage->setDefaultButton(nein);
    frage->setEscapeButton(nein);
    frage->setAttribute(Qt::WA_DeleteOnClose);
    frage->setWindowModality(Qt::WindowModal);
    // buttonClicked passes the pressed button; comparing it with the captured ja decides whether
    // to delete.
    connect(frage, &QMessageBox::buttonClicked, this, [this, ja](QAbstractButton* geklickt) {
        if (geklickt == ja)
            m_modell.loescheAlle();
    });
    m_frage = frage;
    // open() returns at once. The answer arrives through buttonClicked, and WA_DeleteOnClose frees
    // the box when it closes.
    frage->open();
}

void ProtokollView::sichern()
{
    // There is nothing to save without a chosen file, and an open save dialog keeps a second one
    // from opening.
    if (!m_modell.gewaehlt() || m_dialog)
        return;
    auto* dialog = new QFileDialog(this, QStringLiteral("Protokoll sichern"));
    dialog->setObjectName(QStringLiteral("sicherungsdialog"));
    // A native dialog has no Qt layout; the Qt dialog is used so the warning below can be added to
    // its grid.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    Dateidialog::richteEin(*dialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Textdateien (*.log *.txt)"));
    // Suggests the chosen file's own name, without its folder.
    dialog->selectFile(QFileInfo(*m_modell.gewaehlt()).fileName());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (auto* raster = qobject_cast<QGridLayout*>(dialog->layout())) {
        auto* warnung = new QLabel(QStringLiteral("Diese Datei enthält Kontonummern, Namen und Beträge."), dialog);
        // The warning goes in a new last row spanning every column; if the layout is not a grid,
        // it is left out.
        raster->addWidget(warnung, raster->rowCount(), 0, 1, raster->columnCount());
    }
    // fileSelected is emitted only when the user accepts a name; cancelling saves nothing.
    connect(dialog, &QFileDialog::fileSelected, this, &ProtokollView::sichereNach);
    m_dialog = dialog;
    dialog->open();
}

void ProtokollView::sichereNach(const QString& ziel)
{
    try {
        // Failures of sichere that arrive as DateiFehler are shown here; other exceptions pass on
        // to the caller.
        m_modell.sichere(ziel);
    } catch (const DateiFehler& fehler) {
        // The user must not believe a copy exists that was never written.
        auto* alarm = new QMessageBox(QMessageBox::Warning, QStringLiteral("Sichern nicht möglich"),
            QStringLiteral("Sichern nicht möglich"), QMessageBox::Ok, this);
        alarm->setObjectName(QStringLiteral("sichernFehler"));
        alarm->setInformativeText(fehler.text());
        Klartext::setze(*alarm);
        alarm->setAttribute(Qt::WA_DeleteOnClose);
        alarm->setWindowModality(Qt::WindowModal);
        // The error box takes m_frage, so the delete question cannot open while it is up.
        m_frage = alarm;
        alarm->open();
    }
}

void ProtokollView::imDateimanagerZeigen()
{
    // With a chosen file, the file manager shows that file; with none, it opens the log folder.
    if (m_modell.gewaehlt())
        Systemdienste::zeigeImDateimanager(*m_modell.gewaehlt());
    else
        Systemdienste::oeffneOrdner(m_modell.protokoll().ordner());
}

} // namespace pq

#include "moc_ProtokollView.cpp"
