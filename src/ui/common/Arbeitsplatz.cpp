#include "ui/common/Arbeitsplatz.h"

#include "platform/Systemdienste.h"
#include "ui/common/Dateidialog.h"
#include "ui/common/Sichern.h"
#include "ui/common/Sperrwache.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace pq {

namespace {

// The save dialog: Qt's own on every desktop. A platform theme's GTK chooser asks about the
// name as typed and leaves the extension to be added after it has closed, so a name typed
// without it would replace the file of the full name unasked; this one adds the extension
// first (selectedFiles() carries it) and asks about the file it will name, with the program's
// own window-modal question: the name in plain text, no event loop of its own, and "Abbrechen"
// returns to the dialog.
class Sicherndialog : public QFileDialog
{
public:
    explicit Sicherndialog(QWidget* eltern)
        : QFileDialog(eltern, QStringLiteral("Sichern"))
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        Dateidialog::richteEin(*this);
    }

    void accept() override
    {
        const QStringList gewaehlt = selectedFiles();
        const QFileInfo datei(gewaehlt.value(0));
        if (gewaehlt.size() != 1 || !datei.exists() || datei.isDir()) {
            QFileDialog::accept();
            return;
        }
        const QString pfad = datei.absoluteFilePath();
        QPointer<Sicherndialog> selbst(this);
        QMessageBox* frage = SystemSichern::frageVorDemErsetzen(*this, pfad, [selbst, pfad](bool ersetzen) {
            // Confirmed for the name the question showed, and only while the dialog still names it.
            if (ersetzen && selbst && selbst->isVisible()
                && QFileInfo(selbst->selectedFiles().value(0)).absoluteFilePath() == pfad)
                selbst->QFileDialog::accept();
        });
        // A lock closes the dialog too, and that names what was lost.
        frage->setProperty(Sperrwache::verlust(), QVariant());
    }
};

class Systemarbeitsplatz : public Arbeitsplatz
{
public:
    void oeffne(const QString& pfad) override { Systemdienste::oeffneAdresse(QUrl::fromLocalFile(pfad)); }

    void zeigeImDateimanager(const QString& pfad) override
    {
        if (QFileInfo::exists(pfad))
            Systemdienste::zeigeImDateimanager(pfad);
        else
            Systemdienste::oeffneOrdner(QFileInfo(pfad).absolutePath());
    }

    void waehleOrdner(
        QWidget& eltern, const QString& nachricht, const std::optional<QString>& start, Antwort antwort) override
    {
        // Not the desktop's own dialog: its portal variant cannot relabel the confirm button,
        // and the text must say that the file will move there.
        auto* dialog = new QFileDialog(&eltern, nachricht, start.value_or(QString()));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        Dateidialog::richteEin(*dialog);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Hierher verschieben"));
        dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, antwort = std::move(antwort)](int ergebnis) {
            const QStringList gewaehlt = dialog->selectedFiles();
            if (ergebnis == QDialog::Accepted && !gewaehlt.isEmpty())
                antwort(gewaehlt.first());
            else
                antwort(std::nullopt);
        });
        dialog->open();
    }

    void waehleSpeicherort(
        QWidget& eltern, const QString& name, const QStringList& filter, const QString& endung, Antwort antwort) override
    {
        auto* dialog = new Sicherndialog(&eltern);
        dialog->setObjectName(QStringLiteral("sichern"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilters(filter);
        // Before the dialog runs: it adds the extension itself and then asks before replacing.
        dialog->setDefaultSuffix(endung);
        dialog->selectFile(name);
        // The data waiting to be written go when a lock closes the dialog.
        dialog->setProperty(Sperrwache::verlust(),
            QString(QStringLiteral("„") + name + QStringLiteral("“ wurde nicht gesichert.")));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, antwort = std::move(antwort)](int ergebnis) {
            const QStringList gewaehlt = dialog->selectedFiles();
            if (ergebnis == QDialog::Accepted && !gewaehlt.isEmpty())
                antwort(gewaehlt.first());
            else
                antwort(std::nullopt);
        });
        dialog->open();
    }
};

} // namespace

Arbeitsplatz& Arbeitsplatz::system()
{
    static Systemarbeitsplatz instanz;
    return instanz;
}

} // namespace pq
