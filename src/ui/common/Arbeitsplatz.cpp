#include "ui/common/Arbeitsplatz.h"

#include "platform/Systemdienste.h"
#include "ui/common/Sperrwache.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace pq {

namespace {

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
        auto* dialog = new QFileDialog(&eltern, QStringLiteral("Sichern"));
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
