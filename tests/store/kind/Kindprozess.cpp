// Helper program of the store tests.
//   pq_store_kindprozess speichern <passwort>  opens the database at its current place and
//       renames the group "g" to "Stand 1", "Stand 2", … one save after another, printing
//       "bereit" once open and "gespeichert <n>" after each write has ended, until killed.
//   pq_store_kindprozess instanz <ordner>  takes the single-instance lock of the folder and
//       prints "gehalten", then waits until killed; exit code 3 and the message when refused.

#include "platform/Einzelinstanz.h"
#include "store/AccountStore.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace pq;

namespace {

template <class T> void warte(const QFuture<T>& f)
{
    while (!f.isFinished()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}

void sage(const QByteArray& zeile)
{
    std::fputs(QByteArray(zeile + '\n').constData(), stdout);
    std::fflush(stdout);
}

int speichern(const QString& passwort)
{
    AccountStore store;
    warte(store.unlockWithPassword(passwort));
    if (store.phase() != AccountStore::Phase::unlocked) {
        std::fputs(store.errorMessage().value_or(QString()).toUtf8().constData(), stderr);
        return 2;
    }
    sage("bereit");
    auto gruppe = store.root().gruppe(QStringLiteral("g"));
    if (!gruppe)
        return 2;
    for (int n = 1;; ++n) {
        gruppe->name = QStringLiteral("Stand ") + QString::number(n);
        warte(store.updateGroup(*gruppe));
        if (store.speicherfehler())
            return 4;
        sage("gespeichert " + QByteArray::number(n));
    }
}

int instanz(const QString& ordner)
{
    Einzelinstanz einzel(ordner);
    try {
        einzel.erwirb();
    } catch (const UserError& f) {
        std::fputs(f.text().toUtf8().constData(), stderr);
        return 3;
    }
    sage("gehalten");
    for (;;)
        QThread::sleep(1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("speichern"))
        return speichern(args[2]);
    if (args.size() == 3 && args[1] == QStringLiteral("instanz"))
        return instanz(args[2]);
    return 1;
}
