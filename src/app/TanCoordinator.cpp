#include "app/TanCoordinator.h"

#include "platform/Uebernimm.h"

#include <QCoreApplication>
#include <QThread>

namespace pq {

namespace {

// Travels with a question posted to the GUI thread. If the post is never delivered (the
// coordinator is gone before the event loop reaches it), the asker must still get an answer,
// or its worker thread would wait forever.
template <class T> struct Zustellung
{
    // Spelled out: clang 14 cannot build an aggregate from parentheses (make_shared).
    Zustellung(std::shared_ptr<TanAntwort<T>> a, T n)
        : antwort(std::move(a))
        , nein(std::move(n))
    {
    }
    Zustellung(const Zustellung&) = delete;
    Zustellung& operator=(const Zustellung&) = delete;

    std::shared_ptr<TanAntwort<T>> antwort;
    T nein;
    bool uebergeben = false;

    ~Zustellung()
    {
        if (!uebergeben)
            antwort->gib(nein);
    }
};

} // namespace

TanCoordinator::TanCoordinator(QObject* parent)
    : QObject(parent)
{
    // On quit nobody will answer any more: release the waiting bank jobs with a cancel.
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            m_beendet = true;
            reset();
        });
    }
}

TanCoordinator::~TanCoordinator()
{
    verwirfWartende();
}

bool TanCoordinator::aufEigenemThread() const
{
    return QThread::currentThread() == thread();
}

void TanCoordinator::setzeRequest(std::optional<TanRequest> request)
{
    if (uebernimm(m_request, std::move(request)))
        Q_EMIT requestChanged();
}

void TanCoordinator::setzeAbbruch(Abbruch abbruch)
{
    // Two closures cannot be compared: any closure set is a change, nothing over nothing is not.
    if (!abbruch && !m_abbruch)
        return;
    m_abbruch = std::move(abbruch);
    Q_EMIT abbruchChanged();
}

template <class T>
std::shared_ptr<TanAntwort<T>> TanCoordinator::frageNach(
    std::shared_ptr<TanAntwort<T>> TanCoordinator::*wartend, T nein, TanRequest request)
{
    auto antwort = std::make_shared<TanAntwort<T>>();
    auto stelle = [this, wartend, nein](std::shared_ptr<TanAntwort<T>> neu, TanRequest frage) {
        if (m_beendet) {
            neu->gib(nein);
            return;
        }
        // Take the earlier asker out of the field before answering it, so it is answered once.
        if (std::shared_ptr<TanAntwort<T>> frueher = std::exchange(this->*wartend, nullptr))
            frueher->gib(nein);
        this->*wartend = std::move(neu);
        setzeRequest(std::move(frage));
    };
    if (aufEigenemThread()) {
        stelle(antwort, std::move(request));
        return antwort;
    }
    auto zustellung = std::make_shared<Zustellung<T>>(antwort, nein);
    QMetaObject::invokeMethod(
        this,
        [stelle, zustellung, request = std::move(request)]() mutable {
            zustellung->uebergeben = true;
            stelle(zustellung->antwort, std::move(request));
        },
        Qt::QueuedConnection);
    return antwort;
}

TextAntwort TanCoordinator::frage(TanRequest request)
{
    return frageNach(&TanCoordinator::m_fortsetzung, std::optional<QString>(), std::move(request));
}

JaNeinAntwort TanCoordinator::frageJaNein(TanRequest request)
{
    return frageNach(&TanCoordinator::m_entscheidung, false, std::move(request));
}

void TanCoordinator::zeige(TanRequest request)
{
    if (aufEigenemThread()) {
        if (!m_beendet)
            setzeRequest(std::move(request));
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, request = std::move(request)]() mutable {
            if (!m_beendet)
                setzeRequest(std::move(request));
        },
        Qt::QueuedConnection);
}

void TanCoordinator::schliesse()
{
    setzeRequest(std::nullopt);
}

void TanCoordinator::submit(const QString& tan)
{
    setzeRequest(std::nullopt);
    if (TextAntwort antwort = std::exchange(m_fortsetzung, nullptr))
        antwort->gib(tan);
}

void TanCoordinator::bejahe()
{
    setzeRequest(std::nullopt);
    if (JaNeinAntwort antwort = std::exchange(m_entscheidung, nullptr))
        antwort->gib(true);
}

void TanCoordinator::verwirfWartende()
{
    if (TextAntwort antwort = std::exchange(m_fortsetzung, nullptr))
        antwort->gib(std::nullopt);
    if (JaNeinAntwort antwort = std::exchange(m_entscheidung, nullptr))
        antwort->gib(false);
}

void TanCoordinator::cancel()
{
    // The job is stopped before its question is answered: a worker woken by the negative
    // answer must already see the stop, or it would end as a refused approval instead of
    // a cancel. A copy: the closure may clear or replace `abbruch` while it runs.
    if (Abbruch abbruch = m_abbruch)
        abbruch();
    setzeRequest(std::nullopt);
    verwirfWartende();
}

void TanCoordinator::reset()
{
    setzeRequest(std::nullopt);
    verwirfWartende();
    setzeAbbruch(nullptr);
}

} // namespace pq

#include "moc_TanCoordinator.cpp"
