#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <type_traits>
#include <utility>

namespace pq {

// Runs `wirkung` on the GUI thread once `zukunft` has finished with a value (with none for a
// void future); a cancelled or failed future calls nothing. It watches through a watcher owned
// by `eigner`: when the owner goes first (a window closed, a lock), the watcher goes with it and
// nothing is called. Used instead of QFuture::then(context, …), which in Qt 6.4 asserts when its
// context is deleted before the future finishes.
template <class T, class F> void nachErfolg(const QFuture<T>& zukunft, QObject* eigner, F wirkung)
{
    auto* waechter = new QFutureWatcher<T>(eigner);
    QObject::connect(waechter, &QFutureWatcherBase::finished, eigner,
        [waechter, wirkung = std::move(wirkung)]() mutable {
            waechter->deleteLater();
            QFuture<T> f = waechter->future();
            if (f.isCanceled())
                return;
            if constexpr (std::is_void_v<T>) {
                try {
                    f.waitForFinished();
                } catch (...) {
                    return;
                }
                wirkung();
            } else {
                std::optional<T> wert;
                try {
                    if (f.resultCount() > 0)
                        wert = f.result();
                } catch (...) {
                    return;
                }
                if (wert)
                    wirkung(*wert);
            }
        });
    waechter->setFuture(zukunft);
}

} // namespace pq
