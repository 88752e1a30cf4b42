#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <variant>

namespace pq {

// A question for the TAN prompt. Equality compares the case and every payload; images byte
// for byte, absent equals absent.
struct TanRequest
{
    struct ApproveInApp
    {
        QString text;
        std::optional<QByteArray> bild;
        bool operator==(const ApproveInApp&) const = default;
    };
    struct EnterTAN
    {
        QString text;
        std::optional<QByteArray> bild;
        bool operator==(const EnterTAN&) const = default;
    };
    struct PinEingeben
    {
        QString institut;
        bool operator==(const PinEingeben&) const = default;
    };
    struct EmpfaengerPruefen
    {
        QString titel;
        QString text;
        std::optional<QString> hinweis;
        bool operator==(const EmpfaengerPruefen&) const = default;
    };

    std::variant<ApproveInApp, EnterTAN, PinEingeben, EmpfaengerPruefen> fall;
    // Which bank asks and for what ("Sparkasse KölnBonn – Umsätze abrufen"), so that with
    // several banks and one prompt after another the user knows who wants the answer; empty
    // when the asker does not say.
    QString anlass;

    static TanRequest approveInApp(QString text, std::optional<QByteArray> bild = std::nullopt)
    {
        return { ApproveInApp { std::move(text), std::move(bild) } };
    }
    static TanRequest enterTAN(QString text, std::optional<QByteArray> bild = std::nullopt)
    {
        return { EnterTAN { std::move(text), std::move(bild) } };
    }
    static TanRequest pinEingeben(QString institut) { return { PinEingeben { std::move(institut) } }; }
    static TanRequest empfaengerPruefen(QString titel, QString text, std::optional<QString> hinweis = std::nullopt)
    {
        return { EmpfaengerPruefen { std::move(titel), std::move(text), std::move(hinweis) } };
    }

    // The same question with `anlass` set.
    TanRequest mitAnlass(QString text) const
    {
        TanRequest r = *this;
        r.anlass = std::move(text);
        return r;
    }

    bool operator==(const TanRequest&) const = default;
};

// The answer to one question: given once, from any thread; the first answer wins and later
// ones are ignored. A bank job's worker thread blocks in `warte` until the prompt answers,
// the coordinator gives up on the question, or the job is stopped.
template <class T> class TanAntwort
{
public:
    // True when this was the answer (nothing had answered before).
    bool gib(T wert)
    {
        {
            std::lock_guard sperre(m_mutex);
            if (m_wert)
                return false;
            m_wert = std::move(wert);
        }
        m_bedingung.notify_all();
        return true;
    }

    std::optional<T> wert() const
    {
        std::lock_guard sperre(m_mutex);
        return m_wert;
    }

    // Blocks until answered. A stop request answers `beiStopp` itself, so an answer the
    // user gives afterwards reaches nobody. Never call on the GUI thread.
    T warte(std::stop_token stopp, T beiStopp)
    {
        std::unique_lock sperre(m_mutex);
        m_bedingung.wait(sperre, stopp, [this] { return m_wert.has_value(); });
        if (!m_wert)
            m_wert = std::move(beiStopp);
        return *m_wert;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_bedingung;
    std::optional<T> m_wert;
};

using TextAntwort = std::shared_ptr<TanAntwort<std::optional<QString>>>;
using JaNeinAntwort = std::shared_ptr<TanAntwort<bool>>;

// The bridge between a bank dialog and the TAN prompt. It lives on the GUI thread: it shows
// the current question (`request`) and holds at most one waiting text answer and one waiting
// yes/no answer. Every waiting answer is given exactly once: by the user, by `cancel()` or
// `reset()`, by a newer question of the same kind, or negatively when the application quits.
class TanCoordinator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool zeigtAnfrage READ zeigtAnfrage NOTIFY requestChanged)
    Q_PROPERTY(bool hatAbbruch READ hatAbbruch NOTIFY abbruchChanged)

public:
    using Abbruch = std::function<void()>;

    explicit TanCoordinator(QObject* parent = nullptr);
    ~TanCoordinator() override;

    const std::optional<TanRequest>& request() const { return m_request; }
    bool zeigtAnfrage() const { return m_request.has_value(); }
    void setzeRequest(std::optional<TanRequest> request);

    // Cancels the running bank job; must be safe to call from any thread.
    const Abbruch& abbruch() const { return m_abbruch; }
    bool hatAbbruch() const { return static_cast<bool>(m_abbruch); }
    void setzeAbbruch(Abbruch abbruch);

    // Any thread. Shows a question that wants a text and returns its answer to wait on; an
    // earlier text question still waiting is answered with nothing (its asker sees a cancel).
    // From another thread the question is posted to the GUI thread.
    TextAntwort frage(TanRequest request);
    // Any thread. The same for a yes/no question; an earlier one is answered with no.
    JaNeinAntwort frageJaNein(TanRequest request);
    // Any thread. Shows a request without waiting for anything.
    void zeige(TanRequest request);

    // GUI thread only.
    void schliesse(); // hides the request; waiting askers keep waiting
    void submit(const QString& tan);
    void bejahe();
    void cancel(); // the user's cancel: answers negatively and runs `abbruch`
    void reset(); // answers negatively and clears `abbruch` without running it

    bool wartetAufText() const { return static_cast<bool>(m_fortsetzung); }
    bool wartetAufEntscheidung() const { return static_cast<bool>(m_entscheidung); }

Q_SIGNALS:
    void requestChanged();
    void abbruchChanged();

private:
    // Shows a question whose answer waits in the member `wartend`; an earlier asker waiting
    // there, and any asker once the application quits, gets `nein`.
    template <class T>
    std::shared_ptr<TanAntwort<T>> frageNach(
        std::shared_ptr<TanAntwort<T>> TanCoordinator::*wartend, T nein, TanRequest request);
    void verwirfWartende();
    bool aufEigenemThread() const;

    std::optional<TanRequest> m_request;
    TextAntwort m_fortsetzung;
    Abbruch m_abbruch;
    JaNeinAntwort m_entscheidung;
    // Set once the application quits: no question is shown any more, each is answered at once.
    bool m_beendet = false;
};

} // namespace pq
