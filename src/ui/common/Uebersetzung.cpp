/*
 * Locates Qt's German qtbase catalogue in Qt's translations directory and installs it into the
 * running application. The translator carries an object name, so a later call can find it and
 * install nothing twice.
 */
#include "ui/common/Uebersetzung.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace pq::Uebersetzung {

QString qtDatei()
{
    const QString pfad
        = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_de.qm"));
    // Only an existing regular file counts; otherwise the result is empty.
    return QFileInfo(pfad).isFile() ? pfad : QString();
}

bool ladeQtTexte()
{
    auto* app = QCoreApplication::instance();
    // Without an application object there is nothing to install into.
    if (!app)
        return false;
    // Once per application: a second translator would only shadow the first.
    if (app->findChild<QTranslator*>(QStringLiteral("qtDeutsch"), Qt::FindDirectChildrenOnly))
        return true;
    const QString datei = qtDatei();
    if (datei.isEmpty())
        return false;
    // Parented to the application, so it lives as long as the application and findChild can find
    // it.
    auto* uebersetzer = new QTranslator(app);
    uebersetzer->setObjectName(QStringLiteral("qtDeutsch"));
    if (!uebersetzer->load(datei)) {
        // A failed load leaves no named child behind, so a later call tries again.
        delete uebersetzer;
        return false;
    }
    return QCoreApplication::installTranslator(uebersetzer);
}

} // namespace pq::Uebersetzung
