/*
 * Starts a support mail and, when a log file exists, first asks window-modally whether to attach
 * it. The box's buttonClicked signal routes the choice to Supportmail::oeffne with the file,
 * without it, or not at all.
 */
#include "ui/common/Supportanfrage.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace pq::Supportmail {

QMessageBox* anfrageStarten(const std::optional<QString>& protokoll, QWidget* eltern, Umgebung umgebung)
{
    // A path that is absent, missing on disk or a directory opens the mail at once, with no
    // attachment.
    if (!protokoll || !QFileInfo(*protokoll).isFile()) {
        oeffne(std::nullopt, umgebung);
        return nullptr;
    }
    auto* frage = new QMessageBox(QMessageBox::Information, QStringLiteral("Protokoll mitschicken?"),
        QStringLiteral("Protokoll mitschicken?"), QMessageBox::NoButton, eltern);
    frage->setObjectName(QStringLiteral("protokollFrage"));
    frage->setInformativeText(
        QStringLiteral("Das Protokoll zeigt uns, woran ein Abruf gescheitert ist. Darin stehen Kontonummern, Namen "
                       "und Beträge; PIN und TAN kommen nie hinein.\n\nDatei: ")
        + QFileInfo(*protokoll).fileName());
    QPushButton* mit = frage->addButton(QStringLiteral("Mit Protokoll"), QMessageBox::AcceptRole);
    mit->setObjectName(QStringLiteral("mitProtokoll"));
    QPushButton* ohne = frage->addButton(QStringLiteral("Ohne Protokoll"), QMessageBox::ActionRole);
    ohne->setObjectName(QStringLiteral("ohneProtokoll"));
    QPushButton* abbrechen = frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    frage->setDefaultButton(mit);
    frage->setEscapeButton(abbrechen);
    // The box deletes itself when it closes, so the returned pointer is valid only while it is
    // open.
    frage->setAttribute(Qt::WA_DeleteOnClose);
    frage->setWindowModality(Qt::WindowModal);
    // Abbrechen matches neither branch and opens nothing. The file path and Umgebung are copied
    // into the lambda, since the box outlives this call.
    QObject::connect(frage, &QMessageBox::buttonClicked, frage,
        [mit, ohne, datei = *protokoll, umgebung = std::move(umgebung)](QAbstractButton* geklickt) {
            if (geklickt == mit)
                oeffne(datei, umgebung);
            else if (geklickt == ohne)
                oeffne(std::nullopt, umgebung);
        });
    frage->open();
    return frage;
}

} // namespace pq::Supportmail
