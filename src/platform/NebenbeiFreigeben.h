#pragma once

#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace pq {

// Frees a value on a worker thread. A view that lets go of the last reference to a replaced
// account tree would otherwise free 100,000 postings on the GUI thread; the value is moved
// here, so the worker holds the only reference this caller had.
template <class T> void gibNebenbeiFrei(T&& wert)
{
    auto halter = std::make_shared<std::decay_t<T>>(std::forward<T>(wert));
    QThreadPool::globalInstance()->start([halter = std::move(halter)]() mutable { halter.reset(); });
}

} // namespace pq
